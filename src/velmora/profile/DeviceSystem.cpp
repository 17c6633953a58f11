/*
 * Builds the device-wide settings a profile starts from: the record is zeroed, then given its
 * defaults.
 */
#include <velmora/DeviceSystem.h>

#include <velmora/ErrorHandler.h>

#include "Messages.h"

namespace Corvane::Helx7100::Native {

DeviceSystem::DeviceSystem(Duplex duplexValue, bool warmBootEnable) : deviceSysConfig{}, duplex(duplexValue) {
    if (duplex < 0 || duplex > 2) {
        ErrorHandler::CacheAndThrowError("Unrecognized duplex.", Unit::kDeviceSystem, 51);
    }
    cvn_helx7100_DeviceSysConfig& s = deviceSysConfig;
    // Only duplex 1 sets mode 1; duplex 0 and 2 both map to mode 0, so the mode alone does not
    // tell those two apart.
    s.duplexMode = static_cast<cvn_helx7100_DuplexMode>(duplex == 1 ? 1 : 0);
    s.fhModeOn = 0;
    s.numDynamicProfiles = static_cast<cvn_helx7100_NumDynamicProfiles>(1);
    s.mcsMode = static_cast<cvn_helx7100_McsMode>(0);
    s.mcsInterfaceType = 0;
    s.adcTypeMonitor = static_cast<cvn_helx7100_AdcType>(1);
    // Same value as the fixed lock time that PllLockWait_us_Calculate writes in Profile.
    s.pllLockTime_us = 750;
    s.pllPhaseSyncWait_us = 0;
    for (uint32_t& modulus : s.pllModulus.modulus) modulus = 0x7FFFF1;
    for (uint32_t& modulus : s.pllModulus.dmModulus) modulus = 0x7FFFF1;
    s.warmBootEnable = warmBootEnable;
}

}  // namespace Corvane::Helx7100::Native
