// The plot stays readable at any scale: the band of a narrow channel shows on the whole axis,
// no dB scale runs far past its data, no label covers another or leaves its panel, and a panel
// with nothing to draw says so, from a bandwidth of 0 Hz to one above the rate.
#include "ResponseSvg.h"
#include "SvgReading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace Corvane::Helx7100::Cli;

constexpr std::size_t kPoints = 4194304;

/// A channel's rate, with the end of the axis the engine gives it.
struct Rate {
    double fs_Hz, axisEnd_Hz;
};

const Rate kLowest{24000, 1179647719.0}, kExample{1920000, 1105919736.0}, kHighest{61440000, 276479934.0};

/// A response on the full axis: a pass band rippling by 0.02 dB up to bw/2, falling to a wavy
/// -100 dB by fs, and a -300 dB floor far out, as the engine's responses look.
struct Synthetic {
    std::vector<double> magnitude = std::vector<double>(kPoints);
    ResponseView view;

    Synthetic(const Rate& rate, double bw_Hz) {
        const double step = rate.axisEnd_Hz / static_cast<double>(kPoints - 1);
        const double edge = std::max(bw_Hz / 2, step);
        for (std::size_t k = 0; k < kPoints; ++k) {
            const double f = static_cast<double>(k) * step;
            const double fall = std::clamp((f - edge) / std::max(rate.fs_Hz - edge, step), 0.0, 1.0);
            magnitude[k] = f > 20 * rate.fs_Hz ? -300 : 0.01 * std::sin(f / edge * 20) - fall * (100 + std::sin(f));
        }
        view = {"Rx1", rate.fs_Hz, bw_Hz, magnitude.data(), kPoints, 0, step};
    }
};

struct Plot {
    tinyxml2::XMLDocument document;
    std::vector<const tinyxml2::XMLElement*> panels;

    explicit Plot(const std::string& svg) {
        EXPECT_EQ(document.Parse(svg.c_str(), svg.size()), tinyxml2::XML_SUCCESS);
        for (const auto* g = document.RootElement()->FirstChildElement("g"); g; g = g->NextSiblingElement("g"))
            panels.push_back(g);
    }
    std::vector<std::string> notes(std::size_t panel) const {
        std::vector<std::string> found;
        for (const auto* e : ResponsePlot::elementsOf(panels.at(panel)))
            if (ResponsePlot::hasClass(e, "note")) found.emplace_back(e->GetText());
        return found;
    }
};

std::string plotOf(const ResponseView& view) { return responseSvg(view, responseFigures(view)); }

/// Every text inside the picture, none over another; each panel's texts between the frames of the
/// panels beside it, and each mark's label inside its own frame.
void expectReadableLabels(const Plot& plot) {
    const tinyxml2::XMLElement* root = plot.document.RootElement();
    const auto sizes = ResponsePlot::fontSizes(root);
    const std::vector<ResponsePlot::TextBox> all = ResponsePlot::textBoxes(root, sizes);
    for (const auto& box : all) {
        EXPECT_GE(box.left, 0) << box.text;
        EXPECT_LE(box.right, root->DoubleAttribute("width")) << box.text;
        EXPECT_GE(box.top, 0) << box.text;
        EXPECT_LE(box.bottom, root->DoubleAttribute("height")) << box.text;
    }
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j)
            EXPECT_FALSE(all[i].meets(all[j])) << "'" << all[i].text << "' covers '" << all[j].text << "'";

    for (std::size_t p = 0; p < plot.panels.size(); ++p) {
        const ResponsePlot::PanelReading panel = ResponsePlot::readPanel(plot.panels[p]);
        const double above = p > 0 ? ResponsePlot::readPanel(plot.panels[p - 1]).frameBottom : 0;
        const double below = p + 1 < plot.panels.size() ? ResponsePlot::readPanel(plot.panels[p + 1]).frameTop
                                                        : root->DoubleAttribute("height");
        std::size_t markLines = 0;
        for (const auto* e : ResponsePlot::elementsOf(plot.panels[p])) markLines += ResponsePlot::hasClass(e, "mark");
        EXPECT_EQ(panel.marks.size(), markLines) << panel.heading << ": a mark without its label";
        for (const auto& box : ResponsePlot::textBoxes(plot.panels[p], sizes)) {
            EXPECT_GE(box.top, above) << panel.heading << ": " << box.text;
            EXPECT_LE(box.bottom, below) << panel.heading << ": " << box.text;
            if (box.cls != "marklabel") continue;
            EXPECT_GE(box.top, panel.frameTop) << panel.heading << ": " << box.text;
            EXPECT_LE(box.bottom, panel.frameBottom) << panel.heading << ": " << box.text;
        }
    }
}

