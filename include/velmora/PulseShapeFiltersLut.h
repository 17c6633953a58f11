// Receive narrow-band pulse-shaping filters: the record, the built-in tables and their choice.
#pragma once

#include <velmora/ProfileRecords.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Corvane::Helx7100::Native {

/// Index 0 to 4 into the built-in pulse-shaping filters.
enum PulseShapeFilterSelect : int32_t {};

/// No pulse shaping: the same unit impulse as the neutral channel filter.
inline constexpr PulseShapeFilterSelect PulseShapeFilterSelect_UnitImpulse{4};

/// A 128-tap pulse-shaping filter laid out as the driver's pulse-shaping buffer.
class PulseShapeFilter : public cvn_helx7100_PfirPulseBuffer_t {
public:
    static constexpr std::size_t maxCoefficients = 128;

    PulseShapeFilter() = default;
    explicit PulseShapeFilter(const std::vector<int32_t>& values);

    /// Takes up to 128 values into the first taps (later taps keep theirs) and sets the
    /// fixed selects; more values throw and leave the filter as it was.
    void Initialize(const std::vector<int32_t>& coefficients);
};

class PulseShapeFiltersLut {
public:
    /// The built-in filter of the select; selects other than 0 to 4 throw.
    static PulseShapeFilter Lookup(PulseShapeFilterSelect select);
};

/// The built-in pulse-shaping filter for a receive channel's signal setup (an
/// `RxChannelSignalSetup` code), sampling rate and RF bandwidth. Setup 0 and pairs without a
/// table give the unit impulse; setup 3 (P25) and codes outside 0 to 3 throw.
PulseShapeFilterSelect PulseShapeFilterSelect_Choose(int32_t signalSetup, uint32_t samplingRate_Hz,
                                                     uint32_t rfBandwidth_Hz);

}  // namespace Corvane::Helx7100::Native
