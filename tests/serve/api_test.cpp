// The API answers what the command gives for the same request: the documents, the verdicts, the
// development, the three files, the response summary, CSV and SVG.
#include "ServeTesting.h"

#include <CommandRun.h>

#include <map>
#include <regex>

namespace serve_test {
namespace {

using cli_test::Outcome;

// Puts the same request to an in-process Api and to the command line, then compares what comes
// back. post() and get() build the request a page would send and hand it straight to api_, with no
// socket between; commandOn() writes the document into the work folder and runs the command on it
// there. Check verdicts are compared as parsed JSON, while summaries, limits and files must match
// to the byte. The command's output files are read back from the work folder, so a run has to
// succeed before its files are compared.
class ServeApi : public cli_test::CommandTest {
protected:
    Serve::HttpAnswer post(const std::string& path, const std::string& body,
                           std::multimap<std::string, std::string> query = {}) const {
        return api_.answer(request("POST", path, body, std::move(query)));
    }
    Serve::HttpAnswer get(const std::string& path) const { return api_.answer(request("GET", path)); }
    /// The command run on the document, written into the work folder.
    Outcome commandOn(const std::string& document, std::vector<std::string> words) const {
        // The file name becomes the second word, after the command's name, so words needs at least
        // one entry: {"check", "--json"} runs as check request.json --json. Each call overwrites
        // request.json.
        TestSupport::writeFile(inWork("request.json"), document);
        words.insert(words.begin() + 1, "request.json");
        return command(words);
    }

