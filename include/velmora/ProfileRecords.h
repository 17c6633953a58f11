// The driver's profile records: plain data, members in the driver's order.
//
// A value-initialised record (`cvn_helx7100_Init init{};`) holds zero in every field. Field names
// carry their units (`_Hz`, `_kHz`, `_daHz` tens of hertz, `_us`, `_mdB` thousandths of a dB);
// a u8 flag ending in `En` is 0 off, nonzero on. Enumeration fields may hold codes that
// ProfileEnums.h does not name. Each field's name is also its key in the profile document.
#pragma once

#include <velmora/ProfileEnums.h>

#include <cstdint>

// Clock settings and device system.

/// Clock tree and LO settings of the device (the profile document's "clocks").
struct cvn_helx7100_ClockSettings {
    uint32_t deviceClock_kHz;     // the reference clock input
    uint32_t clkPllVcoFreq_daHz;  // clock PLL VCO, in tens of hertz
    cvn_helx7100_HsDiv clkPllHsDiv;
    cvn_helx7100_ClkPllMode clkPllMode;
    cvn_helx7100_InternalClock_Divisor clk1105Div;
    cvn_helx7100_InternalClock_Divisor armClkDiv;  // divider of the on-chip processor clock
    // The processor clock divider in power saving; the stream clock is the system clock over it.
    uint16_t armPowerSavingClkDiv;
    bool refClockOutEnable;
    cvn_helx7100_ComponentPowerLevel_e auxPllPower;
    cvn_helx7100_ComponentPowerLevel_e clkPllPower;
    uint8_t padRefClkDrv;  // reference clock pad drive strength
    // External LO outputs, signalling, RF input selection and dividers, per LO or receiver.
    uint32_t extLo1OutFreq_kHz;
    uint32_t extLo2OutFreq_kHz;
    cvn_helx7100_PllLoMode rfPll1LoMode;
    cvn_helx7100_PllLoMode rfPll2LoMode;
    cvn_helx7100_ExtLoType ext1LoType;
    cvn_helx7100_ExtLoType ext2LoType;
    cvn_helx7100_RxRfInputSel rx1RfInputSel;
    cvn_helx7100_RxRfInputSel rx2RfInputSel;
    uint16_t extLo1Divider;
    uint16_t extLo2Divider;
    cvn_helx7100_RfPllMcs rfPllPhaseSyncMode;
    // Which LO drives each channel, and the LO divider mode of each.
    cvn_helx7100_LoSel rx1LoSelect;
    cvn_helx7100_LoSel rx2LoSelect;
    cvn_helx7100_LoSel tx1LoSelect;
    cvn_helx7100_LoSel tx2LoSelect;
    cvn_helx7100_LoDividerMode rx1LoDivMode;
    cvn_helx7100_LoDividerMode rx2LoDivMode;
    cvn_helx7100_LoDividerMode tx1LoDivMode;
    cvn_helx7100_LoDividerMode tx2LoDivMode;
    cvn_helx7100_LoGenPower loGen1Select;  // power selection of LO generators 1 and 2
    cvn_helx7100_LoGenPower loGen2Select;
};

/// The moduli of the five PLLs and the two `dm` moduli.
struct cvn_helx7100_pllModulus {
    uint32_t modulus[5];
    uint32_t dmModulus[2];
};

/// Device-wide settings: duplex, dynamic profiles, multi-chip sync, PLL timing (the document's "sysConfig").
struct cvn_helx7100_DeviceSysConfig {
    cvn_helx7100_DuplexMode duplexMode;
    uint8_t fhModeOn;  // frequency hopping mode, nonzero on
    cvn_helx7100_NumDynamicProfiles numDynamicProfiles;
    cvn_helx7100_McsMode mcsMode;         // multi-chip synchronisation
    int32_t mcsInterfaceType;             // a code of no named enumeration; read and written like one
    cvn_helx7100_AdcType adcTypeMonitor;  // the ADC used in monitor mode
    uint16_t pllLockTime_us;
    uint16_t pllPhaseSyncWait_us;
    cvn_helx7100_pllModulus pllModulus;
    bool warmBootEnable;
};

// Receive channels.

