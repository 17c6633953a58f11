#pragma once
// Data-path design: the stage tables of both channel pairs, from one common
// system clock, through the filter-design library.

#include <array>
#include <cstdint>

#include <brandel/DesignConfig.h>
#include <velmora/Blueprint.h>

namespace Corvane::Helx7100::Native {

/// The clock determination's result for one channel pair.
class ClockSummary {
public:
    RxDataPath<unsigned char> rxDataPath;
    TxDataPath<unsigned char> txDataPath;
    double clockResultA = 0.0;
    double clockResultB = 0.0;
};

using ChannelConfigs = std::array<ChannelConfig, 2>;
using ClockSummaries = std::array<ClockSummary, 2>;

/// Designs the data paths of a blueprint: index 0 of every pair of
/// configurations or summaries is Rx1/Tx1, index 1 is Rx2/Tx2.
class FilterDesigner {
public:
    /// Designs `blueprint` in place. With `checkOnly` it stops after the clock
    /// determination: no clock or interface check, nothing written back.
    int8_t DataPaths_Calculate(Helx7100Blueprint& blueprint, const DesignCriteria& criteria, bool checkOnly);

    /// Describes both pairs for the library; keeps a copy of the blueprint as
    /// it was given and runs the low-rate scan. Always 0.
    int8_t ChannelConfigs_Intialize(ChannelConfigs& configs, Helx7100Blueprint& blueprint);

    /// Has the library determine the stage tables, then applies the fixed
    /// corrections for the rates it does not produce directly.
    int8_t Clocks_Calculate(ClockSummaries& summaries, ChannelConfigs configs, DesignCriteria criteria);

    /// Copies the designed table of every enabled channel into the blueprint. Always 0.
    int8_t DataPaths_Assign(Helx7100Blueprint& blueprint, const ClockSummaries& summaries, uint32_t unused);

    /// The one system clock that every designed table reaches from its channel's rate.
    int8_t SystemClockFrequency_Calculate(const Helx7100Blueprint& blueprint, const ClockSummaries& summaries,
                                          uint32_t& systemClock_Hz);

    /// The clock PLL's VCO frequency; it must be a whole number of tens of hertz.
    int8_t VcoFrequency_Validate(const Helx7100Blueprint& blueprint, uint32_t systemClock_Hz, uint64_t& vco_Hz) const;

    /// The serial data interface clock of every enabled channel.
    int8_t SsiClocks_Validate(const Helx7100Blueprint& blueprint, uint32_t systemClock_Hz, uint64_t vco_Hz) const;

    /// The blueprint of the latest design, as it was before the design changed it.
    Helx7100Blueprint blueprint;
    /// Some enabled channel runs at a low rate that takes the fixed corrections.
    bool lowRateDesign = false;
};

}  // namespace Corvane::Helx7100::Native
