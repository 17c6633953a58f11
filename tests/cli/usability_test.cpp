// What a new user meets first: one progress line per check, "-o -", a missing image named as
// missing, stream sources from a folder laid out as the help says, and help that names what the
// usage line names.
#include <Commands.h>

#include "CommandRun.h"

#include <regex>
#include <sstream>

namespace cli_test {
namespace {

using CommandUsability = CommandTest;

// Moves on by one character after a hit, so overlapping ones count too: "aa" is in "aaa" twice.
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST_F(CommandUsability, CheckSaysItUsesTheBuiltInTextsOnce) {
    const std::string good = readFile(example());
    writeFile(inWork("a.json"), good);
    writeFile(inWork("b.json"), good);
    // Valid JSON that only switches a receive channel on; its check fails, hence the status of 1
    // below.
    writeFile(inWork("fails.json"), "{\"rxChannel1\": {\"enabled\": true}}");
    // The failing file stands between good ones, so a later success must not reset the status.
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"check", "a.json", "fails.json", "b.json"},
          std::vector<std::string>{"check", "--json", "a.json", "b.json", "fails.json", "a.json"}}) {
        const Outcome run = command(words);
        EXPECT_EQ(run.status, 1);
        // The whole text is compared: the notice comes once for three or four files, and nothing
        // about the failing one goes to standard error.
        EXPECT_EQ(run.err, "Using built-in template files\n");
    }
    const Outcome one = command({"check", "a.json"});
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(occurrences(one.err, "Using built-in template files"), 1u);
}

TEST_F(CommandUsability, BlueprintToDashIsStandardOutput) {
    const Outcome plain = command({"blueprint"});
    const Outcome dash = command({"blueprint", "-o", "-"});
    ASSERT_EQ(dash.status, 0) << dash.err;
    EXPECT_EQ(dash.out, plain.out);
    // Two empty outputs would be equal as well.
    EXPECT_FALSE(dash.out.empty());
    EXPECT_TRUE(TestSupport::entriesOf(work()).empty());
}

TEST_F(CommandUsability, AMissingImageIsSaidToBeMissingBeforeTheLibrarysWords) {
    const std::vector<std::string> cases[] = {
        {"image", "header", "none.bin"},
        {"image", "disassemble", "none.bin"},
        {"image", "disassemble", "none.bin", "--processor"},
    };
    for (const std::vector<std::string>& words : cases) {
        SCOPED_TRACE(words[1]);
        const Outcome run = command(words);
        EXPECT_EQ(run.status, 1);
        const std::string said = "velmora image: none.bin: the file does not exist: ";
        // rfind from position 0 can match only at the very start, so this tests for a prefix.
        EXPECT_EQ(run.err.rfind(said, 0), 0u) << run.err;
        // One character beyond the prefix could be just the line end, so more than that is asked
        // for.
        EXPECT_GT(run.err.size(), said.size() + 1) << "the library's own words follow";
    }
}

/// The built-in texts copied into the layout the help gives, under root/asm/helx7100.
std::string builtInTextsLaidOut(const std::filesystem::path& root) {
    const std::filesystem::path resources =
        std::filesystem::path(TestSupport::sourceDir()) / "src/stream-image/resources";
    const std::filesystem::path folder = root / "asm" / "helx7100", device = folder / "c0";
    // Makes the folders above it as well; copy_file creates none and throws if its target exists,
    // so root has to be fresh.
    std::filesystem::create_directories(device / "top_level" / "input_txt");
    std::filesystem::copy_file(resources / "spi_helx7100_c0.tv", device / "spi_helx7100_c0.tv");
    std::filesystem::copy_file(resources / "top_level.txt", device / "top_level" / "top_level.txt");
    for (const char* processor : {"main", "tx1", "tx2", "rx1", "rx2"}) {
        const std::string source = std::string("stream_image_") + processor + ".txt";
        std::filesystem::copy_file(resources / source, device / "top_level" / "input_txt" / source);
    }
    // The folder above c0, not c0 itself, is what --resources takes.
    return folder.string();
}

