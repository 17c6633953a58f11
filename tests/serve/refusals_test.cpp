// What the API refuses, each with its status, and that it answers normally afterwards; every
// answer carries the security headers and no CORS header.
#include "ServeTesting.h"

#include <WebAssets.h>

#include <algorithm>
#include <map>

namespace serve_test {
namespace {

using Query = std::multimap<std::string, std::string>;

// One case of the table: what labels its failures in the trace, and status is the exact answer
// expected.
struct Refused {
    const char* what;
    Serve::HttpRequest request;
    int status;
};

// Works on its own copy, so one base request can serve many cases. Every header of exactly that
// name is removed before the new one is added, which keeps the request from carrying two. An empty
// value only removes, and that is how the "no Host" and "no content type" cases are made.
Serve::HttpRequest with(Serve::HttpRequest request, const std::string& name, const std::string& value) {
    auto& headers = request.headers;
    headers.erase(std::remove_if(headers.begin(), headers.end(), [&](const auto& h) { return h.first == name; }),
                  headers.end());
    if (!value.empty()) headers.push_back({name, value});
    return request;
}

// Takes the numbers as text so that values such as "ten", "nan" and "inf" can be sent as well.
Query envelopeQuery(const std::string& from, const std::string& to, const std::string& columns) {
    return {{"channel", "Rx1"}, {"from_Hz", from}, {"to_Hz", to}, {"columns", columns}};
}

// Cases built on check differ from an accepted request in one header, so the 403 can have no other
// cause. Malformed JSON goes to /api/develop because /api/check answers such text with 200 and a
// verdict. The 2 MiB body is 2,097,152 spaces. The columns cases lie on both sides of the accepted
// range: 0 is too few and 9000 too many, while the envelope tests get an answer for 8192.
std::vector<Refused> refusals() {
    const std::string document = exampleText();
    const Serve::HttpRequest check = request("POST", "/api/check", document);
    const Serve::HttpRequest blueprint = request("GET", "/api/blueprint");
    const auto envelope = [&](Query query) {
        return request("POST", "/api/response/envelope", document, std::move(query));
    };
    return {
        {"foreign Host", with(blueprint, "Host", "rebound.example:8080"), 403},
        {"Host with another port", with(blueprint, "Host", "127.0.0.1:8081"), 403},
        {"no Host", with(blueprint, "Host", ""), 403},
        {"foreign Host on a POST", with(check, "Host", "rebound.example:8080"), 403},
        {"foreign Origin", with(check, "Origin", "http://elsewhere.example"), 403},
        {"Origin of another port", with(check, "Origin", "http://127.0.0.1:9"), 403},
        {"Origin over https", with(check, "Origin", "https://127.0.0.1:8080"), 403},
        {"null Origin", with(check, "Origin", "null"), 403},
        {"text content type", with(check, "Content-Type", "text/plain"), 403},
        {"form content type", with(check, "Content-Type", "application/x-www-form-urlencoded"), 403},
        {"no content type", with(check, "Content-Type", ""), 403},
        {"2 MiB body", request("POST", "/api/check", std::string(2 << 20, ' ')), 413},
        {"malformed JSON", request("POST", "/api/develop", "{\"adcRate\": "), 400},
        {"not an object", request("POST", "/api/files/profile.json", "[1, 2]"), 400},
        {"channel Rx9", request("POST", "/api/response", document, {{"channel", "Rx9"}}), 400},
        {"no channel", request("POST", "/api/response.svg", document), 400},
        {"channel twice", request("POST", "/api/response", document, {{"channel", "Rx1"}, {"channel", "Tx1"}}), 400},
        {"columns 0", envelope(envelopeQuery("0", "1000", "0")), 400},
        {"columns 9000", envelope(envelopeQuery("0", "1000", "9000")), 400},
        {"columns not a number", envelope(envelopeQuery("0", "1000", "ten")), 400},
        {"from above to", envelope(envelopeQuery("2000", "1000", "10")), 400},
        {"from equal to", envelope(envelopeQuery("1000", "1000", "10")), 400},
        {"infinite to", envelope(envelopeQuery("0", "inf", "10")), 400},
        {"from not a number", envelope(envelopeQuery("nan", "1000", "10")), 400},
        {"missing to", envelope({{"channel", "Rx1"}, {"from_Hz", "0"}, {"columns", "10"}}), 400},
        {"points 3", request("POST", "/api/response.csv", document, {{"channel", "Rx1"}, {"points", "3"}}), 400},
        {"climbing path", request("GET", "/../etc/passwd"), 404},
        {"climbing within the page", request("GET", "/vendor/../index.html"), 404},
        {"climbing into the API", request("GET", "/api/../api/schema"), 404},
        {"backslash", request("GET", "/..\\index.html"), 404},
        {"unknown path", request("GET", "/api/nothing"), 404},
        {"unknown file", request("GET", "/etc/passwd"), 404},
        {"GET of a POST", request("GET", "/api/check"), 405},
        {"POST of a GET", request("POST", "/api/schema", "{}"), 405},
        {"DELETE", request("DELETE", "/api/develop"), 405},
        {"POST to a page file", request("POST", "/vendor/dygraph.min.js", "{}"), 405},
        {"PUT to a page file", request("PUT", "/vendor/dygraph.min.css"), 405},
    };
}

// Every name and value the server lists must be present unchanged. rfind with position 0 can match
// only at the start, so the second loop turns down any header beginning with Access-Control-,
// whatever follows.
void expectGuarded(const Serve::HttpAnswer& answer) {
    for (const auto& [name, value] : Serve::securityHeaders()) EXPECT_EQ(answer.header(name), value) << name;
    for (const auto& header : answer.headers) EXPECT_NE(header.first.rfind("Access-Control-", 0), 0u) << header.first;
}

TEST(ServeRefusals, RefuseEachWithItsStatusThenAnswerNormally) {
    // A single Api takes all the cases and the closing request, so anything a refusal left behind
    // would show up in a later answer.
    const Serve::Api api(settings());
    for (const Refused& refused : refusals()) {
        SCOPED_TRACE(refused.what);
        const Serve::HttpAnswer answer = api.answer(refused.request);
        EXPECT_EQ(answer.status, refused.status) << answer.body();
        EXPECT_EQ(answer.header("Content-Type"), "application/json");
        // at() throws when the key is missing and get() when it isn't a string, so either fails
        // the test as an empty message does.
        EXPECT_FALSE(jsonOf(answer).at("error").get<std::string>().empty());
        expectGuarded(answer);
    }
    // The document and path that were refused above for their headers alone now have to be
    // accepted.
    const Serve::HttpAnswer after = api.answer(request("POST", "/api/check", exampleText()));
    EXPECT_EQ(after.status, 200);
    EXPECT_EQ(jsonOf(after).at("ok"), true);
}

TEST(ServeRefusals, TakeThePagesOwnNamesAndTypes) {
    const Serve::Api api(settings());
    const Serve::HttpRequest check = request("POST", "/api/check", exampleText());
    // The counterpart of the refusals, so that the checks can't pass by turning everything away.
    // Host names and media types match in any letter case, a charset parameter is allowed, and an
    // Origin is accepted when it names the page over http with its port.
    const Serve::HttpRequest accepted[] = {
        with(check, "Host", "localhost:8080"),
        with(check, "Host", "LocalHost:8080"),
        with(check, "Origin", "http://127.0.0.1:8080"),
        with(with(check, "Host", "localhost:8080"), "Origin", "http://localhost:8080"),
        with(check, "Content-Type", "application/json; charset=utf-8"),
        with(check, "Content-Type", "Application/JSON"),
    };
    for (const Serve::HttpRequest& request : accepted) {
        SCOPED_TRACE(request.header("Host") + " " + request.header("Origin") + " " + request.header("Content-Type"));
        const Serve::HttpAnswer answer = api.answer(request);
        EXPECT_EQ(answer.status, 200) << answer.body();
        expectGuarded(answer);
    }
    Serve::ApiSettings ipv6 = settings();
    // In a Host header an IPv6 address stands in brackets, so "::1" on port 8080 is "[::1]:8080".
    // The IPv4 loopback address is refused here even with the right port, because this server
    // doesn't listen on it.
    ipv6.listening = {"::1", 8080};
    EXPECT_EQ(Serve::Api(ipv6).answer(with(request("GET", "/api/schema"), "Host", "[::1]:8080")).status, 200);
    EXPECT_EQ(Serve::Api(ipv6).answer(with(request("GET", "/api/schema"), "Host", "127.0.0.1:8080")).status, 403);
}

TEST(ServeRefusals, ReadErrorsNameWhatIsWrong) {
    const Serve::Api api(settings());
    const nlohmann::json unknownKey =
        jsonOf(api.answer(request("POST", "/api/develop", R"({"rxChannel1": {"samplingRate_Hz": "fast"}})")));
    // The message has to contain the key whose value can't be read, here text in place of a rate.
    EXPECT_NE(unknownKey.at("error").get<std::string>().find("samplingRate_Hz"), std::string::npos) << unknownKey;
    // For /api/check an unreadable document is a result and not a refused request: the answer
    // holds ok false and exactly one message.
    const nlohmann::json verdict = jsonOf(api.answer(request("POST", "/api/check", "{\"adcRate\": ")));
    EXPECT_EQ(verdict.at("ok"), false);
    EXPECT_EQ(verdict.at("messages").size(), 1u);
    // A key that is not UTF-8 comes back in the message, replaced, and the answer still parses.
    for (const char* path : {"/api/check", "/api/develop"}) {
        SCOPED_TRACE(path);
        // The literal is split after \xfe because a hex escape takes in every hex digit that
        // follows, and the C of Channel1 is one.
        const Serve::HttpAnswer answer = api.answer(request("POST", path,
                                                            "{\"rx\xff\xfe"
                                                            "Channel1\": {}}"));
        // The same bad document gets a verdict with 200 from the check and a refusal with 400 from
        // develop.
        EXPECT_EQ(answer.status, std::string(path) == "/api/check" ? 200 : 400);
        // These three bytes are U+FFFD, the replacement character, in UTF-8. Without the
        // replacement the answer would not be valid JSON text, and the JSON library by default
        // throws when it has to write such bytes.
        EXPECT_NE(answer.body().find("\xef\xbf\xbd"), std::string::npos) << answer.body();
        EXPECT_NO_THROW(jsonOf(answer));
    }
}

/// On a real socket: the library's own refusals (a body over the limit) and raw climbing paths.
TEST(ServeRefusals, HoldOnARealSocket) {
    const RunningServer server;
    const auto client = server.client();
    const httplib::Headers page = {{"Host", server.host()}};
    const auto big = client->Post("/api/check", page, std::string(2 << 20, ' '), "application/json");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->status, 413);
    // Looked for here because the library makes this answer itself, so the header has to be added
    // on that path as well.
    EXPECT_EQ(big->get_header_value("X-Content-Type-Options"), "nosniff");
    EXPECT_FALSE(nlohmann::json::parse(big->body).at("error").get<std::string>().empty());

