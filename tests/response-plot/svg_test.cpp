// The plot of a synthetic response on the command's full axis: a document a browser opens as it
// is, small, and faithful to single-point extremes.
#include "ResponseSvg.h"
#include "SvgReading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Corvane::Helx7100::Cli;

// Renders one synthetic response to SVG once, parses the result as XML and checks its structure,
// size, marks, texts and the levels its curves reach. The string, the parsed document and the
// figures sit in static members that the tests only read. Curve levels are judged in dB, not in
// pixels: ResponsePlot::readPanel gives a mapping from rows to dB for each panel. The last test
// stands outside the fixture and draws a much shorter response of its own.
constexpr std::size_t kPoints = 4194304;
constexpr double kStep_Hz = 100;
constexpr double kFs_Hz = 1920000;
constexpr double kBw_Hz = 1008000;
constexpr std::size_t kSpikeAt = 12000;  // 1.2 MHz, between fs/2 and fs - bw/2
constexpr std::size_t kNotchAt = 15001;  // 1.5001 MHz, past fs - bw/2
constexpr double kSpike_dB = 5;
constexpr double kNotch_dB = -150;
constexpr double kRippleAmplitude_dB = 0.05;

// A pass band rippling by 0.1 dB, a fall to a wavy -80 dB, and one point far above and one far
// below every other.
const std::vector<double>& syntheticResponse() {
    // Built on the first call and kept until the program ends, so the data pointer that
    // syntheticView() passes on stays valid for every test.
    static const std::vector<double> magnitude = [] {
        std::vector<double> m(kPoints);
        const double kPi = std::acos(-1.0);
        for (std::size_t k = 0; k < kPoints; ++k) {
            const double f = static_cast<double>(k) * kStep_Hz;
            // Goes from 0 at 560 kHz to 1 at 860 kHz and blends the ripple into the stop band. The
            // edge bw/2 = 504 kHz lies below it, so the pass band is pure ripple; at 710 kHz fall
            // is 0.5 and the level about -36.7 dB.
            const double fall = std::min(1.0, std::max(0.0, (f - 560e3) / 300e3));
            m[k] = kRippleAmplitude_dB * std::sin(2 * kPi * f / 100e3) * (1 - fall) +
                   fall * (-80 + 10 * std::sin(f / 1e6));
        }
        // Set after the loop, which would otherwise overwrite them. All other points stay between
        // -90 and 0.05 dB, so these two are the extremes.
        m[kSpikeAt] = kSpike_dB;
        m[kNotchAt] = kNotch_dB;
        return m;
    }();
    return magnitude;
}

ResponseView syntheticView() {
    const std::vector<double>& m = syntheticResponse();
    return {"Rx1", kFs_Hz, kBw_Hz, m.data(), m.size(), 0, kStep_Hz};
}

class ResponseSvg : public testing::Test {
protected:
    // GoogleTest calls this once for the whole suite, before its first test. The document keeps
    // any parse error, and IsWellFormedWithThreePanels reads it through ErrorID().
    static void SetUpTestSuite() {
        const ResponseView view = syntheticView();
        figures_ = responseFigures(view);
        svg_ = new std::string(responseSvg(view, figures_));
        document_ = new tinyxml2::XMLDocument;
        document_->Parse(svg_->c_str(), svg_->size());
    }
    static void TearDownTestSuite() {
        delete document_;
        delete svg_;
    }

    static std::vector<const tinyxml2::XMLElement*> panels() {
        std::vector<const tinyxml2::XMLElement*> found;
        for (const auto* e : ResponsePlot::elementsOf(document_->RootElement())) {
            const char* id = e->Attribute("id");
            // rfind from position 0 can match only at the very start, which makes this a prefix
            // test. An element without an id gives null, so id is tested before a string is made
            // of it.
            if (std::string(e->Name()) == "g" && id && std::string(id).rfind("panel-", 0) == 0) found.push_back(e);
        }
        return found;
    }

    static std::vector<std::string> texts() {
        std::vector<std::string> found;
        for (const auto* e : ResponsePlot::elementsOf(document_->RootElement()))
            if (std::string(e->Name()) == "text" && e->GetText()) found.emplace_back(e->GetText());
        return found;
    }

