// What /api/develop says of a developed profile: the system clock and, for each channel in use,
// its rates and the rate-change stages its signal passes.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "Channels.h"
#include "Common.h"

namespace Corvane::Helx7100::Serve {

/// One stage of a data path that changes the rate.
struct ChainStage {
    std::string stage;  ///< "decimateBy2Block25" ...
    unsigned factor = 1;
    double rate_Hz = 0.0;  ///< after the stage
};

/// The stages 2 to 17 of the slot's designed table with a factor other than 1, in the order the
/// signal passes them: a receiver's from the system clock down to its sampling rate, a
/// transmitter's from its sampling rate up to the system clock.
std::vector<ChainStage> chainOf(const Cli::SlotInUse& slot, uint32_t systemClock_Hz);

/// {"ok": true, "systemClock_Hz", "channels": [{"name", "samplingRate_Hz", "rfChannelBandwidth_Hz",
/// "chain"}...]}, the channel slots in use (the loop-back receivers among them) in the order
/// `develop` reports them.
nlohmann::ordered_json developJson(const Cli::Native::Profile& profile);

}  // namespace Corvane::Helx7100::Serve
