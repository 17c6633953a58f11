/*
 * Runs the check subcommand on good and bad blueprints and compares its text and JSON reports with
 * expected ones built here. The exit status covers the whole run, 0 when all files pass and 1 when
 * one fails, while the report keeps a verdict for each file in the order given.
 */
#include "CommandRun.h"

namespace cli_test {
namespace {

using CommandCheck = CommandTest;

const char* const kUnreachable =
    R"({"deviceClockInput_kHz": 38400, "rxChannel1": {"enabled": true, "samplingRate_Hz": 7, "ssiInterfaceRate_Hz": 7}})";
// Compared in full, so the location in the message is part of the expectation and has to follow
// the code that reports it.
const char* const kUnreachableMessage = "ERROR: In src/velmora/FilterDesigner on line 203: Sampling rate not possible";

/// Every request of the table can be designed: one "ok" line each, exit 0.
TEST_F(CommandCheck, PassesEveryRequestOfTheTable) {
    std::vector<std::string> words = {"check", example()};
    std::string expected = example() + ": ok\n";
    for (const auto& request : brandel_test::standardRequests()) {
        const std::string name = requestName(request) + ".json";
        writeFile(inWork(name), documentOf(pairBlueprint(request)));
        // A bare name is enough, as the command runs in the work folder; the report repeats the
        // name as it was given.
        words.push_back(name);
        expected += name + ": ok\n";
    }
    const Outcome run = command(words);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, expected);
    // Two of the words, "check" and the example's path, are not documents in this folder.
    EXPECT_EQ(TestSupport::entriesOf(work()).size(), words.size() - 2);  // the documents alone: nothing written
}

/// Failing files say why, each with its own messages only: the store is cleared between files.
TEST_F(CommandCheck, SaysWhyEachFileFails) {
    writeFile(inWork("unreachable.json"), kUnreachable);
    writeFile(inWork("array.json"), "[]");
    // The same bad file twice in a row would show messages carried over from the first. The good
    // file in the middle shows that a failure neither stops the run nor taints the next verdict.
    const std::vector<std::string> files = {"unreachable.json", "unreachable.json", example(), "missing.json",
                                            "array.json"};
    const std::vector<std::pair<bool, std::vector<std::string>>> verdicts = {
        {false, {kUnreachableMessage}},
        {false, {kUnreachableMessage}},
        {true, {}},
        {false, {"cannot be read: No such file or directory"}},
        {false, {"the document must be a JSON object, not array"}},
    };
    std::vector<std::string> words = {"check"};
    words.insert(words.end(), files.begin(), files.end());

    const Outcome text = command(words);
    EXPECT_EQ(text.status, 1);
    std::string expected;
    for (std::size_t i = 0; i < files.size(); ++i) {
        expected += files[i] + (verdicts[i].first ? ": ok\n" : ": fails\n");
        for (const std::string& message : verdicts[i].second) expected += "    " + message + "\n";
    }
    EXPECT_EQ(text.out, expected);

    // Reuses the same words, so both formats are held to the same verdicts.
    words.push_back("--json");
    const Outcome json = command(words);
    EXPECT_EQ(json.status, 1);
    const nlohmann::json report = nlohmann::json::parse(json.out);
    // Fatal, because the loop indexes the report by file.
    ASSERT_EQ(report.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i]);
        EXPECT_EQ(report[i].at("file"), files[i]);
        EXPECT_EQ(report[i].at("ok"), verdicts[i].first);
        EXPECT_EQ(report[i].at("messages").get<std::vector<std::string>>(), verdicts[i].second);
    }
}

TEST_F(CommandCheck, PassesAnEmptyArrayOfMessagesForAGoodFile) {
    const Outcome run = command({"check", "--json", example()});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(nlohmann::json::parse(run.out),
              nlohmann::json::parse(R"([{"file": ")" + example() + R"(", "ok": true, "messages": [], "hints": []}])"));
}

}  // namespace
}  // namespace cli_test