/// Narrow-band decimator stages (decimate by 2 or 3, block number after Blk); the SCIC's division
/// factor.
struct cvn_helx7100_RxNbDecTop {
    uint8_t scicBlk23En;
    uint8_t scicBlk23DivFactor;
    uint8_t scicBlk23LowRippleEn;
    uint8_t decBy2Blk35En;
    uint8_t decBy2Blk37En;
    uint8_t decBy2Blk39En;
    uint8_t decBy2Blk41En;
    uint8_t decBy2Blk43En;
    uint8_t decBy3Blk45En;
    uint8_t decBy2Blk47En;
};

/// Wide-band decimate-by-2 stages and the wide-band low-pass filter (block 33.1).
struct cvn_helx7100_RxWbDecTop {
    uint8_t decBy2Blk25En;
    uint8_t decBy2Blk27En;
    uint8_t decBy2Blk29En;
    uint8_t decBy2Blk31En;
    uint8_t decBy2Blk33En;
    uint8_t wbLpfBlk33p1En;
};

/// Decimator top: decimate by 3 (block 15) and half-bands 3 to 6.
struct cvn_helx7100_RxDecTop {
    uint8_t decBy3Blk15En;
    uint8_t decBy2Hb3Blk17p1En;
    uint8_t decBy2Hb4Blk17p2En;
    uint8_t decBy2Hb5Blk19p1En;
    uint8_t decBy2Hb6Blk19p2En;
};

/// Sinc and first half-band selection, and the gain compensation (key "rxSincHBTop").
struct cvn_helx7100_RxSincHbTop {
    cvn_helx7100_RxSincGainMuxOutput sincGainMux;
    cvn_helx7100_RxSincMux5Output sincMux;
    cvn_helx7100_RxHBMuxOutput hbMux;
    uint8_t isGainCompEnabled;
    int16_t gainComp9GainI[6];  // gain compensation of the I and Q paths, signed
    int16_t gainComp9GainQ[6];
};

/// The data path's input FIFO.
struct cvn_helx7100_RxDpInFifoConfig {
    uint8_t dpInFifoEn;
    cvn_helx7100_RxDpInFifoMode dpInFifoMode;
    cvn_helx7100_RxDpInFifoInputSel dpInFifoTestDataSel;
};

/// One NCO: the receive narrow-band NCO, or the transmit IQ DM / DUC block's.
struct cvn_helx7100_NcoDpConfig {
    int32_t freq;         // signed
    uint32_t sampleFreq;  // the NCO's sample rate, Hz
    uint16_t phase;
    uint8_t realOut;  // nonzero: real output instead of complex
};

/// The receive narrow-band NCO and its enable.
struct cvn_helx7100_RxNbNcoConfig {
    uint8_t rxNbNcoEn;
    cvn_helx7100_NcoDpConfig rxNbNcoConfig;
};

/// The receive compensation FIR: its coefficient bank, input and enable.
struct cvn_helx7100_RxWbNbCompPFir {
    cvn_helx7100_PfirBank bankSel;
    cvn_helx7100_RxPfirInMuxSel rxWbNbCompPFirInMuxSel;
    uint8_t rxWbNbCompPFirEn;
};

/// The receive resampler: enable and the phases of the I and Q paths.
struct cvn_helx7100_RxResampConfig {
    uint8_t rxResampEn;
    uint32_t resampPhaseI;
    uint32_t resampPhaseQ;
};

/// The narrow-band demodulator path: FIFO, NCO, compensation FIR, resampler and output selection.
struct cvn_helx7100_RxNbDemConfig {
    cvn_helx7100_RxDpInFifoConfig dpInFifo;
    cvn_helx7100_RxNbNcoConfig rxNbNco;
    cvn_helx7100_RxWbNbCompPFir rxWbNbCompPFir;
    cvn_helx7100_RxResampConfig resamp;
    cvn_helx7100_RxGsOutMuxSel gsOutMuxSel;
    cvn_helx7100_RxOutSel rxOutSel;
    cvn_helx7100_RxRoundMode rxRoundMode;
    cvn_helx7100_RxDpArmSel dpArmSel;
};

/// A receive channel's digital data path.
struct cvn_helx7100_RxDpProfile {
    cvn_helx7100_RxNbDecTop rxNbDecTop;
    cvn_helx7100_RxWbDecTop rxWbDecTop;
    cvn_helx7100_RxDecTop rxDecTop;
    cvn_helx7100_RxSincHbTop rxSincHBTop;
    cvn_helx7100_RxNbDemConfig rxNbDem;
};

