// Whether a request can be designed, and why not: what `check` reports for each file.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "Common.h"

namespace Corvane::Helx7100::Cli {

struct Verdict {
    std::string file;
    bool ok = false;
    /// The engine's messages (its warnings when ok), or the reason the file could not be read.
    std::vector<std::string> messages;
    /// What would make a request design that the engine cannot meet ("hint: ..."); none otherwise.
    std::vector<std::string> hints = {};
};

/// What develop would make of the blueprint read from the file named `file`, without writing anything.
Verdict verdictOf(const std::string& file, const Native::Helx7100Blueprint& blueprint);
/// The same for the file at path, read as the command reads a blueprint; a document that cannot be
/// read is a verdict too.
Verdict verdictOf(const std::string& path);
/// The same for a document held in text, reported as the file named `file`.
Verdict verdictOfText(const std::string& file, const std::string& text);

/// One entry of `check --json`: "file", "ok", "messages", "hints".
nlohmann::ordered_json verdictJson(const Verdict& verdict);

}  // namespace Corvane::Helx7100::Cli
