// The driver's dynamic-profile table: the profile at reduced rates, one entry per index.
#pragma once

#include <cstdint>

#include <velmora/ProfileRecords.h>

/// Dynamic profile index 0 to 5.
enum cvn_helx7100_DynamicProfileIndex : int32_t {
    CVN_HELX7100_DYNAMIC_PROFILE_INDEX0 = 0,
    CVN_HELX7100_DYNAMIC_PROFILE_INDEX1 = 1,
    CVN_HELX7100_DYNAMIC_PROFILE_INDEX2 = 2,
    CVN_HELX7100_DYNAMIC_PROFILE_INDEX3 = 3,
    CVN_HELX7100_DYNAMIC_PROFILE_INDEX4 = 4,
    CVN_HELX7100_DYNAMIC_PROFILE_INDEX5 = 5,
};

/// One receiver of a channel number in a dynamic profile.
struct cvn_helx7000_DynamicProfileRx {
    uint32_t rxRate_Hz;
    uint32_t rxBandwidth_Hz;
    cvn_helx7100_RxWbDecTop rxWbDecTop;
};

/// One channel number in a dynamic profile: its transmitter and its receivers on the ports
/// Rx, ORx, ILB and ELB, in this order.
struct cvn_helx7000_DynamicProfileChannel {
    uint32_t txRate_Hz;
    uint32_t txBandwidth_Hz;
    cvn_helx7100_TxWbIntTop txWbIntTop;
    cvn_helx7000_DynamicProfileRx rx[4];
};

/// One dynamic profile; channel index 0 is channel 1.
struct cvn_helx7000_DynamicProfile {
    cvn_helx7100_DynamicProfileIndex dynamicProfileIndex;
    cvn_helx7000_DynamicProfileChannel channel[2];
};
