// Status and message conventions of the design engine.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace Corvane::Helx7100::Native {

enum LogLevel : int32_t {
    LogLevel_Info = 0,
    LogLevel_Warning = -1,
    LogLevel_Error = -2,
};

/// The engine's two process-wide report stores. The host reads (and, between
/// requests, clears) them directly; the engine only appends. Appending is safe from
/// several threads at once; a host reads or clears the stores only while no design
/// runs on another thread.
class ErrorHandler {
public:
    ErrorHandler() = delete;

    /// Appends "<LEVEL>: In <where> on line <line>: <text>" to messages_.
    static void Message(LogLevel level, std::string text, std::string where, int32_t line);

    /// Appends "In <where> on line <line>: <text>" to exceptions_ and throws it
    /// as a std::runtime_error.
    [[noreturn]] static void CacheAndThrowError(std::string text, std::string where, int32_t line);

    static std::vector<std::string> messages_;
    static std::vector<std::runtime_error> exceptions_;
};

}  // namespace Corvane::Helx7100::Native
