// The fourth panel, over a range asked for: each pixel column drawn from the exact smallest and
// largest value of the axis points under it.
#include "ResponseSvg.h"
#include "SvgReading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace Corvane::Helx7100::Cli;

constexpr std::size_t kPoints = 4194304;
constexpr double kStep_Hz = 1105919736.0 / (kPoints - 1);
constexpr int kColumns = 860;

/// Noise from -120 to 0 dB: every column's extremes differ from its neighbours'.
const std::vector<double>& noise() {
    static const std::vector<double> magnitude = [] {
        std::vector<double> m(kPoints);
        std::uint64_t state = 12345;
        for (double& value : m) {
            state = state * 6364136223846793005u + 1442695040888963407u;
            value = -120.0 * static_cast<double>(state >> 11) / static_cast<double>(std::uint64_t{1} << 53);
        }
        return m;
    }();
    return magnitude;
}

struct Extremes {
    double low = 1e300, high = -1e300;
};

TEST(ResponseSvgRange, DrawsEachColumnOfTheRangeFromItsPointsExtremes) {
    const ResponseView view{"Rx1", 1920000, 1008000, noise().data(), kPoints, 0, kStep_Hz};
    // Ends that fall between axis points, several hundred points under each column, and a range
    // of a few points per column.
    for (const FrequencyRange range : {FrequencyRange{1234.5, 45678901.2}, FrequencyRange{900000.3, 1300000.7}}) {
        SCOPED_TRACE(range.to_Hz);
        const std::string svg = responseSvg(view, responseFigures(view), range);
        tinyxml2::XMLDocument document;
        ASSERT_EQ(document.Parse(svg.c_str(), svg.size()), tinyxml2::XML_SUCCESS);
        std::vector<const tinyxml2::XMLElement*> panels;
        for (const auto* g = document.RootElement()->FirstChildElement("g"); g; g = g->NextSiblingElement("g"))
            panels.push_back(g);
        ASSERT_EQ(panels.size(), 4u);
        const ResponsePlot::PanelReading panel = ResponsePlot::readPanel(panels[3]);
        EXPECT_NE(panel.heading.find("From"), std::string::npos) << panel.heading;
        ASSERT_GE(panel.dBGrid.size(), 2u);
        const auto* frame = panels[3]->FirstChildElement("rect");
        ASSERT_NE(frame, nullptr);
        const double left = frame->DoubleAttribute("x");

        // Column c holds the points from the c-th 860th of the range up to the next.
        std::map<int, Extremes> expected;
        for (std::size_t k = 0; k < kPoints; ++k) {
            const double f = view.frequency(k);
            if (f < range.from_Hz || f > range.to_Hz) continue;
            const int c = std::min(kColumns - 1,
                                   static_cast<int>((f - range.from_Hz) / (range.to_Hz - range.from_Hz) * kColumns));
            expected[c].low = std::min(expected[c].low, noise()[k]);
            expected[c].high = std::max(expected[c].high, noise()[k]);
        }
        std::map<int, Extremes> drawn;
        for (const auto* e : ResponsePlot::elementsOf(panels[3])) {
            if (!ResponsePlot::hasClass(e, "curve")) continue;
            for (const auto& [x, row] : ResponsePlot::pathPoints(e->Attribute("d"))) {
                const int c = static_cast<int>(std::lround(x - left - 0.5));
                drawn[c].low = std::min(drawn[c].low, panel.dBAt(row));
                drawn[c].high = std::max(drawn[c].high, panel.dBAt(row));
            }
        }
        ASSERT_EQ(drawn.size(), expected.size());
        // Coordinates are written to a tenth of a pixel.
        const double tolerance = 0.1 * std::abs(panel.dBAt(1) - panel.dBAt(0));
        for (const auto& [c, extremes] : expected) {
            ASSERT_EQ(drawn.count(c), 1u) << "column " << c;
            EXPECT_NEAR(drawn[c].low, extremes.low, tolerance) << "column " << c;
            EXPECT_NEAR(drawn[c].high, extremes.high, tolerance) << "column " << c;
        }
    }
}

TEST(ResponseSvgRange, AddsNoPanelWithoutARange) {
    const ResponseView view{"Rx1", 1920000, 1008000, noise().data(), kPoints, 0, kStep_Hz};
    const std::string svg = responseSvg(view, responseFigures(view));
    EXPECT_EQ(svg.find("panel-4"), std::string::npos);
    EXPECT_NE(svg.find("panel-3"), std::string::npos);
}

}  // namespace
