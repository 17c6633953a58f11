#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <charconv>
#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <thread>

#include "Commands.h"
#include "Common.h"
#include "HttpServer.h"

namespace Corvane::Helx7100::Cli {

namespace {

constexpr int kDefaultPort = 8080;
constexpr auto kLongestFinish = std::chrono::seconds(5);

int portOf(const Arguments& arguments) {
    const std::string text = arguments.value("--port", std::to_string(kDefaultPort));
    int port = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535)
        throw UsageError("--port must be a number from 0 to 65535, not '" + text + "'");
    return port;
}

bool isLoopback(const std::string& host) { return host == "127.0.0.1" || host == "localhost" || host == "::1"; }

/// The opening request as the library writes it, as `blueprint` writes the default one.
std::string openingDocument(const Arguments& arguments) {
    const Native::Helx7100Blueprint blueprint =
        arguments.has("--blueprint") ? loadBlueprint(arguments.value("--blueprint", "")) : Native::Helx7100Blueprint();
    nlohmann::ordered_json document;
    to_json(document, blueprint);
    return document.dump(4);
}

/// Stops the server at SIGINT or SIGTERM (blocked on every thread, taken by the watcher), and ends
/// the process if what is in flight takes longer than kLongestFinish to finish.
class StopOnSignal {
public:
    StopOnSignal(const sigset_t& signals, Serve::HttpServer& server)
        : watcher_([this, signals, &server] {
              int signal = 0;
              sigwait(&signals, &signal);
              server.stop();
              std::unique_lock<std::mutex> lock(mutex_);
              if (!finished_.wait_for(lock, kLongestFinish, [this] { return done_; })) std::_Exit(0);
          }) {}
    /// After the server has finished; wakes the watcher if no signal came.
    ~StopOnSignal() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        finished_.notify_all();
        pthread_kill(watcher_.native_handle(), SIGTERM);
        watcher_.join();
    }
    StopOnSignal(const StopOnSignal&) = delete;
    StopOnSignal& operator=(const StopOnSignal&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    std::thread watcher_;
};

}  // namespace

int runServe(const Arguments& arguments) {
    const int port = portOf(arguments);
    const std::string host = arguments.value("--host", "127.0.0.1");
    Serve::ApiSettings settings;
    settings.openingDocument = openingDocument(arguments);

    // Every thread the server starts inherits the mask, so the signals reach the watcher alone.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    Serve::HttpServer server(host, port, std::move(settings));
    const std::string where = Serve::authorityOf(host, server.port());
    if (!isLoopback(host))
        std::cerr << "velmora serve: warning: listening on " << host << ", not on 127.0.0.1, localhost or ::1: "
                  << "the page has no sign-in, so anyone who can reach " << where << " can use it\n";
    std::cout << "velmora serve: http://" << where << "/" << std::endl;
    const StopOnSignal stopper(signals, server);
    server.run();
    return 0;
}

}  // namespace Corvane::Helx7100::Cli
