#include "Stage.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace brandel {

namespace {

constexpr double kPi = 3.14159265358979323846;

double besselI0(double x) {
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 200 && term > 1e-17 * sum; ++k) {
        const double r = x / (2.0 * k);
        term *= r * r;
        sum += term;
    }
    return sum;
}

/// Right half of a Kaiser-windowed ideal low-pass with cutoff fc (cycles per sample).
std::vector<double> kaiserLowPass(int halfLength, double fc, double beta) {
    std::vector<double> half(halfLength + 1);
    const double norm = besselI0(beta);
    for (int n = 0; n <= halfLength; ++n) {
        const double cycles = 2.0 * fc * n;  // exact zeros where the ideal response has them
        const double ideal = n == 0 ? 2.0 * fc
                             : cycles == std::floor(cycles) ? 0.0
                                                            : std::sin(kPi * cycles) / (kPi * n);
        const double r = static_cast<double>(n) / (halfLength + 1);
        half[n] = ideal * besselI0(beta * std::sqrt(1.0 - r * r)) / norm;
    }
    return half;
}

double worstStopBand_dB(const Stage& s, double from, double to) {
    double worst = 0.0;
    constexpr int kGrid = 2048;
    for (int i = 0; i <= kGrid; ++i) worst = std::max(worst, s.magnitudeAt(from + (to - from) * i / kGrid));
    return 20.0 * std::log10(std::max(worst, 1e-300));
}

double passRipple_dB(const Stage& s, double edge) {
    double lo = 1e300, hi = 0.0;
    constexpr int kGrid = 512;
    for (int i = 0; i <= kGrid; ++i) {
        const double m = s.magnitudeAt(edge * i / kGrid);
        lo = std::min(lo, m);
        hi = std::max(hi, m);
    }
    return 20.0 * std::log10(hi / lo);
}

/// Kaiser design of a 1/M-band low-pass (M = 2 or 3) with pass edge fp: the shortest length
/// (half-bands: 4k + 3 taps, keeping every other tap zero) whose stop band from 1/M - fp to 0.5
/// reaches kFixedStopBand_dB.
Stage designBand(int bands, double fp) {
    const double stopEdge = 1.0 / bands - fp;
    const double beta = 0.1102 * (kFixedStopBand_dB + 1.0 - 8.7);
    const double width = stopEdge - fp;
    int halfLength = static_cast<int>((kFixedStopBand_dB - 7.95) / (2.285 * 2.0 * kPi * width) / 2.0);
    const int step = bands == 2 ? 2 : 1;
    if (bands == 2) halfLength |= 1;
    for (;; halfLength += step) {
        Stage s = Stage::fir(kaiserLowPass(halfLength, 0.5 / bands, beta), bands);
        if (worstStopBand_dB(s, stopEdge, 0.5) <= -kFixedStopBand_dB) {
            s.passEdge = fp;
            s.ripple_dB = passRipple_dB(s, fp);
            return s;
        }
    }
}

}  // namespace

Stage Stage::fir(const std::vector<double>& half, int factor) {
    Stage s;
    s.factor_ = factor;
    double dc = half.empty() ? 0.0 : half[0];
    for (std::size_t n = 1; n < half.size(); ++n) dc += 2.0 * half[n];
    if (dc == 0.0) dc = 1.0;
    s.chebyshev_.resize(std::max<std::size_t>(half.size(), 1));
    for (std::size_t n = 0; n < half.size(); ++n) s.chebyshev_[n] = (n == 0 ? half[0] : 2.0 * half[n]) / dc;
    bool halfBand = half.size() >= 4;
    for (std::size_t n = 2; n < half.size() && halfBand; n += 2) halfBand = half[n] == 0.0;
    if (halfBand)
        for (std::size_t n = 1; n < half.size(); n += 2) s.odd_.push_back(s.chebyshev_[n]);
    return s;
}

Stage Stage::cic(int order, int ratio, int factor) {
    Stage s;
    s.order_ = order;
    s.ratio_ = ratio;
    s.factor_ = factor;
    return s;
}

double Stage::magnitude(double c) const {
    if (order_ > 0) {
        // U_{R-1}(c) / R by its three-term recurrence.
        double prev = 1.0, cur = 2.0 * c;
        if (ratio_ == 1) return 1.0;
        for (int n = 2; n < ratio_; ++n) {
            const double next = 2.0 * c * cur - prev;
            prev = cur;
            cur = next;
        }
        const double a = std::fabs(cur / ratio_);
        double m = a;
        for (int k = 1; k < order_; ++k) m *= a;
        return m;
    }
    const double x = 2.0 * c * c - 1.0;
    double b1 = 0.0, b2 = 0.0;
    for (std::size_t n = chebyshev_.size() - 1; n >= 1; --n) {
        const double b0 = chebyshev_[n] + 2.0 * x * b1 - b2;
        b2 = b1;
        b1 = b0;
    }
    return std::fabs(chebyshev_[0] + x * b1 - b2);
}

