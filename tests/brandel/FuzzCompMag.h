// Magnitude-compensation design over arbitrary record and stage-table bytes: a designed request
// with the input XORed over it (the first byte's low bit drops the stage table).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Requests.h"

namespace brandel_test {

template <typename Config, std::size_t N, typename Design>
void fuzzCompMag(Config config, std::array<uint8_t, N> stages, Design design, const uint8_t* data, std::size_t size) {
    unsigned char fields[sizeof config];
    std::memcpy(fields, &config, sizeof config);
    for (std::size_t i = 0; i < size; ++i) {
        const std::size_t at = i % (sizeof config + stages.size());
        if (at < sizeof config)
            fields[at] ^= data[i];
        else
            stages[at - sizeof config] ^= data[i];
    }
    std::memcpy(&config, fields, sizeof config);
    config.dataPath = size > 0 && (data[0] & 1) ? nullptr : stages.data();
    std::array<int32_t, 21> taps21;
    std::array<int32_t, 13> taps13;
    design(&config, taps21.data(), taps13.data());
}

inline const DesignedPair& fuzzedPair() {
    static const DesignedPair designed = designPair({15360000, 9000000});
    return designed;
}

}  // namespace brandel_test
