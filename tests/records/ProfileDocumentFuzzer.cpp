// Any text either fails with the JSON library's exceptions or gives a record whose document
// reads back to itself.
#include <velmora/velmora.h>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Corvane::Helx7100::Native;
    cvn_helx7100_Init init;
    try {
        init = ProfileDocument_Parse(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const nlohmann::json::exception&) {
        return 0;
    }
    const std::string text = ProfileDocument_Print(init);
    if (ProfileDocument_Print(ProfileDocument_Parse(text)) != text) std::abort();
    return 0;
}
