// Test helper: the message of the exception that a call raises.
#pragma once

#include <exception>
#include <string>

namespace TestSupport {

// The exception's text, or "no error".
template <class Call>
std::string errorText(Call call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace TestSupport
