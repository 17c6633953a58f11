// Linear-phase filter stages and the chip's fixed stage designs.
#pragma once

#include <cstddef>
#include <vector>

// Hot loops get an AVX2 clone (with FMA where the compiler dispatches on it) beside the baseline
// one, picked at load time. The clone resolvers run before a sanitizer's runtime is ready, so
// sanitized builds and other targets get the plain form.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define BRANDEL_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BRANDEL_SANITIZED 1
#endif
#if defined(__x86_64__) && !defined(BRANDEL_SANITIZED) && defined(__clang__)
// clang 14's dispatcher takes an arch= level for a processor name and never picks it: AVX2 alone.
#define BRANDEL_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#elif defined(__x86_64__) && !defined(BRANDEL_SANITIZED)
#define BRANDEL_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define BRANDEL_VECTOR_CLONES
#endif

namespace brandel {

/// Points a vectorised recurrence advances together, held in registers (four AVX2 registers).
inline constexpr std::size_t kLanes = 16;

/// cos and sin along an arithmetic progression of angles: interleaved lanes rotate from one exact
/// starting value per batch, which replaces a cos and a sin per point by a few vector operations.
class AngleSweep {
public:
    /// `step`: radians from one point to the next.
    explicit AngleSweep(double step);
    /// cos and sin of first + i step for i < n, n at most Stage::kBatch (c and s hold kBatch values;
    /// the last block of kLanes is written whole).
    void fill(double first, std::size_t n, double* c, double* s) const;

private:
    double laneCos_[kLanes], laneSin_[kLanes];  // rotation by l steps
    double strideCos_, strideSin_;              // rotation by kLanes steps
};

/// A linear-phase stage whose amplitude is a polynomial in cos(pi nu), nu being the frequency in
/// cycles per sample of the rate the stage runs at: a symmetric odd-length FIR (Chebyshev series
/// in cos(2 pi nu)) or a CIC, (sin(R pi nu) / (R sin(pi nu)))^order written as
/// (U_{R-1}(cos(pi nu)) / R)^order. Every kind is evaluated by Clenshaw's recurrence.
class Stage {
public:
    /// A symmetric FIR from its right half: half[0] is the centre tap, half[n] the taps at +-n.
    /// Normalised to unity gain at DC.
    static Stage fir(const std::vector<double>& half, int factor);
    static Stage cic(int order, int ratio, int factor);

    /// |amplitude| for c = cos(pi nu).
    double magnitude(double c) const;
    /// |amplitude| at nu cycles per sample.
    double magnitudeAt(double nu) const;
    /// Multiplies values[i] by |amplitude| at c[i] = cos(pi nu), i < n; the recurrences run over
    /// blocks of kLanes points kept in registers, so the work pipelines instead of waiting on
    /// each step.
    void applyTo(const double* c, double* values, std::size_t n) const;
    /// Multiplies values[i] by |amplitude| at nu = first + i step, i < n.
    void applyAlong(double first, double step, std::size_t n, double* values) const;
    /// Points an AngleSweep fills at once: the batches its callers hand to `applyTo`.
    static constexpr std::size_t kBatch = 256;

    bool isCic() const { return order_ > 0; }
    int factor() const { return factor_; }
    int ratio() const { return ratio_; }
    /// The taps of an FIR, left to right (empty for a CIC).
    std::vector<double> taps() const;

    /// Pass edge (fraction of the running rate) and peak-to-peak ripple in dB below it; for an
    /// FIR from the fixed designs, 0 otherwise.
    double passEdge = 0.0;
    double ripple_dB = 0.0;

private:
    std::vector<double> chebyshev_;  // FIR: amplitude = sum chebyshev_[n] T_n(cos 2 pi nu)
    // Half-bands (every even tap but the centre zero): amplitude = a0 + x sum odd_[m] V_m(2x^2 - 1),
    // x = cos 2 pi nu, V the Chebyshev polynomials of the third kind; half the work.
    std::vector<double> odd_;
    // CIC: U_{R-1} as a series in U_0 .. U_{R-1}, a single 1 at the top.
    std::vector<double> unitSeries_;
    int order_ = 0;  // CIC order, 0 for an FIR
    int ratio_ = 1;
    int factor_ = 1;
};

/// The fixed stages of the chip (one design each, made on first use).
enum class FixedStage {
    HalfBand1Variant0,
    HalfBand1Variant1,
    HalfBand1Variant2,
    HalfBandWide,     // half-bands 3 and 5 and the plain decimate/interpolate-by-2 blocks
    HalfBandNarrow,   // half-bands 4 and 6
    WidebandLowPass,  // blocks 33p1 and 22p1
    ThirdBand,        // decimate/interpolate-by-3 blocks 15, 45, 40, 10
    DacThirdBand,     // interpolate-by-3 block 44p1
};

const Stage& fixedStage(FixedStage which);

/// Stop-band attenuation every fixed FIR reaches, dB.
inline constexpr double kFixedStopBand_dB = 90.0;
/// Alias rejection the clock determination demands of every CIC stage, dB.
inline constexpr double kCicAliasRejection_dB = 80.0;
inline constexpr int kSincOrder = 4;
inline constexpr int kScicOrder = 4;
/// The SCIC divides by 2 up to this ratio.
inline constexpr int kMaxScicRatio = 32;
inline constexpr int kSinc3Order = 3;

}  // namespace brandel