    static inline ResponseFigures figures_;
    static inline std::string* svg_ = nullptr;
    static inline tinyxml2::XMLDocument* document_ = nullptr;
};

TEST_F(ResponseSvg, IsWellFormedWithThreePanels) {
    ASSERT_EQ(document_->ErrorID(), tinyxml2::XML_SUCCESS) << document_->ErrorStr();
    const tinyxml2::XMLElement* root = document_->RootElement();
    EXPECT_STREQ(root->Name(), "svg");
    EXPECT_STREQ(root->Attribute("xmlns"), "http://www.w3.org/2000/svg");
    const auto found = panels();
    ASSERT_EQ(found.size(), 3u);
    for (std::size_t i = 0; i < found.size(); ++i)
        EXPECT_EQ(found[i]->Attribute("id"), "panel-" + std::to_string(i + 1));
}

TEST_F(ResponseSvg, RefersToNothingOutsideItself) {
    const std::set<std::string> plain = {"svg", "title", "style", "rect", "g", "path", "text"};
    for (const auto* e : ResponsePlot::elementsOf(document_->RootElement()))
        EXPECT_EQ(plain.count(e->Name()), 1u) << e->Name();
    // Searches the raw text, because a reference may sit in an attribute or in the style sheet,
    // where the element names checked above would not show it.
    for (const char* reference : {"<script", "href", "url(", "@import", "@font-face", "<image", "<foreignObject"})
        EXPECT_EQ(svg_->find(reference), std::string::npos) << reference;
    // The namespace name is the one address in the document.
    const std::size_t address = svg_->find("http");
    EXPECT_EQ(svg_->find("http", address + 1), std::string::npos);
    EXPECT_NE(svg_->find("font-family:sans-serif"), std::string::npos);
}

// With 4194304 points on the axis this allows less than a quarter of a byte per point, so a plot
// that wrote out each point would fail.
TEST_F(ResponseSvg, StaysWellUnderAMegabyteForTheFullAxis) { EXPECT_LT(svg_->size(), 1000000u); }

// Each panel that holds them reaches exactly the spike's and the notch's level: the curve's top
// and bottom rows read back, through the panel's own dB grid, as those two values.
TEST_F(ResponseSvg, KeepsAOnePointSpikeAndNotchInEveryPanelHoldingThem) {
    const auto found = panels();
    ASSERT_EQ(found.size(), 3u);
    for (int i : {0, 1}) {
        const ResponsePlot::PanelReading panel = ResponsePlot::readPanel(found[i]);
        ASSERT_GE(panel.dBGrid.size(), 2u);
        ASSERT_FALSE(panel.curveRows.empty());
        // SVG rows count downward, so the smallest row is the highest level. On an empty list
        // minmax_element returns the end iterator, which must not be read, hence the check above.
        const auto [top, bottom] = std::minmax_element(panel.curveRows.begin(), panel.curveRows.end());
        const double dBPerPixel = std::abs(panel.dBAt(1) - panel.dBAt(0));
        EXPECT_NEAR(panel.dBAt(*top), kSpike_dB, dBPerPixel) << panel.heading;
        EXPECT_NEAR(panel.dBAt(*bottom), kNotch_dB, dBPerPixel) << panel.heading;
    }
}

// The curve keeps off the frame, so that a flat stretch at its level is not hidden under it.
TEST_F(ResponseSvg, KeepsTheWholeCurveOffTheFrame) {
    const auto found = panels();
    ASSERT_EQ(found.size(), 3u);
    for (int i : {0, 1}) {
        const ResponsePlot::PanelReading panel = ResponsePlot::readPanel(found[i]);
        ASSERT_LT(panel.frameTop, panel.frameBottom);
        const auto [top, bottom] = std::minmax_element(panel.curveRows.begin(), panel.curveRows.end());
        EXPECT_GT(*top, panel.frameTop) << panel.heading;
        EXPECT_LT(*bottom, panel.frameBottom) << panel.heading;
    }
}

