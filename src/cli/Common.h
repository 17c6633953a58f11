// What the subcommands share: their failures, the blueprint they read, the development, the
// outputs they write whole or not at all.
#pragma once

#include <velmora/velmora.h>

#include "OutputSet.h"

#include <iosfwd>
#include <new>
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

/// The silicon revision named, if the stream image generator knows it (as it reads the name:
/// c0 or b0, in either case); a UsageError otherwise.
std::string siliconRevision(const std::string& name);

}  // namespace Corvane::Helx7100::Cli