/// An external LNA ahead of a receiver and how it is controlled.
struct cvn_helx7100_RxLnaConfig {
    bool externalLnaPresent;
    cvn_helx7100_GpioAnalogPinNibbleSel gpioSourceSel;
    cvn_helx7100_ExternalLnaPinSel externalLnaPinSel;
    uint8_t settlingDelay;
    uint8_t numberLnaGainSteps;
    uint16_t lnaGainSteps_mdB[4];  // all four are stored, whatever numberLnaGainSteps says
    uint16_t lnaDigitalGainDelay;
    uint8_t minGainIndex;
    cvn_helx7100_ExternalLnaType lnaType;
};

/// A channel's serial data interface (SSI); the same record for receivers and transmitters.
struct cvn_helx7100_SsiConfig {
    cvn_helx7100_SsiType ssiType;
    cvn_helx7100_SsiDataFormat ssiDataFormatSel;
    cvn_helx7100_SsiNumLane numLaneSel;
    cvn_helx7100_SsiStrobeType strobeType;
    uint8_t lsbFirst;  // nonzero: least significant bit first
    uint8_t qFirst;    // nonzero: Q before I
    cvn_helx7100_SsiTxRefClockPin txRefClockPin;
    // Bit, strobe and clock inversions and modes of the LVDS and CMOS interfaces.
    bool lvdsIBitInversion;
    bool lvdsQBitInversion;
    bool lvdsStrobeBitInversion;
    uint8_t lvdsUseLsbIn12bitMode;
    bool lvdsRxClkInversionEn;
    bool cmosDdrPosClkEn;
    bool cmosClkInversionEn;
    bool ddrEn;
    bool rxMaskStrobeEn;
};

/// One receiver's profile: rates, bandwidth, analog filter and ADC, data path, LNA and interface.
struct cvn_helx7100_RxProfile {
    uint32_t primarySigBandwidth_Hz;
    uint32_t rxOutputRate_Hz;
    uint32_t rxInterfaceSampleRate_Hz;
    int32_t rxOffsetLo_kHz;  // signed
    bool rxNcoEnable;
    cvn_helx7100_RxSignalType outputSignaling;
    // Analog filter and ADC; `Lp` fields are those of the low-power ADC path.
    uint8_t filterOrder;
    uint8_t filterOrderLp;
    uint32_t hpAdcCorner;  // Hz
    uint32_t lpAdcCorner;  // Hz
    uint32_t adcClk_kHz;
    uint32_t rxCorner3dB_kHz;
    uint32_t rxCorner3dBLp_kHz;
    cvn_helx7100_ComponentPowerLevel_e tiaPower;
    cvn_helx7100_ComponentPowerLevel_e tiaPowerLp;
    // The receiver's mask: 1 Rx1, 2 Rx2, 16 ORx1, 32 ORx2, 64 ILB1, 128 ILB2, 256 ELB1, 512 ELB2.
    uint32_t channelType;
    cvn_helx7100_AdcType adcType;
    cvn_helx7100_Adc_LowPower_CalMode lpAdcCalMode;
    cvn_helx7100_RxGainTableType gainTableType;
    cvn_helx7100_RxDpProfile rxDpProfile;
    cvn_helx7100_RxLnaConfig lnaConfig;
    cvn_helx7100_SsiConfig rxSsiConfig;
};

/// One receiver slot.
struct cvn_helx7100_RxChannelCfg {
    cvn_helx7100_RxProfile profile;
};

/// The receive side. Slots: Rx1, Rx2, ORx1, ORx2, ILB1, ILB2, ELB1, ELB2; an unused slot holds
/// an unconfigured channel.
struct cvn_helx7100_RxSettings {
    uint32_t rxInitChannelMask;  // OR of the channelType masks of the configured receivers
    cvn_helx7100_RxChannelCfg rxChannelCfg[8];
};

// Transmit channels.

/// The transmit pre-processor: symbol map, mode and the FIR banks of the I and Q paths.
struct cvn_helx7100_TxPreProc {
    uint32_t txPreProcSymbol0;  // symbol map entries 0 to 3
    uint32_t txPreProcSymbol1;
    uint32_t txPreProcSymbol2;
    uint32_t txPreProcSymbol3;
    uint8_t txPreProcSymMapDivFactor;
    cvn_helx7100_TxDpPreProcMode txPreProcMode;
    cvn_helx7100_PfirBank txPreProcWbNbPfirIBankSel;
    cvn_helx7100_PfirBank txPreProcWbNbPfirQBankSel;
};

