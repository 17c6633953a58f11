// Any text given to LoadRAW either loads or fails with the JSON library's
// exception, leaving the blueprint as it was.
#include <velmora/BlueprintJson.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using Corvane::Helx7100::Native::Helx7100Blueprint;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Helx7100Blueprint blueprint;
    nlohmann::ordered_json before;
    to_json(before, blueprint);
    try {
        blueprint.LoadRAW(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const nlohmann::json::exception&) {
        nlohmann::ordered_json after;
        to_json(after, blueprint);
        if (after != before) std::abort();
    }
    return 0;
}
