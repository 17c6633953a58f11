// Clock determination: one system clock for both channel pairs and the stage tables that reach
// every enabled channel's rate from it.
#pragma once

#include <cstdint>

namespace brandel {

/// Where the clock determination writes, per pair (0: the first configuration, 1: the second).
struct ClockOutputs {
    uint8_t* rxStages[2];
    uint8_t* txStages[2];
    double* clockA[2];
    double* clockB[2];
    uint8_t* halfBand34[2];
    uint8_t* halfBand56[2];
    uint8_t* rxWideband[2];
    uint8_t* txWideband[2];
};

/// The configurations and criteria are read by position (see DesignConfig.h).
int8_t determineClocks(const void* first, const void* second, const void* criteria, const ClockOutputs& out);

}  // namespace brandel
