// The built-in texts as strings (internal to the library).
#pragma once

#include "quillet/Resources.h"

#include <cstdint>
#include <string>

namespace Corvane::Quillet {

inline std::string builtInText(const unsigned char* data, std::uint32_t length) {
    return std::string(reinterpret_cast<const char*>(data), length);
}

}  // namespace Corvane::Quillet
