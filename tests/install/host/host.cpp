#include <brandel/brandel.h>
#include <quillet/quillet.h>
#include <velmora/velmora.h>

#include <iostream>
#include <string>

// Writes one record through the installed library's JSON mapping and reads it back, and checks
// that the installed version header is the version the package was found as.
int main() {
    cvn_helx7100_NcoDpConfig nco{};
    nco.freq = -125;
    nco.phase = 65535;
    const nlohmann::ordered_json json = nco;
    const auto readBack = json.get<cvn_helx7100_NcoDpConfig>();
    const bool same = readBack.freq == nco.freq && readBack.phase == nco.phase;
    const std::string version = std::to_string(VELMORA_VERSION_MAJOR) + "." + std::to_string(VELMORA_VERSION_MINOR) +
                                "." + std::to_string(VELMORA_VERSION_PATCH);
    std::cout << "host built against the installed velmora package " << version << ": " << json.dump() << "\n";
    if (version != VELMORA_EXPECTED_VERSION) {
        std::cerr << "velmora/version.h says " << version << ", the package " << VELMORA_EXPECTED_VERSION << "\n";
        return 1;
    }
    return same && json.dump() == R"({"freq":-125,"sampleFreq":0,"phase":65535,"realOut":0})" ? 0 : 1;
}
