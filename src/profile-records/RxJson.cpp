// JSON form of the receive channel records (the SSI and NCO records serve the transmit side too).
#include "RecordMapping.h"

// Maps the receive records to JSON, from the decimator switches up to the settings that hold the
// channels. A member that is itself a record goes through that record's own pair, so the document
// nests as the structures do. The key is the member's exact spelling: rxSincHBTop is found only
// with that capitalisation, and renaming a member changes the document format. Bool members take
// only true or false and throw on 1 or 0. Integers are not range checked but cut to the field: 256
// read into an 8-bit unsigned field gives 0, and 2.9 gives 2.
VELMORA_RECORD_JSON(cvn_helx7100_RxNbDecTop, VELMORA_FIELD(scicBlk23En), VELMORA_FIELD(scicBlk23DivFactor),
                    VELMORA_FIELD(scicBlk23LowRippleEn), VELMORA_FIELD(decBy2Blk35En), VELMORA_FIELD(decBy2Blk37En),
                    VELMORA_FIELD(decBy2Blk39En), VELMORA_FIELD(decBy2Blk41En), VELMORA_FIELD(decBy2Blk43En),
                    VELMORA_FIELD(decBy3Blk45En), VELMORA_FIELD(decBy2Blk47En))

VELMORA_RECORD_JSON(cvn_helx7100_RxWbDecTop, VELMORA_FIELD(decBy2Blk25En), VELMORA_FIELD(decBy2Blk27En),
                    VELMORA_FIELD(decBy2Blk29En), VELMORA_FIELD(decBy2Blk31En), VELMORA_FIELD(decBy2Blk33En),
                    VELMORA_FIELD(wbLpfBlk33p1En))

VELMORA_RECORD_JSON(cvn_helx7100_RxDecTop, VELMORA_FIELD(decBy3Blk15En), VELMORA_FIELD(decBy2Hb3Blk17p1En),
                    VELMORA_FIELD(decBy2Hb4Blk17p2En), VELMORA_FIELD(decBy2Hb5Blk19p1En),
                    VELMORA_FIELD(decBy2Hb6Blk19p2En))

VELMORA_RECORD_JSON(cvn_helx7100_RxSincHbTop, VELMORA_FIELD(sincGainMux), VELMORA_FIELD(sincMux), VELMORA_FIELD(hbMux),
                    VELMORA_FIELD(isGainCompEnabled), VELMORA_FIELD(gainComp9GainI), VELMORA_FIELD(gainComp9GainQ))

VELMORA_RECORD_JSON(cvn_helx7100_RxDpInFifoConfig, VELMORA_FIELD(dpInFifoEn), VELMORA_FIELD(dpInFifoMode),
                    VELMORA_FIELD(dpInFifoTestDataSel))

VELMORA_RECORD_JSON(cvn_helx7100_NcoDpConfig, VELMORA_FIELD(freq), VELMORA_FIELD(sampleFreq), VELMORA_FIELD(phase),
                    VELMORA_FIELD(realOut))

VELMORA_RECORD_JSON(cvn_helx7100_RxNbNcoConfig, VELMORA_FIELD(rxNbNcoEn), VELMORA_FIELD(rxNbNcoConfig))

VELMORA_RECORD_JSON(cvn_helx7100_RxWbNbCompPFir, VELMORA_FIELD(bankSel), VELMORA_FIELD(rxWbNbCompPFirInMuxSel),
                    VELMORA_FIELD(rxWbNbCompPFirEn))

VELMORA_RECORD_JSON(cvn_helx7100_RxResampConfig, VELMORA_FIELD(rxResampEn), VELMORA_FIELD(resampPhaseI),
                    VELMORA_FIELD(resampPhaseQ))

VELMORA_RECORD_JSON(cvn_helx7100_RxNbDemConfig, VELMORA_FIELD(dpInFifo), VELMORA_FIELD(rxNbNco),
                    VELMORA_FIELD(rxWbNbCompPFir), VELMORA_FIELD(resamp), VELMORA_FIELD(gsOutMuxSel),
                    VELMORA_FIELD(rxOutSel), VELMORA_FIELD(rxRoundMode), VELMORA_FIELD(dpArmSel))

VELMORA_RECORD_JSON(cvn_helx7100_RxDpProfile, VELMORA_FIELD(rxNbDecTop), VELMORA_FIELD(rxWbDecTop),
                    VELMORA_FIELD(rxDecTop), VELMORA_FIELD(rxSincHBTop), VELMORA_FIELD(rxNbDem))

VELMORA_RECORD_JSON(cvn_helx7100_RxLnaConfig, VELMORA_FIELD(externalLnaPresent), VELMORA_FIELD(gpioSourceSel),
                    VELMORA_FIELD(externalLnaPinSel), VELMORA_FIELD(settlingDelay), VELMORA_FIELD(numberLnaGainSteps),
                    VELMORA_FIELD(lnaGainSteps_mdB), VELMORA_FIELD(lnaDigitalGainDelay), VELMORA_FIELD(minGainIndex),
                    VELMORA_FIELD(lnaType))

VELMORA_RECORD_JSON(cvn_helx7100_SsiConfig, VELMORA_FIELD(ssiType), VELMORA_FIELD(ssiDataFormatSel),
                    VELMORA_FIELD(numLaneSel), VELMORA_FIELD(strobeType), VELMORA_FIELD(lsbFirst),
                    VELMORA_FIELD(qFirst), VELMORA_FIELD(txRefClockPin), VELMORA_FIELD(lvdsIBitInversion),
                    VELMORA_FIELD(lvdsQBitInversion), VELMORA_FIELD(lvdsStrobeBitInversion),
                    VELMORA_FIELD(lvdsUseLsbIn12bitMode), VELMORA_FIELD(lvdsRxClkInversionEn),
                    VELMORA_FIELD(cmosDdrPosClkEn), VELMORA_FIELD(cmosClkInversionEn), VELMORA_FIELD(ddrEn),
                    VELMORA_FIELD(rxMaskStrobeEn))

VELMORA_RECORD_JSON(cvn_helx7100_RxProfile, VELMORA_FIELD(primarySigBandwidth_Hz), VELMORA_FIELD(rxOutputRate_Hz),
                    VELMORA_FIELD(rxInterfaceSampleRate_Hz), VELMORA_FIELD(rxOffsetLo_kHz), VELMORA_FIELD(rxNcoEnable),
                    VELMORA_FIELD(outputSignaling), VELMORA_FIELD(filterOrder), VELMORA_FIELD(filterOrderLp),
                    VELMORA_FIELD(hpAdcCorner), VELMORA_FIELD(lpAdcCorner), VELMORA_FIELD(adcClk_kHz),
                    VELMORA_FIELD(rxCorner3dB_kHz), VELMORA_FIELD(rxCorner3dBLp_kHz), VELMORA_FIELD(tiaPower),
                    VELMORA_FIELD(tiaPowerLp), VELMORA_FIELD(channelType), VELMORA_FIELD(adcType),
                    VELMORA_FIELD(lpAdcCalMode), VELMORA_FIELD(gainTableType), VELMORA_FIELD(rxDpProfile),
                    VELMORA_FIELD(lnaConfig), VELMORA_FIELD(rxSsiConfig))

VELMORA_RECORD_JSON(cvn_helx7100_RxChannelCfg, VELMORA_FIELD(profile))

VELMORA_RECORD_JSON(cvn_helx7100_RxSettings, VELMORA_FIELD(rxInitChannelMask), VELMORA_FIELD(rxChannelCfg))