TEST_F(ResponseSvg, MagnifiesThePassBandToItsRipple) {
    const ResponsePlot::PanelReading panel = ResponsePlot::readPanel(panels().at(2));
    ASSERT_GE(panel.dBGrid.size(), 2u);
    const double lowest = std::min(panel.dBGrid.front().first, panel.dBGrid.back().first);
    const double highest = std::max(panel.dBGrid.front().first, panel.dBGrid.back().first);
    const double ripple = 2 * kRippleAmplitude_dB;
    // The sine repeats every 1000 points and has its peak and trough exactly on points 250 and
    // 750, so the sampled ripple is the full 2 * 0.05 = 0.1 dB and a tight tolerance holds.
    EXPECT_NEAR(figures_.passbandRipple_dB, ripple, 1e-6);
    EXPECT_LE(lowest, -kRippleAmplitude_dB);
    EXPECT_GE(highest, kRippleAmplitude_dB);
    // The grid has to cover -0.05 to 0.05 dB yet span no more than 0.4 dB, so a scale wide enough
    // for the spike or the notch would fail.
    EXPECT_LE(highest - lowest, 4 * ripple);
}

TEST_F(ResponseSvg, MarksTheRatesWhereTheyFallInsideAPanel) {
    const auto found = panels();
    ASSERT_EQ(found.size(), 3u);
    const std::vector<std::string> all = {"bw/2", "fs/2", "fs - bw/2"};
    EXPECT_EQ(ResponsePlot::readPanel(found[0]).marks, all);
    EXPECT_EQ(ResponsePlot::readPanel(found[1]).marks, all);
    EXPECT_EQ(ResponsePlot::readPanel(found[2]).marks, std::vector<std::string>{"bw/2"});
}

TEST_F(ResponseSvg, NamesTheChannelAndRatesAndWritesTheFigures) {
    const std::vector<std::string> written = texts();
    const auto hasText = [&](const std::string& part) {
        return std::any_of(written.begin(), written.end(),
                           [&](const std::string& t) { return t.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(hasText("Rx1 frequency response: fs 1.92 MHz, bw 1.008 MHz"));
    // The expected text uses formatFigure on the same figures the plot was given, so these lines
    // check that the values are written, not how they are rounded.
    EXPECT_TRUE(hasText("ripple " + formatFigure(figures_.passbandRipple_dB) + " dB"));
    EXPECT_TRUE(hasText("magnitude " + formatFigure(figures_.edgeMagnitude_dB) + " dB"));
    EXPECT_TRUE(hasText("rejection " + formatFigure(figures_.aliasRejection_dB) + " dB"));
}

// A low rate leaves fewer axis points in the narrow panels than they have pixel columns: the
// curve still joins them into one line across the panel.
TEST(ResponseSvgOfFewPoints, JoinsThePointsOfANarrowPanel) {
    constexpr std::size_t kFewPoints = 4096;
    constexpr double kWideStep_Hz = 281.25;  // about 85 points from 0 to fs
    std::vector<double> m(kFewPoints);
    // From one point to the next the sine changes by less than 0.96 and the line by 1, both times
    // 0.001, so the level falls at each step and no two neighbours are equal.
    for (std::size_t k = 0; k < kFewPoints; ++k) m[k] = -0.001 * std::sin(static_cast<double>(k)) - 1e-3 * k;
    const ResponseView view{"Rx1", 24000, 12000, m.data(), m.size(), 0, kWideStep_Hz};
    const std::string svg = responseSvg(view, responseFigures(view));
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.Parse(svg.c_str(), svg.size()), tinyxml2::XML_SUCCESS);
    int panel = 0;
    for (const auto* e : ResponsePlot::elementsOf(document.RootElement())) {
        if (std::string(e->Name()) != "path" || !ResponsePlot::hasClass(e, "curve")) continue;
        ++panel;
        const std::string d = e->Attribute("d");
        // Each M in a path starts a separate line, so columns without a point must be bridged and
        // not begin a new M.
        EXPECT_EQ(std::count(d.begin(), d.end(), 'M'), 1) << "panel " << panel;
        EXPECT_GT(ResponsePlot::pathPoints(d.c_str()).size(), 20u) << "panel " << panel;
    }
    // Without this count the checks in the loop would pass unseen if no curve were found.
    EXPECT_EQ(panel, 3);
}

}  // namespace
