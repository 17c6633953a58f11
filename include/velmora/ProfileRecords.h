// The driver's profile records: plain data, members in the driver's order.
//
// A value-initialised record (`cvn_helx7100_Init init{};`) holds zero in every field.
#pragma once

#include <velmora/ProfileEnums.h>

#include <cstdint>

// Clock settings and device system.

struct cvn_helx7100_ClockSettings {
  uint32_t deviceClock_kHz;
  uint32_t clkPllVcoFreq_daHz;
  cvn_helx7100_HsDiv clkPllHsDiv;
  cvn_helx7100_ClkPllMode clkPllMode;
  cvn_helx7100_InternalClock_Divisor clk1105Div;
  cvn_helx7100_InternalClock_Divisor armClkDiv;
  uint16_t armPowerSavingClkDiv;
  bool refClockOutEnable;
  cvn_helx7100_ComponentPowerLevel_e auxPllPower;
  cvn_helx7100_ComponentPowerLevel_e clkPllPower;
  uint8_t padRefClkDrv;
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
  cvn_helx7100_LoSel rx1LoSelect;
  cvn_helx7100_LoSel rx2LoSelect;
  cvn_helx7100_LoSel tx1LoSelect;
  cvn_helx7100_LoSel tx2LoSelect;
  cvn_helx7100_LoDividerMode rx1LoDivMode;
  cvn_helx7100_LoDividerMode rx2LoDivMode;
  cvn_helx7100_LoDividerMode tx1LoDivMode;
  cvn_helx7100_LoDividerMode tx2LoDivMode;
  cvn_helx7100_LoGenPower loGen1Select;
  cvn_helx7100_LoGenPower loGen2Select;
};

struct cvn_helx7100_pllModulus {
  uint32_t modulus[5];
  uint32_t dmModulus[2];
};

struct cvn_helx7100_DeviceSysConfig {
  cvn_helx7100_DuplexMode duplexMode;
  uint8_t fhModeOn;
  cvn_helx7100_NumDynamicProfiles numDynamicProfiles;
  cvn_helx7100_McsMode mcsMode;
  int32_t mcsInterfaceType;  // a code of no named enumeration; read and written like one
  cvn_helx7100_AdcType adcTypeMonitor;
  uint16_t pllLockTime_us;
  uint16_t pllPhaseSyncWait_us;
  cvn_helx7100_pllModulus pllModulus;
  bool warmBootEnable;
};

// Receive channels.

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

struct cvn_helx7100_RxWbDecTop {
  uint8_t decBy2Blk25En;
  uint8_t decBy2Blk27En;
  uint8_t decBy2Blk29En;
  uint8_t decBy2Blk31En;
  uint8_t decBy2Blk33En;
  uint8_t wbLpfBlk33p1En;
};

struct cvn_helx7100_RxDecTop {
  uint8_t decBy3Blk15En;
  uint8_t decBy2Hb3Blk17p1En;
  uint8_t decBy2Hb4Blk17p2En;
  uint8_t decBy2Hb5Blk19p1En;
  uint8_t decBy2Hb6Blk19p2En;
};

struct cvn_helx7100_RxSincHbTop {
  cvn_helx7100_RxSincGainMuxOutput sincGainMux;
  cvn_helx7100_RxSincMux5Output sincMux;
  cvn_helx7100_RxHBMuxOutput hbMux;
  uint8_t isGainCompEnabled;
  int16_t gainComp9GainI[6];
  int16_t gainComp9GainQ[6];
};

struct cvn_helx7100_RxDpInFifoConfig {
  uint8_t dpInFifoEn;
  cvn_helx7100_RxDpInFifoMode dpInFifoMode;
  cvn_helx7100_RxDpInFifoInputSel dpInFifoTestDataSel;
};

struct cvn_helx7100_NcoDpConfig {
  int32_t freq;
  uint32_t sampleFreq;
  uint16_t phase;
  uint8_t realOut;
};

struct cvn_helx7100_RxNbNcoConfig {
  uint8_t rxNbNcoEn;
  cvn_helx7100_NcoDpConfig rxNbNcoConfig;
};

struct cvn_helx7100_RxWbNbCompPFir {
  cvn_helx7100_PfirBank bankSel;
  cvn_helx7100_RxPfirInMuxSel rxWbNbCompPFirInMuxSel;
  uint8_t rxWbNbCompPFirEn;
};

struct cvn_helx7100_RxResampConfig {
  uint8_t rxResampEn;
  uint32_t resampPhaseI;
  uint32_t resampPhaseQ;
};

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

struct cvn_helx7100_RxDpProfile {
  cvn_helx7100_RxNbDecTop rxNbDecTop;
  cvn_helx7100_RxWbDecTop rxWbDecTop;
  cvn_helx7100_RxDecTop rxDecTop;
  cvn_helx7100_RxSincHbTop rxSincHBTop;
  cvn_helx7100_RxNbDemConfig rxNbDem;
};

