// Sixteen clients at once on real sockets, each on its own request, some failing: every answer is
// the one that request gets alone, messages included (the engine's message stores are shared).
#include "ServeTesting.h"

#include <CommandRun.h>

#include <vector>

namespace serve_test {
namespace {

// The path carries its query string too, because send() hands it to the client as one target.
struct Call {
    std::string path;
    std::string document;
};

struct Reply {
    // Stays -1 when no HTTP answer arrives, which no real status equals, so a lost connection
    // can't pass for a refusal.
    int status = -1;
    std::string body;
    bool operator==(const Reply& other) const { return status == other.status && body == other.body; }
};

std::vector<Call> sixteenCalls() {
    const std::string example = exampleText();
    const std::string unreachable =
        R"({"deviceClockInput_kHz": 38400, "rxChannel1": {"enabled": true, "samplingRate_Hz": 7, "ssiInterfaceRate_Hz": 7}})";
    // at() throws on an index past the end of the standard requests, so a shortened list fails the
    // test instead of reading beyond it.
    const auto table = [](std::size_t i) {
        return cli_test::documentOf(cli_test::pairBlueprint(brandel_test::standardRequests().at(i)));
    };
    return {
        {"/api/check", example},
        {"/api/check", unreachable},
        {"/api/check", "{\"adcRate\": "},
        {"/api/check", table(3)},
        {"/api/develop", example},
        {"/api/develop", unreachable},
        {"/api/develop", table(12)},
        {"/api/develop", "[]"},
        {"/api/files/profile.json", table(7)},
        {"/api/files/stream_settings.json", example},
        {"/api/response?channel=Rx1", example},
        {"/api/response?channel=Tx1", table(15)},
        {"/api/response?channel=Tx2", example},
        {"/api/response/envelope?channel=Rx1&from_Hz=0&to_Hz=1920000&columns=800", example},
        {"/api/response/envelope?channel=Rx9&from_Hz=0&to_Hz=1&columns=8", example},
        {"/api/check", table(19)},
    };
}

Reply send(httplib::Client& client, const std::string& host, const Call& call) {
    const auto answer = client.Post(call.path.c_str(), {{"Host", host}}, call.document, "application/json");
    return answer ? Reply{answer->status, answer->body} : Reply{};
}

TEST(ServeClients, SixteenAtOnceAnswerAsEachAlone) {
    const RunningServer server;
    const std::vector<Call> calls = sixteenCalls();
    std::vector<Reply> alone;
    // Each call gets its own client and finishes before the next starts, which makes these replies
    // the undisturbed reference. They come from the same server as the concurrent ones.
    for (const Call& call : calls) alone.push_back(send(*server.client(), server.host(), call));

    // Sized before any thread starts: each thread then writes only its own element and nothing
    // reallocates, so no lock is needed.
    std::vector<Reply> together(calls.size());
    std::vector<std::thread> clients;
    for (std::size_t i = 0; i < calls.size(); ++i)
        clients.emplace_back([&, i] { together[i] = send(*server.client(), server.host(), calls[i]); });
    for (std::thread& client : clients) client.join();

    int failing = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(calls[i].path + " " + calls[i].document.substr(0, 60));
        // Two lost connections would compare equal, both -1 with an empty body, so the reference
        // itself must be a real answer.
        EXPECT_NE(alone[i].status, -1);
        EXPECT_EQ(together[i].status, alone[i].status);
        // EXPECT_TRUE on the comparison keeps gtest from printing both bodies in full on a
        // failure.
        EXPECT_TRUE(together[i].body == alone[i].body) << together[i].body.substr(0, 400);
        // A failed check still has status 200 and says "ok": false in its body, so the status
        // alone would miss it. The search depends on the space after the colon.
        failing += alone[i].status != 200 || alone[i].body.find("\"ok\": false") != std::string::npos;
    }
    EXPECT_GE(failing, 5);
}

}  // namespace
}  // namespace serve_test
