#include "Channels.h"

namespace Corvane::Helx7100::Cli {

const std::vector<RequestChannel>& requestChannels() {
    static const std::vector<RequestChannel> kChannels = {{"Rx1", CVN_COMMON_PORT_RX, CVN_COMMON_CH1, "rxChannel1"},
                                                          {"Rx2", CVN_COMMON_PORT_RX, CVN_COMMON_CH2, "rxChannel2"},
                                                          {"Tx1", CVN_COMMON_PORT_TX, CVN_COMMON_CH1, "txChannel1"},
                                                          {"Tx2", CVN_COMMON_PORT_TX, CVN_COMMON_CH2, "txChannel2"}};
    return kChannels;
}

const RequestChannel* requestChannelNamed(const std::string& name) {
    for (const RequestChannel& channel : requestChannels())
        if (name == channel.name) return &channel;
    return nullptr;
}

Native::ChannelBlueprint& channelOf(Native::Helx7100Blueprint& blueprint, const RequestChannel& channel) {
    if (channel.transmit()) return blueprint.txChannel[channel.index()];
    return blueprint.rxChannel[channel.index()];
}

const Native::ChannelBlueprint& channelOf(const Native::Helx7100Blueprint& blueprint, const RequestChannel& channel) {
    if (channel.transmit()) return blueprint.txChannel[channel.index()];
    return blueprint.rxChannel[channel.index()];
}

}  // namespace Corvane::Helx7100::Cli
