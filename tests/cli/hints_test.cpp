/*
 * Runs the velmora command on requests that break a design rule and compares its hints with fixed
 * text. A table holds the failing documents, each with its message, its hints and a patch; the
 * first test walks through it, checks the JSON report and then applies the patch to see that the
 * request designs. The other two tests pick one entry by name, to compare the hinted bandwidth
 * with what limits reports and to check the text that check and develop print. Requests are
 * written into the test's work folder before the command is given their bare names.
 */
#include "CommandRun.h"

#include <algorithm>

namespace cli_test {
namespace {

/// A request that fails one rule, the hints that name what would pass it, and a change along them
/// with which the request designs.
struct HintCase {
    // Key for hintCase and label in the failure trace. It has to be unique, because the lookup
    // stops at the first match.
    const char* name;
    // A partial blueprint: keys left out keep their defaults. The interface clock case relies on
    // this, since it leaves out ssiDataRate, fails with the default and designs with 1.
    const char* document;
    // The one message expected, in full, with the engine's own file and line prefix. A change of
    // that prefix fails these tests too.
    const char* message;
    // Compared as a JSON array, so the order counts: when both channels are too wide, Rx1's hint
    // comes before Tx1's.
    std::vector<std::string> hints;
    const char* fix;  ///< merged into the document
};

const std::vector<HintCase>& hintCases() {
    // The numbers depend on each other: 40550400 of 61440000 is 66.0%; 3000000 over 1920000 is
    // 1.5625, no whole ratio, while the patch's 3840000 is exactly twice. The first two entries
    // differ in Tx1's bandwidth: with 30000000 Hz it is enough to lower Rx1, with 50000000 Hz both
    // have to come down, so each hint there also names a value for the other channel.
    static const std::vector<HintCase> kCases = {
        {"bandwidth",
         R"({"deviceClockInput_kHz": 38400,
             "rxChannel1": {"enabled": true, "samplingRate_Hz": 61440000, "rfChannelBandwidth_Hz": 50000000,
                            "ssiInterfaceRate_Hz": 61440000},
             "txChannel1": {"enabled": true, "samplingRate_Hz": 61440000, "rfChannelBandwidth_Hz": 30000000,
                            "ssiInterfaceRate_Hz": 61440000}})",
         "ERROR: In src/velmora/FilterDesigner on line 201: Target ripple not met",
         {"hint: Rx1 designs at 61440000 Hz with a bandwidth up to 40550400 Hz (66.0%)"},
         R"({"rxChannel1": {"rfChannelBandwidth_Hz": 40550400}})"},
        {"bandwidths together",
         R"({"deviceClockInput_kHz": 38400,
             "rxChannel1": {"enabled": true, "samplingRate_Hz": 61440000, "rfChannelBandwidth_Hz": 50000000,
                            "ssiInterfaceRate_Hz": 61440000},
             "txChannel1": {"enabled": true, "samplingRate_Hz": 61440000, "rfChannelBandwidth_Hz": 50000000,
                            "ssiInterfaceRate_Hz": 61440000}})",
         "ERROR: In src/velmora/FilterDesigner on line 201: Target ripple not met",
         {"hint: with Tx1 at a bandwidth of 40550400 Hz, Rx1 designs at 61440000 Hz with a bandwidth up to 40550400 Hz "
          "(66.0%)",
          "hint: with Rx1 at a bandwidth of 40550400 Hz, Tx1 designs at 61440000 Hz with a bandwidth up to 40550400 Hz "
          "(66.0%)"},
         R"({"rxChannel1": {"rfChannelBandwidth_Hz": 40550400}, "txChannel1": {"rfChannelBandwidth_Hz": 40550400}})"},
        {"pair",
         R"({"deviceClockInput_kHz": 38400,
             "rxChannel1": {"enabled": true, "samplingRate_Hz": 1920000, "rfChannelBandwidth_Hz": 1000000,
                            "ssiInterfaceRate_Hz": 1920000},
             "rxChannel2": {"enabled": true, "samplingRate_Hz": 20000000, "rfChannelBandwidth_Hz": 5000000,
                            "ssiInterfaceRate_Hz": 20000000}})",
         "ERROR: In src/velmora/FilterDesigner on line 207: Sample rates between Rx1 <-> Rx2, and Tx1 <-> Tx2 are not "
         "the same",
         {"hint: Rx1 samples at 1920000 Hz and Rx2 at 20000000 Hz"},
         R"({"rxChannel2": {"samplingRate_Hz": 1920000, "rfChannelBandwidth_Hz": 1000000, "ssiInterfaceRate_Hz": 1920000}})"},
        {"ratio",
         R"({"deviceClockInput_kHz": 38400,
             "rxChannel1": {"enabled": true, "samplingRate_Hz": 1920000, "rfChannelBandwidth_Hz": 1000000,
                            "ssiInterfaceRate_Hz": 3000000}})",
         "ERROR: In src/velmora/FilterDesigner on line 518: SSI interface rate and sampling rate specified for Rx1 "
         "must have an integer ratio.",
         {"hint: Rx1's interface rate 3000000 Hz and sampling rate 1920000 Hz have no integer ratio; the interface "
          "rate must be the sampling rate or a whole multiple or divisor of it"},
         R"({"rxChannel1": {"ssiInterfaceRate_Hz": 3840000}})"},
        {"lanes",
         R"({"deviceClockInput_kHz": 38400,
             "rxChannel1": {"enabled": true, "samplingRate_Hz": 1920000, "rfChannelBandwidth_Hz": 1000000,
                            "ssiInterfaceRate_Hz": 1920000, "ssiType": 2, "ssiNumLane": 0, "ssiDataFormat": 4}})",
         "ERROR: In src/velmora/Utilities on line 176: LVDS must have number of lanes set to 2.",
         {"hint: Rx1's LVDS interface takes ssiNumLane 1 (two lanes), not 0 (one lane)"},
         R"({"rxChannel1": {"ssiNumLane": 1}})"},
        {"format",
         R"({"deviceClockInput_kHz": 38400,
             "rxChannel1": {"enabled": true, "samplingRate_Hz": 1920000, "rfChannelBandwidth_Hz": 1000000,
                            "ssiInterfaceRate_Hz": 1920000, "ssiType": 2, "ssiNumLane": 1, "ssiDataFormat": 1}})",
         "ERROR: In src/velmora/Utilities on line 171: LVDS must have a data format of 16-bit or 12-bit I/Q data.",
         {"hint: Rx1's LVDS interface takes ssiDataFormat 3 (12-bit I/Q), 4 (16-bit I/Q), 5 (32-bit, receive only) or "
          "6 (64-bit, receive only), not 1 (8 bits per sample)"},
         R"({"rxChannel1": {"ssiDataFormat": 3}})"},
        {"interface clock",
         R"({"deviceClockInput_kHz": 38400,
             "rxChannel1": {"enabled": true, "samplingRate_Hz": 61440000, "rfChannelBandwidth_Hz": 40000000,
                            "ssiInterfaceRate_Hz": 61440000, "ssiType": 2, "ssiNumLane": 1, "ssiDataFormat": 4}})",
         "ERROR: In src/velmora/FilterDesigner on line 494: SSI configuration requested Rx1 is not fast enough to "
         "support the requested sampling rate.",
         {"hint: Rx1 designs with ssiDataRate 1 (double data rate)"},
         R"({"rxChannel1": {"ssiDataRate": 1}})"},
    };
    return kCases;
}

