/*
 * Formats engine messages as "In <where> on line <n>: <text>" and keeps them in two process-wide
 * stores behind one mutex. Message adds a level prefix and returns to its caller, while
 * CacheAndThrowError stores a runtime_error without a prefix and then throws that same error.
 */
#include <velmora/ErrorHandler.h>

#include <mutex>

namespace Corvane::Helx7100::Native {

std::vector<std::string> ErrorHandler::messages_;
std::vector<std::runtime_error> ErrorHandler::exceptions_;

namespace {

// Designs on separate objects may run on several threads; they share the two stores.
std::mutex storesMutex;

const char* levelPrefix(LogLevel level) {
    switch (level) {
        case LogLevel_Info: return "INFO: ";
        case LogLevel_Warning: return "WARNING: ";
        // A level other than info or warning is labelled as an error.
        default: return "ERROR: ";
    }
}

std::string body(const std::string& text, const std::string& where, int32_t line) {
    return "In " + where + " on line " + std::to_string(line) + ": " + text;
}

}  // namespace

void ErrorHandler::Message(LogLevel level, std::string text, std::string where, int32_t line) {
    // Built before the lock is taken, so formatting does not hold up other threads.
    std::string entry = levelPrefix(level) + body(text, where, line);
    const std::lock_guard<std::mutex> lock(storesMutex);
    messages_.push_back(std::move(entry));
}

void ErrorHandler::CacheAndThrowError(std::string text, std::string where, int32_t line) {
    const std::runtime_error error(body(text, where, line));
    {
        const std::lock_guard<std::mutex> lock(storesMutex);
        exceptions_.push_back(error);
    }
    throw error;
}

}  // namespace Corvane::Helx7100::Native
