// The system clock a designed stage table reaches from its channel's sampling rate.
#pragma once

#include <velmora/DataPath.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Corvane::Helx7100::Native {

/// A direct FM/FSK transmitter's fixed rate change to the system clock.
constexpr uint64_t kDirectFmFskFactor = 1920;

// No system clock reaches 2^32 Hz; products at or above it all count as that bound, so a
// product never wraps back into the range of system clocks.
constexpr uint64_t kBeyondClock = uint64_t{std::numeric_limits<uint32_t>::max()} + 1;

inline uint64_t boundedProduct(uint64_t a, uint64_t b) {
    if (a != 0 && b > kBeyondClock / a) return kBeyondClock;
    return std::min(a * b, kBeyondClock);
}

/// Product of the rate-change entries.
template <typename Path>
uint64_t factorProduct(const Path& path) {
    uint64_t product = 1;
    for (std::size_t i = kFirstFactorStage; i <= kLastFactorStage; ++i) {
        product = boundedProduct(product, path.stages[i]);
    }
    return product;
}

inline uint64_t systemClockOf(const RxDataPath<unsigned char>& path, uint32_t samplingRate_Hz) {
    return boundedProduct(factorProduct(path), samplingRate_Hz);
}

inline uint64_t systemClockOf(const TxDataPath<unsigned char>& path, uint32_t samplingRate_Hz) {
    const uint64_t factor = path.stages[TxStage::kDirectFmFsk] != 0
                                ? kDirectFmFskFactor
                                : boundedProduct(factorProduct(path), path.stages[TxStage::kPreprocessorInterpolation]);
    return boundedProduct(factor, samplingRate_Hz);
}

}  // namespace Corvane::Helx7100::Native
