// response over a range (--from, --to) and on requests of odd bandwidths: the CSV holds exactly the
// points asked for, the plot gains its panel, and nothing crashes.
#include "CommandRun.h"

#include <tinyxml2.h>

#include <charconv>
#include <cmath>
#include <memory>
#include <sstream>

namespace cli_test {
namespace {

/// The library's Rx1 or Tx1 response of a document.
struct Axis {
    std::shared_ptr<Native::FrequencyResponseArray> magnitude = std::make_shared<Native::FrequencyResponseArray>();
    double first = 0, step = 0;

    // The member initialisers run before this body, so the library is handed an allocated array.
    // The channel is fixed at 1; a failed call is only recorded, and the test goes on with
    // whatever the members then hold.
    Axis(const std::string& path, cvn_common_Port port) {
        EXPECT_EQ(developed(path).FrequencyResponse_Get(magnitude, first, step, port, CVN_COMMON_CH1), 0);
    }
    // Multiplies from the start of the axis instead of adding up steps, so no rounding error
    // builds up along it. The CSV is compared with these doubles by ==, without a tolerance. With
    // a start of 0 and a step of 263.671875, k = 100 gives 26367.1875.
    double frequency(std::size_t k) const { return first + static_cast<double>(k) * step; }
};

// from_chars ignores the locale and reports where it stopped, so the text must be a number to its
// last character: "1e6x" stops at the x and fails, and so does an empty text, which leaves the
// value 0.
double number(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << text;
    return value;
}

/// The frequency and magnitude of each line after the header.
std::vector<std::pair<double, double>> csvLines(const std::string& csv) {
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "frequency_Hz,magnitude_dB");
    std::vector<std::pair<double, double>> values;
    while (std::getline(lines, line)) {
        // Without a comma, find gives npos: the first field is then the whole line, and comma + 1
        // wraps to 0, so the second is too.
        const std::size_t comma = line.find(',');
        values.emplace_back(number(std::string_view(line).substr(0, comma)),
                            number(std::string_view(line).substr(comma + 1)));
    }
    return values;
}

std::size_t panelsOf(const std::string& svg) {
    tinyxml2::XMLDocument document;
    EXPECT_EQ(document.Parse(svg.c_str(), svg.size()), tinyxml2::XML_SUCCESS);
    std::size_t panels = 0;
    // Counts the g elements directly under the root; groups nested inside a panel do not add to
    // it.
    for (const auto* g = document.RootElement()->FirstChildElement("g"); g; g = g->NextSiblingElement("g")) ++panels;
    return panels;
}

using CommandResponseRange = CommandTest;

TEST_F(CommandResponseRange, TabulatesTheRangesPointsAndPlotsThemInAFourthPanel) {
    writeFile(inWork("blueprint.json"), readFile(example()));
    const Axis axis(inWork("blueprint.json"), CVN_COMMON_PORT_RX);
    const struct {
        std::string from, to;
        std::vector<std::string> points;  ///< the --points words, if any
        // Counted from the first point in the range, not from the start of the axis. With the axis
        // step of 263.671875 Hz, 900000 to 1100000 covers points 3414 to 4171, 758 in all; a
        // stride of 32 keeps 3414, 3446 and so on, 24 lines.
        std::size_t stride;
    } cases[] = {
        {"900000", "1100000", {}, 1},                       // every point of the range by default
        {"900000", "1100000", {"--points", "131072"}, 32},  // every 32nd of them
        {"26367.1875", "52734.375", {}, 1},                 // ends on axis points 100 and 200: both in
        {"0", "1920000", {"--points", "all"}, 1},           // from the axis's first point
        {"2000000000", "3000000000", {}, 1},                // past the axis: no point
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from + " to " + c.to);
        std::vector<std::string> words = {"response", "blueprint.json", "--channel", "Rx1",
                                          "--from",   c.from,           "--to",      c.to,
                                          "--csv",    "range.csv",      "--svg",     "range.svg"};
        words.insert(words.end(), c.points.begin(), c.points.end());
        const Outcome run = command(words);
        // Stops here on failure: range.csv and range.svg of the case before are still in the
        // folder and would be read as this one's.
        ASSERT_EQ(run.status, 0) << run.err;

        const double from = number(c.from), to = number(c.to);
        std::vector<std::pair<double, double>> expected;
        std::size_t inRange = 0;
        for (std::size_t k = 0; k < axis.magnitude->size(); ++k) {
            const double f = axis.frequency(k);
            // Both ends belong to the range. 26367.1875 and 52734.375 are exact as doubles, so the
            // third case expects points 100 to 200, 101 lines.
            if (f < from || f > to) continue;
            if (inRange++ % c.stride == 0) expected.emplace_back(f, (*axis.magnitude)[k]);
        }
        // For the range past the axis, expected is empty: the CSV must then hold its header alone.
        EXPECT_TRUE(csvLines(readFile(inWork("range.csv"))) == expected) << expected.size() << " lines expected";
        EXPECT_EQ(panelsOf(readFile(inWork("range.svg"))), 4u);
    }
}

