#include "HttpServer.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

namespace Corvane::Helx7100::Serve {

namespace {

/// Slow or half-sent requests are dropped after this long without progress.
constexpr time_t kTimeoutSeconds = 5;
/// Requests answered at once; more wait for a free worker.
constexpr std::size_t kWorkers = 16;
/// Requests one connection may carry before the server closes it.
constexpr std::size_t kRequestsPerConnection = 1000;
constexpr std::size_t kChunk = std::size_t{1} << 20;

HttpRequest requestOf(const httplib::Request& request) {
    HttpRequest exchange{
        request.method, request.path, {request.params.begin(), request.params.end()}, {}, request.body};
    exchange.headers.assign(request.headers.begin(), request.headers.end());
    return exchange;
}

/// Bodies up to this size are copied into the response. The library stops sending a body it takes
/// piece by piece once the server stops, so only larger ones go that way, and stop() waits for them
/// (and for the answers being made).
constexpr std::size_t kLargestCopiedBody = std::size_t{8} << 20;

/// The answers being made and the bodies being sent piece by piece: stop() lets them finish before
/// the server stops.
class AnswersInFlight {
public:
    /// Held while one answer is made or its body sent.
    class Hold {
    public:
        explicit Hold(AnswersInFlight& answers) : answers_(answers) { ++answers_.count_; }
        ~Hold() { --answers_.count_; }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        AnswersInFlight& answers_;
    };

    /// Waits until no answer is being made or sent, at most `most`.
    void drain(std::chrono::seconds most) const {
        const auto end = std::chrono::steady_clock::now() + most;
        while (count_ > 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

private:
    std::atomic<int> count_{0};
};

void send(HttpAnswer answer, httplib::Response& response, AnswersInFlight& answers) {
    response.status = answer.status;
    for (const auto& [name, value] : answer.headers)
        if (name != "Content-Type") response.set_header(name, value);
    if (answer.size() <= kLargestCopiedBody) {
        response.set_content(answer.body(), answer.header("Content-Type"));
        return;
    }
    struct Sending {
        Sending(HttpAnswer sent, AnswersInFlight& counted) : answer(std::move(sent)), hold(counted) {}
        HttpAnswer answer;
        AnswersInFlight::Hold hold;
    };
    const auto held = std::make_shared<const Sending>(std::move(answer), answers);
    // The body goes out piece by piece from where the answer holds it; the answer (and any response
    // slot it holds) is let go once the body has been sent.
    response.set_content_provider(held->answer.size(), held->answer.header("Content-Type"),
                                  [held](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                      std::size_t start = 0;
                                      for (std::string_view piece : held->answer.pieces) {
                                          if (offset < start + piece.size()) {
                                              const std::size_t from = offset - start;
                                              return sink.write(piece.data() + from,
                                                                std::min(kChunk, piece.size() - from));
                                          }
                                          start += piece.size();
                                      }
                                      return false;
                                  });
}

/// Why the last bind failed, as the system said it.
std::string bindFailure() {
    if (errno == 0) return "the address cannot be resolved";
    return std::strerror(errno);
}

}  // namespace

struct HttpServer::State {
    httplib::Server server;
    AnswersInFlight answers;
    std::atomic<bool> finished{false};
    int port = 0;
    std::unique_ptr<Api> api;
};

HttpServer::HttpServer(const std::string& host, int port, ApiSettings settings) : state_(std::make_unique<State>()) {
    httplib::Server& server = state_->server;
    server.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    server.set_read_timeout(kTimeoutSeconds, 0);
    server.set_write_timeout(kTimeoutSeconds, 0);
    server.set_keep_alive_timeout(kTimeoutSeconds);
    server.set_keep_alive_max_count(kRequestsPerConnection);
    server.set_payload_max_length(kLargestBody);
    // Headers and body go out in separate writes: without this each answer waits for a delayed ACK.
    server.set_tcp_nodelay(true);
    // The library's default would add SO_REUSEPORT: a second server could then share the port.
    server.set_socket_options([](socket_t socket) {
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });

    errno = 0;
    state_->port = port == 0 ? server.bind_to_any_port(host) : (server.bind_to_port(host, port) ? port : -1);
    if (state_->port < 0) throw ListenError("cannot listen on " + authorityOf(host, port) + ": " + bindFailure());

    settings.listening = {host, state_->port};
    state_->api = std::make_unique<Api>(std::move(settings));
    const Api& api = *state_->api;
    AnswersInFlight& answers = state_->answers;
    const auto handle = [&api, &answers](const httplib::Request& request, httplib::Response& response) {
        const AnswersInFlight::Hold making(answers);
        send(api.answer(requestOf(request)), response, answers);
    };
    server.Get(".*", handle);
    server.Post(".*", handle);
    server.Put(".*", handle);
    server.Patch(".*", handle);
    server.Delete(".*", handle);
    server.Options(".*", handle);
    // What the library refuses itself (a body over the limit, a malformed request line) still gets
    // a JSON reason and the security headers.
    server.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& response) {
            if (response.has_header("X-Content-Type-Options")) return httplib::Server::HandlerResponse::Unhandled;
            for (const auto& [name, value] : securityHeaders()) response.set_header(name, value);
            const std::string reason =
                response.status == 413 ? "the body is larger than 1 MiB" : "the request cannot be read";
            response.set_content(nlohmann::ordered_json{{"error", reason}}.dump(2) + "\n", "application/json");
            return httplib::Server::HandlerResponse::Handled;
        }));
}

HttpServer::~HttpServer() = default;

int HttpServer::port() const { return state_->port; }

void HttpServer::run() {
    state_->server.listen_after_bind();
    state_->finished = true;
}

void HttpServer::stop() {
    // Until run() listens, the library's stop would do nothing and run() would then go on for good.
    while (!state_->server.is_running() && !state_->finished) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    state_->answers.drain(std::chrono::seconds(kTimeoutSeconds));
    state_->server.stop();
}

}  // namespace Corvane::Helx7100::Serve
