#pragma once
// The clock tree and LO settings of a profile.

#include <cstdint>

#include <velmora/Blueprint.h>
#include <velmora/ProfileRecords.h>

namespace Corvane::Helx7100::Native {

class Clocks {
public:
    /// Fixed settings and those taken from the blueprint; the VCO frequency,
    /// the PLL LO modes and the LO selects wait for Initialize.
    Clocks(uint32_t deviceClock_kHz, ClockPllMode clockPllMode, cvn_helx7100_ComponentPowerLevel_e clockPllPower,
           cvn_helx7100_PllCalibration pllCalibration, ProcessorClockDivisor processorClockDivisor,
           const cvn_helx7100_RxRfInputSel* rfInputs);

    /// Completes the settings once the system clock and the LO mapping are known.
    void Initialize(uint32_t systemClock_Hz, AdcRate adcRate, const LoExternalBlueprint (&loExternal)[2],
                    const LoMapping& mapping);

    /// The one reading of the clock PLL mode: any nonzero mode runs the VCO
    /// at 24 times the system clock, 0 at 48 times.
    static bool HalfRateVco(ClockPllMode mode) { return mode != 0; }

    cvn_helx7100_ClockSettings clockSettings;
    cvn_helx7100_PllCalibration pllCalibration;
};

}  // namespace Corvane::Helx7100::Native