TEST(ResponseSvgLayout, LabelsNeitherOverlapNorLeaveTheirPanelAtAnyBandwidth) {
    for (const Rate& rate : {kLowest, kExample, kHighest}) {
        for (const double bw : {1.0, rate.fs_Hz / 100, rate.fs_Hz}) {
            SCOPED_TRACE("fs " + std::to_string(rate.fs_Hz) + " Hz, bw " + std::to_string(bw) + " Hz");
            const Synthetic response(rate, bw);
            const Plot plot(plotOf(response.view));
            ASSERT_EQ(plot.panels.size(), 3u);
            expectReadableLabels(plot);
        }
    }
}

// The whole axis of a 24 kHz channel reaches 1180 MHz: on a linear scale its band would be the
// first pixel column. The logarithmic scale spreads the points near 0 Hz over the panel's left.
TEST(ResponseSvgLayout, TheWholeAxisIsLogarithmicSoANarrowBandShows) {
    const Synthetic response(kLowest, 12000);
    const Plot plot(plotOf(response.view));
    const auto* frame = plot.panels.at(0)->FirstChildElement("rect");
    ASSERT_NE(frame, nullptr);
    const double left = frame->DoubleAttribute("x"), width = frame->DoubleAttribute("width");
    std::vector<double> columns;
    for (const auto* e : ResponsePlot::elementsOf(plot.panels[0]))
        if (ResponsePlot::hasClass(e, "curve"))
            for (const auto& [x, y] : ResponsePlot::pathPoints(e->Attribute("d"))) columns.push_back(x);
    EXPECT_GT(std::count_if(columns.begin(), columns.end(), [&](double x) { return x < left + 0.01 * width; }), 0);
    // The pass band (to 6 kHz) takes a fifth of the panel.
    const ResponsePlot::PanelReading panel = ResponsePlot::readPanel(plot.panels[0]);
    EXPECT_EQ(panel.marks, (std::vector<std::string>{"bw/2", "fs/2", "fs - bw/2"}));
    EXPECT_NE(panel.heading.find("0 to 1179.65 MHz"), std::string::npos) << panel.heading;
    EXPECT_NE(panel.heading.find("logarithmic"), std::string::npos) << panel.heading;
    for (const auto* e : ResponsePlot::elementsOf(plot.panels[0])) {
        if (!ResponsePlot::hasClass(e, "mark")) continue;
        EXPECT_GT(ResponsePlot::pathPoints(e->Attribute("d")).at(0).first, left + 0.15 * width);
        break;
    }
}

// The frame of the panels fitted to their data ends within a tenth of the data's range beyond it:
// a floor at -300 dB is not drawn to -400.
TEST(ResponseSvgLayout, NoDecibelScaleRunsFarPastItsData) {
    for (const Rate& rate : {kLowest, kExample, kHighest}) {
        SCOPED_TRACE(rate.fs_Hz);
        const Synthetic response(rate, rate.fs_Hz / 2);
        const Plot plot(plotOf(response.view));
        for (std::size_t p : {0u, 1u}) {
            const ResponsePlot::PanelReading panel = ResponsePlot::readPanel(plot.panels.at(p));
            ASSERT_GE(panel.dBGrid.size(), 2u);
            const auto [top, bottom] = std::minmax_element(panel.curveRows.begin(), panel.curveRows.end());
            const double highest = panel.dBAt(*top), lowest = panel.dBAt(*bottom);
            const double margin = 0.1 * (highest - lowest);
            EXPECT_LE(panel.dBAt(panel.frameTop), highest + margin) << panel.heading;
            EXPECT_GE(panel.dBAt(panel.frameBottom), lowest - margin) << panel.heading;
        }
    }
}

