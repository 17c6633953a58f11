// The largest RF bandwidth a channel designs with at each of several sampling rates.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Channels.h"
#include "Common.h"

namespace Corvane::Helx7100::Cli {

struct BandwidthLimit {
    std::string channel;  ///< "Rx1" ...
    uint32_t samplingRate_Hz = 0;
    std::optional<uint32_t> maxBandwidth_Hz;  ///< empty: no bandwidth of at least 1% designs
    std::string message;                      ///< the engine's message for the smallest tried, when empty
};

/// Whether the request designs: the engine develops a profile of it, its data paths designed afresh.
/// Records the engine's messages; designs on separate objects may run on several threads at once.
bool designs(const Native::Helx7100Blueprint& request);

/// The largest bandwidth that designs for the channel at each rate, every other setting as in
/// the blueprint (the interface rate follows the sampling rate where equal, else keeps its
/// ratio); designs on up to `threads` threads. Uses the engine's message stores: no other
/// design may run in the process meanwhile.
std::vector<BandwidthLimit> bandwidthLimits(const Native::Helx7100Blueprint& blueprint, const RequestChannel& channel,
                                            const std::vector<uint32_t>& rates, std::size_t threads);

/// The smallest bandwidth `bandwidthLimits` tries at a rate: 1% of it, rounded up (at least 1 Hz).
uint32_t leastLimitBandwidth(uint32_t rate);

/// The rates `limits` tries by default: the channel's own, then 0.96 ... 61.44 MHz.
std::vector<uint32_t> defaultLimitRates(uint32_t ownRate);

/// A bandwidth's share of the rate as `limits` and the hints write it: "66.0%".
std::string bandwidthShare(uint32_t bandwidth, uint32_t rate);

/// What `limits --json` prints: one {"channel", "samplingRate_Hz", "maxBandwidth_Hz", "message"} each.
nlohmann::ordered_json limitsJson(const std::vector<BandwidthLimit>& limits);

}  // namespace Corvane::Helx7100::Cli