struct cvn_helx7100_RxLnaConfig {
  bool externalLnaPresent;
  cvn_helx7100_GpioAnalogPinNibbleSel gpioSourceSel;
  cvn_helx7100_ExternalLnaPinSel externalLnaPinSel;
  uint8_t settlingDelay;
  uint8_t numberLnaGainSteps;
  uint16_t lnaGainSteps_mdB[4];
  uint16_t lnaDigitalGainDelay;
  uint8_t minGainIndex;
  cvn_helx7100_ExternalLnaType lnaType;
};

struct cvn_helx7100_SsiConfig {
  cvn_helx7100_SsiType ssiType;
  cvn_helx7100_SsiDataFormat ssiDataFormatSel;
  cvn_helx7100_SsiNumLane numLaneSel;
  cvn_helx7100_SsiStrobeType strobeType;
  uint8_t lsbFirst;
  uint8_t qFirst;
  cvn_helx7100_SsiTxRefClockPin txRefClockPin;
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

struct cvn_helx7100_RxProfile {
  uint32_t primarySigBandwidth_Hz;
  uint32_t rxOutputRate_Hz;
  uint32_t rxInterfaceSampleRate_Hz;
  int32_t rxOffsetLo_kHz;
  bool rxNcoEnable;
  cvn_helx7100_RxSignalType outputSignaling;
  uint8_t filterOrder;
  uint8_t filterOrderLp;
  uint32_t hpAdcCorner;
  uint32_t lpAdcCorner;
  uint32_t adcClk_kHz;
  uint32_t rxCorner3dB_kHz;
  uint32_t rxCorner3dBLp_kHz;
  cvn_helx7100_ComponentPowerLevel_e tiaPower;
  cvn_helx7100_ComponentPowerLevel_e tiaPowerLp;
  uint32_t channelType;
  cvn_helx7100_AdcType adcType;
  cvn_helx7100_Adc_LowPower_CalMode lpAdcCalMode;
  cvn_helx7100_RxGainTableType gainTableType;
  cvn_helx7100_RxDpProfile rxDpProfile;
  cvn_helx7100_RxLnaConfig lnaConfig;
  cvn_helx7100_SsiConfig rxSsiConfig;
};

struct cvn_helx7100_RxChannelCfg {
  cvn_helx7100_RxProfile profile;
};

// Slots: Rx1, Rx2, ORx1, ORx2, ILB1, ILB2, ELB1, ELB2.
struct cvn_helx7100_RxSettings {
  uint32_t rxInitChannelMask;
  cvn_helx7100_RxChannelCfg rxChannelCfg[8];
};

// Transmit channels.

struct cvn_helx7100_TxPreProc {
  uint32_t txPreProcSymbol0;
  uint32_t txPreProcSymbol1;
  uint32_t txPreProcSymbol2;
  uint32_t txPreProcSymbol3;
  uint8_t txPreProcSymMapDivFactor;
  cvn_helx7100_TxDpPreProcMode txPreProcMode;
  cvn_helx7100_PfirBank txPreProcWbNbPfirIBankSel;
  cvn_helx7100_PfirBank txPreProcWbNbPfirQBankSel;
};

struct cvn_helx7100_TxWbIntTop {
  uint8_t txInterpBy2Blk30En;
  uint8_t txInterpBy2Blk28En;
  uint8_t txInterpBy2Blk26En;
  uint8_t txInterpBy2Blk24En;
  uint8_t txInterpBy2Blk22En;
  uint8_t txWbLpfBlk22p1En;
};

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

struct cvn_helx7100_TxIntTop {
  uint8_t interpBy3Blk44p1En;
  uint8_t sinc3Blk44En;
  uint8_t sinc2Blk42En;
  uint8_t interpBy3Blk40En;
  uint8_t interpBy2Blk38En;
  uint8_t interpBy2Blk36En;
};

struct cvn_helx7100_TxIntTopFreqDevMap {
  uint32_t rrc2Frac;
  uint32_t mpll;
  uint32_t nchLsw;
  uint8_t nchMsb;
  uint8_t freqDevMapEn;
  uint8_t txRoundEn;
};

struct cvn_helx7100_TxIqdmDuc {
  cvn_helx7100_TxDpIqDmDucMode iqdmDucMode;
  uint32_t iqdmDev;
  uint32_t iqdmDevOffset;
  uint32_t iqdmScalar;
  uint32_t iqdmThreshold;
  cvn_helx7100_NcoDpConfig iqdmNco;
};

struct cvn_helx7100_TxDpProfile {
  cvn_helx7100_TxPreProc txPreProc;
  cvn_helx7100_TxWbIntTop txWbIntTop;
  cvn_helx7100_TxNbIntTop txNbIntTop;
  cvn_helx7100_TxIntTop txIntTop;
  cvn_helx7100_TxIntTopFreqDevMap txIntTopFreqDevMap;
  cvn_helx7100_TxIqdmDuc txIqdmDuc;
};

struct cvn_helx7100_TxProfile {
  uint32_t primarySigBandwidth_Hz;
  uint32_t txInputRate_Hz;
  uint32_t txInterfaceSampleRate_Hz;
  int32_t txOffsetLo_kHz;
  uint32_t validDataDelay;
  uint32_t txBbf3dBCorner_kHz;
  cvn_helx7100_TxSignalType outputSignaling;
  uint8_t txPdBiasCurrent;
  uint8_t txPdGainEnable;
  uint32_t txPrePdRealPole_kHz;
  uint32_t txPostPdRealPole_kHz;
  cvn_helx7100_ComponentPowerLevel_e txBbfPower;
  uint8_t txExtLoopBackType;
  uint8_t txExtLoopBackForInitCal;
  int16_t txPeakLoopBackPower;
  uint32_t frequencyDeviation_Hz;
  cvn_helx7100_TxDpProfile txDpProfile;
  cvn_helx7100_SsiConfig txSsiConfig;
};

// Slots: Tx1, Tx2.
struct cvn_helx7100_TxSettings {
  uint32_t txInitChannelMask;
  cvn_helx7100_TxProfile txProfile[2];
};

// Programmable FIR buffers. In every pair, index 0 is channel 1 and index 1 channel 2.

struct cvn_helx7100_PfirWbNbBuffer {
  uint8_t numCoeff;
  cvn_helx7100_PfirSymmetric symmetricSel;
  cvn_helx7100_PfirNumTaps tapsSel;
  cvn_helx7100_PfirGain gainSel;
  int32_t coefficients[128];
};

struct cvn_helx7100_PfirPulseBuffer_t {
  uint8_t numCoeff;
  cvn_helx7100_PfirSymmetric symmetricSel;
  uint8_t taps;
  cvn_helx7100_PfirGain gainSel;
  int32_t coefficients[128];
};

struct cvn_helx7100_PfirMag21Buffer {
  uint8_t numCoeff;
  int32_t coefficients[21];
};

struct cvn_helx7100_PfirMag13Buffer_t {
  uint8_t numCoeff;
  int32_t coefficients[13];
};

struct cvn_helx7100_PfirBuffer {
  cvn_helx7100_PfirWbNbBuffer pfirRxWbNbChFilterCoeff_A;
  cvn_helx7100_PfirWbNbBuffer pfirRxWbNbChFilterCoeff_B;
  cvn_helx7100_PfirWbNbBuffer pfirRxWbNbChFilterCoeff_C;
  cvn_helx7100_PfirWbNbBuffer pfirRxWbNbChFilterCoeff_D;
  cvn_helx7100_PfirWbNbBuffer pfirTxWbNbPulShpCoeff_A;
  cvn_helx7100_PfirWbNbBuffer pfirTxWbNbPulShpCoeff_B;
  cvn_helx7100_PfirWbNbBuffer pfirTxWbNbPulShpCoeff_C;
  cvn_helx7100_PfirWbNbBuffer pfirTxWbNbPulShpCoeff_D;
  cvn_helx7100_PfirPulseBuffer_t pfirRxNbPulShp[2];
  cvn_helx7100_PfirMag21Buffer pfirRxMagLowTiaLowSRHp[2];
  cvn_helx7100_PfirMag21Buffer pfirRxMagLowTiaHighSRHp[2];
  cvn_helx7100_PfirMag21Buffer pfirRxMagHighTiaHighSRHp[2];
  cvn_helx7100_PfirMag21Buffer pfirRxMagLowTiaLowSRLp[2];
  cvn_helx7100_PfirMag21Buffer pfirRxMagLowTiaHighSRLp[2];
  cvn_helx7100_PfirMag21Buffer pfirRxMagHighTiaHighSRLp[2];
  cvn_helx7100_PfirMag21Buffer pfirTxMagComp1;
  cvn_helx7100_PfirMag21Buffer pfirTxMagComp2;
  cvn_helx7100_PfirMag13Buffer_t pfirTxMagCompNb[2];
  cvn_helx7100_PfirMag13Buffer_t pfirRxMagCompNb[2];
};

// The device initialisation record.

struct cvn_helx7100_Init {
  cvn_helx7100_ClockSettings clocks;
  cvn_helx7100_RxSettings rx;
  cvn_helx7100_TxSettings tx;
  cvn_helx7100_DeviceSysConfig sysConfig;
  cvn_helx7100_PfirBuffer pfirBuffer;
};
