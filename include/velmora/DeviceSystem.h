#pragma once
// The device system settings of a profile.

#include <velmora/Blueprint.h>
#include <velmora/ProfileRecords.h>

namespace Corvane::Helx7100::Native {

class DeviceSystem {
public:
    /// Throws for a duplex value other than TDD, FDD or TDM_FDD.
    DeviceSystem(Duplex duplex, bool warmBootEnable);

    cvn_helx7100_DeviceSysConfig deviceSysConfig;
    Duplex duplex;
};

}  // namespace Corvane::Helx7100::Native
