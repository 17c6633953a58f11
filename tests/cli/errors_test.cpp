/*
 * Checks how the command fails, and what it leaves behind when it does. Two kinds of failure are
 * kept apart: work that goes wrong gives exit 1 and a reason naming the file, while a wrong
 * command line gives exit 2 and a single line pointing to the help. After a failure the tests list
 * the output folder, because partial results count as an error too. The last test runs the image
 * actions in sequence, with later steps reading files that earlier ones wrote.
 */
#include "CommandRun.h"

#include <sys/stat.h>
#include <unistd.h>

namespace cli_test {
namespace {

using CommandErrors = CommandTest;

// A member without the outer braces, so that a case can put other keys in front of it and close
// the object itself.
const char* const kRx1 =
    R"("rxChannel1": {"enabled": true, "samplingRate_Hz": 1920000, "ssiInterfaceRate_Hz": 1920000, "rfChannelBandwidth_Hz": 1008000})";

/// Each failure of the work: exit 1, the reason on standard error naming the file, nothing on
/// standard output, and no file in the output folder.
TEST_F(CommandErrors, FailedWorkWritesNothing) {
    const std::string exampleText = readFile(example());
    // reason is the text expected right after "velmora <subcommand>: " and may be just the start
    // of a longer message, as with the parse errors, whose remaining wording is left open.
    struct Case {
        const char* name;
        std::string document;  // written to bad.json unless empty
        std::vector<std::string> words;
        std::string reason;
    };
    // Relative paths: the command runs in the work folder, so the reasons can name bad.json
    // without a temporary path.
    const std::vector<std::string> develop = {"develop", "bad.json", "-o", "out"};
    const Case cases[] = {
        {"missing file", "", develop, "bad.json: cannot be read: No such file or directory"},
        {"malformed", R"({"adcRate": 3,, })", develop,
         "bad.json: [json.exception.parse_error.101] parse error at line 1"},
        {"truncated", exampleText.substr(0, exampleText.size() / 2), develop, "bad.json: [json.exception.parse_error"},
        {"array for a channel", R"({"rxChannel1": [1, 2]})", develop,
         "bad.json: /rxChannel1: must be a JSON object, not array"},
        {"array for the document", "[1]", develop, "bad.json: the document must be a JSON object, not array"},
        {"wrong value type", R"({"rxChannel1": {"enabled": 1}})", develop,
         "bad.json: /rxChannel1/enabled: must be true or false, not the number 1"},
        {"duplex outside its codes", std::string(R"({"duplex": 3, )") + kRx1 + "}", develop,
         "bad.json: /duplex: 3 is not one of its codes (0 TDD, 1 FDD, 2 TDM_FDD)"},
        {"unreachable rate",
         R"({"deviceClockInput_kHz": 38400, "rxChannel1": {"enabled": true, "samplingRate_Hz": 7, "ssiInterfaceRate_Hz": 7}})",
         develop,
         "bad.json: no profile can be designed (status -1)\n    ERROR: In src/velmora/FilterDesigner on line 203: "
         "Sampling rate not possible\n"},
        {"unused channel",
         exampleText,
         {"response", "bad.json", "--channel", "Tx2", "--svg", "out/plot.svg"},
         "bad.json: no response for Tx2 (status -1)\n    ERROR: In src/velmora/Profile on line 411: Tx2 is "
         "disabled.\n"},
        {"folder that cannot be created",
         exampleText,
         {"develop", "bad.json", "-o", "out/file/sub"},
         "out/file/sub: the folder cannot be created: Not a directory"},
        {"output that is a folder",
         exampleText,
         {"response", "bad.json", "--channel", "Rx1", "--csv", "out/sub", "--svg", "out/plot.svg"},
         "out/sub: cannot be written: Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from an empty folder, so that a bad.json left by the case before cannot
        // stand in for the missing file.
        std::filesystem::remove_all(work());
        // Both entries are obstacles. out/sub is a folder where one case wants to write a file,
        // and out/file is a plain file where another wants a folder, which gives "Not a
        // directory".
        std::filesystem::create_directories(inWork("out/sub"));
        writeFile(inWork("out/file"), "");
        if (!c.document.empty()) writeFile(inWork("bad.json"), c.document);
        const Outcome run = command(c.words);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("velmora " + c.words[0] + ": " + c.reason), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
        // Only the two obstacles may remain. In the last case out/plot.svg could have been
        // written, yet it must not be there, because the CSV output failed.
        EXPECT_EQ(TestSupport::entriesOf(inWork("out")), (std::set<std::string>{"file", "sub"}));
    }
}

/// A later output that cannot be put in place takes the earlier ones with it.
TEST_F(CommandErrors, NoOutputIsLeftWhenALaterOneFails) {
    // A folder with the name of one output stops that file from being put in place, while nothing
    // blocks the other two.
    std::filesystem::create_directories(inWork("out/stream_settings.json"));
    const Outcome run = command({"develop", example(), "-o", "out"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("out/stream_settings.json: cannot be written"), std::string::npos) << run.err;
    // The entry left is the folder made above; neither profile.json nor stream_image.bin may stay
    // next to it.
    EXPECT_EQ(TestSupport::entriesOf(inWork("out")), (std::set<std::string>{"stream_settings.json"}));
}

// Root writes into any folder: as root, the command runs as the unprivileged user nobody.
TEST_F(CommandErrors, AReadOnlyFolderIsReported) {
    // Permission bits do not stop root, so the test would see a successful write. An ordinary user
    // needs no launcher, and the empty string leaves the command line as it was.
    const std::string launcher = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
    // A trial run with --version shows whether setpriv exists here and whether that user can start
    // the command at all. If not, the test is skipped, as the failure would say nothing about
    // read-only folders.
    if (!launcher.empty() && velmora(work(), {"--version"}, "", launcher).status != 0)
        GTEST_SKIP() << "the command cannot run as nobody here";
    std::filesystem::create_directories(inWork("out"));
    ::chmod(inWork("out").c_str(), 0555);
    // The launcher applies to the command alone. The shell opens the redirected input and output
    // files itself, as the original user, so they are not affected by the change of user.
    const Outcome run = velmora(work(), {"develop", example(), "-o", "out"}, "", launcher);
    ::chmod(inWork("out").c_str(), 0755);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("out/profile.json: cannot be written: Permission denied"), std::string::npos) << run.err;
    EXPECT_TRUE(TestSupport::entriesOf(inWork("out")).empty());
}

/// Each usage error: exit 2, one line that says what was wrong and where help is, nothing else.
TEST_F(CommandErrors, UsageErrorsSayWhereHelpIs) {
    // A valid blueprint, so that the mistake under test is the only reason to refuse the command
    // line.
    const std::string bp = example();
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "velmora: missing subcommand; see 'velmora --help'"},
        {{"design"}, "velmora: unknown subcommand 'design'; see 'velmora --help'"},
        {{"develop"}, "velmora develop: missing BLUEPRINT; see 'velmora help develop'"},
        {{"develop", bp, "extra"}, "velmora develop: unexpected argument 'extra'; see 'velmora help develop'"},
        {{"develop", bp, "--fast"}, "velmora develop: unknown option '--fast'; see 'velmora help develop'"},
        {{"develop", bp, "-o"}, "velmora develop: option -o needs a value (DIR); see 'velmora help develop'"},
        {{"develop", bp, "--redesign=yes"},
         "velmora develop: option --redesign takes no value; see 'velmora help develop'"},
        {{"develop", bp, "-o", "a", "-o", "b"}, "velmora develop: option -o given twice; see 'velmora help develop'"},
        {{"check"}, "velmora check: missing BLUEPRINT; see 'velmora help check'"},
        {{"response", bp}, "velmora response: missing --channel (Rx1, Rx2, Tx1 or Tx2); see 'velmora help response'"},
        {{"response", bp, "--channel", "ORx1"},
         "velmora response: unknown channel 'ORx1' (use Rx1, Rx2, Tx1 or Tx2); see 'velmora help response'"},
        {{"blueprint", "extra"}, "velmora blueprint: unexpected argument 'extra'; see 'velmora help blueprint'"},
        {{"image", "header"}, "velmora image: missing IMAGE; see 'velmora help image'"},
        {{"image", "assemble"}, "velmora image: missing SOURCE; see 'velmora help image'"},
        {{"image"}, "velmora image: missing ACTION; see 'velmora help image'"},
        {{"image", "list", "x.bin"},
         "velmora image: unknown image action 'list' (use header, disassemble or assemble); see 'velmora help image'"},
        {{"image", "assemble", "x_rx1.txt"}, "velmora image: image assemble needs -o FILE; see 'velmora help image'"},
        {{"image", "header", "x.bin", "--processor"},
         "velmora image: image header takes no --processor; see 'velmora help image'"},
        {{"help", "plot"}, "velmora help: no subcommand named 'plot'; see 'velmora help help'"},
        // Checked before any work: the file named does not exist.
        {{"develop", "none.json", "--silicon", "d0"},
         "velmora develop: unknown silicon revision 'd0' (use c0 or b0); see 'velmora help develop'"},
        {{"image", "header", "none.bin", "--silicon", "x9"},
         "velmora image: unknown silicon revision 'x9' (use c0 or b0); see 'velmora help image'"},
    };
    for (const auto& [words, message] : cases) {
        SCOPED_TRACE(message);
        const Outcome run = command(words);
        EXPECT_EQ(run.status, 2);
        // Compares all of standard error, so a second line or a usage text after the message would
        // fail.
        EXPECT_EQ(run.err, message + "\n");
        EXPECT_TRUE(run.out.empty());
    }
    // The accepted range is 2 to 4194304, which is 2^22; 8388608 is the next power of two and just
    // too large. 3 lies in the range but is no power of two, "4096x" has a valid start only, and
    // "All" shows that the word is matched by case.
    for (const std::string points : {"0", "1", "3", "4096x", "8388608", "-2", "", "All"}) {
        SCOPED_TRACE(points);
        // The quoting in the helper passes the empty string as a real, empty argument. "-2" must
        // be taken as the value of --points and not as an unknown option, or the message would
        // differ.
        const Outcome run = command({"response", bp, "--channel", "Rx1", "--csv", "r.csv", "--points", points});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "velmora response: --points must be a power of two from 2 to 4194304, or all, not '" +
                               points + "'; see 'velmora help response'\n");
    }
    // Checked once after all runs: several of the command lines name a good blueprint and would
    // have written files here had they been accepted.
    EXPECT_TRUE(TestSupport::entriesOf(work()).empty());
}

