#pragma once
// Calibration masks the host hands to the device driver.

#include <cstdint>

/// Initial calibrations: bit sets of the driver's calibration codes.
struct cvn_helx7100_InitCals {
    uint32_t systemMask;
    uint32_t channelMask[2];  // channel 1, channel 2
    int32_t twoStageMode;     // 1 when a two-stage initial calibration is required
};

/// Tracking calibrations of channel 1 and channel 2.
struct cvn_helx7100_TrackingCals {
    uint32_t channelMask[2];
};
