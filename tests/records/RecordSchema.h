// The profile records as the tests expect them: every record's keys in order, with their kinds.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace records_test {

enum class Kind { U8, U16, U32, I16, I32, Bool, Code, Record };

struct Member {
    std::string key;
    Kind kind;
    std::size_t count;   // 0 for a single value, else the fixed array length
    std::string record;  // the nested record type of a Record member
};

// The members of a record type, by type name (for example "cvn_helx7100_NcoDpConfig").
const std::vector<Member>& membersOf(const std::string& recordType);

// A JSON object of the record with every key and a distinct in-range value in every field;
// the counter advances for each value.
nlohmann::ordered_json fingerprintJson(const std::string& recordType, uint64_t& counter);

// The root record filled from fingerprintJson.
nlohmann::ordered_json rootFingerprintJson();

}  // namespace records_test
