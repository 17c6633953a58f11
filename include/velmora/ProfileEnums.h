// Enumerations of the driver's profile records.
//
// Every enumeration holds a 32-bit signed code. Fields carry codes that are not listed too
// (a host may set them, a document may hold them); the named enumerators are only the codes
// whose meaning the profile generator relies on.
#pragma once

#include <cstdint>

// Clock and device enumerations.

/// Clock PLL high-speed divider: 1 when the ADC clock is 8 times the system clock.
enum cvn_helx7100_HsDiv : int32_t {
    CVN_HELX7100_HSDIV_DEFAULT = 0,
    CVN_HELX7100_HSDIV_ADC_CLOCK_8X = 1,  // the ADC clock is 8 times the system clock
};

/// Clock PLL mode: the VCO runs at 48 (code 0) or 24 (code 1) times the system clock.
enum cvn_helx7100_ClkPllMode : int32_t {
    CVN_HELX7100_CLK_PLL_MODE_VCO_48X = 0,
    CVN_HELX7100_CLK_PLL_MODE_VCO_24X = 1,
};

/// Divider of an internal clock; the code is the divisor.
enum cvn_helx7100_InternalClock_Divisor : int32_t {
    CVN_HELX7100_INTERNAL_CLOCK_DIV_2 = 2,
    CVN_HELX7100_INTERNAL_CLOCK_DIV_4 = 4,
    CVN_HELX7100_INTERNAL_CLOCK_DIV_6 = 6,
};

/// Power level of a PLL, filter or amplifier; 2 is what the engine writes on its own.
enum cvn_helx7100_ComponentPowerLevel_e : int32_t {
    CVN_HELX7100_COMPONENT_POWER_LEVEL_DEFAULT = 2,
};

/// LO mode of an RF PLL: internal, or fed from an external LO.
enum cvn_helx7100_PllLoMode : int32_t {
    CVN_HELX7100_PLL_LO_MODE_INTERNAL = 0,
    CVN_HELX7100_PLL_LO_MODE_EXTERNAL = 2,
};

/// Signalling type of an external LO input.
enum cvn_helx7100_ExtLoType : int32_t {
    CVN_HELX7100_EXT_LO_TYPE_DEFAULT = 0,
};

/// RF input of a receiver.
enum cvn_helx7100_RxRfInputSel : int32_t {
    CVN_HELX7100_RX_RF_INPUT_A = 0,
};

/// RF PLL phase synchronisation mode.
enum cvn_helx7100_RfPllMcs : int32_t {
    CVN_HELX7100_RF_PLL_MCS_DEFAULT = 0,
};

/// The LO that drives a channel; the engine refuses codes other than 1 and 2.
enum cvn_helx7100_LoSel : int32_t {
    CVN_HELX7100_LO_SEL_LO1 = 1,
    CVN_HELX7100_LO_SEL_LO2 = 2,
};

/// LO divider mode of a channel.
enum cvn_helx7100_LoDividerMode : int32_t {
    CVN_HELX7100_LO_DIVIDER_MODE_DEFAULT = 1,
};

/// Power selection of an LO generator.
enum cvn_helx7100_LoGenPower : int32_t {
    CVN_HELX7100_LO_GEN_POWER_DEFAULT = 1,
};

/// Duplex mode of the device; the blueprint's TDM_FDD gives TDD here.
enum cvn_helx7100_DuplexMode : int32_t {
    CVN_HELX7100_DUPLEX_MODE_TDD = 0,
    CVN_HELX7100_DUPLEX_MODE_FDD = 1,
};

/// Number of dynamic profiles.
enum cvn_helx7100_NumDynamicProfiles : int32_t {
    CVN_HELX7100_NUM_DYNAMIC_PROFILES_1 = 1,  // the dynamic profile feature is off
};

/// Multi-chip synchronisation mode.
enum cvn_helx7100_McsMode : int32_t {
    CVN_HELX7100_MCS_MODE_DEFAULT = 0,
    CVN_HELX7100_MCS_MODE_PLL_PHASE_SYNC = 2,  // the PLL phase-synchronisation wait applies
};

/// ADC of a receive path (and of monitor mode).
enum cvn_helx7100_AdcType : int32_t {
    CVN_HELX7100_ADC_TYPE_LOW_POWER = 0,
    CVN_HELX7100_ADC_TYPE_HIGH_PERFORMANCE = 1,
};

/// Not held by any profile record: the blueprint's PLL calibration mode.
enum cvn_helx7100_PllCalibration : int32_t {
    CVN_HELX7100_PLL_CALIBRATION_FIXED_LOCK_TIME = 0,
};

