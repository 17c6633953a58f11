// JSON form of the clock settings and device system records.
#include "RecordMapping.h"

// Gives each record a to_json and from_json pair generated from one field list. Writing follows
// the order of the list. Reading looks each key up by name, leaves the member as it was when the
// key is absent, and ignores keys that are not listed. A member left out of its list is therefore
// lost in both directions without an error. The mcsInterfaceType member is read as a code: it
// takes numbers only and throws on true or false, while an ordinary integer member accepts them as
// 1 and 0.
VELMORA_RECORD_JSON(cvn_helx7100_ClockSettings, VELMORA_FIELD(deviceClock_kHz), VELMORA_FIELD(clkPllVcoFreq_daHz),
                    VELMORA_FIELD(clkPllHsDiv), VELMORA_FIELD(clkPllMode), VELMORA_FIELD(clk1105Div),
                    VELMORA_FIELD(armClkDiv), VELMORA_FIELD(armPowerSavingClkDiv), VELMORA_FIELD(refClockOutEnable),
                    VELMORA_FIELD(auxPllPower), VELMORA_FIELD(clkPllPower), VELMORA_FIELD(padRefClkDrv),
                    VELMORA_FIELD(extLo1OutFreq_kHz), VELMORA_FIELD(extLo2OutFreq_kHz), VELMORA_FIELD(rfPll1LoMode),
                    VELMORA_FIELD(rfPll2LoMode), VELMORA_FIELD(ext1LoType), VELMORA_FIELD(ext2LoType),
                    VELMORA_FIELD(rx1RfInputSel), VELMORA_FIELD(rx2RfInputSel), VELMORA_FIELD(extLo1Divider),
                    VELMORA_FIELD(extLo2Divider), VELMORA_FIELD(rfPllPhaseSyncMode), VELMORA_FIELD(rx1LoSelect),
                    VELMORA_FIELD(rx2LoSelect), VELMORA_FIELD(tx1LoSelect), VELMORA_FIELD(tx2LoSelect),
                    VELMORA_FIELD(rx1LoDivMode), VELMORA_FIELD(rx2LoDivMode), VELMORA_FIELD(tx1LoDivMode),
                    VELMORA_FIELD(tx2LoDivMode), VELMORA_FIELD(loGen1Select), VELMORA_FIELD(loGen2Select))

VELMORA_RECORD_JSON(cvn_helx7100_pllModulus, VELMORA_FIELD(modulus), VELMORA_FIELD(dmModulus))

VELMORA_RECORD_JSON(cvn_helx7100_DeviceSysConfig, VELMORA_FIELD(duplexMode), VELMORA_FIELD(fhModeOn),
                    VELMORA_FIELD(numDynamicProfiles), VELMORA_FIELD(mcsMode), VELMORA_CODE_FIELD(mcsInterfaceType),
                    VELMORA_FIELD(adcTypeMonitor), VELMORA_FIELD(pllLockTime_us), VELMORA_FIELD(pllPhaseSyncWait_us),
                    VELMORA_FIELD(pllModulus), VELMORA_FIELD(warmBootEnable))
