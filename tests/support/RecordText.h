// Test helper: a profile record's document form, so that equal texts mean equal records.
#pragma once

#include <velmora/ProfileJson.h>

#include <string>

namespace TestSupport {

template <class Record>
std::string recordText(const Record& record) {
    nlohmann::ordered_json json;
    to_json(json, record);
    return json.dump();
}

}  // namespace TestSupport