    // Written to the socket by hand so that no client library tidies the path first. %2e stands
    // for a dot and %2f for a slash, in either letter case, so the targets climb both before and
    // after decoding. Connection: close ends the exchange once the answer is sent.
    for (const char* target : {"/%2e%2e/%2e%2e/etc/passwd", "/vendor/..%2findex.html", "/../../etc/passwd",
                               "/%2E%2E/index.html", "/vendor/%2e%2e/index.html"}) {
        SCOPED_TRACE(target);
        const std::string answer =
            rawExchange(server.port(), std::string("GET ") + target + " HTTP/1.1\r\nHost: " + server.host() +
                                           "\r\nConnection: close\r\n\r\n");
        EXPECT_EQ(answer.rfind("HTTP/1.1 404", 0), 0u) << answer.substr(0, 200);
    }
    // This has no valid request line, so there is no path or Host to judge, yet the answer must
    // still carry the security headers.
    const std::string garbage = rawExchange(server.port(), "NOT HTTP AT ALL\r\n\r\n");
    EXPECT_EQ(garbage.rfind("HTTP/1.1 400", 0), 0u) << garbage.substr(0, 200);
    EXPECT_NE(garbage.find("nosniff"), std::string::npos);
    // A half-sent request is given up after the read timeout, with a 400.
    const std::string halfSent =
        rawExchange(server.port(), "POST /api/check HTTP/1.1\r\nHost: " + server.host() +
                                       "\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n{");
    // The head announces 100 bytes and one is sent, so 99 never come and the server has to stop
    // waiting by itself.
    EXPECT_EQ(halfSent.rfind("HTTP/1.1 400", 0), 0u) << halfSent.substr(0, 200);

    // The same server must still serve the API and the page after all the refusals above.
    const auto after = client->Get("/api/schema", page);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, 200);
    const auto index = client->Get("/", page);
    ASSERT_TRUE(index);
    EXPECT_EQ(index->status, 200);
    const auto dygraphs = client->Get("/vendor/dygraph.min.js", page);
    ASSERT_TRUE(dygraphs);
    EXPECT_EQ(dygraphs->status, 200);
    EXPECT_EQ(dygraphs->get_header_value("Content-Type"), "text/javascript; charset=utf-8");
    // Compared byte for byte with the copy installed on the system, so that file has to exist on
    // the machine that runs the test.
    EXPECT_EQ(dygraphs->body, TestSupport::readFile("/usr/share/javascript/dygraphs/dygraph.min.js"));
}

}  // namespace
}  // namespace serve_test