// Receive enumerations.

/// What a receiver outputs; the engine refuses FM symbols.
enum cvn_helx7100_RxSignalType : int32_t {
    CVN_HELX7100_RX_SIGNAL_TYPE_IQ = 0,
    CVN_HELX7100_RX_SIGNAL_TYPE_FREQ_DEV = 1,
    CVN_HELX7100_RX_SIGNAL_TYPE_FM_SYMBOLS = 2,
};

/// Calibration mode of the low-power ADC.
enum cvn_helx7100_Adc_LowPower_CalMode : int32_t {
    CVN_HELX7100_ADC_LOW_POWER_CAL_MODE_DEFAULT = 0,
};

/// Gain table of a receiver, taken from the blueprint as it is.
enum cvn_helx7100_RxGainTableType : int32_t {};

/// Output of the receive sinc gain multiplexer.
enum cvn_helx7100_RxSincGainMuxOutput : int32_t {
    CVN_HELX7100_RX_SINC_GAIN_MUX_DEFAULT = 1,
};

/// Output of the receive sinc multiplexer: codes 0, 1, 2 and 4 stand for a sinc stage factor of 1,
/// 3, 4 and 6.
enum cvn_helx7100_RxSincMux5Output : int32_t {
    CVN_HELX7100_RX_SINC_MUX_FACTOR_1 = 0,
    CVN_HELX7100_RX_SINC_MUX_FACTOR_3 = 1,
    CVN_HELX7100_RX_SINC_MUX_FACTOR_4 = 2,
    CVN_HELX7100_RX_SINC_MUX_FACTOR_6 = 4,
};

/// Output of the first receive half-band multiplexer (off, or the half-band variant).
enum cvn_helx7100_RxHBMuxOutput : int32_t {
    CVN_HELX7100_RX_HB_MUX_OFF = 0,
    CVN_HELX7100_RX_HB_MUX_HB0 = 1,
    CVN_HELX7100_RX_HB_MUX_HB2 = 2,
    CVN_HELX7100_RX_HB_MUX_HB1 = 4,
};

/// Output of the receive gain-stage multiplexer.
enum cvn_helx7100_RxGsOutMuxSel : int32_t {
    CVN_HELX7100_RX_GS_OUT_MUX_DEFAULT = 1,
};

/// Receive output selection: IQ or frequency deviation.
enum cvn_helx7100_RxOutSel : int32_t {
    CVN_HELX7100_RX_OUT_SEL_IQ = 0,
    CVN_HELX7100_RX_OUT_SEL_FREQ_DEV = 2,
};

/// Receive rounding mode: IQ or frequency deviation.
enum cvn_helx7100_RxRoundMode : int32_t {
    CVN_HELX7100_RX_ROUND_MODE_IQ = 0,
    CVN_HELX7100_RX_ROUND_MODE_FREQ_DEV = 1,
};

/// The processor that serves a receive data path.
enum cvn_helx7100_RxDpArmSel : int32_t {
    CVN_HELX7100_RX_DP_ARM_SEL_DEFAULT = 0,
};

/// Mode of the receive data path's input FIFO.
enum cvn_helx7100_RxDpInFifoMode : int32_t {
    CVN_HELX7100_RX_DP_IN_FIFO_MODE_DEFAULT = 0,
};

/// Input (test data) selection of the receive data path's input FIFO.
enum cvn_helx7100_RxDpInFifoInputSel : int32_t {
    CVN_HELX7100_RX_DP_IN_FIFO_INPUT_DEFAULT = 0,
};

/// Programmable FIR coefficient bank, A to D of cvn_helx7100_PfirBuffer.
enum cvn_helx7100_PfirBank : int32_t {
    CVN_HELX7100_PFIR_BANK_A = 0,
    CVN_HELX7100_PFIR_BANK_B = 1,
    CVN_HELX7100_PFIR_BANK_C = 2,
    CVN_HELX7100_PFIR_BANK_D = 3,
};

/// Input of the receive compensation FIR.
enum cvn_helx7100_RxPfirInMuxSel : int32_t {
    CVN_HELX7100_RX_PFIR_IN_MUX_DEFAULT = 0,
};

/// Analog GPIO nibble that controls an external LNA.
enum cvn_helx7100_GpioAnalogPinNibbleSel : int32_t {
    CVN_HELX7100_GPIO_ANALOG_PIN_NIBBLE_DEFAULT = 0,
};

