// How the subcommands fail: a command line they cannot run, or work that failed on one file.
#pragma once

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace Corvane::Helx7100::Cli {

/// A command line the command cannot run: exit 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Work that failed on one file: exit 1. The reasons are the lines that say why.
class Failure : public std::runtime_error {
public:
    Failure(std::string file, std::string summary, std::vector<std::string> details = {});

    /// The engine's messages when it recorded some, otherwise the summary alone.
    std::vector<std::string> reasons() const;
    /// The failure as the command prints it: one line, then each detail indented on a line of its own.
    std::string report() const;
    /// The same failure with more lines after its details, such as hints after the engine's messages.
    Failure followedBy(const std::vector<std::string>& lines) const;

private:
    std::string summary_;
    std::vector<std::string> details_;
};

/// The name a file is reported by; "-" is standard input.
std::string fileName(const std::string& path);

/// Runs work on one file, reporting any library exception as a Failure naming the file.
template <typename Work>
auto onFile(const std::string& path, Work work) -> decltype(work()) {
    try {
        return work();
    } catch (const Failure&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw Failure(fileName(path), "out of memory");
    } catch (const std::exception& error) {
        throw Failure(fileName(path), error.what());
    }
}

}  // namespace Corvane::Helx7100::Cli
