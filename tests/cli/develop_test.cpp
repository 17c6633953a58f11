/*
 * Compares what the command writes with what the library produces for the same input. For develop,
 * a table of documents goes through both routes and the output files are compared as bytes. The
 * blueprint, help and version tests check printed text in the same spirit, against a library save,
 * a table of options and the version macros. Each test has a fresh folder, so a listing of it
 * shows exactly what the command left behind.
 */
#include "CommandRun.h"

namespace cli_test {
namespace {

const std::set<std::string> kDevelopOutputs = {"profile.json", "stream_image.bin", "stream_settings.json"};

using CommandDevelop = CommandTest;

/// Each document is developed by the command and by the library's saves: the three files match
/// byte for byte, and the folder holds nothing else.
TEST_F(CommandDevelop, WritesWhatTheLibrarySavesWrite) {
    // options steer the command, while redesign and silicon steer the library's side. They have to
    // be set together: "--silicon b0" without silicon = "b0" would compare images for two
    // different revisions.
    struct Case {
        std::string name, document;
        std::vector<std::string> options;
        bool redesign = false;
        std::string silicon = "c0";
    };
    std::vector<Case> cases = {{"example", readFile(example()), {}},
                               {"example on b0", readFile(example()), {"--silicon", "b0"}, false, "b0"}};
    for (const auto& request : brandel_test::standardRequests())
        cases.push_back({requestName(request), documentOf(pairBlueprint(request)), {}});
    // A designed blueprint, designed again on request.
    cases.push_back({"designed, redesigned", documentOf(developed(example()).blueprint), {"--redesign"}, true});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The names contain spaces and commas, which the single quotes around each shell word keep
        // together. A name with a single quote in it would break the command line.
        const std::string document = inWork(c.name + ".json"), out = inWork(c.name + "-out");
        writeFile(document, c.document);
        std::vector<std::string> words = {"develop", document, "-o", out};
        words.insert(words.end(), c.options.begin(), c.options.end());
        const Outcome run = velmora(work(), words);
        // Fatal, since the files compared below exist only after a successful run.
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(TestSupport::entriesOf(out), kDevelopOutputs);
        for (const std::string& name : kDevelopOutputs)
            EXPECT_NE(run.out.find("wrote " + out + "/" + name), std::string::npos);
        EXPECT_NE(run.out.find("system clock: "), std::string::npos);
        EXPECT_NE(run.out.find("Rx1: sampling rate "), std::string::npos);
        // The library's notice about its templates must not get into the command's standard
        // output.
        EXPECT_EQ(run.out.find("Using built-in template files"), std::string::npos);

        const std::filesystem::path saved = inWork(c.name + "-saved");
        std::filesystem::create_directories(saved);
        // Loads the very file the command was given, so both sides start from the same input.
        Native::Profile profile = developed(document, c.redesign);
        profile.Save((saved / "profile.json").string());
        profile.StreamImage_Save((saved / "stream_image.bin").string(), "MEMORY", c.silicon);
        profile.StreamSettings_Save((saved / "stream_settings.json").string());
        for (const std::string& name : kDevelopOutputs) {
            // Nested inside the trace of the case, so a mismatch names both the document and the
            // file.
            SCOPED_TRACE(name);
            EXPECT_EQ(readFile(out + "/" + name), readFile((saved / name).string()));
        }
    }
}

// The blueprint from standard input, outputs into the current folder.
TEST_F(CommandDevelop, ReadsStandardInputAndWritesIntoTheCurrentFolder) {
    // "-" stands for standard input. Without -o the three files go into the folder the command
    // runs in.
    const Outcome run = command({"develop", "-"}, readFile(example()));
    ASSERT_EQ(run.status, 0) << run.err;
    // The helper keeps its redirected input and output in a folder beside this one, so only the
    // command's own files are listed.
    EXPECT_EQ(TestSupport::entriesOf(work()), kDevelopOutputs);
    EXPECT_EQ(readFile(inWork("profile.json")), developed(example()).Export());
}

using CommandBlueprint = CommandTest;

TEST_F(CommandBlueprint, WritesTheDefaultDocument) {
    const std::string saved = inWork("saved.json");
    Native::Helx7100Blueprint().Save(saved);

    const Outcome printed = command({"blueprint"});
    ASSERT_EQ(printed.status, 0) << printed.err;
    // Printing must give the same bytes as saving, including the end of the text.
    EXPECT_EQ(printed.out, readFile(saved));

    // The relative name resolves against the work folder, where the file is then read.
    const Outcome written = command({"blueprint", "-o", "mine.json"});
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(readFile(inWork("mine.json")), readFile(saved));
}

using CommandHelp = CommandTest;

// Every way of asking for help prints the usage, each option and an example on standard output.
TEST_F(CommandHelp, NamesEveryOptionAndAnExample) {
    // The options are searched for as literal text with their value names, so renaming "DIR" in
    // the help needs a change here too.
    const std::vector<std::pair<std::string, std::vector<std::string>>> subcommands = {
        {"develop", {"-o DIR", "--redesign", "--resources DIR", "--silicon REV"}},
        {"check", {"--json"}},
        {"response", {"--channel NAME", "--svg FILE", "--csv FILE", "--points N", "--json"}},
        {"blueprint", {"-o FILE"}},
        {"image", {"image header", "image disassemble", "image assemble", "--processor", "-o FILE"}},
    };
    const Outcome all = command({"--help"});
    ASSERT_EQ(all.status, 0);
    EXPECT_TRUE(all.err.empty());
    for (const auto& [name, options] : subcommands) {
        SCOPED_TRACE(name);
        // Both spellings go through the same checks, and so must both succeed with an empty
        // standard error.
        for (const std::vector<std::string>& words :
             {std::vector<std::string>{"help", name}, std::vector<std::string>{name, "--help"}}) {
            const Outcome help = command(words);
            ASSERT_EQ(help.status, 0);
            EXPECT_TRUE(help.err.empty());
            EXPECT_NE(help.out.find("Usage:\n  velmora " + name), std::string::npos);
            EXPECT_NE(help.out.find("Example:\n  velmora " + name), std::string::npos);
            for (const std::string& option : options) {
                EXPECT_NE(help.out.find(option), std::string::npos) << option;
                EXPECT_NE(all.out.find(option), std::string::npos) << option;
            }
            // The general help has to contain the subcommand's help word for word, not just
            // mention its options.
            EXPECT_NE(all.out.find(help.out), std::string::npos);
        }
    }
}

TEST_F(CommandHelp, PrintsTheVersion) {
    const Outcome run = command({"--version"});
    EXPECT_EQ(run.status, 0);
    // The macros are fixed when the test is built, so test and command must be built from the same
    // version header.
    EXPECT_EQ(run.out, "velmora " + std::to_string(VELMORA_VERSION_MAJOR) + "." +
                           std::to_string(VELMORA_VERSION_MINOR) + "." + std::to_string(VELMORA_VERSION_PATCH) + "\n");
}

}  // namespace
}  // namespace cli_test
