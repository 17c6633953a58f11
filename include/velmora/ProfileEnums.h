// Enumerations of the driver's profile records.
//
// Every enumeration holds a 32-bit signed code. Fields carry codes that are not listed too
// (a host may set them, a document may hold them); the named enumerators are only the codes
// whose meaning the profile generator relies on.
#pragma once

#include <cstdint>

// Clock and device enumerations.

enum cvn_helx7100_HsDiv : int32_t {
  CVN_HELX7100_HSDIV_DEFAULT = 0,
  CVN_HELX7100_HSDIV_ADC_CLOCK_8X = 1,  // the ADC clock is 8 times the system clock
};

enum cvn_helx7100_ClkPllMode : int32_t {
  CVN_HELX7100_CLK_PLL_MODE_VCO_48X = 0,
  CVN_HELX7100_CLK_PLL_MODE_VCO_24X = 1,
};

enum cvn_helx7100_InternalClock_Divisor : int32_t {
  CVN_HELX7100_INTERNAL_CLOCK_DIV_2 = 2,
  CVN_HELX7100_INTERNAL_CLOCK_DIV_4 = 4,
  CVN_HELX7100_INTERNAL_CLOCK_DIV_6 = 6,
};

enum cvn_helx7100_ComponentPowerLevel_e : int32_t {
  CVN_HELX7100_COMPONENT_POWER_LEVEL_DEFAULT = 2,
};

enum cvn_helx7100_PllLoMode : int32_t {
  CVN_HELX7100_PLL_LO_MODE_INTERNAL = 0,
  CVN_HELX7100_PLL_LO_MODE_EXTERNAL = 2,
};

enum cvn_helx7100_ExtLoType : int32_t {
  CVN_HELX7100_EXT_LO_TYPE_DEFAULT = 0,
};

enum cvn_helx7100_RxRfInputSel : int32_t {
  CVN_HELX7100_RX_RF_INPUT_A = 0,
};

enum cvn_helx7100_RfPllMcs : int32_t {
  CVN_HELX7100_RF_PLL_MCS_DEFAULT = 0,
};

enum cvn_helx7100_LoSel : int32_t {
  CVN_HELX7100_LO_SEL_LO1 = 1,
  CVN_HELX7100_LO_SEL_LO2 = 2,
};

enum cvn_helx7100_LoDividerMode : int32_t {
  CVN_HELX7100_LO_DIVIDER_MODE_DEFAULT = 1,
};

enum cvn_helx7100_LoGenPower : int32_t {
  CVN_HELX7100_LO_GEN_POWER_DEFAULT = 1,
};

enum cvn_helx7100_DuplexMode : int32_t {
  CVN_HELX7100_DUPLEX_MODE_TDD = 0,
  CVN_HELX7100_DUPLEX_MODE_FDD = 1,
};

enum cvn_helx7100_NumDynamicProfiles : int32_t {
  CVN_HELX7100_NUM_DYNAMIC_PROFILES_1 = 1,  // the dynamic profile feature is off
};

enum cvn_helx7100_McsMode : int32_t {
  CVN_HELX7100_MCS_MODE_DEFAULT = 0,
  CVN_HELX7100_MCS_MODE_PLL_PHASE_SYNC = 2,  // the PLL phase-synchronisation wait applies
};

enum cvn_helx7100_AdcType : int32_t {
  CVN_HELX7100_ADC_TYPE_LOW_POWER = 0,
  CVN_HELX7100_ADC_TYPE_HIGH_PERFORMANCE = 1,
};

// Not held by any profile record: the blueprint's PLL calibration mode.
enum cvn_helx7100_PllCalibration : int32_t {
  CVN_HELX7100_PLL_CALIBRATION_FIXED_LOCK_TIME = 0,
};

// Receive enumerations.

enum cvn_helx7100_RxSignalType : int32_t {
  CVN_HELX7100_RX_SIGNAL_TYPE_IQ = 0,
  CVN_HELX7100_RX_SIGNAL_TYPE_FREQ_DEV = 1,
  CVN_HELX7100_RX_SIGNAL_TYPE_FM_SYMBOLS = 2,
};

enum cvn_helx7100_Adc_LowPower_CalMode : int32_t {
  CVN_HELX7100_ADC_LOW_POWER_CAL_MODE_DEFAULT = 0,
};

enum cvn_helx7100_RxGainTableType : int32_t {};

enum cvn_helx7100_RxSincGainMuxOutput : int32_t {
  CVN_HELX7100_RX_SINC_GAIN_MUX_DEFAULT = 1,
};

// Codes 0, 1, 2 and 4 stand for a sinc stage factor of 1, 3, 4 and 6.
enum cvn_helx7100_RxSincMux5Output : int32_t {
  CVN_HELX7100_RX_SINC_MUX_FACTOR_1 = 0,
  CVN_HELX7100_RX_SINC_MUX_FACTOR_3 = 1,
  CVN_HELX7100_RX_SINC_MUX_FACTOR_4 = 2,
  CVN_HELX7100_RX_SINC_MUX_FACTOR_6 = 4,
};

enum cvn_helx7100_RxHBMuxOutput : int32_t {
  CVN_HELX7100_RX_HB_MUX_OFF = 0,
  CVN_HELX7100_RX_HB_MUX_HB0 = 1,
  CVN_HELX7100_RX_HB_MUX_HB2 = 2,
  CVN_HELX7100_RX_HB_MUX_HB1 = 4,
};

