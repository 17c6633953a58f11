// JSON form of the programmable FIR buffer records.
#include "RecordMapping.h"

// Maps the filter records to JSON objects and back, one field list per record. An array member is
// written at its full declared length and read by index, so a shorter JSON array throws and
// surplus elements are ignored. Nothing compares numCoeff with the number of coefficients in the
// document. The first two records differ in one key, tapsSel against taps, and a document using
// the wrong one is accepted with that member left unchanged.
VELMORA_RECORD_JSON(cvn_helx7100_PfirWbNbBuffer, VELMORA_FIELD(numCoeff), VELMORA_FIELD(symmetricSel),
                    VELMORA_FIELD(tapsSel), VELMORA_FIELD(gainSel), VELMORA_FIELD(coefficients))

VELMORA_RECORD_JSON(cvn_helx7100_PfirPulseBuffer_t, VELMORA_FIELD(numCoeff), VELMORA_FIELD(symmetricSel),
                    VELMORA_FIELD(taps), VELMORA_FIELD(gainSel), VELMORA_FIELD(coefficients))

VELMORA_RECORD_JSON(cvn_helx7100_PfirMag21Buffer, VELMORA_FIELD(numCoeff), VELMORA_FIELD(coefficients))

VELMORA_RECORD_JSON(cvn_helx7100_PfirMag13Buffer_t, VELMORA_FIELD(numCoeff), VELMORA_FIELD(coefficients))

VELMORA_RECORD_JSON(cvn_helx7100_PfirBuffer, VELMORA_FIELD(pfirRxWbNbChFilterCoeff_A),
                    VELMORA_FIELD(pfirRxWbNbChFilterCoeff_B), VELMORA_FIELD(pfirRxWbNbChFilterCoeff_C),
                    VELMORA_FIELD(pfirRxWbNbChFilterCoeff_D), VELMORA_FIELD(pfirTxWbNbPulShpCoeff_A),
                    VELMORA_FIELD(pfirTxWbNbPulShpCoeff_B), VELMORA_FIELD(pfirTxWbNbPulShpCoeff_C),
                    VELMORA_FIELD(pfirTxWbNbPulShpCoeff_D), VELMORA_FIELD(pfirRxNbPulShp),
                    VELMORA_FIELD(pfirRxMagLowTiaLowSRHp), VELMORA_FIELD(pfirRxMagLowTiaHighSRHp),
                    VELMORA_FIELD(pfirRxMagHighTiaHighSRHp), VELMORA_FIELD(pfirRxMagLowTiaLowSRLp),
                    VELMORA_FIELD(pfirRxMagLowTiaHighSRLp), VELMORA_FIELD(pfirRxMagHighTiaHighSRLp),
                    VELMORA_FIELD(pfirTxMagComp1), VELMORA_FIELD(pfirTxMagComp2), VELMORA_FIELD(pfirTxMagCompNb),
                    VELMORA_FIELD(pfirRxMagCompNb))
