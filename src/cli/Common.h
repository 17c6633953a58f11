// What the subcommands share: their failures, the blueprint they read, the development, the
// outputs they write whole or not at all.
#pragma once

#include <velmora/velmora.h>

#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Corvane::Helx7100::Cli {

namespace Native = Corvane::Helx7100::Native;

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
    } catch (const std::exception& error) {
        throw Failure(fileName(path), error.what());
    }
}

/// Sends std::cout to standard error while it lives: the stream image generator's progress lines
/// are not the command's output.
class StandardOutputToError {
public:
    StandardOutputToError();
    ~StandardOutputToError();
    StandardOutputToError(const StandardOutputToError&) = delete;
    StandardOutputToError& operator=(const StandardOutputToError&) = delete;

private:
    std::streambuf* saved_;
};

/// Empties both of the engine's message stores, so that a file sees only its own messages.
void clearMessageStores();

/// The blueprint document at path ("-": standard input). Its top value and each channel and LO
/// entry present must be JSON objects: the library would read any other value as nothing.
Native::Helx7100Blueprint loadBlueprint(const std::string& path);
/// The blueprint document held in text, read as loadBlueprint reads a file; failures name `file`.
Native::Helx7100Blueprint blueprintFromText(const std::string& file, const std::string& text);

/// A developed profile and the warnings the engine recorded on the way.
struct Development {
    Native::Profile profile;
    std::vector<std::string> warnings;
};

/// Develops the blueprint read from path; a request the engine cannot meet fails with every
/// message it recorded, in order.
Development develop(const std::string& path, const Native::Helx7100Blueprint& blueprint, bool redesign);

/// The three develop outputs, computed in memory.
struct ProfileOutputs {
    std::string profileDocument;
    std::vector<uint8_t> streamImage;
    std::string streamSettings;
};

/// The outputs the library saves would write for the profile.
ProfileOutputs profileOutputs(Native::Profile& profile, const std::string& resources, const std::string& silicon);

/// The stream image generator's default silicon and its built-in texts.
inline constexpr const char* kDefaultSilicon = "c0";
inline constexpr const char* kBuiltInResources = "MEMORY";

/// One file to write and its bytes, given in one piece or in several that follow each other.
struct Output {
    Output(std::string target, std::string_view bytes) : path(std::move(target)), pieces{bytes} {}
    Output(std::string target, std::vector<std::string_view> parts)
        : path(std::move(target)), pieces(std::move(parts)) {}

    std::string path;
    std::vector<std::string_view> pieces;
};

/// Writes every output whole, or none: each goes to a temporary file beside its target, is
/// compared with what was written (its size, then its bytes as the system reads them back), and
/// only when all are in place are they renamed over their targets.
void writeOutputs(const std::vector<Output>& outputs);

/// Has write make the file at a temporary path beside target, checks that it holds something, and
/// renames it over target: for outputs the libraries write themselves.
void writeOutputWith(const std::string& target, const std::function<void(const std::string&)>& write);

/// Makes the folder and its missing parents.
void createFolder(const std::string& folder);

/// Receive slot names Rx1 ... ELB2, then the transmit slots Tx1, Tx2.
extern const char* const kRxSlotNames[Native::Profile::kRxChannelCount];
extern const char* const kTxSlotNames[Native::Profile::kTxChannelCount];

}  // namespace Corvane::Helx7100::Cli
