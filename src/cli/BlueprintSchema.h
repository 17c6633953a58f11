// The keys of the blueprint document in one table: what each holds, its range and its named
// codes. The published schema, the command's strict reading, the design page's form and `new`
// all read this table.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::Helx7100::Cli {

enum class KeyKind {
    Boolean,
    Integer,  ///< a number in [minimum, maximum]
    Code,     ///< an enumeration code: an int32, named in `codes`
    Array,    ///< exactly `length` integers in [minimum, maximum]
    Object,   ///< the keys of `members`
};

/// One named value of a code.
struct NamedCode {
    int64_t code;
    const char* name;
};

struct KeyRule {
    const char* key;
    KeyKind kind;
    const char* description;
    int64_t minimum = 0;
    int64_t maximum = 0;
    std::vector<NamedCode> codes = {};
    /// Every value of the code is named: any other is refused by the strict reading.
    bool closed = false;
    std::size_t length = 0;
    const std::vector<KeyRule>* members = nullptr;
};

/// The document's top-level keys, in the order the library writes them.
const std::vector<KeyRule>& documentRules();

/// The rule of the key at a JSON pointer ("/rxChannel1/ssiNumLane"), or nullptr.
const KeyRule* ruleAt(const std::string& pointer);

/// The unit a key carries in its name ("Hz", "kHz", "dBm"), or "".
std::string unitOf(const std::string& key);

/// The name of a code at a JSON pointer, or "" when the code has none.
std::string codeName(const std::string& pointer, int64_t code);

/// The JSON Schema (draft 2020-12) of the blueprint document, defaults from a default blueprint.
const nlohmann::ordered_json& blueprintSchema();

}  // namespace Corvane::Helx7100::Cli