    Serve::Api api_{settings()};
};

/// Documents of the tests' request table, the bundled example first.
std::vector<std::pair<std::string, std::string>> requestDocuments(std::size_t fromTable) {
    std::vector<std::pair<std::string, std::string>> documents = {{"example", exampleText()}};
    const auto& table = brandel_test::standardRequests();
    // The stride is a whole-number division, so more than fromTable rows can come out: a table of
    // 23 with fromTable 5 gives a stride of 4 and the rows 0, 4, 8, 12, 16 and 20. fromTable must
    // lie between 1 and the table's size; above that the stride is 0 and the loop never ends.
    for (std::size_t i = 0; i < table.size(); i += table.size() / fromTable)
        documents.push_back({cli_test::requestName(table[i]), cli_test::documentOf(cli_test::pairBlueprint(table[i]))});
    return documents;
}

TEST_F(ServeApi, AnswersTheDocumentsTheCommandWrites) {
    const Serve::HttpAnswer blueprint = get("/api/blueprint");
    EXPECT_EQ(blueprint.status, 200);
    EXPECT_EQ(blueprint.header("Content-Type"), "application/json");
    EXPECT_EQ(blueprint.body(), command({"blueprint"}).out);
    const Serve::HttpAnswer schema = get("/api/schema");
    EXPECT_EQ(schema.status, 200);
    EXPECT_EQ(schema.body(), command({"schema"}).out);
}

TEST_F(ServeApi, ChecksAsTheCommandDoes) {
    const std::vector<std::string> documents = {
        exampleText(),
        R"({"deviceClockInput_kHz": 38400, "rxChannel1": {"enabled": true, "samplingRate_Hz": 7, "ssiInterfaceRate_Hz": 7}})",
        "[]",
        "{\"adcRate\": ",
        R"({"rxChannel1": {"samplingRate_Hz": "fast"}})",
    };
    for (const std::string& document : documents) {
        SCOPED_TRACE(document.substr(0, 80));
        const Serve::HttpAnswer answer = post("/api/check", document);
        // The status is 200 even for text that is not valid JSON: the verdict is in the body, not
        // in the status.
        EXPECT_EQ(answer.status, 200);
        // The command answers with an array, whose first entry belongs to the one file given here.
        // That entry also names the file, which the API never sees, so the key is dropped before
        // the comparison.
        nlohmann::json expected = nlohmann::json::parse(commandOn(document, {"check", "--json"}).out).at(0);
        expected.erase("file");
        EXPECT_EQ(jsonOf(answer), expected);
    }
}

TEST_F(ServeApi, DevelopsChainsThatMeetTheClocks) {
    for (const auto& [name, document] : requestDocuments(5)) {
        SCOPED_TRACE(name);
        const Serve::HttpAnswer answer = post("/api/develop", document);
        ASSERT_EQ(answer.status, 200) << answer.body();
        const nlohmann::json developed = jsonOf(answer);
        EXPECT_EQ(developed.at("ok"), true);
        const Outcome run = commandOn(document, {"develop", "-o", "out"});
        ASSERT_EQ(run.status, 0) << run.err;
        // Rebuilds the command's printed summary from the API's numbers, read as integers so that
        // to_string writes no decimals.
        std::string printed =
            "system clock: " + std::to_string(developed.at("systemClock_Hz").get<uint64_t>()) + " Hz\n";
        const double systemClock = developed.at("systemClock_Hz");
        for (const nlohmann::json& channel : developed.at("channels")) {
            const std::string channelName = channel.at("name");
            SCOPED_TRACE(channelName);
            printed += channelName + ": sampling rate " +
                       std::to_string(channel.at("samplingRate_Hz").get<uint64_t>()) + " Hz, bandwidth " +
                       std::to_string(channel.at("rfChannelBandwidth_Hz").get<uint64_t>()) + " Hz\n";
            const double rate = channel.at("samplingRate_Hz");
            const bool transmit = channelName.rfind("Tx", 0) == 0;
            // A receive chain is followed from the system clock down to the channel's rate, a
            // transmit chain from the channel's rate up to the clock. For example, 7680000 Hz
            // through receive factors 2 and 2 gives 3840000 and then 1920000 Hz, and 4 times
            // 1920000 is the clock again.
            double product = 1.0, previous = transmit ? rate : systemClock;
            ASSERT_FALSE(channel.at("chain").empty());
            for (const nlohmann::json& stage : channel.at("chain")) {
                const unsigned factor = stage.at("factor");
                EXPECT_NE(factor, 1u);
                // regex_match needs the whole name to fit, not just a part of it. The half-band
                // names are accepted in receive chains only.
                EXPECT_TRUE(
                    std::regex_match(stage.at("stage").get<std::string>(),
                                     std::regex(transmit ? "(interpolateBy[23]|scic)?[bB]lock[0-9]+"
                                                         : "(decimateBy[23]|scic)?[bB]lock[0-9]+|halfBand(34|56)")))
                    << stage;
                product *= factor;
                const double expected = transmit ? previous * factor : previous / factor;
                EXPECT_DOUBLE_EQ(stage.at("rate_Hz").get<double>(), expected);
                // Carries on from the computed rate, not the reported one, so each stage is
                // measured against the start of the chain and not against its neighbour's answer.
                previous = expected;
            }
            EXPECT_DOUBLE_EQ(product * rate, systemClock);
            EXPECT_DOUBLE_EQ(previous, transmit ? systemClock : rate);
        }
        // The channel slots in use, the loop-back receivers among them, in the command's order and
        // with its rates.
        EXPECT_EQ(run.out.substr(0, run.out.find("wrote ")), printed);
    }
}

TEST_F(ServeApi, HandsOutTheCommandsFilesByteForByte) {
    for (const auto& [name, document] : requestDocuments(2)) {
        SCOPED_TRACE(name);
        const Outcome run = commandOn(document, {"develop", "-o", "out"});
        // Stops the test if the command failed: the folder out is reused, and could still hold the
        // files of the previous document.
        ASSERT_EQ(run.status, 0) << run.err;
        for (const char* file : {"profile.json", "stream_image.bin", "stream_settings.json"}) {
            SCOPED_TRACE(file);
            const Serve::HttpAnswer answer = post(std::string("/api/files/") + file, document);
            EXPECT_EQ(answer.status, 200);
            EXPECT_EQ(answer.header("Content-Disposition"), std::string("attachment; filename=\"") + file + "\"");
            // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole files, one of
            // them binary.
            EXPECT_TRUE(answer.body() == TestSupport::readFile(inWork(std::string("out/") + file)));
        }
    }
}

TEST_F(ServeApi, AnswersTheResponsesTheCommandWrites) {
    const std::string document = exampleText();
    for (const char* channel : {"Rx1", "Tx1"}) {
        SCOPED_TRACE(channel);
        // One run gives all three outputs. The 256 points concern the CSV alone: the summary and
        // SVG requests below leave the count out and must still match this run.
        const Outcome run = commandOn(document, {"response", "--channel", channel, "--json", "--svg", "plot.svg",
                                                 "--csv", "points.csv", "--points", "256"});
        ASSERT_EQ(run.status, 0) << run.err;
        const Serve::HttpAnswer summary = post("/api/response", document, {{"channel", channel}});
        EXPECT_EQ(summary.status, 200);
        EXPECT_EQ(summary.body(), run.out);
        const Serve::HttpAnswer csv = post("/api/response.csv", document, {{"channel", channel}, {"points", "256"}});
        EXPECT_EQ(csv.status, 200);
        EXPECT_EQ(csv.header("Content-Type"), "text/csv; charset=utf-8");
        EXPECT_TRUE(csv.body() == TestSupport::readFile(inWork("points.csv")));
        const Serve::HttpAnswer svg = post("/api/response.svg", document, {{"channel", channel}});
        EXPECT_EQ(svg.status, 200);
        EXPECT_EQ(svg.header("Content-Type"), "image/svg+xml");
        EXPECT_TRUE(svg.body() == TestSupport::readFile(inWork("plot.svg")));
    }
    // The default CSV has the command's default points.
    const Outcome run = commandOn(document, {"response", "--channel", "Rx1", "--csv", "default.csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(post("/api/response.csv", document, {{"channel", "Rx1"}}).body() ==
                TestSupport::readFile(inWork("default.csv")));
}

TEST_F(ServeApi, AnswersTheLimitsTheCommandFinds) {
    const std::string document = exampleText();
    for (const char* channel : {"Rx1", "Tx1"}) {
        SCOPED_TRACE(channel);
        const Outcome run = commandOn(document, {"limits", "--channel", channel, "--json"});
        ASSERT_EQ(run.status, 0) << run.err;
        const Serve::HttpAnswer answer = post("/api/limits", document, {{"channel", channel}});
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.body(), run.out);
    }
    // The example does not use Rx2, so the API answers 422 where the command exits with 1. The
    // API's first message has to appear somewhere in the command's error text, which may hold more
    // around it.
    const Serve::HttpAnswer unused = post("/api/limits", document, {{"channel", "Rx2"}});
    EXPECT_EQ(unused.status, 422);
    const Outcome run = commandOn(document, {"limits", "--channel", "Rx2"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(jsonOf(unused).at("messages").at(0).get<std::string>()), std::string::npos) << run.err;
}

/// A request that cannot be designed answers every design endpoint with 422 and the command's
/// messages; a channel not in use has no response.
TEST_F(ServeApi, RefusesWhatCannotBeDesignedWithTheEnginesMessages) {
    // At these rates bw/2 is 950 kHz and fs - bw/2 is 970 kHz, which leaves a filter only 20 kHz
    // to fall in.
    const std::string unreachable = R"({"deviceClockInput_kHz": 38400, "rxChannel1": {"enabled": true,
        "samplingRate_Hz": 1920000, "ssiInterfaceRate_Hz": 1920000, "rfChannelBandwidth_Hz": 1900000}})";
    const nlohmann::json verdict = jsonOf(post("/api/check", unreachable));
    ASSERT_EQ(verdict.at("ok"), false);
    const std::multimap<std::string, std::string> rx1 = {{"channel", "Rx1"}};
    const std::vector<std::pair<std::string, std::multimap<std::string, std::string>>> endpoints = {
        {"/api/develop", {}},
        {"/api/files/profile.json", {}},
        {"/api/response", rx1},
        {"/api/response.csv", rx1},
        {"/api/response.svg", rx1},
        {"/api/response/envelope", {{"channel", "Rx1"}, {"from_Hz", "0"}, {"to_Hz", "1000"}, {"columns", "4"}}},
    };
    // Ties the verdict to the command's own, so the endpoints compared with it in the loop below
    // are held to the command as well.
    nlohmann::json checked = nlohmann::json::parse(commandOn(unreachable, {"check", "--json"}).out).at(0);
    checked.erase("file");
    EXPECT_EQ(verdict, checked);
    EXPECT_FALSE(verdict.at("hints").empty()) << verdict;
    for (const auto& [path, query] : endpoints) {
        SCOPED_TRACE(path);
        const Serve::HttpAnswer answer = post(path, unreachable, query);
        EXPECT_EQ(answer.status, 422);
        EXPECT_EQ(jsonOf(answer), verdict);
    }
    // Here the document can be designed and only the channel is out of use, so the messages are
    // looked for in the response command's error text and not compared with a check verdict.
    const Serve::HttpAnswer disabled = post("/api/response", exampleText(), {{"channel", "Tx2"}});
    EXPECT_EQ(disabled.status, 422);
    const Outcome run = commandOn(exampleText(), {"response", "--channel", "Tx2"});
    EXPECT_EQ(run.status, 1);
    const nlohmann::json refused = jsonOf(disabled);
    for (const std::string message : refused.at("messages"))
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
}

}  // namespace
}  // namespace serve_test