// The name has to be one from the table, since the search result is dereferenced directly. The
// reference stays valid for the whole run because the table is a constant static.
const HintCase& hintCase(const std::string& name) {
    const auto& cases = hintCases();
    return *std::find_if(cases.begin(), cases.end(), [&](const HintCase& c) { return name == c.name; });
}

using CommandHints = CommandTest;

/// Each kind of hint after the engine's message, word for word; the request designs once changed
/// along it.
TEST_F(CommandHints, FollowTheEnginesMessageAndNameWhatWouldDesign) {
    for (const HintCase& c : hintCases()) {
        SCOPED_TRACE(c.name);
        writeFile(inWork("request.json"), c.document);
        const Outcome run = command({"check", "--json", "request.json"});
        EXPECT_EQ(run.status, 1);
        // The outer braces make an array, with one object because one file was named. Whole values
        // are compared, so an additional key or a second message fails as well.
        const nlohmann::json expected = {
            {{"file", "request.json"}, {"ok", false}, {"messages", {c.message}}, {"hints", c.hints}}};
        EXPECT_EQ(nlohmann::json::parse(run.out), expected);

        nlohmann::json fixed = nlohmann::json::parse(c.document);
        // A merge patch replaces the named keys inside nested objects and keeps their neighbours:
        // for the lanes case ssiNumLane becomes 1 while ssiType and the rates stay. Assigning
        // rxChannel1 as a whole would drop them.
        fixed.merge_patch(nlohmann::json::parse(c.fix));
        writeFile(inWork("fixed.json"), fixed.dump());
        const Outcome check = command({"check", "fixed.json"});
        EXPECT_EQ(check.out, "fixed.json: ok\n");
        EXPECT_EQ(check.status, 0);
    }
}

/// The bandwidth in the hint is the one `limits` reports for the channel at its rate.
TEST_F(CommandHints, NameTheBandwidthThatLimitsReports) {
    const HintCase& bandwidth = hintCase("bandwidth");
    writeFile(inWork("request.json"), bandwidth.document);
    const Outcome limits = command({"limits", "request.json", "--channel", "Rx1", "--rates", "61440000", "--json"});
    // Asserted before parsing, because parsing empty output would throw and hide the command's
    // error text.
    ASSERT_EQ(limits.status, 0) << limits.err;
    // One channel and one rate give one entry. A null bandwidth would throw in this conversion and
    // so fail the test.
    const uint32_t largest = nlohmann::json::parse(limits.out).at(0).at("maxBandwidth_Hz");
    EXPECT_EQ(bandwidth.hints.at(0),
              "hint: Rx1 designs at 61440000 Hz with a bandwidth up to " + std::to_string(largest) + " Hz (66.0%)");
}

/// In text the hints are indented under the messages, and develop prints them after its messages.
TEST_F(CommandHints, FollowTheMessagesOfCheckAndDevelop) {
    const HintCase& lanes = hintCase("lanes");
    writeFile(inWork("request.json"), lanes.document);
    // The failing file is named first: the ok line of the example after it shows that check goes
    // on past a failure, and the status is still 1.
    const Outcome check = command({"check", "request.json", example()});
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.out, std::string("request.json: fails\n    ") + lanes.message + "\n    " + lanes.hints.at(0) +
                             "\n" + example() + ": ok\n");

    const Outcome develop = command({"develop", "request.json", "-o", "out"});
    EXPECT_EQ(develop.status, 1);
    // develop reports on standard error, under a headline of its own, where check used standard
    // output. The message and hint lines below the headline have the same four-space indent in
    // both.
    EXPECT_EQ(develop.err, std::string("velmora develop: request.json: no profile can be designed (status -1)\n    ") +
                               lanes.message + "\n    " + lanes.hints.at(0) + "\n");
    EXPECT_EQ(develop.out, "");
}

}  // namespace
}  // namespace cli_test
