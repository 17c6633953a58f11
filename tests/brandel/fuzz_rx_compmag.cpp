// Rx magnitude-compensation design over arbitrary record and stage-table bytes: a designed
// request with the input XORed over it (the first byte's low bit drops the stage table).
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Requests.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace brandel_test;
    static const DesignedPair designed = designPair({15360000, 9000000});
    rx_mag_comp_filter_config config = designed.rx;
    std::array<uint8_t, 24> stages = designed.clocks.rx[0];
    unsigned char fields[sizeof config];
    std::memcpy(fields, &config, sizeof config);
    for (std::size_t i = 0; i < size; ++i) {
        const std::size_t at = i % (sizeof config + stages.size());
        if (at < sizeof config) fields[at] ^= data[i];
        else stages[at - sizeof config] ^= data[i];
    }
    std::memcpy(&config, fields, sizeof config);
    config.dataPath = size > 0 && (data[0] & 1) ? nullptr : stages.data();
    std::array<int32_t, 21> taps21;
    std::array<int32_t, 13> taps13;
    helx7200_generate_rx_compmag_filter(&config, taps21.data(), taps13.data());
    return 0;
}