namespace {

/// Clenshaw over n points for a series in polynomials p_k with p_{k+1} = 2 t p_k - p_{k-1}:
/// leaves b_0 in `lead` and b_1 in `trail` (the series' values follow from them).
BRANDEL_VECTOR_CLONES void clenshaw(const std::vector<double>& coefficients, std::size_t lowest, const double* t, double* lead,
              double* trail, std::size_t n) {
    double* u = lead;   // b_{k+1}
    double* v = trail;  // b_{k+2}, overwritten with b_k
    std::fill(u, u + n, 0.0);
    std::fill(v, v + n, 0.0);
    for (std::size_t k = coefficients.size(); k-- > lowest;) {
        const double a = coefficients[k];
        for (std::size_t i = 0; i < n; ++i) v[i] = a + 2.0 * t[i] * u[i] - v[i];
        std::swap(u, v);
    }
    if (u != lead) std::swap_ranges(lead, lead + n, trail);  // an odd number of steps
}

/// (U_{R-1}(c) / R)^order by the recurrence with alternating buffers.
BRANDEL_VECTOR_CLONES void cicMagnitudes(int ratio, int order, const double* c, double* u, double* v, double* out,
                                         std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) u[i] = 2.0 * c[i], v[i] = 1.0;  // U_1, U_0
    for (int k = 2; k < ratio; ++k) {
        for (std::size_t i = 0; i < n; ++i) v[i] = 2.0 * c[i] * u[i] - v[i];
        std::swap(u, v);
    }
    const double inv = 1.0 / ratio;
    for (std::size_t i = 0; i < n; ++i) {
        const double a = std::fabs(u[i] * inv);
        double m = a;
        for (int k = 1; k < order; ++k) m *= a;
        out[i] = m;
    }
}

}  // namespace

void Stage::magnitudes(const double* c, double* out, std::size_t n) const {
    double lead[kBatch], trail[kBatch], x[kBatch] = {};
    if (order_ > 0) {
        if (ratio_ == 1) {
            std::fill(out, out + n, 1.0);
            return;
        }
        cicMagnitudes(ratio_, order_, c, lead, trail, out, n);
        return;
    }
    for (std::size_t i = 0; i < n; ++i) x[i] = 2.0 * c[i] * c[i] - 1.0;
    const double a0 = chebyshev_[0];
    if (!odd_.empty()) {
        double y[kBatch] = {};
        for (std::size_t i = 0; i < n; ++i) y[i] = 2.0 * x[i] * x[i] - 1.0;
        clenshaw(odd_, 0, y, lead, trail, n);
        for (std::size_t i = 0; i < n; ++i) out[i] = std::fabs(a0 + x[i] * (lead[i] - trail[i]));
        return;
    }
    clenshaw(chebyshev_, 1, x, lead, trail, n);
    for (std::size_t i = 0; i < n; ++i) out[i] = std::fabs(a0 + x[i] * lead[i] - trail[i]);
}

double Stage::magnitudeAt(double nu) const { return magnitude(std::cos(kPi * nu)); }

std::vector<double> Stage::taps() const {
    if (order_ > 0) return {};
    const std::size_t m = chebyshev_.size() - 1;
    std::vector<double> t(2 * m + 1);
    t[m] = chebyshev_[0];
    for (std::size_t n = 1; n <= m; ++n) t[m - n] = t[m + n] = chebyshev_[n] / 2.0;
    return t;
}

const Stage& fixedStage(FixedStage which) {
    struct BandDesign {
        int bands;
        double passEdge;
    };
    static const BandDesign kBandDesigns[] = {
        {2, 0.0625}, {2, 0.09375}, {2, 0.125},  // first half-band, variants 0 to 2
        {2, 0.2},    {2, 0.1},     {2, 0.225},  // wide, narrow, wide-band low-pass
        {3, 0.11},   {3, 0.05},                 // third-bands
    };
    static std::vector<Stage> designs;
    static std::once_flag once;
    std::call_once(once, [] {
        for (const BandDesign& band : kBandDesigns) designs.push_back(designBand(band.bands, band.passEdge));
    });
    return designs[static_cast<std::size_t>(which)];
}

}  // namespace brandel
