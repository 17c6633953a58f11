// The four channels a request names by Rx1, Rx2, Tx1 and Tx2, and where each sits in a blueprint.
#pragma once

#include <velmora/velmora.h>

#include <string>
#include <vector>

namespace Corvane::Helx7100::Cli {

struct RequestChannel {
    const char* name;  ///< "Rx1", "Rx2", "Tx1" or "Tx2"
    cvn_common_Port port;
    cvn_common_ChannelNumber number;
    const char* documentKey;  ///< "rxChannel1" ...

    bool transmit() const { return port == CVN_COMMON_PORT_TX; }
    int index() const { return number == CVN_COMMON_CH1 ? 0 : 1; }
};

/// Rx1, Rx2, Tx1, Tx2, in the order the command reports them.
const std::vector<RequestChannel>& requestChannels();

/// The channel of that name, or nullptr.
const RequestChannel* requestChannelNamed(const std::string& name);

/// The channel's blueprint within the request.
Native::ChannelBlueprint& channelOf(Native::Helx7100Blueprint& blueprint, const RequestChannel& channel);
const Native::ChannelBlueprint& channelOf(const Native::Helx7100Blueprint& blueprint, const RequestChannel& channel);

}  // namespace Corvane::Helx7100::Cli
