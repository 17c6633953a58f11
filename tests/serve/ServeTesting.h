// The API as the tests call it: requests as the page sends them, to an Api without sockets or to
// an HttpServer on a free loopback port.
#pragma once

#include <Api.h>
#include <HttpServer.h>

#include <velmora/velmora.h>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <TestFiles.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace serve_test {

namespace Serve = Corvane::Helx7100::Serve;
namespace Native = Corvane::Helx7100::Native;

constexpr int kPort = 8080;
const std::string kHost = "127.0.0.1:8080";

inline std::string example() { return TestSupport::sourceDir() + "/examples/data/blueprint.json"; }
inline std::string exampleText() { return TestSupport::readFile(example()); }

/// What `velmora blueprint` writes.
inline std::string defaultDocument() {
    nlohmann::ordered_json document;
    to_json(document, Native::Helx7100Blueprint());
    return document.dump(4);
}

inline Serve::ApiSettings settings(int port = kPort) {
    Serve::ApiSettings settings;
    settings.listening = {"127.0.0.1", port};
    settings.openingDocument = defaultDocument();
    return settings;
}

/// A request as the page sends it: its own Host and, for a POST, JSON.
inline Serve::HttpRequest request(const std::string& method, const std::string& path, const std::string& body = "",
                                  std::multimap<std::string, std::string> query = {}) {
    Serve::HttpRequest request{method, path, std::move(query), {{"Host", kHost}}, body};
    if (method == "POST") request.headers.push_back({"Content-Type", "application/json"});
    return request;
}

inline nlohmann::json jsonOf(const Serve::HttpAnswer& answer) { return nlohmann::json::parse(answer.body()); }

/// An HttpServer on a free loopback port, answering on a thread of its own while it lives.
class RunningServer {
public:
    RunningServer() : server_("127.0.0.1", 0, settings()), thread_([this] { server_.run(); }) {}
    ~RunningServer() {
        server_.stop();
        thread_.join();
    }
    RunningServer(const RunningServer&) = delete;
    RunningServer& operator=(const RunningServer&) = delete;

    int port() const { return server_.port(); }
    std::string host() const { return "127.0.0.1:" + std::to_string(port()); }
    /// A client of the server that says where it goes as the page does.
    std::unique_ptr<httplib::Client> client() const {
        auto client = std::make_unique<httplib::Client>("127.0.0.1", port());
        client->set_read_timeout(120, 0);
        return client;
    }

private:
    Serve::HttpServer server_;
    std::thread thread_;
};

/// Whether the text holds one whole answer: its headers and as many bytes as Content-Length says.
inline bool wholeAnswer(const std::string& text) {
    const std::size_t end = text.find("\r\n\r\n");
    if (end == std::string::npos) return false;
    const std::size_t length = text.find("Content-Length: ");
    if (length == std::string::npos || length > end) return true;
    return text.size() >= end + 4 + std::stoul(text.substr(length + 16, 20));
}

/// One connection to the loopback port, written and read a piece at a time.
class Connection {
public:
    explicit Connection(int port) : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }
    ~Connection() { ::close(socket_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void send(const std::string& bytes) const {
        EXPECT_EQ(::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }
    /// What comes back until one whole answer has come (or, with headersOnly, its headers) or the
    /// server closes.
    std::string answer(bool headersOnly = false, std::string text = "") const {
        std::vector<char> buffer(1 << 16);
        const auto done = [&] { return headersOnly ? text.find("\r\n\r\n") != std::string::npos : wholeAnswer(text); };
        for (ssize_t got; !done() && (got = ::recv(socket_, buffer.data(), buffer.size(), 0)) > 0;)
            text.append(buffer.data(), static_cast<std::size_t>(got));
        return text;
    }

private:
    int socket_;
};

/// Sends the bytes as they are to the loopback port, and what comes back until one whole answer
/// has come or the server closes.
inline std::string rawExchange(int port, const std::string& bytes) {
    const Connection connection(port);
    connection.send(bytes);
    return connection.answer();
}

}  // namespace serve_test
