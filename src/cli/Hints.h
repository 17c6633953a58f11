// What would make a failing request design, computed from the request: the "hint: ..." lines
// that follow the engine's messages.
#pragma once

#include <string>
#include <vector>

#include "Common.h"

namespace Corvane::Helx7100::Cli {

/// Hints for a request that failed with these engine messages ("hint: ..." lines), computed.
/// Designs variations of the request on several threads and empties the engine's message stores
/// after: no other design may run in the process meanwhile.
std::vector<std::string> hintsFor(const Native::Helx7100Blueprint& blueprint, const std::vector<std::string>& messages);

}  // namespace Corvane::Helx7100::Cli
