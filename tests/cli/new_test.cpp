/*
 * Tests the new subcommand, which turns channel options into a minimal request document, and the
 * frequency words it reads and writes. Documents are compared as ordered JSON, since key order is
 * part of the result, and are loaded again through the library or through check to show that they
 * stand for a request that designs. Failures are split by exit status: 2 for a wrong command line,
 * 1 for a request the engine cannot meet, both without writing a file. The last test runs the
 * README's quick start in one folder, where a line can use files made by earlier ones.
 */
#include "CommandRun.h"

#include <Common.h>
#include <Frequency.h>
#include <Limits.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <sstream>

#include <poll.h>
#include <unistd.h>

namespace cli_test {
namespace {

namespace Cli = Corvane::Helx7100::Cli;
using Json = nlohmann::ordered_json;

// The result is exact to the hertz: 61.440001M is 61440001, and 0.001k is the smallest frequency,
// 1. The largest is 4294967295, the top of uint32_t. Leading zeros do not switch to octal, so 007
// is 7.
TEST(Frequency, ReadsANumberWithAnOptionalUnit) {
    const std::pair<const char*, uint32_t> cases[] = {
        {"30.72M", 30720000},        {"30720k", 30720000},
        {"30720000", 30720000},      {"30.72MHz", 30720000},
        {"30720kHz", 30720000},      {"30720000Hz", 30720000},
        {"38.4M", 38400000},         {"1.5G", 1500000000},
        {"0.5GHz", 500000000},       {"61.440001M", 61440001},
        {"1.920000M", 1920000},      {"0.001k", 1},
        {"4294967295", 4294967295u}, {"007", 7},
    };
    for (const auto& [word, hz] : cases) EXPECT_EQ(Cli::frequencyOf(word, "--rx1"), hz) << word;
}

TEST(Frequency, RefusesWhatIsNoWholeNumberOfHz) {
    const std::pair<const char*, const char*> cases[] = {
        {"abc", "is not a frequency"},
        {"", "is not a frequency"},
        {"30.", "is not a frequency"},
        {".5M", "is not a frequency"},
        {"-1M", "is not a frequency"},
        {"1e6", "is not a frequency"},
        {"1m", "is not a frequency"},
        {"1 M", "is not a frequency"},
        {"30.72M/20M", "is not a frequency"},
        {"0.5", "is not a whole number of Hz"},
        {"0.0001k", "is not a whole number of Hz"},
        {"1.0000001M", "is not a whole number of Hz"},
        {"0", "is no frequency: it must be more than 0 Hz"},
        {"0.000M", "is no frequency: it must be more than 0 Hz"},
        {"4294967296", "is more than 4294967295 Hz"},
        {"5G", "is more than 4294967295 Hz"},
        {"99999999999999999999999", "is more than 4294967295 Hz"},
    };
    for (const auto& [word, why] : cases) {
        SCOPED_TRACE(word);
        try {
            Cli::frequencyOf(word, "--tx2");
            // Reached only when frequencyOf returns, so a word that is wrongly accepted fails
            // here. An exception of another type passes the handler below and fails the test too.
            ADD_FAILURE() << "taken";
        } catch (const Cli::UsageError& error) {
            // rfind with position 0 matches at the start only, which makes this a test of the
            // prefix. What follows the reason in the message is left open.
            EXPECT_EQ(std::string(error.what()).rfind(std::string("--tx2: '") + word + "' " + why, 0), 0u)
                << error.what();
        }
    }
}

TEST(Frequency, WritesTheShortestWordThatReadsBack) {
    // The unit is the largest one the value reaches, with trailing zeros dropped: 96000 becomes
    // 96k and not 0.096M, 1001 becomes 1.001k, and 500 stays without a unit.
    const std::pair<uint32_t, const char*> cases[] = {
        {30720000, "30.72M"},     {96000, "96k"}, {500, "500"},     {1500000000, "1.5G"},
        {61440001, "61.440001M"}, {1000, "1k"},   {1001, "1.001k"}, {4294967295u, "4.294967295G"}};
    for (const auto& [hz, word] : cases) {
        EXPECT_EQ(Cli::frequencyWord(hz), word);
        // The word has to lead back to the same number, since new prints such words in notes that
        // suggest an option to type.
        EXPECT_EQ(Cli::frequencyOf(word, "--rx1"), hz);
    }
}

/// The run's document, or a failure naming what went wrong.
Json documentOf(const Outcome& run) {
    // EXPECT is used because ASSERT needs a function returning void. After a failed run the caller
    // goes on with a null document, in which at finds no key.
    EXPECT_EQ(run.status, 0) << run.err;
    return run.status == 0 ? Json::parse(run.out) : Json();
}

/// A key at a JSON pointer, or null when the document leaves it out.
Json at(const Json& document, const std::string& pointer) {
    const Json::json_pointer key(pointer);
    // Asking contains first matters because at of the library throws for a missing key. A key that
    // is present with the value null looks the same as a missing one.
    return document.contains(key) ? document.at(key) : Json();
}

using CommandNew = CommandTest;

/// The document holds only what differs from a default blueprint, in the library's order.
TEST_F(CommandNew, WritesOnlyWhatDiffersFromTheDefault) {
    const Json expected = Json::parse(R"({
        "deviceClockInput_kHz": 38400,
        "rxChannel1": {"enabled": true, "rfChannelBandwidth_Hz": 20000000, "samplingRate_Hz": 30720000,
                       "ssiInterfaceRate_Hz": 30720000}})");
    // Four spellings of one request, 0.02G being 20000000 Hz. They have to give the same bytes.
    for (const char* rx1 : {"30.72M/20M", "30720k/20000k", "30720000/20000000", "30.72MHz/0.02G"}) {
        SCOPED_TRACE(rx1);
        const Outcome run = command({"new", "--rx1", rx1});
        // Compared as text, so a different order of the keys fails as well as a different value.
        EXPECT_EQ(documentOf(run).dump(), expected.dump());
        EXPECT_EQ(run.out, expected.dump(4) + "\n");
        // With the bandwidth given and no interface option there is no choice to report, so
        // standard error stays empty.
        EXPECT_TRUE(run.err.empty()) << run.err;
    }
}

/// Each option sets its keys, and only those.
TEST_F(CommandNew, EachOptionSetsItsKeys) {
    struct Case {
        std::vector<std::string> words;
        std::vector<std::pair<std::string, Json>> keys;  ///< null: left out, the default
    };
    const std::string rate = "/rxChannel1/samplingRate_Hz";
    // Keys that should be missing are listed with nullptr. The clock is written as 38400 even
    // without --clock, and TDD leaves no duplex key, as it is the blueprint's default. --orx marks
    // the transmitter asked for and leaves both Rx1 and the unused Tx2 alone. The data rate is
    // chosen for each channel on its own: with --cmos, Rx1 at 3.84M gets the double rate while Tx1
    // at 1.92M stays at the single one.
    const Case cases[] = {
        {{"--rx1", "1.92M/1M"}, {{"/deviceClockInput_kHz", 38400}, {"/duplex", nullptr}, {rate, 1920000}}},
        {{"--rx1", "1.92M/1M", "--clock", "40M"}, {{"/deviceClockInput_kHz", 40000}}},
        {{"--rx1", "1.92M/1M", "--clock", "19200k"}, {{"/deviceClockInput_kHz", 19200}}},
        {{"--rx1", "1.92M/1M", "--duplex", "FDD"}, {{"/duplex", 1}}},
        {{"--rx1", "1.92M/1M", "--duplex", "TDM_FDD"}, {{"/duplex", 2}}},
        {{"--rx1", "1.92M/1M", "--duplex", "TDD"}, {{"/duplex", nullptr}}},
        {{"--rx2", "1920k/1M"},
         {{"/rxChannel1", nullptr},
          {"/rxChannel2/enabled", true},
          {"/rxChannel2/samplingRate_Hz", 1920000},
          {"/rxChannel2/ssiInterfaceRate_Hz", 1920000},
          {"/rxChannel2/rfChannelBandwidth_Hz", 1000000}}},
        {{"--tx1", "30.72M/18M"},
         {{"/txChannel1/enabled", true},
          {"/txChannel1/rfChannelBandwidth_Hz", 18000000},
          {"/txChannel1/orxEnabled", nullptr}}},
        {{"--tx2", "1.92M/1M"}, {{"/txChannel2/enabled", true}, {"/txChannel2/samplingRate_Hz", 1920000}}},
        {{"--rx1", "1.92M/1M", "--tx1", "1.92M/1M", "--orx"},
         {{"/txChannel1/orxEnabled", true}, {"/rxChannel1/orxEnabled", nullptr}, {"/txChannel2", nullptr}}},
        {{"--rx1", "1.92M/1M", "--tx1", "1.92M/1M", "--cmos"},
         {{"/rxChannel1/ssiType", 1},
          {"/txChannel1/ssiType", 1},
          {"/rxChannel1/ssiNumLane", nullptr},
          {"/rxChannel1/ssiDataFormat", nullptr},
          {"/rxChannel1/ssiDataRate", nullptr}}},
        {{"--rx1", "30.72M/20M", "--tx1", "30.72M/18M", "--lvds"},
         {{"/rxChannel1/ssiType", 2},
          {"/txChannel1/ssiType", 2},
          {"/rxChannel1/ssiNumLane", 1},
          {"/txChannel1/ssiNumLane", 1},
          {"/rxChannel1/ssiDataFormat", nullptr},
          {"/rxChannel1/ssiDataRate", nullptr},
          {"/txChannel1/ssiDataRate", nullptr}}},
        // Single data rate does not reach these rates: the double one is taken.
        {{"--rx1", "61.44M/40M", "--lvds"}, {{"/rxChannel1/ssiType", 2}, {"/rxChannel1/ssiDataRate", 1}}},
        {{"--rx1", "3.84M/2M", "--tx1", "1.92M/1M", "--cmos"},
         {{"/rxChannel1/ssiDataRate", 1}, {"/txChannel1/ssiDataRate", nullptr}}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words = {"new"};
        words.insert(words.end(), c.words.begin(), c.words.end());
        SCOPED_TRACE(::testing::PrintToString(words));
        const Json document = documentOf(command(words));
        for (const auto& [pointer, value] : c.keys) EXPECT_EQ(at(document, pointer), value) << pointer;
    }
}

/// The minimal document is the same request as the full one: the library's saves of the two are
/// equal byte for byte.
TEST_F(CommandNew, LoadsAsTheFullDocument) {
    Json defaults;
    // Writes out a default blueprint with its keys, the base on which the minimal document is laid
    // below.
    to_json(defaults, Native::Helx7100Blueprint());
    const std::vector<std::vector<std::string>> requests = {
        {"--rx1", "30.72M/20M"},
        {"--rx1", "30.72M", "--tx1", "30.72M", "--lvds", "--orx", "--duplex", "FDD"},
        {"--rx2", "1.92M", "--tx2", "1.92M/1M", "--cmos", "--clock", "30.72M"},
        {"--tx1", "61.44M/40M", "--lvds"},
    };
    for (const std::vector<std::string>& request : requests) {
        SCOPED_TRACE(::testing::PrintToString(request));
        std::vector<std::string> words = {"new", "-o", "minimal.json"};
        words.insert(words.end(), request.begin(), request.end());
        const Outcome run = command(words);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "wrote minimal.json\n");
        Json full = defaults;
        // Fills the gaps of the minimal document with the defaults. Nested channels are merged key
        // by key, so a channel naming four keys keeps the defaults of its others.
        full.merge_patch(Json::parse(readFile(inWork("minimal.json"))));
        writeFile(inWork("full.json"), full.dump(4));

        // Two fresh objects, so that nothing loaded from one document can show up in the other.
        Native::Helx7100Blueprint minimal, whole;
        minimal.Load(inWork("minimal.json"));
        whole.Load(inWork("full.json"));
        minimal.Save(inWork("minimal-saved.json"));
        whole.Save(inWork("full-saved.json"));
        EXPECT_EQ(readFile(inWork("minimal-saved.json")), readFile(inWork("full-saved.json")));
        // Two empty files would be equal as well; this makes sure that the comparison above had
        // something to compare.
        EXPECT_FALSE(readFile(inWork("full-saved.json")).empty());
    }
}

/// A channel without /BW gets the largest bandwidth that designs, as limits finds it, and the
/// command says so; the request as written designs.
TEST_F(CommandNew, ChoosesTheLargestBandwidthThatDesigns) {
    // Only Rx1 leaves its bandwidth open. Tx1's is fixed at 18M and has to hold during the search,
    // because the channels design together.
    const Outcome run = command({"new", "--rx1", "30.72M", "--tx1", "30.72M/18M", "-o", "mine.json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json document = Json::parse(readFile(inWork("mine.json")));

    // Rx1's own bandwidth is the one searched for.
    const Native::Helx7100Blueprint blueprint = pairBlueprint({30720000, 18000000});
    // The same search through the library gives the expected number, so no bandwidth is fixed in
    // this test. Rx1's 18000000 in the blueprint is just a starting value that the search
    // replaces.
    const std::vector<Cli::BandwidthLimit> limits =
        Cli::bandwidthLimits(blueprint, *Cli::requestChannelNamed("Rx1"), {30720000}, 2);
    ASSERT_EQ(limits.size(), 1u);
    ASSERT_TRUE(limits[0].maxBandwidth_Hz);
    const uint32_t chosen = *limits[0].maxBandwidth_Hz;
    EXPECT_EQ(at(document, "/rxChannel1/rfChannelBandwidth_Hz"), chosen);
    // The whole of standard error is compared, so a note about Tx1, whose bandwidth was given,
    // would fail here.
    EXPECT_EQ(run.err, "Rx1: bandwidth " + Cli::frequencyWord(chosen) + " (" + std::to_string(chosen) +
                           " Hz), the largest that designs at 30.72M; another with --rx1 30.72M/BW\n");

    // Goes through the written file and not the request in memory, so a key lost in writing would
    // show.
    const Outcome check = command({"check", "mine.json"});
    EXPECT_EQ(check.status, 0) << check.out;
}

/// The interface options at a rate CMOS cannot carry and at one both carry, each channel's settings said on
/// standard error; a refused request writes nothing and says why in the engine's words.
TEST_F(CommandNew, ConfiguresTheInterfaceOrSaysWhyNot) {
    struct Case {
        const char* rate;
        const char* interface;
        int status;
        std::string message;
    };
    // At 30.72M a CMOS lane would have to carry 32 bits for each 16-bit I/Q sample, 983040000 bits
    // a second, far more than the 80000000 of the message even at double data rate. At 1.92M it is
    // 61440000, which fits.
    const Case cases[] = {
        {"30.72M", "--lvds", 0, ""},
        {"30.72M", "--cmos", 1, "CMOS SSI interface requested for Rx1 cannot exceed 80000000."},
        {"1.92M", "--lvds", 0, ""},
        {"1.92M", "--cmos", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rate) + " " + c.interface);
        // Dropping the two dashes gives names such as lvds-30.72M.json, one per case. A file left
        // by an earlier case thus cannot make the check for a missing file fail.
        const std::string target = std::string(c.interface).substr(2) + "-" + c.rate + ".json";
        const Outcome run = command({"new", "--rx1", c.rate, "--tx1", c.rate, c.interface, "-o", target});
        EXPECT_EQ(run.status, c.status) << run.err;
        if (c.status != 0) {
            // The headline comes from the command and the reason from the engine somewhere after
            // it, hence a prefix test first and a search next.
            EXPECT_EQ(run.err.rfind("velmora new: the request: ", 0), 0u) << run.err;
            EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
            EXPECT_TRUE(run.out.empty());
            EXPECT_FALSE(std::filesystem::exists(inWork(target)));
            // A refused request has no file to check and no interface line to look for.
            continue;
        }
        EXPECT_EQ(command({"check", target}).status, 0);
        const std::string interface =
            std::string(c.interface) == "--cmos" ? "CMOS, 16-bit I/Q, one lane" : "LVDS, 16-bit I/Q, two lanes";
        // Each channel needs a line of its own. The accepted cases here all manage with the single
        // data rate, unlike --lvds at 61.44M in the test of the options.
        for (const char* channel : {"Rx1", "Tx1"})
            EXPECT_NE(run.err.find(std::string(channel) + ": interface " + interface + ", single data rate\n"),
                      std::string::npos)
                << run.err;
    }
}

/// A request the engine cannot meet exits 1 with its messages and writes nothing, with or without
/// a bandwidth to find.
TEST_F(CommandNew, RequestThatCannotBeDesignedWritesNothing) {
    // The rate is one hertz off 61.44M, which reads as a valid frequency but cannot be designed.
    // With /40M the request is designed as given, without it a bandwidth is searched for first;
    // both ways have to end in the same kind of report.
    for (const char* rx1 : {"61.440001M/40M", "61.440001M"}) {
        SCOPED_TRACE(rx1);
        const Outcome run = command({"new", "--rx1", rx1, "-o", "mine.json"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.rfind("velmora new: the request: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("\n    ERROR: "), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
        // The folder was empty before, so this also catches a partly written mine.json or a
        // leftover temporary file.
        EXPECT_EQ(TestSupport::entriesOf(work()), std::set<std::string>{});
    }
}

/// A command line that is wrong: exit 2, one line naming what is wrong, nothing written.
TEST_F(CommandNew, UsageErrorsExit2WithOneLine) {
    // These are refused for their words alone. A slash with nothing after it is an error and does
    // not mean that the bandwidth is to be searched for. 38.4001M is a whole number of hertz but
    // 38400.1 kHz, and the clock is stored in kHz. A file name without -o is refused too, so it
    // cannot be mistaken for the target.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "no channel asked for"},
        {{"--clock", "40M"}, "no channel asked for"},
        {{"--rx1", "abc"}, "--rx1: 'abc' is not a frequency"},
        {{"--rx1", "30.72M/x"}, "--rx1: 'x' is not a frequency"},
        {{"--tx2", "30.72M/"}, "--tx2: '' is not a frequency"},
        {{"--rx1", "0.5"}, "--rx1: '0.5' is not a whole number of Hz"},
        {{"--rx1", "30.72M", "--clock"}, "option --clock needs a value"},
        {{"--rx1", "30.72M", "--clock", "38.4001M"}, "--clock: '38.4001M' is not a whole number of kHz"},
        {{"--rx1", "30.72M", "--duplex", "half"}, "--duplex: 'half' is none of TDD, FDD, TDM_FDD"},
        {{"--rx1", "30.72M", "--cmos", "--lvds"}, "--cmos and --lvds exclude each other"},
        {{"--rx1", "30.72M", "--orx"}, "--orx observes a transmitter"},
        {{"--rx1", "30.72M", "mine.json"}, "unexpected argument 'mine.json'"},
    };
    for (const auto& [arguments, reason] : cases) {
        std::vector<std::string> words = {"new"};
        words.insert(words.end(), arguments.begin(), arguments.end());
        SCOPED_TRACE(::testing::PrintToString(words));
        const Outcome run = command(words);
        EXPECT_EQ(run.status, 2);
        // Only the start is compared, so the table can give the reason without the rest of the
        // line. The count of newlines below keeps that rest to a single line.
        EXPECT_EQ(run.err.rfind("velmora new: " + reason, 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_TRUE(run.out.empty());
        EXPECT_EQ(TestSupport::entriesOf(work()), std::set<std::string>{});
    }
}

/// new is the first subcommand of the help, and its help gives each option with an example.
TEST_F(CommandNew, HelpGivesEveryOptionWithAnExample) {
    const Outcome all = command({"--help"});
    ASSERT_EQ(all.status, 0);
    // new has to follow the Usage heading directly, which is what makes it the first subcommand
    // listed.
    EXPECT_NE(all.out.find("Usage:\n  velmora new "), std::string::npos);
    const Outcome help = command({"new", "--help"});
    ASSERT_EQ(help.status, 0);
    for (const char* option :
         {"--clock", "--rx1", "--rx2", "--tx1", "--tx2", "--duplex", "--cmos", "--lvds", "--orx", "-o"}) {
        SCOPED_TRACE(option);
        // The line break, the two-space indent and the space after the option tie the match to the
        // line that describes it, not to a mention inside another option's text.
        const std::size_t line = help.out.find(std::string("\n  ") + option + " ");
        ASSERT_NE(line, std::string::npos);
        // The match begins with the line break before the option, so the text starts one character
        // later and runs up to the next line break.
        const std::string text = help.out.substr(line + 1, help.out.find('\n', line + 1) - line - 1);
        // The example after the last ": " uses the option.
        const std::string example = " " + text.substr(text.rfind(": ") + 2) + " ";
        // Both sides are padded with spaces, so the option counts only as a whole word and is also
        // found at the very start or end of the example.
        EXPECT_NE(example.find(std::string(" ") + option + " "), std::string::npos) << text;
    }
    EXPECT_NE(help.out.find("Example:\n  velmora new --rx1 30.72M --tx1 30.72M -o mine.json\n"), std::string::npos);
}

/// The command lines of the README's quick start, as written there.
std::vector<std::string> quickStartLines() {
    const std::string readme = readFile(TestSupport::sourceDir() + "/README.md");
    const std::size_t section = readme.find("\n## Quick start\n");
    // An empty list makes the caller's assertion on the number of lines fail with its own message.
    if (section == std::string::npos) return {};
    const std::size_t block = readme.find("```sh\n", section);
    // The block's text starts 6 characters after the fence, the length of the opening fence with
    // sh and its line break, and ends before the closing fence. The length passed to substr
    // therefore takes off both the block's position and those 6.
    std::istringstream text(readme.substr(block + 6, readme.find("\n```", block) - block - 6));
    std::vector<std::string> lines;
    // Shell comments and blank lines are dropped; the remaining lines keep their order, which
    // matters because later ones may use files of earlier ones.
    for (std::string line; std::getline(text, line);)
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    return lines;
}

/// Starts a server line, reads its first line and stops it: it must still be serving then.
void expectServes(const std::filesystem::path& folder, const std::string& line) {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    // exec replaces the shell with the server, so the child's process id is the server's own and
    // the signals and waits below reach it directly. The leading word velmora is cut off and the
    // quoted path of the built command put in its place.
    const std::string shell =
        "exec '" VELMORA_COMMAND "'" + line.substr(std::string("velmora").size()) + " 2>serve.err";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // execl returns only when it fails. The child then leaves through _exit with 127, as does a
    // failed chdir, so it does not go on running the tests as a second copy.
    if (child == 0) {
        ::dup2(pipe[1], 1);
        ::close(pipe[0]);
        ::close(pipe[1]);
        if (::chdir(folder.c_str()) == 0) ::execl("/bin/sh", "sh", "-c", shell.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipe[1]);
    // The parent's copy of the write end has just been closed. While it stayed open, read would
    // not report the end of input after the server had ended.
    std::string first;
    pollfd readable{pipe[0], POLLIN, 0};
    // Reads byte by byte up to the first line break. It gives up when nothing arrives for 60
    // seconds, when the output ends or when reading fails, so a silent server cannot hang the
    // test.
    for (char c = 0;
         first.find('\n') == std::string::npos && ::poll(&readable, 1, 60000) > 0 && ::read(pipe[0], &c, 1) == 1;)
        first += c;
    ::close(pipe[0]);
    int status = 0;
    // With WNOHANG a result of 0 means that the child still runs. If it has already ended, this
    // call collects it, and then no signal may be sent, because the process id could belong to
    // another process.
    const bool serving = ::waitpid(child, &status, WNOHANG) == 0;
    if (serving) {
        // Stopped as a user stops it; killed when it does not stop within ten seconds.
        ::kill(child, SIGTERM);
        // Looks every 0.1 seconds, so try 100 comes after ten seconds. The kill is sent once, and
        // the loop goes on until the child has been collected, leaving no process behind.
        for (int tries = 0; ::waitpid(child, &status, WNOHANG) == 0; ++tries) {
            if (tries == 100) ::kill(child, SIGKILL);
            ::usleep(100000);
        }
    }
    // Checked after the server has been stopped, so a failure here leaves nothing running. Its
    // standard error went to serve.err in the folder and is shown as the reason.
    EXPECT_TRUE(serving) << "stopped: " << readFile((folder / "serve.err").string());
    EXPECT_NE(first.find('\n'), std::string::npos) << "no first line, only '" << first << "'";
}

/// Every quick-start line of the README runs as written, one after the other in a fresh folder.
TEST_F(CommandNew, QuickStartLinesRun) {
    const std::vector<std::string> lines = quickStartLines();
    ASSERT_GE(lines.size(), 4u) << "README.md has no quick start of four lines";
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        // The replacement of the first word below depends on this: a line starting otherwise would
        // lose its first seven characters.
        ASSERT_EQ(line.rfind("velmora ", 0), 0u);
        // A server does not end by itself, so running it like the other lines would block the
        // test.
        if (line.rfind("velmora serve ", 0) == 0) {
            expectServes(work(), line);
            continue;
        }
        // Each line runs in a new shell, so the folder has to be entered every time. run.out and
        // run.err are overwritten by each line and hold the output of the latest one.
        const std::string shell = "cd '" + work().string() + "' && '" VELMORA_COMMAND "'" +
                                  line.substr(std::string("velmora").size()) + " >run.out 2>run.err";
        EXPECT_EQ(std::system(shell.c_str()), 0) << readFile(inWork("run.err"));
    }
    // Checked after the last line, since these files come from the lines taken together. An exit
    // status of 0 alone would not show that they were written.
    for (const char* made : {"mine.json", "out/profile.json", "out/stream_image.bin", "rx1.svg"})
        EXPECT_TRUE(std::filesystem::exists(inWork(made))) << made;
}

}  // namespace
}  // namespace cli_test
