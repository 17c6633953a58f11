// The four channels a request names by Rx1, Rx2, Tx1 and Tx2, and where each sits in a blueprint.
#pragma once

#include <velmora/velmora.h>

#include <cstdint>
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

/// What the command says of a name that is none of the four channels.
std::string unknownChannel(const std::string& name);
/// What the command says of a channel the request does not use.
std::string channelNotInUse(const RequestChannel& channel);

/// The channels the request has in use ("enabled"), in the order of requestChannels().
std::vector<const RequestChannel*> channelsInUse(const Native::Helx7100Blueprint& blueprint);

/// The channel's blueprint within the request.
Native::ChannelBlueprint& channelOf(Native::Helx7100Blueprint& blueprint, const RequestChannel& channel);
const Native::ChannelBlueprint& channelOf(const Native::Helx7100Blueprint& blueprint, const RequestChannel& channel);

/// A channel slot of a developed profile that is in use (the loop-back receivers among them), as
/// `develop` reports it.
struct SlotInUse {
    const char* name;  ///< "Rx1" ... "ELB2", "Tx1", "Tx2"
    bool transmit;
    uint32_t samplingRate_Hz;
    uint32_t bandwidth_Hz;
    const unsigned char* stages;  ///< the slot's designed stage table
};

/// The receive slots in use, Rx1 to ELB2, then the transmit ones.
std::vector<SlotInUse> slotsInUse(const Native::Profile& profile);

}  // namespace Corvane::Helx7100::Cli
