// Designed coefficients against designs computed here from the chip model with plain formulas:
// the fixed half-band and third-band stages, and a receive compensation pair in Q23.
#include <gtest/gtest.h>

#include <brandel/brandel.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "Compensation.h"
#include "Stage.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kQ23One = 8388608.0;

double besselI0(double x) {
    double sum = 1.0, term = 1.0;
    for (int k = 1; term > 1e-18 * sum; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}

/// Right half h[0..m] of the 1/bands-band low-pass: the ideal response cut at 1 / (2 bands)
/// under a Kaiser window whose span reaches one tap beyond the filter's ends, for 91 dB (the
/// 90 dB target with a 1 dB margin), normalised to unity gain at DC.
std::vector<double> windowedHalf(int bands, int m) {
    const double beta = 0.1102 * (91.0 - 8.7);
    std::vector<double> h(m + 1);
    double dc = 0.0;
    for (int n = 0; n <= m; ++n) {
        const double ideal = n == 0 ? 1.0 / bands : n % bands == 0 ? 0.0 : std::sin(kPi * n / bands) / (kPi * n);
        const double x = n / (m + 1.0);
        h[n] = ideal * besselI0(beta * std::sqrt(1.0 - x * x)) / besselI0(beta);
        dc += n == 0 ? h[n] : 2.0 * h[n];
    }
    for (double& v : h) v /= dc;
    return h;
}

/// Amplitude of a symmetric filter given by its right half, at nu cycles per sample.
double amplitude(const std::vector<double>& half, double nu) {
    double a = half[0];
    for (std::size_t n = 1; n < half.size(); ++n) a += 2.0 * half[n] * std::cos(2.0 * kPi * n * nu);
    return a;
}

/// The shortest design whose stop band, from 1 / bands - passEdge to 0.5, lies 90 dB down
/// (half-bands keep 4k + 3 taps), checked on a grid four times finer than the library's.
std::vector<double> shortestDesign(int bands, double passEdge) {
    const double stopEdge = 1.0 / bands - passEdge, floor = std::pow(10.0, -90.0 / 20.0);
    for (int m = 1;; m += bands == 2 ? 2 : 1) {
        const std::vector<double> h = windowedHalf(bands, m);
        bool holds = true;
        for (int i = 0; i <= 8192 && holds; ++i)
            holds = std::fabs(amplitude(h, stopEdge + (0.5 - stopEdge) * i / 8192)) <= floor;
        if (holds) return h;
    }
}

/// All taps, left to right, of the filter given by its right half.
std::vector<double> fullTaps(const std::vector<double>& half) {
    const std::size_t m = half.size() - 1;
    std::vector<double> t(2 * m + 1);
    for (std::size_t n = 0; n <= m; ++n) t[m - n] = t[m + n] = half[n];
    return t;
}

std::vector<int64_t> roundedToQ23(const std::vector<double>& taps) {
    std::vector<int64_t> q;
    for (double t : taps) q.push_back(std::llround(t * kQ23One));
    return q;
}

/// Q23 by rounding to the nearest step, the rounding error moved into the centre tap.
std::vector<int32_t> quantised(const std::vector<double>& taps) {
    std::vector<int32_t> q;
    int64_t sum = 0;
    for (int64_t v : roundedToQ23(taps)) {
        q.push_back(static_cast<int32_t>(v));
        sum += v;
    }
    q[q.size() / 2] += static_cast<int32_t>(8388608 - sum);
    return q;
}

TEST(StageDesigns, FixedHalfBandAndThirdBandTaps) {
    const struct {
        const char* what;
        brandel::FixedStage stage;
        int bands;
        double passEdge;
        std::size_t taps;
    } cases[] = {
        {"half-band, pass edge 20 %", brandel::FixedStage::HalfBandWide, 2, 0.2, 59},
        {"third-band, pass edge 11 %", brandel::FixedStage::ThirdBand, 3, 0.11, 53},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<double> half = shortestDesign(c.bands, c.passEdge);
        const std::vector<double> library = brandel::fixedStage(c.stage).taps();
        ASSERT_EQ(library.size(), 2 * half.size() - 1);
        EXPECT_EQ(library.size(), c.taps);
        EXPECT_EQ(roundedToQ23(library), roundedToQ23(fullTaps(half)));
        // Where the ideal response is zero the taps are exactly zero.
        for (std::size_t n = c.bands; n < half.size(); n += c.bands) EXPECT_EQ(library[half.size() - 1 + n], 0.0) << n;
    }
}

TEST(CompensationTaps, AReceivePairIsTheRoundedFitToTheModelledDroop) {
    // Sinc by 6 from the ADC at 12 x S, the first half-band (variant 2) to S, where the 21-tap
    // filter sits, then one decimate-by-2 half-band (entry 17) to the 92.16 MHz output, where
    // the 13-tap filter sits; first-order 100 MHz analog corner, high-performance ADC.
    constexpr double kS = 184320000.0, kAdc = 12.0 * kS, kAnalog = 100e6, kEdge = 20e6;
    const uint8_t stages[24] = {6, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 6, 2, 3, 5, 1};
    rx_mag_comp_filter_config config{};
    config.analogBandwidth_Hz = static_cast<uint32_t>(kAnalog);
    config.signalBandwidth_Hz = static_cast<uint32_t>(2 * kEdge);
    config.adcClock_Hz = static_cast<uint32_t>(kAdc);
    config.highPerformanceAdc = 1;
    config.firstOrderAnalogFilter = 1;
    config.dataPath = stages;
    config.halfBand012Variant = 2;
    config.halfBand34Variant = 3;
    config.halfBand56Variant = 5;
    config.clockDivisorCode = 1;

    const std::vector<double> firstHalfBand = shortestDesign(2, 0.125), halfBand = shortestDesign(2, 0.2);
    const auto toSlot = [&](double f) {
        const double analog = f / kAnalog, adc = f / (0.25 * kAdc), nu = f / kAdc;
        const double sinc = nu == 0.0 ? 1.0 : std::pow(std::sin(6.0 * kPi * nu) / (6.0 * std::sin(kPi * nu)), 4);
        return std::fabs(sinc * amplitude(firstHalfBand, f / (2.0 * kS))) /
               std::sqrt((1.0 + analog * analog) * (1.0 + adc * adc));
    };
    // The fits run on the library's chain: it must be the droop modelled here, before and after
    // the 21-tap filter is in place.
    brandel::RxChainRequest request;
    request.adcClock_Hz = kAdc;
    request.analogCorner_Hz = kAnalog;
    request.stages = stages;
    request.halfBand012 = 2;
    const std::optional<brandel::Chain> chain = brandel::buildRxChain(request);
    ASSERT_TRUE(chain);
    const std::size_t slot = chain->compensationSlot;
    for (double f = 0.0; f <= 1.2 * kEdge; f += kEdge / 64)
        EXPECT_NEAR(chain->magnitude(f, 0, slot, true), toSlot(f), 1e-12) << f;
    const std::vector<int32_t> taps21 = quantised(brandel::fitInverse(*chain, slot, kS, kEdge, 21));

    std::vector<double> half21(11);
    for (int n = 0; n <= 10; ++n) half21[n] = taps21[10 + n] / kQ23One;
    brandel::Chain withFirst = *chain;
    withFirst.insert(slot, brandel::stageFromQ23(taps21));
    const std::size_t end = withFirst.stages.size();
    for (double f = 0.0; f <= 1.2 * kEdge; f += kEdge / 64) {
        const double toOutput = toSlot(f) * std::fabs(amplitude(half21, f / kS) * amplitude(halfBand, f / kS));
        EXPECT_NEAR(withFirst.magnitude(f, 0, end, true), toOutput, 1e-12) << f;
    }
    const std::vector<int32_t> taps13 = quantised(brandel::fitInverse(withFirst, end, kS / 2.0, kEdge, 13));

    std::vector<int32_t> library21(21), library13(13);
    ASSERT_EQ(helx7200_generate_rx_compmag_filter(&config, library21.data(), library13.data()), 0);
    EXPECT_EQ(library21, taps21);
    EXPECT_EQ(library13, taps13);
    EXPECT_NE(taps21[10], 8388608);  // a real correction, not the neutral filter
}

}  // namespace