using CommandImage = CommandTest;

// The tool operations print the library's own output on standard output.
TEST_F(CommandImage, RunsTheToolOperations) {
    // Without -o the image lands in the work folder, where the next commands read it; hence the
    // fatal check.
    ASSERT_EQ(command({"develop", example()}).status, 0);
    const Outcome header = command({"image", "header", "stream_image.bin"});
    EXPECT_EQ(header.status, 0) << header.err;
    EXPECT_NE(header.out.find("Product id: "), std::string::npos);
    EXPECT_NE(header.out.find("Major.Minor.Maint.Build: "), std::string::npos);

    const Outcome listing = command({"image", "disassemble", "stream_image.bin"});
    EXPECT_EQ(listing.status, 0) << listing.err;
    for (const char* processor : {"main", "tx1", "tx2", "rx1", "rx2"})
        EXPECT_NE(listing.out.find(std::string(processor) + " processor disassembly information: "), std::string::npos);

    const Outcome missing = command({"image", "header", "none.bin"});
    // A missing image is failed work, not a usage error: the command line itself is well formed,
    // so the status is 1 and not 2.
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("velmora image: none.bin: the file does not exist: Can unpack binary image: none.bin"),
              std::string::npos)
        << missing.err;

    // The built-in transmit source, assembled into one processor image and read back.
    const std::string source = TestSupport::sourceDir() + "/src/stream-image/resources/stream_image_tx1.txt";
    // The source is one processor's text, so the result is a single processor image and not the
    // complete one that develop writes.
    const Outcome assembled = command({"image", "assemble", source, "-o", "image_tx1.bin"});
    EXPECT_EQ(assembled.status, 0) << assembled.err;
    // --processor tells the command to read the file as one processor's image. The listing must
    // name tx1, the processor whose source was assembled.
    const Outcome single = command({"image", "disassemble", "image_tx1.bin", "--processor"});
    EXPECT_EQ(single.status, 0) << single.err;
    EXPECT_NE(single.out.find("Processor name: tx1\nStream binary base Address: "), std::string::npos) << single.out;

    // source.txt is never created, yet the expected reason is its name, which contains no
    // processor, and not its absence.
    const Outcome unnamed = command({"image", "assemble", "source.txt", "-o", "out.bin"});
    EXPECT_EQ(unnamed.status, 1);
    EXPECT_NE(unnamed.err.find("Unrecognized stream name"), std::string::npos) << unnamed.err;
    // The refused run must not leave an empty or partial output file.
    EXPECT_FALSE(std::filesystem::exists(inWork("out.bin")));
}

}  // namespace
}  // namespace cli_test
