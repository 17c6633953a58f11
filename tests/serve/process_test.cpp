// `velmora serve` as a process: where it says it listens, a port in use, the warning for an
// address off the loopback, and SIGTERM.
#include "ServeTesting.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <regex>

// POSIX leaves this declaration to the program. It is passed to posix_spawn so that the child gets
// the test's own environment.
extern char** environ;

namespace serve_test {
namespace {

/// velmora serve with the words, standard output read through a pipe, standard error into a file.
class ServeProcess {
public:
    // Starts the child at once and returns without waiting for it to be ready; firstLine() is what
    // waits. The words are taken by value because the command and "serve" are put in front of
    // them.
    ServeProcess(const TestSupport::TempFolder& folder, const std::string& name, std::vector<std::string> words)
        : errors_(folder.file(name + "-err")) {
        int out[2];
        EXPECT_EQ(::pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The actions run in the child in the order they are added, before the command starts.
        // Here the pipe's write end becomes standard output, and the child drops the read end it
        // has no use for.
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        // A file takes any amount of output, whereas an unread pipe could fill up and block the
        // child.
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        words.insert(words.begin(), {VELMORA_COMMAND, "serve"});
        std::vector<char*> argv;
        // argv points into the strings of words, so words must not change between here and the
        // spawn. The closing null pointer marks the end of the list.
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        // With the parent's write end closed, the child holds the remaining one, so a read here
        // reports end of file once the child exits instead of waiting on.
        out_ = out[0];
    }
    // Ends a child that a failed assertion left running. A child already reaped is skipped, since
    // its pid may by then belong to another process. SIGKILL can't be caught, so the wait that
    // follows doesn't depend on the server's own shutdown.
    ~ServeProcess() {
        if (pid_ > 0 && status_ < 0) {
            ::kill(pid_, SIGKILL);
            exitStatus();
        }
        ::close(out_);
    }
    // A copy would kill and reap the same child and close the same descriptor a second time.
    ServeProcess(const ServeProcess&) = delete;
    ServeProcess& operator=(const ServeProcess&) = delete;

    /// The first line on standard output, or "" when none comes within a minute.
    std::string firstLine() {
        std::string line;
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
            pollfd ready{out_, POLLIN, 0};
            // Waits at most a second per turn, so the deadline is looked at again even when the
            // child stays silent. A timeout and an interrupted poll both just go round again.
            if (::poll(&ready, 1, 1000) <= 0) continue;
            char c;
            // Reading one byte at a time takes nothing beyond the newline. At end of file read()
            // returns 0 and the loop ends; text cut off before its newline is returned as it is,
            // and portIn() then rejects it.
            if (::read(out_, &c, 1) != 1) break;
            line += c;
        }
        return line;
    }
    // Blocks until the child ends, then keeps the result, because a child can be waited for only
    // once and the destructor asks again. Death by a signal gives 128 plus its number, as in a
    // shell: SIGKILL, 9, gives 137, so it can't be taken for a clean 0.
    int exitStatus() {
        if (status_ >= 0) return status_;
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
        return status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // Call it before exitStatus(): once the child is reaped, its pid is free for reuse.
    void signal(int number) const { ::kill(pid_, number); }
    // The text is complete only after exitStatus() has returned; until then the child may still be
    // writing.
    std::string errors() const { return TestSupport::readFile(errors_); }

private:
    std::string errors_;
    pid_t pid_ = -1;
    int out_ = -1;
    // Negative until the child is reaped. Exit results are 0 or more, so the sign tells the two
    // states apart.
    int status_ = -1;
};

int portIn(const std::string& line) {
    std::smatch match;
    return std::regex_match(line, match, std::regex("velmora serve: http://127\\.0\\.0\\.[0-9]+:([0-9]+)/\n"))
               ? std::stoi(match[1])
               : -1;
}

TEST(ServeProcess, SaysWhereItListensAndEndsAtSigterm) {
    const TestSupport::TempFolder folder;
    // Port 0 lets the system choose a free port, so tests running side by side don't collide. The
    // printed line is then the only way to learn it.
    ServeProcess serve(folder, "serve", {"--port", "0", "--blueprint", example()});
    const std::string line = serve.firstLine();
    const int port = portIn(line);
    ASSERT_GT(port, 0) << line;
    httplib::Client client("127.0.0.1", port);
    const auto blueprint = client.Get("/api/blueprint", {{"Host", "127.0.0.1:" + std::to_string(port)}});
    ASSERT_TRUE(blueprint);
    EXPECT_EQ(blueprint->status, 200);
    // The opening request as the library writes it.
    nlohmann::ordered_json document;
    Native::Helx7100Blueprint loaded;
    loaded.Load(example());
    to_json(document, loaded);
    // Compared byte for byte, so key order and the indent of 4 count as well; ordered_json keeps
    // the keys in the order to_json writes them.
    EXPECT_EQ(blueprint->body, document.dump(4));

    serve.signal(SIGTERM);
    EXPECT_EQ(serve.exitStatus(), 0) << serve.errors();
    // On the default address nothing may be written to standard error, not even a warning.
    EXPECT_EQ(serve.errors(), "");
}

/// The head of a POST of the document to the target, closing the connection after its answer.
std::string postHead(int port, const std::string& target, const std::string& document) {
    return "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(document.size()) +
           "\r\nConnection: close\r\n\r\n";
}

/// A server on a free port with one connection open to it, and the example to send.
class ServeInFlight : public ::testing::Test {
protected:
    ServeInFlight()
        : serve_(folder_, "serve", {"--port", "0"}), port_(portIn(serve_.firstLine())), connection_(port_) {}

