#include "BlueprintReading.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numeric>

#include "BlueprintSchema.h"

namespace Corvane::Helx7100::Cli {

namespace {

// Ordered, so that the faults come in the document's order.
using Json = nlohmann::ordered_json;

/// A value as a message shows it: a scalar as written (long ones cut), an object or array by its
/// kind alone, since it may be nested deeper than is worth writing out.
std::string shown(const Json& value) {
    if (value.is_object()) return "{...}";
    if (value.is_array()) return "[...]";
    constexpr std::size_t kLongest = 40;
    std::string text = value.dump();
    if (text.size() > kLongest) text = text.substr(0, kLongest) + "...";
    return text;
}

std::string kindOf(const Json& value) {
    if (value.is_number()) return "the number " + shown(value);
    if (value.is_boolean()) return std::string("the boolean ") + shown(value);
    if (value.is_string()) return "the string " + shown(value);
    return std::string("an ") + (value.is_object() ? "object" : value.is_array() ? "array" : "null");
}

std::size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), 0);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string nearestKey(const std::vector<KeyRule>& rules, const std::string& key) {
    const auto nearest = std::min_element(rules.begin(), rules.end(), [&](const KeyRule& a, const KeyRule& b) {
        return editDistance(key, a.key) < editDistance(key, b.key);
    });
    return nearest->key;
}

std::string codeList(const KeyRule& rule) {
    std::string list;
    for (const NamedCode& named : rule.codes)
        list += (list.empty() ? "" : ", ") + std::to_string(named.code) + " " + named.name;
    return list;
}

/// The number's value; false when it is not a whole number.
bool wholeNumber(const Json& value, long double& number) {
    if (value.is_number_unsigned()) {
        number = static_cast<long double>(value.get<uint64_t>());
        return true;
    }
    if (value.is_number_integer()) {
        number = static_cast<long double>(value.get<int64_t>());
        return true;
    }
    const double real = value.get<double>();
    number = real;
    return std::isfinite(real) && std::floor(real) == real;
}

/// The faults found, in order: the first kFaultsShown of them, then how many more there are.
class FaultList {
public:
    static constexpr std::size_t kFaultsShown = 20;

    void push_back(std::string fault) {
        if (faults_.size() < kFaultsShown) faults_.push_back(std::move(fault));
        ++count_;
    }
    std::vector<std::string> list() const {
        std::vector<std::string> all = faults_;
        if (count_ > faults_.size()) all.push_back("and " + std::to_string(count_ - faults_.size()) + " more");
        return all;
    }

private:
    std::vector<std::string> faults_;
    std::size_t count_ = 0;
};

class Checker {
public:
    explicit Checker(FaultList& found) : faults(found) {}

    FaultList& faults;

    void object(const std::string& pointer, const Json& value, const std::vector<KeyRule>& rules) {
        for (const auto& member : value.items()) {
            const std::string& key = member.key();
            const std::string at = pointer + "/" + key;
            const auto rule = std::find_if(rules.begin(), rules.end(), [&](const KeyRule& r) { return key == r.key; });
            if (rule == rules.end())
                faults.push_back(at + ": no such key; did you mean " + nearestKey(rules, key) + "?");
            else
                this->value(at, member.value(), *rule);
        }
    }

private:
    void value(const std::string& at, const Json& value, const KeyRule& rule) {
        switch (rule.kind) {
            case KeyKind::Boolean:
                if (!value.is_boolean()) faults.push_back(at + ": must be true or false, not " + kindOf(value));
                return;
            case KeyKind::Object:
                if (!value.is_object())
                    faults.push_back(at + ": must be a JSON object, not " + std::string(value.type_name()));
                else
                    object(at, value, *rule.members);
                return;
            case KeyKind::Array:
                if (!value.is_array()) {
                    faults.push_back(at + ": must be an array of " + std::to_string(rule.length) + " numbers, not " +
                                     kindOf(value));
                    return;
                }
                if (value.size() != rule.length) {
                    faults.push_back(at + ": must hold " + std::to_string(rule.length) + " numbers, not " +
                                     std::to_string(value.size()));
                    return;
                }
                for (std::size_t i = 0; i < value.size(); ++i) integer(at + "/" + std::to_string(i), value[i], rule);
                return;
            case KeyKind::Integer:
            case KeyKind::Code: integer(at, value, rule); return;
        }
    }

