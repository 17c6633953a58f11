// What the subcommands share: the blueprint they read, the development and its outputs.
#pragma once

#include <velmora/velmora.h>

#include "Failure.h"
#include "OutputSet.h"

#include <iosfwd>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Corvane::Helx7100::Cli {

namespace Native = Corvane::Helx7100::Native;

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