TEST_F(CommandResponseRange, RefusesARangeItCannotRead) {
    // Read from where it lies, not copied into the work folder, so that the folder can be checked
    // for being empty at the end.
    const std::string bp = example();
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--from", "1"}, "--from and --to go together: give both or neither"},
        {{"--to", "1"}, "--from and --to go together: give both or neither"},
        {{"--from", "low", "--to", "5"}, "--from must be a frequency in Hz, 0 or more, not 'low'"},
        {{"--from", "-5", "--to", "5"}, "--from must be a frequency in Hz, 0 or more, not '-5'"},
        {{"--from", "1e6x", "--to", "2e6"}, "--from must be a frequency in Hz, 0 or more, not '1e6x'"},
        {{"--from", "1", "--to", "inf"}, "--to must be a frequency in Hz, 0 or more, not 'inf'"},
        {{"--from", "1", "--to", ""}, "--to must be a frequency in Hz, 0 or more, not ''"},
        {{"--from", "5", "--to", "5"}, "--from must be below --to"},
        {{"--from", "6", "--to", "5"}, "--from must be below --to"},
    };
    for (const auto& [options, message] : cases) {
        SCOPED_TRACE(message);
        std::vector<std::string> words = {"response", bp, "--channel", "Rx1", "--csv", "r.csv"};
        words.insert(words.end(), options.begin(), options.end());
        const Outcome run = command(words);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "velmora response: " + message + "; see 'velmora help response'\n");
    }
    EXPECT_TRUE(TestSupport::entriesOf(work()).empty());
}

// Bandwidths of 0 and 1 Hz design: every output comes out, with the figures as numbers and the
// empty pass band said as such. A bandwidth above the rate does not: the run says why and writes
// nothing.
TEST_F(CommandResponseRange, GivesEveryOutputForOddBandwidthsOrSaysWhyNot) {
    for (const uint32_t bandwidth : {0u, 1u, 1920000u, 3000000u}) {
        for (const std::string channel : {"Rx1", "Tx1"}) {
            SCOPED_TRACE(channel + " at " + std::to_string(bandwidth) + " Hz");
            // Starts every round with an empty folder. The accepted rounds leave odd.svg and
            // odd.csv behind, and the refused ones check that odd.json is the only entry.
            std::filesystem::remove_all(work());
            std::filesystem::create_directories(work());
            writeFile(inWork("odd.json"), documentOf(pairBlueprint({1920000, bandwidth})));
            const Outcome run = command({"response", "odd.json", "--channel", channel, "--json", "--svg", "odd.svg",
                                         "--csv", "odd.csv", "--from", "0", "--to", "1000"});
            // 1920000 equals the rate, and it is refused just as 3000000 is.
            if (bandwidth >= 1920000) {
                EXPECT_EQ(run.status, 1);
                EXPECT_NE(run.err.find("velmora response: odd.json: no profile can be designed"), std::string::npos)
                    << run.err;
                EXPECT_NE(run.err.find("    ERROR: "), std::string::npos) << run.err;
                EXPECT_EQ(TestSupport::entriesOf(work()), std::set<std::string>{"odd.json"});
                continue;
            }
            ASSERT_EQ(run.status, 0) << run.err;
            const nlohmann::json summary = nlohmann::json::parse(run.out);
            // JSON has no NaN or infinity, and nlohmann writes them as null, so is_number has to
            // be asked before the value is taken.
            for (const char* figure : {"passbandRipple_dB", "edgeMagnitude_dB", "aliasRejection_dB"})
                EXPECT_TRUE(summary.at(figure).is_number() && std::isfinite(summary.at(figure).get<double>()))
                    << figure;
            const std::string svg = readFile(inWork("odd.svg"));
            EXPECT_EQ(panelsOf(svg), 4u);
            // Compares two truth values, so it checks both ways: at 0 Hz the words must be there,
            // at 1 Hz they must not.
            EXPECT_EQ(svg.find("the channel has no pass band") != std::string::npos, bandwidth == 0);
            EXPECT_FALSE(csvLines(readFile(inWork("odd.csv"))).empty());
        }
    }
}

}  // namespace
}  // namespace cli_test
