/*
 * Runs the response command on four documents and compares what it prints and writes with values
 * worked out here from the library's own array. A case first writes its document to the work
 * folder, because responseOf, the blueprint loader and the command all read that one file.
 * figuresOf then reduces the array to three figures, which the JSON summary must match exactly and
 * the text output as formatted; expectCsv and expectSvg check the files. The second run leaves out
 * --points to pin the default spacing of the CSV.
 */
#include "CommandRun.h"

#include <tinyxml2.h>

#include "ResponseFigures.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <sstream>

namespace cli_test {
namespace {

struct Response {
    std::shared_ptr<Native::FrequencyResponseArray> magnitude = std::make_shared<Native::FrequencyResponseArray>();
    double first = 0, step = 0;
    double frequency(std::size_t k) const { return first + static_cast<double>(k) * step; }
};

// Uses EXPECT because ASSERT cannot stand in a function that returns a value; after a failed call
// the caller still gets a response, with whatever was filled in.
Response responseOf(const std::string& path, cvn_common_Port port, cvn_common_ChannelNumber channel) {
    Response response;
    EXPECT_EQ(developed(path).FrequencyResponse_Get(response.magnitude, response.first, response.step, port, channel),
              0);
    return response;
}

/// The summary's figures, straight from their definitions over the whole array.
struct Figures {
    double ripple, edge, rejection;
};

// Needs an axis that rises and at least one point at or below bw / 2. With fs = 1920000 and bw =
// 1000000 the pass band runs to 500000 Hz and the alias band starts at 1420000 Hz.
Figures figuresOf(const Response& r, double fs, double bw) {
    double low = 1e300, high = -1e300, edge = 0, alias = -1e300;
    const auto& m = *r.magnitude;
    for (std::size_t k = 0; k < m.size(); ++k) {
        // edge is overwritten at each point in the band, so the last one, nearest to bw / 2,
        // stays.
        if (r.frequency(k) <= bw / 2) low = std::min(low, m[k]), high = std::max(high, m[k]), edge = m[k];
        if (r.frequency(k) >= fs - bw / 2) alias = std::max(alias, m[k]);
    }
    if (alias == -1e300) alias = m.back();  // the axis ends below fs - bw/2: its last point
    // A lowest value of -0.2 dB and a highest of 0.1 dB give a ripple of 0.3 dB; a strongest alias
    // of -80 dB gives a rejection of 80 dB.
    return {high - low, edge, -alias};
}

double number(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << text;
    return value;
}

/// The CSV holds every stride-th point of the axis, exactly.
void expectCsv(const std::string& csv, const Response& r, std::size_t stride) {
    std::istringstream lines(csv);
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line, "frequency_Hz,magnitude_dB");
    std::size_t k = 0, mismatches = 0;
    for (; std::getline(lines, line); k += stride) {
        const std::size_t comma = line.find(',');
        // The size check comes first, so surplus lines count as mismatches instead of reading past
        // the array.
        if (k >= r.magnitude->size() || number(std::string_view(line).substr(0, comma)) != r.frequency(k) ||
            number(std::string_view(line).substr(comma + 1)) != (*r.magnitude)[k])
            ++mismatches;
    }
    EXPECT_EQ(mismatches, 0u);
    // k has moved on by one stride per line, so it meets the size only if no line is missing or
    // surplus: 4096 lines at a stride of size / 4096 end exactly there.
    EXPECT_EQ(k, r.magnitude->size());
}

/// Well-formed XML with three panels, and nothing that reaches outside the file.
void expectSvg(const std::string& svg) {
    EXPECT_LT(svg.size(), 1000000u);
    tinyxml2::XMLDocument document;
    // Has to stop on failure, since the lines below use the root element, which a failed parse may
    // not give.
    ASSERT_EQ(document.Parse(svg.c_str(), svg.size()), tinyxml2::XML_SUCCESS);
    ASSERT_STREQ(document.RootElement()->Name(), "svg");
    int panels = 0;
    for (const auto* g = document.RootElement()->FirstChildElement("g"); g; g = g->NextSiblingElement("g")) ++panels;
    EXPECT_EQ(panels, 3);
    // Searches the raw text, so these words fail the check even inside a label or an XML comment.
    for (const char* outside : {"<script", "href", "url(", "@import", "<image", "<foreignObject", "@font-face"})
        EXPECT_EQ(svg.find(outside), std::string::npos) << outside;
}

using CommandResponse = CommandTest;

TEST_F(CommandResponse, SummarisesPlotsAndTabulatesTheChannel) {
    struct Case {
        std::string name, document, channel;
        cvn_common_Port port;
        cvn_common_ChannelNumber number;
    };
    const auto pair = [](std::size_t i) { return documentOf(pairBlueprint(brandel_test::standardRequests()[i])); };
    const Case cases[] = {
        {"example Rx1", readFile(example()), "Rx1", CVN_COMMON_PORT_RX, CVN_COMMON_CH1},
        {"example Tx1", readFile(example()), "Tx1", CVN_COMMON_PORT_TX, CVN_COMMON_CH1},
        {"24 kHz Rx1", pair(0), "Rx1", CVN_COMMON_PORT_RX, CVN_COMMON_CH1},
        {"61.44 MHz Tx1", pair(19), "Tx1", CVN_COMMON_PORT_TX, CVN_COMMON_CH1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(inWork("blueprint.json"), c.document);
        const Response expected = responseOf(inWork("blueprint.json"), c.port, c.number);
        const Native::Helx7100Blueprint blueprint = [&] {
            Native::Helx7100Blueprint b;
            b.Load(inWork("blueprint.json"));
            return b;
        }();
        // The cast gives both branches the common type ChannelBlueprint, so that the result is a
        // reference into blueprint and not a copy. Channel numbers start at 1, the arrays at 0.
        const Native::ChannelBlueprint& requested =
            c.port == CVN_COMMON_PORT_RX
                ? static_cast<const Native::ChannelBlueprint&>(blueprint.rxChannel[c.number - 1])
                : blueprint.txChannel[c.number - 1];
        const Figures figures = figuresOf(expected, requested.samplingRate_Hz, requested.rfChannelBandwidth_Hz);

        const Outcome json = command({"response", "blueprint.json", "--channel", c.channel, "--json", "--svg",
                                      "plot.svg", "--csv", "all.csv", "--points", "all"});
        ASSERT_EQ(json.status, 0) << json.err;
        const nlohmann::json summary = nlohmann::json::parse(json.out);
        EXPECT_EQ(summary.at("channel"), c.channel);
        EXPECT_EQ(summary.at("samplingRate_Hz"), requested.samplingRate_Hz);
        EXPECT_EQ(summary.at("rfChannelBandwidth_Hz"), requested.rfChannelBandwidth_Hz);
        // No tolerance: the printed figure must read back as the very same double.
        EXPECT_EQ(summary.at("passbandRipple_dB").get<double>(), figures.ripple);
        EXPECT_EQ(summary.at("edgeMagnitude_dB").get<double>(), figures.edge);
        EXPECT_EQ(summary.at("aliasRejection_dB").get<double>(), figures.rejection);
        EXPECT_EQ(summary.at("points"), kBrandelResponsePoints);
        expectCsv(readFile(inWork("all.csv")), expected, 1);
        expectSvg(readFile(inWork("plot.svg")));

        const Outcome text = command({"response", "blueprint.json", "--channel", c.channel, "--csv", "default.csv"});
        ASSERT_EQ(text.status, 0) << text.err;
        EXPECT_NE(text.out.find("sampling rate fs: " + std::to_string(requested.samplingRate_Hz) + " Hz\n"),
                  std::string::npos);
        for (const auto& [label, value] :
             {std::pair{"pass-band ripple: ", figures.ripple}, std::pair{"edge magnitude: ", figures.edge},
              std::pair{c.port == CVN_COMMON_PORT_TX ? "image rejection: " : "alias rejection: ", figures.rejection}})
            EXPECT_NE(text.out.find(label + Corvane::Helx7100::Cli::formatFigure(value) + " dB"), std::string::npos)
                << label;
        EXPECT_NE(text.out.find("wrote default.csv\n"), std::string::npos);
        expectCsv(readFile(inWork("default.csv")), expected, kBrandelResponsePoints / 4096);
    }
}

}  // namespace
}  // namespace cli_test