TEST_F(CommandUsability, TakesStreamSourcesFromAFolderLaidOutAsTheHelpSays) {
    const Outcome help = command({"help", "develop"});
    for (const char* part :
         {"asm", "helx7100", "REV/spi_helx7100_REV.tv", "REV/top_level/top_level.txt", "REV/top_level/input_txt/"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part;

    const std::string folder = builtInTextsLaidOut(work() / "res");
    // Both runs design the same blueprint and differ only in where the texts come from, so their
    // files must agree byte for byte.
    const Outcome builtIn = command({"develop", example(), "-o", "built-in"});
    ASSERT_EQ(builtIn.status, 0) << builtIn.err;
    const Outcome fromFiles = command({"develop", example(), "-o", "files", "--resources", folder});
    ASSERT_EQ(fromFiles.status, 0) << fromFiles.err;
    for (const char* name : {"stream_image.bin", "profile.json", "stream_settings.json"})
        EXPECT_TRUE(readFile(inWork("files/") + name) == readFile(inWork("built-in/") + name)) << name;
}

TEST_F(CommandUsability, NamesTheResourceFolderInItsErrors) {
    const std::string folder = builtInTextsLaidOut(work() / "res");
    std::filesystem::remove(std::filesystem::path(folder) / "c0" / "top_level" / "input_txt" / "stream_image_rx1.txt");
    std::filesystem::create_directories(inWork("elsewhere"));
    // A folder lacking one source, one that is empty and one that does not exist.
    const std::string cases[] = {folder, inWork("elsewhere"), inWork("missing")};
    for (const std::string& resources : cases) {
        SCOPED_TRACE(resources);
        const Outcome run = command({"develop", example(), "-o", "out", "--resources", resources});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.rfind("velmora develop: " + resources + ": ", 0), 0u) << run.err;
        // The trouble lies with the resources, so the blueprint's path must not be named.
        EXPECT_EQ(run.err.find(example()), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(inWork("out/stream_image.bin")));
    }
}

// Each operand in capitals on a usage line is explained under "Arguments".
TEST_F(CommandUsability, HelpNamesTheArgumentsItsUsageLinesName) {
    // regex_match needs the whole word: "[FILE...]" gives FILE, while "[options]" and "--json" do
    // not match.
    const std::regex operand(R"(\[?([A-Z]+)(\.\.\.)?\]?)");
    for (const Corvane::Helx7100::Cli::Command& subcommand : Corvane::Helx7100::Cli::commands()) {
        const std::string name = subcommand.name;
        SCOPED_TRACE(name);
        const Outcome help = command({"help", name});
        ASSERT_EQ(help.status, 0);
        const std::string& text = help.out;
        // 7 is the length of the heading with its line end, so the text taken starts at the first
        // usage line.
        const std::size_t usage = text.find("Usage:\n") + 7, arguments = text.find("Arguments:\n");
        const std::size_t options = text.find("Options:\n");
        // Without the heading this stays empty, and any operand on a usage line then fails the
        // search below.
        const std::string argumentLines =
            arguments == std::string::npos ? "" : text.substr(arguments, options - arguments);
        std::istringstream lines(text.substr(usage, std::min(arguments, options) - usage));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string previous;
            // previous is set in the loop's step, so that it moves on after a continue too.
            for (std::string word; words >> word; previous = word) {
                // find gives 0 for "-o" and 1 for "[--silicon"; without a dash, or at the first
                // word of a line, it gives npos, which is far above 1.
                const bool optionValue = previous.find('-') <= 1;  // after "-o" or "[--silicon"
                std::smatch match;
                if (optionValue || !std::regex_match(word, match, operand)) continue;
                // The spaces on both sides make it the whole name: FILE is not found in "  FILES
                // ".
                EXPECT_NE(argumentLines.find("  " + match[1].str() + " "), std::string::npos)
                    << match[1] << " of " << line;
            }
        }
    }
}

}  // namespace
}  // namespace cli_test