/// Wide-band interpolate-by-2 stages and the wide-band low-pass filter (block 22.1).
struct cvn_helx7100_TxWbIntTop {
    uint8_t txInterpBy2Blk30En;
    uint8_t txInterpBy2Blk28En;
    uint8_t txInterpBy2Blk26En;
    uint8_t txInterpBy2Blk24En;
    uint8_t txInterpBy2Blk22En;
    uint8_t txWbLpfBlk22p1En;
};

/// Narrow-band interpolator stages (interpolate by 2 or 3, block number after Blk); the SCIC's
/// division factor.
struct cvn_helx7100_TxNbIntTop {
    uint8_t txInterpBy2Blk20En;
    uint8_t txInterpBy2Blk18En;
    uint8_t txInterpBy2Blk16En;
    uint8_t txInterpBy2Blk14En;
    uint8_t txInterpBy2Blk12En;
    uint8_t txInterpBy3Blk10En;
    uint8_t txInterpBy2Blk8En;
    uint8_t txScicBlk32En;
    uint8_t txScicBlk32DivFactor;
};

/// Interpolator top: interpolate-by-2 and -by-3 stages and the sinc2 and sinc3 stages.
struct cvn_helx7100_TxIntTop {
    uint8_t interpBy3Blk44p1En;
    uint8_t sinc3Blk44En;
    uint8_t sinc2Blk42En;
    uint8_t interpBy3Blk40En;
    uint8_t interpBy2Blk38En;
    uint8_t interpBy2Blk36En;
};

/// The frequency-deviation mapper of direct FM/FSK, and the rounding enable.
struct cvn_helx7100_TxIntTopFreqDevMap {
    uint32_t rrc2Frac;
    uint32_t mpll;
    uint32_t nchLsw;  // nch: least significant word, then its most significant bits
    uint8_t nchMsb;
    uint8_t freqDevMapEn;
    uint8_t txRoundEn;
};

/// The IQ DM / DUC block: mode, deviation, scaling and its NCO.
struct cvn_helx7100_TxIqdmDuc {
    cvn_helx7100_TxDpIqDmDucMode iqdmDucMode;
    uint32_t iqdmDev;
    uint32_t iqdmDevOffset;
    uint32_t iqdmScalar;
    uint32_t iqdmThreshold;
    cvn_helx7100_NcoDpConfig iqdmNco;
};

/// A transmit channel's digital data path.
struct cvn_helx7100_TxDpProfile {
    cvn_helx7100_TxPreProc txPreProc;
    cvn_helx7100_TxWbIntTop txWbIntTop;
    cvn_helx7100_TxNbIntTop txNbIntTop;
    cvn_helx7100_TxIntTop txIntTop;
    cvn_helx7100_TxIntTopFreqDevMap txIntTopFreqDevMap;
    cvn_helx7100_TxIqdmDuc txIqdmDuc;
};

/// One transmitter's profile: rates, bandwidth, baseband filter and power, loop-back, data path, interface.
struct cvn_helx7100_TxProfile {
    uint32_t primarySigBandwidth_Hz;
    uint32_t txInputRate_Hz;
    uint32_t txInterfaceSampleRate_Hz;
    int32_t txOffsetLo_kHz;  // signed
    uint32_t validDataDelay;
    uint32_t txBbf3dBCorner_kHz;  // baseband filter corner
    cvn_helx7100_TxSignalType outputSignaling;
    uint8_t txPdBiasCurrent;
    uint8_t txPdGainEnable;
    uint32_t txPrePdRealPole_kHz;
    uint32_t txPostPdRealPole_kHz;
    cvn_helx7100_ComponentPowerLevel_e txBbfPower;
    uint8_t txExtLoopBackType;        // 0 no external loop-back, 1 and 2 its kinds
    uint8_t txExtLoopBackForInitCal;  // nonzero: the external loop-back serves the initial calibrations
    int16_t txPeakLoopBackPower;      // tenths of a dBm, signed
    uint32_t frequencyDeviation_Hz;
    cvn_helx7100_TxDpProfile txDpProfile;
    cvn_helx7100_SsiConfig txSsiConfig;
};

