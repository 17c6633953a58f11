/*
 * Fills the clock settings record of the device in two phases. The constructor stores what is
 * known up front and gives the remaining fields defaults, and Initialize later sets the PLL, ADC
 * and LO dependent fields once the system clock and LO mapping are known. Initialize reads back
 * the PLL mode stored by the constructor, so that field must not change in between.
 */
#include <velmora/Clocks.h>

#include <velmora/Decode.h>

namespace Corvane::Helx7100::Native {

namespace {

// Stores a plain number in a field whose enum type is deduced, without any range check.
template <typename E>
void setCode(E& field, int32_t code) {
    field = static_cast<E>(code);
}

}  // namespace

// `rfInputs` must point to at least two entries, one per receive channel.
Clocks::Clocks(uint32_t deviceClock_kHz, ClockPllMode clockPllMode, cvn_helx7100_ComponentPowerLevel_e clockPllPower,
               cvn_helx7100_PllCalibration calibration, ProcessorClockDivisor processorClockDivisor,
               const cvn_helx7100_RxRfInputSel* rfInputs)
    : clockSettings{}, pllCalibration(calibration) {
    // Everything Initialize completes starts at zero rather than indeterminate.
    cvn_helx7100_ClockSettings& c = clockSettings;
    c.deviceClock_kHz = deviceClock_kHz;
    setCode(c.clkPllHsDiv, 0);
    setCode(c.clkPllMode, HalfRateVco(clockPllMode) ? 1 : 0);
    setCode(c.clk1105Div, 2);
    setCode(c.armClkDiv, 6);
    c.armPowerSavingClkDiv = static_cast<uint16_t>(processorClockDivisor);
    c.refClockOutEnable = true;
    setCode(c.auxPllPower, 2);
    c.clkPllPower = clockPllPower;
    c.padRefClkDrv = 0;
    c.extLo1OutFreq_kHz = 0;
    c.extLo2OutFreq_kHz = 0;
    setCode(c.ext1LoType, 0);
    setCode(c.ext2LoType, 0);
    c.rx1RfInputSel = rfInputs[0];
    c.rx2RfInputSel = rfInputs[1];
    c.extLo1Divider = 2;
    c.extLo2Divider = 2;
    setCode(c.rfPllPhaseSyncMode, 0);
    for (cvn_helx7100_LoDividerMode* mode : {&c.rx1LoDivMode, &c.rx2LoDivMode, &c.tx1LoDivMode, &c.tx2LoDivMode}) {
        setCode(*mode, 1);
    }
    setCode(c.loGen1Select, 1);
    setCode(c.loGen2Select, 1);
}

// Overwrites the constructor's placeholders for dividers and LO settings, so it can be called
// again with other inputs.
void Clocks::Initialize(uint32_t systemClock_Hz, AdcRate adcRate, const LoExternalBlueprint (&loExternal)[2],
                        const LoMapping& mapping) {
    cvn_helx7100_ClockSettings& c = clockSettings;
    const bool x8 = adcRate == 2;
    setCode(c.clkPllHsDiv, x8 ? 1 : 0);
    setCode(c.clk1105Div, 2);
    setCode(c.armClkDiv, x8 ? 4 : 6);

    // The ADC multiple and the PLL divider cancel: the VCO runs at 48 (mode 0)
    // or 24 times the system clock, in tens of hertz.
    const uint32_t adcClock = systemClock_Hz * (x8 ? 8u : 12u);
    // For 184320000 Hz in mode 0 the factors are 12 * 4 or 8 * 6, both giving 8847360000 Hz,
    // stored as 884736000. The 64-bit divider keeps this product from wrapping at 32 bits.
    const uint64_t divider = HalfRateVco(static_cast<ClockPllMode>(c.clkPllMode)) ? (x8 ? 3u : 2u) : (x8 ? 6u : 4u);
    c.clkPllVcoFreq_daHz = static_cast<uint32_t>(divider * adcClock / 10u);

    c.rx1LoSelect = mapping.rxLo[0];
    c.rx2LoSelect = mapping.rxLo[1];
    c.tx1LoSelect = mapping.txLo[0];
    c.tx2LoSelect = mapping.txLo[1];

    const LoExternalBlueprint& lo1 = loExternal[Decode::LoSelToIndex(CVN_HELX7100_LO_SEL_LO1)];
    // Code 2 marks an external LO; divisor and signalling type are copied in either case.
    setCode(c.rfPll1LoMode, mapping.externalLo[0] ? 2 : 0);
    c.extLo1Divider = lo1.loDivisor;
    c.ext1LoType = lo1.loSignalingType;

    const LoExternalBlueprint& lo2 = loExternal[Decode::LoSelToIndex(CVN_HELX7100_LO_SEL_LO2)];
    setCode(c.rfPll2LoMode, mapping.externalLo[1] ? 2 : 0);
    c.extLo2Divider = lo2.loDivisor;
    c.ext2LoType = lo2.loSignalingType;
}

}  // namespace Corvane::Helx7100::Native
