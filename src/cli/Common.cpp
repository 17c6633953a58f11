/*
 * Turns a path into a developed profile and its output documents. Text read from a file or
 * standard input is checked for faults before the library parses it, and the resulting blueprint
 * is then handed to the design engine. The engine records messages in stores shared by the whole
 * process, so they are emptied before each parse and again once a development has taken its
 * messages. Library exceptions raised while reading, parsing or developing leave here as a Failure
 * that names the file.
 */
#include "Common.h"

#include "BlueprintReading.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

namespace Corvane::Helx7100::Cli {

// The call that installs std::cerr's buffer returns the one it replaces, so a single expression
// both redirects and saves.
StandardOutputToError::StandardOutputToError() : saved_(std::cout.rdbuf(std::cerr.rdbuf())) {}

StandardOutputToError::~StandardOutputToError() { std::cout.rdbuf(saved_); }

void clearMessageStores() {
    Native::ErrorHandler::messages_.clear();
    Native::ErrorHandler::exceptions_.clear();
}

namespace {

std::string systemError(int error) { return std::strerror(error); }

/// The text of the document at path, refused unread when it is larger than any blueprint.
std::string readDocument(const std::string& path) {
    // Built in one place because the limit is tested at three points; the shift turns bytes into
    // MiB, so 4194304 would print as 4.
    const auto tooLarge = [&] {
        return Failure(fileName(path),
                       "is larger than " + std::to_string(kLargestDocument >> 20) + " MiB; no blueprint document is");
    };
    std::string text;
    if (path == "-") {
        std::vector<char> buffer(1 << 16);
        // The last, short block makes read() fail although it delivered bytes, so gcount() keeps
        // it: 70000 bytes arrive as 65536, then 4464, and the next read yields 0 and ends the
        // loop.
        while (std::cin.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || std::cin.gcount() > 0) {
            text.append(buffer.data(), static_cast<std::size_t>(std::cin.gcount()));
            // Testing after each block keeps an endless input from filling memory.
            if (text.size() > kLargestDocument) throw tooLarge();
        }
        return text;
    }
    if (std::filesystem::is_directory(path)) throw Failure(path, "cannot be read: it is a folder");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Failure(path, "cannot be read: " + systemError(errno));
    std::error_code error;
    // When the size can't be determined, file_size returns the largest value and sets error;
    // without the !error test such a file would be refused as too large.
    if (std::filesystem::file_size(path, error) > kLargestDocument && !error) throw tooLarge();
    std::ostringstream contents;
    contents << in.rdbuf();
    if (in.bad()) throw Failure(path, "cannot be read: " + systemError(errno));
    text = contents.str();
    // Catches what the earlier test could not, such as a file whose size was unknown or grew while
    // it was read.
    if (text.size() > kLargestDocument) throw tooLarge();
    return text;
}

}  // namespace

Native::Helx7100Blueprint loadBlueprint(const std::string& path) {
    return onFile(path, [&] { return blueprintFromText(path, readDocument(path)); });
}

Native::Helx7100Blueprint blueprintFromText(const std::string& file, const std::string& text) {
    clearMessageStores();
    return onFile(file, [&] {
        const std::vector<std::string> faults = documentFaults(text);
        // A lone fault serves as the summary itself; several are counted there and listed as
        // details.
        if (faults.size() == 1) throw Failure(fileName(file), faults[0]);
        if (!faults.empty())
            throw Failure(fileName(file), "the document has " + std::to_string(faults.size()) + " faults", faults);
        Native::Helx7100Blueprint blueprint;
        blueprint.LoadRAW(text);
        return blueprint;
    });
}

Development develop(const std::string& path, const Native::Helx7100Blueprint& blueprint, bool redesign) {
    Development development;
    Native::ProfileArchitect architect;
    Native::DesignSummary summary;  // required by the call, left empty
    const int status =
        onFile(path, [&] { return architect.Profile_Develop(development.profile, summary, blueprint, redesign); });
    // Taken before the status is looked at, since the messages become warnings on success and
    // failure details otherwise. A moved-from container has unspecified contents, hence the
    // clearing that follows.
    development.warnings = std::move(Native::ErrorHandler::messages_);
    clearMessageStores();
    if (status != 0)
        throw Failure(fileName(path), "no profile can be designed (status " + std::to_string(status) + ")",
                      std::move(development.warnings));
    return development;
}

ProfileOutputs profileOutputs(Native::Profile& profile, const std::string& resources, const std::string& silicon) {
    ProfileOutputs outputs;
    outputs.profileDocument = profile.Export();
    {
        // The inner block ends the redirection right after the image is generated, also when that
        // throws.
        const StandardOutputToError progress;
        outputs.streamImage = profile.StreamImage_Get(resources, silicon);
    }
    outputs.streamSettings = profile.GenerateHelx7100StreamSettings()->settingsDocument();
    return outputs;
}

std::string siliconRevision(const std::string& name) {
    std::string lower = name;
    // The cast matters because tolower is undefined for negative char values. Only this copy is
    // lowered: "C0" passes the test and is returned as "C0".
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower != "c0" && lower != "b0") throw UsageError("unknown silicon revision '" + name + "' (use c0 or b0)");
    return name;
}

}  // namespace Corvane::Helx7100::Cli