    void integer(const std::string& at, const Json& value, const KeyRule& rule) {
        if (!value.is_number()) {
            faults.push_back(at + ": must be a number, not " + kindOf(value));
            return;
        }
        long double number = 0;
        if (!wholeNumber(value, number)) {
            faults.push_back(at + ": " + shown(value) + " is not a whole number");
            return;
        }
        const bool closed = rule.kind == KeyKind::Code && rule.closed;
        if (!closed && (number < rule.minimum || number > rule.maximum)) {
            faults.push_back(at + ": " + shown(value) + " is out of range (" + std::to_string(rule.minimum) + " to " +
                             std::to_string(rule.maximum) + ")");
            return;
        }
        const bool named = std::any_of(rule.codes.begin(), rule.codes.end(),
                                       [&](const NamedCode& c) { return static_cast<long double>(c.code) == number; });
        if (closed && !named)
            faults.push_back(at + ": " + shown(value) + " is not one of its codes (" + codeList(rule) + ")");
    }
};

/// Where the parser stands: the open objects and arrays, the keys each object has given, and a
/// key given twice until its second value is read.
class DuplicateWatch {
public:
    /// No blueprint document nests deeper than a channel's arrays, and no object of it holds
    /// more than a channel's keys: the parse stops at a document far past both, which could only
    /// cost time and memory.
    static constexpr std::size_t kDeepest = 8;
    static constexpr std::size_t kWidest = 64;

    /// Thrown by the parse when a value nests deeper than kDeepest or an object holds more than
    /// kWidest keys.
    struct TooLarge {
        std::string fault;
    };

    explicit DuplicateWatch(FaultList& found) : faults(found) {}

    FaultList& faults;
    bool complete = false;  ///< the top value has ended

    bool operator()(int /*depth*/, Json::parse_event_t event, Json& parsed) {
        switch (event) {
            case Json::parse_event_t::object_start:
            case Json::parse_event_t::array_start:
                if (frames_.size() == kDeepest)
                    throw TooLarge{"a value nests deeper than " + std::to_string(kDeepest) +
                                   " levels; a blueprint document nests three"};
                frames_.emplace_back();
                frames_.back().isArray = event == Json::parse_event_t::array_start;
                break;
            case Json::parse_event_t::key: {
                Frame& frame = frames_.back();
                frame.key = parsed.get<std::string>();
                if (frame.values.size() == kWidest)
                    throw TooLarge{pointer() + ": the object holds more than " + std::to_string(kWidest) +
                                   " keys; a blueprint's objects hold at most 25"};
                const auto seen = frame.values.find(frame.key);
                frame.repeated = seen != frame.values.end();
                if (frame.repeated) frame.first = seen->second;
                break;
            }
            case Json::parse_event_t::object_end:
            case Json::parse_event_t::array_end:
                frames_.pop_back();
                ended(parsed);
                break;
            case Json::parse_event_t::value: ended(parsed); break;
        }
        complete = frames_.empty();
        return true;
    }

private:
    struct Frame {
        bool isArray = false;
        std::size_t index = 0;  ///< of the array's element being read
        std::string key;        ///< of the object's member being read
        bool repeated = false;
        std::string first;  ///< the first value of a repeated key
        std::map<std::string, std::string> values;
    };

    /// The JSON pointer of the member or element being read.
    std::string pointer() const {
        std::string at;
        for (const Frame& frame : frames_) at += "/" + (frame.isArray ? std::to_string(frame.index) : frame.key);
        return at;
    }

    /// A value inside the innermost open object or array has ended.
    void ended(const Json& parsed) {
        if (frames_.empty()) return;
        Frame& frame = frames_.back();
        if (frame.isArray) {
            ++frame.index;
            return;
        }
        if (frame.repeated) faults.push_back(pointer() + ": given twice, " + frame.first + " then " + shown(parsed));
        frame.values[frame.key] = shown(parsed);
    }

    std::vector<Frame> frames_;
};

}  // namespace

std::vector<std::string> documentFaults(const std::string& text) {
    if (text.size() > kLargestDocument)
        return {"the document holds " + std::to_string(text.size()) + " bytes; no blueprint document is larger than " +
                std::to_string(kLargestDocument >> 20) + " MiB"};
    if (const std::size_t nul = text.find('\0'); nul != std::string::npos)
        return {"byte " + std::to_string(nul) + ": a NUL byte; a blueprint document is text"};

    FaultList faults;
    DuplicateWatch watch(faults);
    Json document;
    try {
        document = Json::parse(text, std::ref(watch));
    } catch (const Json::parse_error& error) {
        if (watch.complete) return {"byte " + std::to_string(error.byte - 1) + ": text after the end of the document"};
        throw;
    } catch (const DuplicateWatch::TooLarge& large) {
        return {large.fault};
    }
    if (!document.is_object()) return {std::string("the document must be a JSON object, not ") + document.type_name()};
    Checker(faults).object("", document, documentRules());
    return faults.list();
}

}  // namespace Corvane::Helx7100::Cli
