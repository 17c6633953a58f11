// The command's reading of a blueprint document: stricter than the library's readers, which take
// what they can and ignore the rest. A request read as something other than it says designs the
// wrong profile, so every key must be one the document has, given once, with a value its key can
// hold, and the whole text must be the document.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Corvane::Helx7100::Cli {

/// No blueprint document comes near this size (a full one is about 12 KB).
inline constexpr std::size_t kLargestDocument = std::size_t{16} << 20;

/// What keeps the text from reading as a blueprint document, each reason naming the byte or
/// the key (its JSON pointer) and the value; empty when it reads as written.
std::vector<std::string> documentFaults(const std::string& text);

}  // namespace Corvane::Helx7100::Cli
