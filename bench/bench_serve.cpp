// The design page's API over HTTP on the bundled blueprint, each as the ratio of its median to a
// reference measured in the same run: /api/check over one kept-alive connection against the same
// check in process, /api/response/envelope (800 columns over 0..fs) against computing the complete
// response in process; and 16 clients x 200 mixed requests, with no error and the peak memory.
#include "Reference.h"

#include <Api.h>
#include <ChannelResponse.h>
#include <Check.h>
#include <HttpServer.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace Cli = Corvane::Helx7100::Cli;
namespace Native = Corvane::Helx7100::Native;
namespace Serve = Corvane::Helx7100::Serve;

const std::string kBlueprintPath = std::string(VELMORA_SOURCE_DIR) + "/examples/data/blueprint.json";

// Reads the file on the first call and hands out the same string afterwards, so later posts and
// reference runs spend no time on the disk. A file that cannot be opened gives an empty text here
// rather than an exception.
const std::string& blueprintText() {
    static const std::string text = [] {
        std::ifstream file(kBlueprintPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }();
    return text;
}

/// One server for the whole run, on a free loopback port.
class BenchServer {
public:
    BenchServer() : server_("127.0.0.1", 0, Serve::ApiSettings{{}, "{}", 2}), thread_([this] { server_.run(); }) {}
    ~BenchServer() {
        // join() waits for the thread that is inside run(), so stop() has to come first.
        server_.stop();
        thread_.join();
    }
    int port() const { return server_.port(); }
    std::string host() const { return "127.0.0.1:" + std::to_string(port()); }

private:
    // The order of these two members matters: the thread calls run() on server_ as soon as it is
    // constructed, so server_ has to be declared, and so built, before it.
    Serve::HttpServer server_;
    std::thread thread_;
};

// Started by the first caller. When the mixed benchmark runs alone, that may be several client
// threads at once, and the static's initialization still builds one server.
BenchServer& server() {
    static BenchServer running;
    return running;
}

/// Posts the bundled blueprint; throws unless the answer is 200.
std::string post(httplib::Client& client, const std::string& path) {
    const auto answer = client.Post(path.c_str(), {{"Host", server().host()}}, blueprintText(), "application/json");
    // An empty result means that no HTTP answer arrived, which the message reports as "answered
    // nothing"; otherwise it carries the status, as in "/api/check answered 404".
    if (!answer || answer->status != 200)
        throw std::runtime_error(path + " answered " + (answer ? std::to_string(answer->status) : "nothing"));
    return answer->body;
}

std::string envelopePath() { return "/api/response/envelope?channel=Rx1&from_Hz=0&to_Hz=1920000&columns=800"; }

// One iteration is the median of nine calls of the subject, given to the library as manual time.
// With a reference of 2 ms and a median of 3 ms, "ratio" is 1.5 and "reference_ms" is 2. An
// exception from the subject passes through medianSeconds and ends the benchmark with its text.
template <typename Subject>
void againstReference(benchmark::State& state, double referenceSeconds, Subject&& subject) {
    for (auto _ : state) {
        try {
            const double seconds = bench_reference::medianSeconds(subject);
            state.SetIterationTime(seconds);
            state.counters["ratio"] = seconds / referenceSeconds;
            state.counters["reference_ms"] = referenceSeconds * 1e3;
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
    }
}

void BM_CheckOverOneConnection(benchmark::State& state) {
    // Parsing the text is part of the reference, because the request also carries the blueprint as
    // text.
    const double reference = bench_reference::medianSeconds([] {
        const Cli::Verdict verdict = Cli::verdictOf("bench", Cli::blueprintFromText("bench", blueprintText()));
        if (!verdict.ok) throw std::runtime_error("the bundled blueprint does not check");
    });
    // The client outlives all nine posts, so they can share its connection; the cost of opening it
    // falls on the first post, which the median discounts.
    httplib::Client client("127.0.0.1", server().port());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    againstReference(state, reference, [&] { post(client, "/api/check"); });
}
BENCHMARK(BM_CheckOverOneConnection)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_EnvelopeOf800Columns(benchmark::State& state) {
    // Each run starts again from the text and develops the profile before computing the response,
    // so nothing is carried over between runs.
    const double reference = bench_reference::medianSeconds([] {
        const Native::Helx7100Blueprint blueprint = Cli::blueprintFromText("bench", blueprintText());
        Cli::Development development = Cli::develop("bench", blueprint, false);
        const Cli::ChannelResponse response =
            Cli::channelResponse("bench", development, blueprint, *Cli::requestChannelNamed("Rx1"));
        benchmark::DoNotOptimize(response.figures);
    });
    httplib::Client client("127.0.0.1", server().port());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    againstReference(state, reference, [&] { post(client, envelopePath()); });
}
BENCHMARK(BM_EnvelopeOf800Columns)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

/// The peak resident memory of this process (the server's, and its clients'), in MB.
double peakResidentMB() {
    // The label is six characters long, stod skips the blanks after it and stops at the unit:
    // "VmHWM: 204800 kB" gives 200. Without such a line the result is 0.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

void BM_SixteenClientsMixed(benchmark::State& state) {
    const std::vector<std::string> mix = {"/api/check",
                                          "/api/develop",
                                          envelopePath(),
                                          "/api/response?channel=Tx1",
                                          "/api/files/profile.json",
                                          "/api/response.csv?channel=Rx1",
                                          "/api/files/stream_image.bin",
                                          "/api/response.svg?channel=Tx1"};
    constexpr int kClients = 16, kRequests = 200;
    for (auto _ : state) {
        // The peak from here on: what the earlier benchmarks held does not count.
        std::ofstream("/proc/self/clear_refs") << "5";
        std::atomic<int> errors{0};
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c)
            clients.emplace_back([&, c] {
                // A client for each thread, so the sixteen threads do not queue for one
                // connection.
                httplib::Client client("127.0.0.1", server().port());
                client.set_keep_alive(true);
                client.set_tcp_nodelay(true);
                client.set_tcp_nodelay(true);
                client.set_read_timeout(300, 0);
                for (int r = 0; r < kRequests; ++r) {
                    try {
                        // Each client starts one entry further into the mix, so different requests
                        // overlap: client 3 at request 7 takes index 10 % 8 = 2, the envelope.
                        // Over 200 requests a client sends each of the eight paths 25 times.
                        post(client, mix[static_cast<std::size_t>(c + r) % mix.size()]);
                    } catch (const std::exception&) {
                        // Counted instead of rethrown, since an exception leaving a thread's
                        // function would terminate the process.
                        ++errors;
                    }
                }
            });
        // The threads hold references to errors and mix, and the time and the error count are
        // complete only once they have all finished.
        for (std::thread& client : clients) client.join();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        state.counters["errors"] = errors.load();
        state.counters["peak_rss_MB"] = peakResidentMB();
        // Failed requests count too: 3200 requests in 4 s give 800.
        state.counters["requests_per_s"] = kClients * kRequests / seconds;
        if (errors != 0) state.SkipWithError("some requests failed");
    }
}
BENCHMARK(BM_SixteenClientsMixed)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
