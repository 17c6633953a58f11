// Channel filters of the programmable FIR set: the record, the built-in tables and their choice.
#pragma once

#include <velmora/ProfileRecords.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Corvane::Helx7100::Native {

/// Index 0 to 23 into the built-in channel filters.
enum ChannelFilterSelect : int32_t {};

/// The neutral filter: 8388608 (1.0) at tap 63, zero elsewhere.
inline constexpr ChannelFilterSelect ChannelFilterSelect_UnitImpulse{23};

/// A 128-tap channel filter laid out as the driver's wide/narrow-band buffer, so that it is
/// assigned to such a buffer whole. Coefficients are fixed point with 8388608 standing for 1.0.
class ChannelFilter : public cvn_helx7100_PfirWbNbBuffer {
public:
    static constexpr std::size_t maxCoefficients = 128;

    ChannelFilter() = default;
    explicit ChannelFilter(const std::vector<int32_t>& values);

    /// Takes up to 128 values into the first taps (later taps keep theirs) and sets the
    /// fixed selects; more values throw and leave the filter as it was.
    void Initialize(const std::vector<int32_t>& coefficients);
};

class ChannelFiltersLut {
public:
    /// The built-in filter of the select; selects above 23 throw.
    static ChannelFilter Lookup(ChannelFilterSelect select);
};

/// The built-in channel filter for a receive channel's sampling rate and RF bandwidth (both
/// compared exactly); the unit impulse when no table is made for the pair.
ChannelFilterSelect ChannelFilterSelect_Choose(uint32_t samplingRate_Hz, uint32_t rfBandwidth_Hz);

}  // namespace Corvane::Helx7100::Native