enum cvn_helx7100_RxGsOutMuxSel : int32_t {
  CVN_HELX7100_RX_GS_OUT_MUX_DEFAULT = 1,
};

enum cvn_helx7100_RxOutSel : int32_t {
  CVN_HELX7100_RX_OUT_SEL_IQ = 0,
  CVN_HELX7100_RX_OUT_SEL_FREQ_DEV = 2,
};

enum cvn_helx7100_RxRoundMode : int32_t {
  CVN_HELX7100_RX_ROUND_MODE_IQ = 0,
  CVN_HELX7100_RX_ROUND_MODE_FREQ_DEV = 1,
};

enum cvn_helx7100_RxDpArmSel : int32_t {
  CVN_HELX7100_RX_DP_ARM_SEL_DEFAULT = 0,
};

enum cvn_helx7100_RxDpInFifoMode : int32_t {
  CVN_HELX7100_RX_DP_IN_FIFO_MODE_DEFAULT = 0,
};

enum cvn_helx7100_RxDpInFifoInputSel : int32_t {
  CVN_HELX7100_RX_DP_IN_FIFO_INPUT_DEFAULT = 0,
};

enum cvn_helx7100_PfirBank : int32_t {
  CVN_HELX7100_PFIR_BANK_A = 0,
  CVN_HELX7100_PFIR_BANK_B = 1,
  CVN_HELX7100_PFIR_BANK_C = 2,
  CVN_HELX7100_PFIR_BANK_D = 3,
};

enum cvn_helx7100_RxPfirInMuxSel : int32_t {
  CVN_HELX7100_RX_PFIR_IN_MUX_DEFAULT = 0,
};

enum cvn_helx7100_GpioAnalogPinNibbleSel : int32_t {
  CVN_HELX7100_GPIO_ANALOG_PIN_NIBBLE_DEFAULT = 0,
};

enum cvn_helx7100_ExternalLnaPinSel : int32_t {
  CVN_HELX7100_EXTERNAL_LNA_PIN_DEFAULT = 0,
};

enum cvn_helx7100_ExternalLnaType : int32_t {
  CVN_HELX7100_EXTERNAL_LNA_TYPE_DEFAULT = 0,
};

// Serial data interface enumerations.

enum cvn_helx7100_SsiType : int32_t {
  CVN_HELX7100_SSI_TYPE_DISABLED = 0,  // interface not configured
  CVN_HELX7100_SSI_TYPE_CMOS = 1,
  CVN_HELX7100_SSI_TYPE_LVDS = 2,
};

enum cvn_helx7100_SsiDataFormat : int32_t {
  CVN_HELX7100_SSI_FORMAT_16_BIT_I_ONLY = 2,
  CVN_HELX7100_SSI_FORMAT_12_BIT_IQ = 3,
  CVN_HELX7100_SSI_FORMAT_16_BIT_IQ = 4,
  // Receive-only formats, by bits per sample.
  CVN_HELX7100_SSI_FORMAT_RX_ONLY_32_BIT = 5,
  CVN_HELX7100_SSI_FORMAT_RX_ONLY_64_BIT = 6,
};

enum cvn_helx7100_SsiNumLane : int32_t {
  CVN_HELX7100_SSI_ONE_LANE = 0,
  CVN_HELX7100_SSI_TWO_LANES = 1,
  CVN_HELX7100_SSI_FOUR_LANES = 2,
};

enum cvn_helx7100_SsiStrobeType : int32_t {};

enum cvn_helx7100_SsiTxRefClockPin : int32_t {
  CVN_HELX7100_SSI_TX_REF_CLOCK_PIN_DEFAULT = 0,
};

// Transmit enumerations.

enum cvn_helx7100_TxSignalType : int32_t {
  CVN_HELX7100_TX_SIGNAL_TYPE_IQ = 0,
  CVN_HELX7100_TX_SIGNAL_TYPE_IQ_FM_FSK = 1,
  CVN_HELX7100_TX_SIGNAL_TYPE_DIRECT_FM_FSK = 2,
};

enum cvn_helx7100_TxDpPreProcMode : int32_t {
  CVN_HELX7100_TX_DP_PRE_PROC_MODE_FM_FSK = 0,
  CVN_HELX7100_TX_DP_PRE_PROC_MODE_IQ = 1,
};

enum cvn_helx7100_TxDpIqDmDucMode : int32_t {
  CVN_HELX7100_TX_IQDM_DUC_MODE_OFF = 0,
  CVN_HELX7100_TX_IQDM_DUC_MODE_IQ_FM_FSK = 1,
  CVN_HELX7100_TX_IQDM_DUC_MODE_FREQ_OFFSET_CORRECTION = 2,
};

// Programmable FIR enumerations.

enum cvn_helx7100_PfirSymmetric : int32_t {
  CVN_HELX7100_PFIR_SYMMETRIC_DEFAULT = 0,
};

enum cvn_helx7100_PfirNumTaps : int32_t {
  CVN_HELX7100_PFIR_NUM_TAPS_128 = 3,
};

enum cvn_helx7100_PfirGain : int32_t {
  CVN_HELX7100_PFIR_GAIN_DEFAULT = 2,
};
