// A stream settings document from outside; what reads without error must write back the same.
#include <quillet/StreamSettings.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using Corvane::Quillet::Helx7100Settings;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Helx7100Settings settings;
    try {
        settings.from_json(nlohmann::json::parse(data, data + size));
    } catch (const nlohmann::json::exception&) {
        return 0;
    }
    nlohmann::json written;
    settings.to_json(written);
    Helx7100Settings again;
    again.from_json(written);
    nlohmann::json rewritten;
    again.to_json(rewritten);
    if (rewritten != written || again.tokenReplace()->dict() != settings.tokenReplace()->dict()) std::abort();
    return 0;
}
