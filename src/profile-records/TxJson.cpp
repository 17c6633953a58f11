// JSON form of the transmit channel records.
#include "RecordMapping.h"

// Maps the transmit records to JSON and back through the same field lists. The generated functions
// have external linkage, so the SSI and NCO pairs shared with the receive side must not be defined
// a second time here. Enumerations are written as their numbers, and on reading a number is
// converted without a check that it names an enumerator. Fields are stored one at a time, so an
// error halfway leaves the earlier ones already changed. A nested record given as null or another
// non-object is skipped and keeps its content, while null for a number or bool throws.
VELMORA_RECORD_JSON(cvn_helx7100_TxPreProc, VELMORA_FIELD(txPreProcSymbol0), VELMORA_FIELD(txPreProcSymbol1),
                    VELMORA_FIELD(txPreProcSymbol2), VELMORA_FIELD(txPreProcSymbol3),
                    VELMORA_FIELD(txPreProcSymMapDivFactor), VELMORA_FIELD(txPreProcMode),
                    VELMORA_FIELD(txPreProcWbNbPfirIBankSel), VELMORA_FIELD(txPreProcWbNbPfirQBankSel))

VELMORA_RECORD_JSON(cvn_helx7100_TxWbIntTop, VELMORA_FIELD(txInterpBy2Blk30En), VELMORA_FIELD(txInterpBy2Blk28En),
                    VELMORA_FIELD(txInterpBy2Blk26En), VELMORA_FIELD(txInterpBy2Blk24En),
                    VELMORA_FIELD(txInterpBy2Blk22En), VELMORA_FIELD(txWbLpfBlk22p1En))

VELMORA_RECORD_JSON(cvn_helx7100_TxNbIntTop, VELMORA_FIELD(txInterpBy2Blk20En), VELMORA_FIELD(txInterpBy2Blk18En),
                    VELMORA_FIELD(txInterpBy2Blk16En), VELMORA_FIELD(txInterpBy2Blk14En),
                    VELMORA_FIELD(txInterpBy2Blk12En), VELMORA_FIELD(txInterpBy3Blk10En),
                    VELMORA_FIELD(txInterpBy2Blk8En), VELMORA_FIELD(txScicBlk32En), VELMORA_FIELD(txScicBlk32DivFactor))

VELMORA_RECORD_JSON(cvn_helx7100_TxIntTop, VELMORA_FIELD(interpBy3Blk44p1En), VELMORA_FIELD(sinc3Blk44En),
                    VELMORA_FIELD(sinc2Blk42En), VELMORA_FIELD(interpBy3Blk40En), VELMORA_FIELD(interpBy2Blk38En),
                    VELMORA_FIELD(interpBy2Blk36En))

VELMORA_RECORD_JSON(cvn_helx7100_TxIntTopFreqDevMap, VELMORA_FIELD(rrc2Frac), VELMORA_FIELD(mpll),
                    VELMORA_FIELD(nchLsw), VELMORA_FIELD(nchMsb), VELMORA_FIELD(freqDevMapEn), VELMORA_FIELD(txRoundEn))

VELMORA_RECORD_JSON(cvn_helx7100_TxIqdmDuc, VELMORA_FIELD(iqdmDucMode), VELMORA_FIELD(iqdmDev),
                    VELMORA_FIELD(iqdmDevOffset), VELMORA_FIELD(iqdmScalar), VELMORA_FIELD(iqdmThreshold),
                    VELMORA_FIELD(iqdmNco))

VELMORA_RECORD_JSON(cvn_helx7100_TxDpProfile, VELMORA_FIELD(txPreProc), VELMORA_FIELD(txWbIntTop),
                    VELMORA_FIELD(txNbIntTop), VELMORA_FIELD(txIntTop), VELMORA_FIELD(txIntTopFreqDevMap),
                    VELMORA_FIELD(txIqdmDuc))

VELMORA_RECORD_JSON(cvn_helx7100_TxProfile, VELMORA_FIELD(primarySigBandwidth_Hz), VELMORA_FIELD(txInputRate_Hz),
                    VELMORA_FIELD(txInterfaceSampleRate_Hz), VELMORA_FIELD(txOffsetLo_kHz),
                    VELMORA_FIELD(validDataDelay), VELMORA_FIELD(txBbf3dBCorner_kHz), VELMORA_FIELD(outputSignaling),
                    VELMORA_FIELD(txPdBiasCurrent), VELMORA_FIELD(txPdGainEnable), VELMORA_FIELD(txPrePdRealPole_kHz),
                    VELMORA_FIELD(txPostPdRealPole_kHz), VELMORA_FIELD(txBbfPower), VELMORA_FIELD(txExtLoopBackType),
                    VELMORA_FIELD(txExtLoopBackForInitCal), VELMORA_FIELD(txPeakLoopBackPower),
                    VELMORA_FIELD(frequencyDeviation_Hz), VELMORA_FIELD(txDpProfile), VELMORA_FIELD(txSsiConfig))

VELMORA_RECORD_JSON(cvn_helx7100_TxSettings, VELMORA_FIELD(txInitChannelMask), VELMORA_FIELD(txProfile))
