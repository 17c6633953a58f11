/*
 * Tests the search for the largest bandwidth a channel can have at a given sampling rate, through
 * both the library call and the limits command. The reported values are not only compared with
 * fixed numbers: expectLargest designs the request again at the reported bandwidth and one hertz
 * above it, using developsAt to set the channel. Failed designs leave messages in stores shared by
 * the whole process, so developsAt clears them after each try. The last two tests fix the printed
 * table, the JSON and the error texts word for word.
 */
#include <Limits.h>

#include "CommandRun.h"

#include <optional>
#include <thread>

namespace cli_test {
namespace {

namespace Cli = Corvane::Helx7100::Cli;

/// Whether the library develops the request with the channel at this rate and bandwidth, its
/// interface rate in the request's ratio to the sampling rate.
bool developsAt(Native::Helx7100Blueprint request, const Cli::RequestChannel& channel, uint32_t rate,
                uint32_t bandwidth) {
    // The request was passed by value, so changes through this reference stay in the copy and the
    // caller can try several bandwidths on one request.
    Native::ChannelBlueprint& settings = Cli::channelOf(request, channel);
    // Has to come before samplingRate_Hz is overwritten, as the old rate is the divisor. An
    // interface rate of 3840000 at 1920000 moved to 1000000 gives 3840000 * 1000000 / 1920000 =
    // 2000000, still twice the rate. The product does not fit 32 bits, hence the 64-bit
    // multiplication before the division.
    settings.ssiInterfaceRate_Hz =
        static_cast<uint32_t>(uint64_t{settings.ssiInterfaceRate_Hz} * rate / settings.samplingRate_Hz);
    settings.samplingRate_Hz = rate;
    settings.rfChannelBandwidth_Hz = bandwidth;
    const bool designs = Cli::designs(request);
    // The result is already held in designs. Clearing here keeps the messages of an expected
    // failure out of later checks that the stores are empty.
    Cli::clearMessageStores();
    return designs;
}

/// Each bandwidth reported designs and one more hertz does not, unless it is the rate itself.
void expectLargest(const Native::Helx7100Blueprint& request, const Cli::BandwidthLimit& limit) {
    SCOPED_TRACE(limit.channel + " at " + std::to_string(limit.samplingRate_Hz) + " Hz");
    const Cli::RequestChannel& channel = *Cli::requestChannelNamed(limit.channel);
    // Stops here when there is no bandwidth, since the next line dereferences it; the engine's
    // message is shown as the reason.
    ASSERT_TRUE(limit.maxBandwidth_Hz.has_value()) << limit.message;
    const uint32_t largest = *limit.maxBandwidth_Hz;
    // The lower end of the search is 1% of the rate, 614400 Hz at 61440000 Hz. Below that a
    // channel counts as having no bandwidth.
    EXPECT_GE(largest, limit.samplingRate_Hz / 100);
    EXPECT_LE(largest, limit.samplingRate_Hz);
    EXPECT_TRUE(developsAt(request, channel, limit.samplingRate_Hz, largest));
    // At the rate itself one more hertz would leave the permitted range, so there is no neighbour
    // to try. Otherwise the two sides of the edge are tested: at 61440000 Hz, 40550400 has to
    // design and 40550401 has to fail.
    if (largest != limit.samplingRate_Hz) {
        EXPECT_FALSE(developsAt(request, channel, limit.samplingRate_Hz, largest + 1));
    }
    EXPECT_EQ(limit.message, "");
}

// hardware_concurrency may return 0 when the number is unknown. The floor of two makes sure that
// the threaded search really runs with more than one thread, even on a single core.
std::size_t cores() { return std::max(2u, std::thread::hardware_concurrency()); }

using CommandLimits = CommandTest;

/// The bundled example: every channel in use at its own rate, then the standard rates, each largest.
TEST_F(CommandLimits, FindsTheLargestBandwidthOfTheExampleAtEveryDefaultRate) {
    const Outcome run = command({"limits", example(), "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json report = nlohmann::json::parse(run.out);
    // The example's own rate leads and is not repeated among the rising rates after it.
    const std::vector<uint32_t> rates = {1920000, 960000, 3840000, 7680000, 15360000, 30720000, 61440000};
    ASSERT_EQ(report.size(), 2 * rates.size());
    const Native::Helx7100Blueprint request = Cli::loadBlueprint(example());
    for (std::size_t i = 0; i < report.size(); ++i) {
        const nlohmann::json& entry = report[i];
        // With two channels of seven rates, entries 0 to 6 are Rx1 and 7 to 13 Tx1. Entry 9, for
        // example, is Tx1 at rates[2], 3840000 Hz.
        EXPECT_EQ(entry.at("channel"), i < rates.size() ? "Rx1" : "Tx1");
        EXPECT_EQ(entry.at("samplingRate_Hz"), rates[i % rates.size()]);
        // The entry is rebuilt as a BandwidthLimit so that the command's output passes the same
        // test as the library's results. A null bandwidth throws in get and fails the test.
        expectLargest(request, {entry.at("channel").get<std::string>(), entry.at("samplingRate_Hz").get<uint32_t>(),
                                entry.at("maxBandwidth_Hz").get<uint32_t>(), entry.at("message").get<std::string>()});
    }
}

/// Requests of the table as Rx1/Tx1 pairs: Rx1's largest at its own rate and at two others, the
/// same on one thread as on several.
TEST_F(CommandLimits, FindsTheSameLargestBandwidthOnOneAndOnTwoThreadsOrMore) {
    for (const auto& entry : brandel_test::standardRequests()) {
        if (entry.rate < 1000000 || entry.rate % 3 != 0) continue;  // a few wide-band ones
        SCOPED_TRACE(requestName(entry));
        const Native::Helx7100Blueprint request = pairBlueprint(entry);
        // The own rate has to stay first: the checks on serial[0] below compare it with the
        // table's bandwidth.
        const std::vector<uint32_t> rates = {entry.rate, entry.rate / 2, 2 * entry.rate};
        const Cli::RequestChannel& rx1 = *Cli::requestChannelNamed("Rx1");
        const std::vector<Cli::BandwidthLimit> serial = Cli::bandwidthLimits(request, rx1, rates, 1);
        const std::vector<Cli::BandwidthLimit> parallel = Cli::bandwidthLimits(request, rx1, rates, cores());
        // The searches leave the message stores as empty as they found them.
        EXPECT_TRUE(Native::ErrorHandler::messages_.empty());
        EXPECT_TRUE(Native::ErrorHandler::exceptions_.empty());
        ASSERT_EQ(serial.size(), rates.size());
        ASSERT_EQ(parallel.size(), rates.size());
        ASSERT_TRUE(serial[0].maxBandwidth_Hz) << serial[0].message;
        // The table's request serves as a lower bound: the largest bandwidth found may not be
        // smaller than the one it asks for.
        EXPECT_GE(*serial[0].maxBandwidth_Hz, entry.bandwidth);
        // Results have to come back in the order of the rates, whichever thread finishes first.
        // Where a rate has no bandwidth, both runs must give the same message.
        for (std::size_t i = 0; i < rates.size(); ++i) {
            EXPECT_EQ(parallel[i].samplingRate_Hz, rates[i]);
            EXPECT_EQ(parallel[i].maxBandwidth_Hz, serial[i].maxBandwidth_Hz);
            EXPECT_EQ(parallel[i].message, serial[i].message);
            if (serial[i].maxBandwidth_Hz) expectLargest(request, serial[i]);
        }
    }
}

/// A rate at which no bandwidth designs is reported as such, with the engine's message for 1% of
/// it; a channel another channel keeps from designing has no bandwidth either.
TEST_F(CommandLimits, ReportsARateWithoutABandwidthWithTheEnginesMessage) {
    // Rx1 and Tx1 both start at 50000000 Hz, too wide for 61440000 Hz. The search changes Rx1
    // alone, so Tx1 keeps the design from succeeding however narrow Rx1 gets.
    Native::Helx7100Blueprint request = pairBlueprint({61440000, 50000000});
    const std::vector<Cli::BandwidthLimit> limits =
        Cli::bandwidthLimits(request, *Cli::requestChannelNamed("Rx1"), {7, 61440000}, cores());
    ASSERT_EQ(limits.size(), 2u);
    for (const Cli::BandwidthLimit& limit : limits) EXPECT_FALSE(limit.maxBandwidth_Hz.has_value());
    // The two causes stay distinguishable: 7 Hz is refused as a rate, while 61440000 Hz is a
    // possible rate that fails on the ripple.
    EXPECT_EQ(limits[0].message, "ERROR: In src/velmora/FilterDesigner on line 203: Sampling rate not possible");
    EXPECT_EQ(limits[1].message, "ERROR: In src/velmora/FilterDesigner on line 201: Target ripple not met");

    // The counter-check: with Tx1 lowered to a bandwidth that designs, the same search for Rx1
    // finds a value.
    request.txChannel[0].rfChannelBandwidth_Hz = 30000000;
    expectLargest(request, Cli::bandwidthLimits(request, *Cli::requestChannelNamed("Rx1"), {61440000}, 1).at(0));
}

/// An interface rate twice the sampling rate stays twice it: at 1 MHz the example's 3.84 MHz would
/// have no integer ratio.
TEST_F(CommandLimits, KeepsTheRatioOfTheInterfaceRate) {
    Native::Helx7100Blueprint request = Cli::loadBlueprint(example());
    // expectLargest scales the interface rate in the same way, to 2000000 and 3000000 Hz for the
    // two rates. A search that left it at 3840000 Hz would find no bandwidth and fail there.
    request.rxChannel[0].ssiInterfaceRate_Hz = 2 * request.rxChannel[0].samplingRate_Hz;
    for (const Cli::BandwidthLimit& limit :
         Cli::bandwidthLimits(request, *Cli::requestChannelNamed("Rx1"), {1000000, 1500000}, cores()))
        expectLargest(request, limit);
}

TEST_F(CommandLimits, PrintsOneEntryPerRateInJsonAndATablePerChannel) {
    writeFile(inWork("unreachable.json"), documentOf(pairBlueprint({61440000, 50000000})));
    // Mixes both spellings of a rate; the table prints plain Hz for either. Finding nothing is a
    // valid answer, so the status is 0 and the message takes the place of the share.
    const Outcome table = command({"limits", "unreachable.json", "--channel", "Tx1", "--rates", "61.44M,1920000"});
    EXPECT_EQ(table.status, 0) << table.err;
    EXPECT_EQ(table.out,
              "Tx1:\n"
              "     sampling rate   largest bandwidth   share\n"
              "       61440000 Hz  none of 1% or more  ERROR: In src/velmora/FilterDesigner on line 201: Target "
              "ripple not met\n"
              "        1920000 Hz  none of 1% or more  ERROR: In src/velmora/FilterDesigner on line 201: Target "
              "ripple not met\n");

    // The qualified name is needed because the variable being declared here is also called example
    // and hides the member function. The shares follow from the numbers: 40550400 of 61440000 is
    // 66.0%, 1536000 of 1920000 is 80.0%.
    const Outcome example = command({"limits", CommandTest::example(), "--channel", "Rx1", "--rates", "61.44M,1.92M"});
    EXPECT_EQ(example.status, 0) << example.err;
    EXPECT_EQ(example.out,
              "Rx1:\n"
              "     sampling rate   largest bandwidth   share\n"
              "       61440000 Hz         40550400 Hz   66.0%\n"
              "        1920000 Hz          1536000 Hz   80.0%\n");

    const Outcome shape = command({"limits", "unreachable.json", "--rates", "61.44M", "--json"});
    EXPECT_EQ(shape.status, 0) << shape.err;
    // The ordered type keeps the keys as inserted, so the text comparison below also fixes their
    // order. Without --channel both channels in use are listed, Rx1 first.
    nlohmann::ordered_json expected = nlohmann::ordered_json::array();
    for (const char* channel : {"Rx1", "Tx1"})
        expected.push_back({{"channel", channel},
                            {"samplingRate_Hz", 61440000},
                            {"maxBandwidth_Hz", nullptr},
                            {"message", "ERROR: In src/velmora/FilterDesigner on line 201: Target ripple not met"}});
    EXPECT_EQ(shape.out, expected.dump(2) + "\n");
}

TEST_F(CommandLimits, RefusesWhatItCannotSearch) {
    struct Case {
        std::vector<std::string> words;
        int status;
        std::string error;
    };
    // Status 2 is for words that cannot be understood, status 1 for a valid channel that the
    // request does not use: Rx3 does not exist, Rx2 exists but is disabled in the example. The
    // empty word between two commas is refused, not skipped.
    const std::vector<Case> cases = {
        {{"--channel", "Rx3"},
         2,
         "velmora limits: unknown channel 'Rx3' (use Rx1, Rx2, Tx1 or Tx2); see 'velmora help limits'\n"},
        {{"--rates", "1M,,2M"},
         2,
         "velmora limits: --rates: '' is not a frequency: give a number with an optional unit Hz, k, M or G, such as "
         "30.72M; see 'velmora help limits'\n"},
        {{"--rates", "0"},
         2,
         "velmora limits: --rates: '0' is no frequency: it must be more than 0 Hz; see 'velmora help limits'\n"},
        {{"--channel", "Rx2"}, 1, "velmora limits: " + example() + ": Rx2 is not in use: its \"enabled\" is false\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words = {"limits", example()};
        words.insert(words.end(), c.words.begin(), c.words.end());
        const Outcome run = command(words);
        EXPECT_EQ(run.status, c.status) << c.error;
        EXPECT_EQ(run.err, c.error);
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
}  // namespace cli_test
