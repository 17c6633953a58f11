// What /api/develop says of a developed profile: the system clock and, for each channel in use,
// its rates and the rate-change stages its signal passes.
#pragma once

#include <nlohmann/json.hpp>

#include "Common.h"

namespace Corvane::Helx7100::Serve {

/// {"ok": true, "systemClock_Hz", "channels": [{"name", "samplingRate_Hz", "rfChannelBandwidth_Hz",
/// "chain"}...]}, the channel slots in use (the loop-back receivers among them) in the order
/// `develop` reports them.
nlohmann::ordered_json developJson(const Cli::Native::Profile& profile);

}  // namespace Corvane::Helx7100::Serve
