/*
 * Holds the parts of record reading that do not depend on a record's type. Numbers become 64-bit
 * patterns, which the templates in the header then cut to the width of the field, and values of
 * the wrong kind raise the JSON library's own type error. A parsed document is also copied here
 * into the ordered form that those templates read.
 */
#include "RecordMapping.h"

#include <cmath>
#include <string>
#include <vector>

namespace Corvane::Helx7100::Native::RecordMapping {

namespace {

// Truncated toward zero and clamped to the signed 64-bit range, so that any double has a defined
// pattern (NaN gives 0).
uint64_t truncatedBits(double number) {
    // A double holds 2^63 exactly, whereas INT64_MAX would round up to it. Testing against this
    // limit keeps the final cast in range, infinities included; -2.7 becomes -2.
    constexpr double limit = 9223372036854775808.0;  // 2^63
    if (std::isnan(number)) return 0;
    const double truncated = std::trunc(number);
    if (truncated >= limit) return static_cast<uint64_t>(INT64_MAX);
    if (truncated <= -limit) return static_cast<uint64_t>(INT64_MIN);
    return static_cast<uint64_t>(static_cast<int64_t>(truncated));
}

// Uses the library's error type and its number 302, so callers can catch it together with the
// errors that the library raises itself.
[[noreturn]] void throwTypeError(const Json& value, const char* expected) {
    throw Json::type_error::create(302, std::string("type must be ") + expected + ", but is " + value.type_name(),
                                   &value);
}

}  // namespace

uint64_t numberBits(const Json& value, bool acceptBoolean) {
    switch (value.type()) {
        case Json::value_t::number_unsigned: return value.get<Json::number_unsigned_t>();
        // Keeps the two's complement pattern: -1 becomes 64 one bits, which wrapTo turns into 255
        // for an 8-bit unsigned field and back into -1 for an int32_t.
        case Json::value_t::number_integer: return static_cast<uint64_t>(value.get<Json::number_integer_t>());
        case Json::value_t::number_float: return truncatedBits(value.get<Json::number_float_t>());
        case Json::value_t::boolean:
            if (acceptBoolean) return value.get<bool>() ? 1 : 0;
            break;
        default: break;
    }
    throwTypeError(value, "number");
}

bool booleanValue(const Json& value) {
    if (!value.is_boolean()) throwTypeError(value, "boolean");
    return value.get<bool>();
}

Json toOrdered(const nlohmann::json& document) {
    Json result;
    // Each entry pairs a source value with the slot that receives its copy. The slots are raw
    // pointers into result, so a container must have its final size before pointers to its
    // elements are queued, and must not grow afterwards.
    std::vector<std::pair<const nlohmann::json*, Json*>> pending{{&document, &result}};
    while (!pending.empty()) {
        // Copied out before the pop, since the entry is gone after it and later additions may move
        // the vector's storage.
        const auto [from, to] = pending.back();
        pending.pop_back();
        if (from->is_object()) {
            // Keys come unique from the sorted value, so they are appended without a search.
            *to = Json::object();
            auto& members = membersOf(*to);
            const auto& source = from->get_ref<const nlohmann::json::object_t&>();
            members.reserve(source.size());
            // Null placeholders first give the object all its members; the second loop then queues
            // their addresses, walking source and target in step.
            for (const auto& member : source) members.emplace_back(member.first, nullptr);
            auto target = members.begin();
            for (const auto& member : source) pending.emplace_back(&member.second, &(target++)->second);
        } else if (from->is_array()) {
            *to = Json::array();
            auto& elements = to->get_ref<Json::array_t&>();
            elements.resize(from->size());
            for (std::size_t i = 0; i < elements.size(); ++i) pending.emplace_back(&(*from)[i], &elements[i]);
        } else {
            *to = Json(*from);
        }
    }
    return result;
}

}  // namespace Corvane::Helx7100::Native::RecordMapping