TEST(ResponseSvgLayout, WritesRoundAxisEndsAndARateInTheUnitThatFitsIt) {
    const Synthetic response(kExample, 1);
    const std::string svg = plotOf(response.view);
    EXPECT_NE(svg.find("Rx1 frequency response: fs 1.92 MHz, bw 1 Hz"), std::string::npos);
    EXPECT_NE(svg.find("Whole axis, 0 to 1105.92 MHz, logarithmic from 263.672 Hz"), std::string::npos);
    const Synthetic low(kLowest, 12000);
    EXPECT_NE(plotOf(low.view).find("fs 24 kHz, bw 12 kHz"), std::string::npos);
}

// Bandwidths the engine designs but that leave a panel nothing, or next to nothing, to draw: the
// picture comes out, with every figure finite, and the panel says what it lacks.
TEST(ResponseSvgLayout, SaysSoWhereAPanelHasNothingToDraw) {
    const struct {
        double bw_Hz;
        const char* passBandNote;  ///< what the pass-band panel says, "" for nothing
    } cases[] = {
        {0, "bw is 0 Hz: the channel has no pass band"},
        {1, "one point of the axis lies in this range: 0 Hz, "},
        {kExample.fs_Hz * 1.5, ""},  // above the rate
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bw_Hz);
        const Synthetic response(kExample, c.bw_Hz);
        const ResponseFigures figures = responseFigures(response.view);
        for (const double figure : {figures.passbandRipple_dB, figures.edgeMagnitude_dB, figures.aliasRejection_dB})
            EXPECT_TRUE(std::isfinite(figure));
        const Plot plot(responseSvg(response.view, figures));
        ASSERT_EQ(plot.panels.size(), 3u);
        expectReadableLabels(plot);
        EXPECT_TRUE(plot.notes(0).empty());
        EXPECT_TRUE(plot.notes(1).empty());
        const std::vector<std::string> notes = plot.notes(2);
        if (*c.passBandNote == '\0') {
            EXPECT_TRUE(notes.empty());
        } else {
            ASSERT_EQ(notes.size(), 1u);
            EXPECT_EQ(notes[0].rfind(c.passBandNote, 0), 0u) << notes[0];
        }
    }
}

// A rate of 0 Hz (a channel the request leaves off) and an axis without points still give a plot.
TEST(ResponseSvgLayout, DrawsNothingButSaysWhyForAnEmptyChannel) {
    const std::vector<double> one = {-1.0};
    const ResponseView views[] = {
        {"Rx2", 0, 0, one.data(), 1, 0, 100},
        {"Tx2", 0, 0, nullptr, 0, 0, 0},
    };
    for (const ResponseView& view : views) {
        const Plot plot(plotOf(view));
        ASSERT_EQ(plot.panels.size(), 3u);
        for (std::size_t p = 0; p < 3; ++p) EXPECT_EQ(plot.notes(p).size(), 1u) << p;
        expectReadableLabels(plot);
    }
}

TEST(ResponseSvgLayout, CallsATransmittersFigureImageRejection) {
    Synthetic response(kExample, 1008000);
    response.view.channel = "Tx1";
    const std::string svg = plotOf(response.view);
    EXPECT_NE(svg.find(">Image rejection "), std::string::npos);
    EXPECT_EQ(svg.find("lias rejection"), std::string::npos);
}

}  // namespace