    // Members are built in this order, and each needs the one before: the server writes into the
    // folder, the port comes from the server's first line, and the connection needs the port.
    // Destruction runs backwards, so the folder goes only after the server has ended.
    const TestSupport::TempFolder folder_;
    ServeProcess serve_;
    const int port_;
    const Connection connection_;
    const std::string document_ = exampleText();
};

/// A request the server is reading when SIGTERM comes is still answered, and then the server ends.
TEST_F(ServeInFlight, FinishesARequestInFlightAtSigterm) {
    // The server says "100 Continue" once a worker has read the head: the request is in flight.
    std::string head = postHead(port_, "/api/check", document_);
    // The head ends in "\r\n\r\n". Inserting two characters before its end puts the new header
    // after the last one and leaves the blank line closing the head.
    head.insert(head.size() - 2, "Expect: 100-continue\r\n");
    connection_.send(head);
    ASSERT_EQ(connection_.answer(true).rfind("HTTP/1.1 100", 0), 0u);
    serve_.signal(SIGTERM);
    // Gives the server time to act on the signal while the body is still outstanding. Sent at
    // once, the body could be read before the shutdown had begun, and the test would prove
    // nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    connection_.send(document_);
    const std::string answer = connection_.answer();
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer.substr(0, 200);
    const std::size_t body = answer.find("\r\n\r\n");
    ASSERT_NE(body, std::string::npos);
    EXPECT_EQ(nlohmann::json::parse(answer.substr(body + 4)).at("ok"), true) << answer;
    EXPECT_EQ(serve_.exitStatus(), 0) << serve_.errors();
}

/// A large answer being sent when SIGTERM comes arrives whole.
TEST_F(ServeInFlight, SendsALargeAnswerInFlightWhole) {
    connection_.send(postHead(port_, "/api/response.csv?channel=Rx1&points=all", document_) + document_);
    const std::string headers = connection_.answer(true);
    ASSERT_EQ(headers.rfind("HTTP/1.1 200", 0), 0u) << headers.substr(0, 200);
    // Only the headers have been read here, and the answer is checked below to exceed 50 MiB, so
    // the server is still busy sending when the signal arrives.
    serve_.signal(SIGTERM);
    const std::string answer = connection_.answer(false, headers);
    EXPECT_TRUE(wholeAnswer(answer)) << answer.size();
    EXPECT_GT(answer.size(), std::size_t{50} << 20);
    EXPECT_EQ(serve_.exitStatus(), 0) << serve_.errors();
}

TEST(ServeProcess, EndsAtSigintToo) {
    const TestSupport::TempFolder folder;
    ServeProcess serve(folder, "serve", {"--port", "0"});
    ASSERT_GT(portIn(serve.firstLine()), 0);
    serve.signal(SIGINT);
    EXPECT_EQ(serve.exitStatus(), 0) << serve.errors();
}

TEST(ServeProcess, FailsOnAPortInUse) {
    const TestSupport::TempFolder folder;
    ServeProcess first(folder, "first", {"--port", "0"});
    const int port = portIn(first.firstLine());
    ASSERT_GT(port, 0);
    ServeProcess second(folder, "second", {"--port", std::to_string(port)});
    // No signal is sent: the second server has to end by itself. Status 1 marks a failure to
    // listen, while bad arguments give 2, as in RefusesABadPort.
    EXPECT_EQ(second.exitStatus(), 1);
    EXPECT_EQ(second.errors(),
              "velmora serve: cannot listen on 127.0.0.1:" + std::to_string(port) + ": Address already in use\n");
    first.signal(SIGTERM);
    EXPECT_EQ(first.exitStatus(), 0);
}

TEST(ServeProcess, WarnsOffTheLoopbackNamesAndTakesOnlyItsAddress) {
    const TestSupport::TempFolder folder;
    ServeProcess serve(folder, "serve", {"--host", "127.0.0.2", "--port", "0"});
    const std::string line = serve.firstLine();
    const int port = portIn(line);
    ASSERT_GT(port, 0) << line;
    const std::string host = "127.0.0.2:" + std::to_string(port);
    httplib::Client client("127.0.0.2", port);
    const auto own = client.Get("/api/schema", {{"Host", host}});
    ASSERT_TRUE(own);
    EXPECT_EQ(own->status, 200);
    // Sent to the same address as before with only the Host header changed, so the 403 comes from
    // the name and not from the connection.
    const auto other = client.Get("/api/schema", {{"Host", "127.0.0.1:" + std::to_string(port)}});
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 403);
    serve.signal(SIGTERM);
    EXPECT_EQ(serve.exitStatus(), 0);
    EXPECT_EQ(serve.errors(),
              "velmora serve: warning: listening on 127.0.0.2, not on 127.0.0.1, localhost or ::1: "
              "the page has no sign-in, so anyone who can reach " +
                  host + " can use it\n");
}

TEST(ServeProcess, RefusesABadPort) {
    const TestSupport::TempFolder folder;
    ServeProcess serve(folder, "serve", {"--port", "70000"});
    EXPECT_EQ(serve.exitStatus(), 2);
    EXPECT_NE(serve.errors().find("--port must be a number from 0 to 65535"), std::string::npos) << serve.errors();
}

}  // namespace
}  // namespace serve_test
