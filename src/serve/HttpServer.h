// The API over HTTP: Debian's cpp-httplib accepts the connections and routes every request into
// Api::answer.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "Api.h"

namespace Corvane::Helx7100::Serve {

/// The address cannot be listened on; what() says why.
class ListenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class HttpServer {
public:
    /// Listens on host:port (port 0: a free one); ListenError when it cannot. `settings.listening`
    /// is set from where it listens.
    HttpServer(const std::string& host, int port, ApiSettings settings);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    int port() const;
    /// Answers requests until stop(); then finishes those in flight and returns.
    void run();
    /// Stops accepting; safe from any thread. Called before run(), it waits for run() to listen.
    void stop();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace Corvane::Helx7100::Serve