/// Control pin of an external LNA.
enum cvn_helx7100_ExternalLnaPinSel : int32_t {
    CVN_HELX7100_EXTERNAL_LNA_PIN_DEFAULT = 0,
};

/// Kind of external LNA.
enum cvn_helx7100_ExternalLnaType : int32_t {
    CVN_HELX7100_EXTERNAL_LNA_TYPE_DEFAULT = 0,
};

// Serial data interface enumerations.

/// Serial data interface type.
enum cvn_helx7100_SsiType : int32_t {
    CVN_HELX7100_SSI_TYPE_DISABLED = 0,  // interface not configured
    CVN_HELX7100_SSI_TYPE_CMOS = 1,
    CVN_HELX7100_SSI_TYPE_LVDS = 2,
};

/// Data format of an interface: codes 0 to 6 carry 2, 8, 16, 24, 32, 32 and 64 bits per sample;
/// LVDS takes only the I/Q formats 3 to 6.
enum cvn_helx7100_SsiDataFormat : int32_t {
    CVN_HELX7100_SSI_FORMAT_16_BIT_I_ONLY = 2,
    CVN_HELX7100_SSI_FORMAT_12_BIT_IQ = 3,
    // 16-bit I/Q: every channel blueprint's default, and always the format of the loop-back receivers.
    CVN_HELX7100_SSI_FORMAT_16_BIT_IQ = 4,
    // The earlier name of format 4, kept for hosts that use it.
    CVN_HELX7100_SSI_FORMAT_LOOPBACK_RX = CVN_HELX7100_SSI_FORMAT_16_BIT_IQ,
    // Receive-only formats, by bits per sample.
    CVN_HELX7100_SSI_FORMAT_RX_ONLY_32_BIT = 5,
    CVN_HELX7100_SSI_FORMAT_RX_ONLY_64_BIT = 6,
};

/// Interface lanes: 2 to the power of the code (2 is four lanes); LVDS needs two, CMOS refuses two.
enum cvn_helx7100_SsiNumLane : int32_t {
    CVN_HELX7100_SSI_ONE_LANE = 0,
    CVN_HELX7100_SSI_TWO_LANES = 1,
    CVN_HELX7100_SSI_FOUR_LANES = 2,
};

/// Interface strobe type, taken from the blueprint as it is.
enum cvn_helx7100_SsiStrobeType : int32_t {};

/// Reference clock pin of a transmit interface.
enum cvn_helx7100_SsiTxRefClockPin : int32_t {
    CVN_HELX7100_SSI_TX_REF_CLOCK_PIN_DEFAULT = 0,
};

// Transmit enumerations.

/// What a transmitter sends; direct FM/FSK runs the system clock at 1920 times its rate.
enum cvn_helx7100_TxSignalType : int32_t {
    CVN_HELX7100_TX_SIGNAL_TYPE_IQ = 0,
    CVN_HELX7100_TX_SIGNAL_TYPE_IQ_FM_FSK = 1,
    CVN_HELX7100_TX_SIGNAL_TYPE_DIRECT_FM_FSK = 2,
};

/// Transmit pre-processor mode.
enum cvn_helx7100_TxDpPreProcMode : int32_t {
    CVN_HELX7100_TX_DP_PRE_PROC_MODE_FM_FSK = 0,
    CVN_HELX7100_TX_DP_PRE_PROC_MODE_IQ = 1,
};

/// Mode of the transmit IQ DM / DUC block.
enum cvn_helx7100_TxDpIqDmDucMode : int32_t {
    CVN_HELX7100_TX_IQDM_DUC_MODE_OFF = 0,
    CVN_HELX7100_TX_IQDM_DUC_MODE_IQ_FM_FSK = 1,
    CVN_HELX7100_TX_IQDM_DUC_MODE_FREQ_OFFSET_CORRECTION = 2,
};

// Programmable FIR enumerations.

/// Symmetric-coefficient selection of a 128-tap FIR buffer.
enum cvn_helx7100_PfirSymmetric : int32_t {
    CVN_HELX7100_PFIR_SYMMETRIC_DEFAULT = 0,
};

/// Tap count selection of a 128-tap FIR buffer.
enum cvn_helx7100_PfirNumTaps : int32_t {
    CVN_HELX7100_PFIR_NUM_TAPS_128 = 3,
};

/// Gain selection of a 128-tap FIR buffer.
enum cvn_helx7100_PfirGain : int32_t {
    CVN_HELX7100_PFIR_GAIN_DEFAULT = 2,
};