/// The transmit side. Slots: Tx1, Tx2; an unused slot holds an unconfigured channel.
struct cvn_helx7100_TxSettings {
    uint32_t txInitChannelMask;  // OR of the masks of the configured transmitters: Tx1 4, Tx2 8
    cvn_helx7100_TxProfile txProfile[2];
};

// Programmable FIR buffers. In every pair, index 0 is channel 1 and index 1 channel 2.

/// A 128-tap channel or pulse-shaping filter buffer. All 128 coefficients are stored, whatever
/// numCoeff says.
struct cvn_helx7100_PfirWbNbBuffer {
    uint8_t numCoeff;  // coefficients in use
    cvn_helx7100_PfirSymmetric symmetricSel;
    cvn_helx7100_PfirNumTaps tapsSel;
    cvn_helx7100_PfirGain gainSel;
    int32_t coefficients[128];
};

/// A 128-tap receive pulse-shaping buffer; unlike cvn_helx7100_PfirWbNbBuffer its tap count is a
/// plain number.
struct cvn_helx7100_PfirPulseBuffer_t {
    uint8_t numCoeff;
    cvn_helx7100_PfirSymmetric symmetricSel;
    uint8_t taps;
    cvn_helx7100_PfirGain gainSel;
    int32_t coefficients[128];
};

/// A 21-tap magnitude-compensation buffer.
struct cvn_helx7100_PfirMag21Buffer {
    uint8_t numCoeff;
    int32_t coefficients[21];
};

/// A 13-tap magnitude-compensation buffer.
struct cvn_helx7100_PfirMag13Buffer_t {
    uint8_t numCoeff;
    int32_t coefficients[13];
};

/// Every programmable FIR buffer of the device (the document's "pfirBuffer").
struct cvn_helx7100_PfirBuffer {
    // Receive channel filters and transmit pulse-shaping filters, banks A to D.
    cvn_helx7100_PfirWbNbBuffer pfirRxWbNbChFilterCoeff_A;
    cvn_helx7100_PfirWbNbBuffer pfirRxWbNbChFilterCoeff_B;
    cvn_helx7100_PfirWbNbBuffer pfirRxWbNbChFilterCoeff_C;
    cvn_helx7100_PfirWbNbBuffer pfirRxWbNbChFilterCoeff_D;
    cvn_helx7100_PfirWbNbBuffer pfirTxWbNbPulShpCoeff_A;
    cvn_helx7100_PfirWbNbBuffer pfirTxWbNbPulShpCoeff_B;
    cvn_helx7100_PfirWbNbBuffer pfirTxWbNbPulShpCoeff_C;
    cvn_helx7100_PfirWbNbBuffer pfirTxWbNbPulShpCoeff_D;
    cvn_helx7100_PfirPulseBuffer_t pfirRxNbPulShp[2];
    // Receive magnitude compensation by TIA setting (Low/High), sample-rate range (LowSR/HighSR)
    // and ADC path (Hp high performance, Lp low power).
    cvn_helx7100_PfirMag21Buffer pfirRxMagLowTiaLowSRHp[2];
    cvn_helx7100_PfirMag21Buffer pfirRxMagLowTiaHighSRHp[2];
    cvn_helx7100_PfirMag21Buffer pfirRxMagHighTiaHighSRHp[2];
    cvn_helx7100_PfirMag21Buffer pfirRxMagLowTiaLowSRLp[2];
    cvn_helx7100_PfirMag21Buffer pfirRxMagLowTiaHighSRLp[2];
    cvn_helx7100_PfirMag21Buffer pfirRxMagHighTiaHighSRLp[2];
    // Transmit magnitude compensation of Tx1 and Tx2, then the narrow-band compensation per channel.
    cvn_helx7100_PfirMag21Buffer pfirTxMagComp1;
    cvn_helx7100_PfirMag21Buffer pfirTxMagComp2;
    cvn_helx7100_PfirMag13Buffer_t pfirTxMagCompNb[2];
    cvn_helx7100_PfirMag13Buffer_t pfirRxMagCompNb[2];
};

// The device initialisation record.

/// What the transceiver's driver consumes to bring the chip up; the profile document holds one.
struct cvn_helx7100_Init {
    cvn_helx7100_ClockSettings clocks;
    cvn_helx7100_RxSettings rx;
    cvn_helx7100_TxSettings tx;
    cvn_helx7100_DeviceSysConfig sysConfig;
    cvn_helx7100_PfirBuffer pfirBuffer;
};
