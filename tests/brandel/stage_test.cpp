// Stage evaluation: the blocked recurrences against the stages' closed forms, at any count of
// points; the angle sweep against the library's cos and sin.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "Stage.h"

namespace {

using brandel::Stage;

constexpr double kPi = 3.14159265358979323846;

/// The amplitude straight from the definition: the FIR's taps as a cosine sum, the CIC's sine ratio.
double closedForm(const Stage& s, int order, double nu) {
    if (s.isCic()) {
        const int r = s.ratio();
        const double a = nu == 0.0 ? 1.0 : std::sin(r * kPi * nu) / (r * std::sin(kPi * nu));
        return std::pow(std::fabs(a), order);
    }
    const std::vector<double> taps = s.taps();
    const std::size_t m = taps.size() / 2;
    double sum = 0.0;
    for (std::size_t n = 0; n < taps.size(); ++n)
        sum += taps[n] * std::cos(2.0 * kPi * (static_cast<double>(n) - static_cast<double>(m)) * nu);
    return std::fabs(sum);
}

TEST(Stage, BlocksAgreeWithTheClosedFormsAtAnyCount) {
    using brandel::FixedStage;
    struct Case {
        const char* what;
        Stage stage;
        int order;
    };
    const Case cases[] = {
        {"half-band", brandel::fixedStage(FixedStage::HalfBandWide), 0},
        {"first half-band", brandel::fixedStage(FixedStage::HalfBand1Variant2), 0},
        {"third-band", brandel::fixedStage(FixedStage::ThirdBand), 0},
        {"DAC third-band", brandel::fixedStage(FixedStage::DacThirdBand), 0},
        {"short FIR", Stage::fir({0.5, 0.3, -0.05}, 1), 0},
        {"sinc", Stage::cic(4, 6, 6), 4},
        {"SCIC", Stage::cic(4, 31, 31), 4},
        {"sinc2", Stage::cic(2, 2, 1), 2},
    };
    std::mt19937 random(11);
    std::uniform_real_distribution<double> band(0.0, 0.5);
    for (const Case& c : cases) {
        // Counts below, at and between whole blocks of the recurrences.
        for (std::size_t n :
             {std::size_t{1}, brandel::kLanes - 1, brandel::kLanes, brandel::kLanes + 3, std::size_t{256}}) {
            std::vector<double> nu(n), cosines(n), values(n + 1, 2.0);  // one guard value past the end
            for (std::size_t i = 0; i < n; ++i) nu[i] = i == 0 ? 0.0 : band(random), cosines[i] = std::cos(kPi * nu[i]);
            c.stage.applyTo(cosines.data(), values.data(), n);
            for (std::size_t i = 0; i < n; ++i)
                ASSERT_NEAR(values[i], 2.0 * closedForm(c.stage, c.order, nu[i]), 1e-12)
                    << c.what << " " << n << " " << i;
            EXPECT_EQ(values[n], 2.0) << c.what << " " << n;
        }
    }
}

TEST(Stage, SweepFollowsTheAngles) {
    for (double step : {1e-7, kPi / 4194304.0, 0.3}) {
        const brandel::AngleSweep sweep(step);
        for (double first : {0.0, 1.0, 100.0}) {
            double c[Stage::kBatch], s[Stage::kBatch];
            sweep.fill(first, 200, c, s);
            for (std::size_t i = 0; i < 200; ++i) {
                const double angle = first + static_cast<double>(i) * step;
                ASSERT_NEAR(c[i], std::cos(angle), 1e-13) << step << " " << first << " " << i;
                ASSERT_NEAR(s[i], std::sin(angle), 1e-13) << step << " " << first << " " << i;
            }
        }
    }
}

}  // namespace
