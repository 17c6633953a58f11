// A channel's complete response computed from a request, and its summary: what `response`
// reports before it plots or writes anything.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Channels.h"
#include "Common.h"
#include "ResponseFigures.h"

namespace Corvane::Helx7100::Cli {

struct ChannelResponse {
    std::shared_ptr<Native::FrequencyResponseArray> magnitude;
    uint32_t samplingRate_Hz = 0;  ///< as the request gives them
    uint32_t rfChannelBandwidth_Hz = 0;
    ResponseView view;  ///< over `magnitude`
    ResponseFigures figures;
};

/// The channel's complete response from the development of the blueprint read from the file named
/// `file`; a Failure naming the file when the engine gives none.
ChannelResponse channelResponse(const std::string& file, Development& development,
                                const Native::Helx7100Blueprint& blueprint, const RequestChannel& channel);

/// The summary as `response --json` prints it.
nlohmann::ordered_json responseSummaryJson(const ChannelResponse& response);

}  // namespace Corvane::Helx7100::Cli
