// The summary figures of small responses on axes where the range edges can be placed exactly.
#include "ResponseFigures.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace Corvane::Helx7100::Cli;

struct FiguresCase {
    const char* name;
    std::vector<double> magnitude_dB;
    double first_Hz;
    double step_Hz;
    double fs_Hz;
    double bw_Hz;
    // Both ranges hold point indices and include their last point: {0, 3} covers four points.
    PointRange pass;
    PointRange alias;
    ResponseFigures expected;
};

// Named in test listings by the case's name, not by its bytes.
void PrintTo(const FiguresCase& c, std::ostream* out) { *out << c.name; }

class Figures : public testing::TestWithParam<FiguresCase> {};

TEST_P(Figures, OverThePassBandAndTheAliasRange) {
    const FiguresCase& c = GetParam();
    const ResponseView view{"Rx1",      c.fs_Hz,  c.bw_Hz, c.magnitude_dB.data(), c.magnitude_dB.size(),
                            c.first_Hz, c.step_Hz};
    // The ranges are checked apart from the figures, so a misplaced edge shows as such. An edge
    // between points moves inward: in EdgesBetweenPoints bw/2 is 3.25 Hz, so the pass band ends at
    // point 3.
    EXPECT_EQ(passBandPoints(view).first, c.pass.first);
    EXPECT_EQ(passBandPoints(view).last, c.pass.last);
    // There fs - bw/2 is 8.5 - 3.25 = 5.25 Hz, so the range starts at point 6. A start past the
    // axis falls back to the last point: 99 Hz on an axis ending at 3 Hz gives {3, 3}.
    EXPECT_EQ(aliasPoints(view).first, c.alias.first);
    EXPECT_EQ(aliasPoints(view).last, c.alias.last);
    const ResponseFigures figures = responseFigures(view);
    // Highest minus lowest pass-band magnitude: the Ripple case runs from 0.75 to -0.5 dB, which
    // makes 1.25.
    EXPECT_DOUBLE_EQ(figures.passbandRipple_dB, c.expected.passbandRipple_dB);
    EXPECT_DOUBLE_EQ(figures.edgeMagnitude_dB, c.expected.edgeMagnitude_dB);
    // The negated peak of the alias range, not taken relative to the pass band: FlatPassBand sits
    // at -1 dB with an alias peak of -20 and expects 20, not 19. A peak of 3 dB gives -3.
    EXPECT_DOUBLE_EQ(figures.aliasRejection_dB, c.expected.aliasRejection_dB);
}

// Axis 0, 1, 2, ... Hz unless a case says otherwise: bw 6 puts bw/2 on point 3, fs 8 puts
// fs - bw/2 on point 5; the points just outside each range (4) would change every figure.
INSTANTIATE_TEST_SUITE_P(
    Responses, Figures,
    testing::Values(
        FiguresCase{"FlatPassBand", {-1, -1, -1, -1, 5, -20, -30, -40}, 0, 1, 8, 6, {0, 3}, {5, 7}, {0, -1, 20}},
        FiguresCase{"Ripple", {0.25, -0.5, 0.75, 0, 5, -20, -30, -40}, 0, 1, 8, 6, {0, 3}, {5, 7}, {1.25, 0, 20}},
        FiguresCase{"NotchAtOnePoint", {0, 0, -30, 0, 5, -60, -45, -70}, 0, 1, 8, 6, {0, 3}, {5, 7}, {30, 0, 45}},
        FiguresCase{
            "SpikeAtOnePointOfTheAliasRange", {0, 0, 0, 0, 5, -60, 3, -70}, 0, 1, 8, 6, {0, 3}, {5, 7}, {0, 0, -3}},
        FiguresCase{
            "EdgesBetweenPoints", {0, -1, -2, -3, -10, -20, -30, -40}, 0, 1, 8.5, 6.5, {0, 3}, {6, 7}, {3, -3, 30}},
        FiguresCase{"EdgesAtPointsOfAnOffsetFractionalAxis",
                    {0, -1, -2, -3, -10, -20, -30, -40},
                    100,
                    0.25,
                    202,
                    201.5,
                    {0, 3},
                    {5, 7},
                    {3, -3, 20}},
        FiguresCase{"AxisStartingAboveHalfTheBandwidth", {-2, -1, -5, -6}, 10, 1, 12, 4, {0, 0}, {0, 3}, {0, -2, 1}},
        FiguresCase{"AliasRangeBeyondTheAxis", {0, -1, -50, -40}, 0, 1, 100, 2, {0, 1}, {3, 3}, {1, -1, 40}},
        FiguresCase{"OnePoint", {-7}, 0, 1, 8, 6, {0, 0}, {0, 0}, {0, -7, 7}}),
    [](const testing::TestParamInfo<FiguresCase>& test) { return std::string(test.param.name); });

TEST(Figures, OfNoPointsAreZero) {
    // With a null pointer and a count of 0, the figures must be settled without reading a
    // magnitude.
    const ResponseView view{"Rx1", 8, 6, nullptr, 0, 0, 1};
    const ResponseFigures figures = responseFigures(view);
    EXPECT_EQ(figures.passbandRipple_dB, 0);
    EXPECT_EQ(figures.edgeMagnitude_dB, 0);
    EXPECT_EQ(figures.aliasRejection_dB, 0);
}

// Nonzero values smaller than 0.1 in size get more decimals, up to nine: 0.0004 takes six to show
// three significant digits, while 1e-12 comes out as zeros. The decimals are chosen before
// rounding, so 0.0999999 gets four and then carries to 0.1000.
TEST(FormatFigure, ThreeDecimalsOrThreeSignificantDigitsAndNoNegativeZero) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{0.0, "0.000"},
                 {-0.0, "0.000"},
                 {0.5, "0.500"},
                 {0.0004, "0.000400"},
                 {-0.00013125, "-0.000131"},
                 {0.0999999, "0.1000"},
                 {12.3456, "12.346"},
                 {-300, "-300.000"},
                 {1e-12, "0.000000000"},
                 {2.5e-9, "0.000000003"},
                 {123456.7891, "123456.789"}};
    for (const auto& c : cases) EXPECT_EQ(formatFigure(c.value), c.text) << c.value;
}

}  // namespace
