/*
 * Maps the four request channels to their places in a blueprint and lists the slots that a
 * developed profile uses. One table holds name, port, number and document key; the lookup by name
 * and the scan for enabled channels both walk it, so its order is the order of their results.
 * channelOf turns an entry into the channel's own part of the blueprint.
 */
#include "Channels.h"

#include <iterator>

namespace Corvane::Helx7100::Cli {

const std::vector<RequestChannel>& requestChannels() {
    static const std::vector<RequestChannel> kChannels = {{"Rx1", CVN_COMMON_PORT_RX, CVN_COMMON_CH1, "rxChannel1"},
                                                          {"Rx2", CVN_COMMON_PORT_RX, CVN_COMMON_CH2, "rxChannel2"},
                                                          {"Tx1", CVN_COMMON_PORT_TX, CVN_COMMON_CH1, "txChannel1"},
                                                          {"Tx2", CVN_COMMON_PORT_TX, CVN_COMMON_CH2, "txChannel2"}};
    return kChannels;
}

// The match is exact, with case, so "rx1" finds nothing. The pointer leads into the static table
// and stays valid.
const RequestChannel* requestChannelNamed(const std::string& name) {
    for (const RequestChannel& channel : requestChannels())
        if (name == channel.name) return &channel;
    return nullptr;
}

std::string unknownChannel(const std::string& name) {
    return "unknown channel '" + name + "' (use Rx1, Rx2, Tx1 or Tx2)";
}

std::string channelNotInUse(const RequestChannel& channel) {
    return std::string(channel.name) + " is not in use: its \"enabled\" is false";
}

std::vector<const RequestChannel*> channelsInUse(const Native::Helx7100Blueprint& blueprint) {
    std::vector<const RequestChannel*> channels;
    for (const RequestChannel& channel : requestChannels())
        if (channelOf(blueprint, channel).enabled) channels.push_back(&channel);
    return channels;
}

// Tx2 has the transmit port and index 1, so it is txChannel[1]. The reference points into the
// given blueprint; the const overload below must keep the same mapping.
Native::ChannelBlueprint& channelOf(Native::Helx7100Blueprint& blueprint, const RequestChannel& channel) {
    if (channel.transmit()) return blueprint.txChannel[channel.index()];
    return blueprint.rxChannel[channel.index()];
}

const Native::ChannelBlueprint& channelOf(const Native::Helx7100Blueprint& blueprint, const RequestChannel& channel) {
    if (channel.transmit()) return blueprint.txChannel[channel.index()];
    return blueprint.rxChannel[channel.index()];
}

// The stages pointers lead into the profile, so the list must not outlive it.
std::vector<SlotInUse> slotsInUse(const Native::Profile& profile) {
    static const char* const kRxSlotNames[] = {"Rx1", "Rx2", "ORx1", "ORx2", "ILB1", "ILB2", "ELB1", "ELB2"};
    static const char* const kTxSlotNames[] = {"Tx1", "Tx2"};
    // The names are read by slot index, so a slot count that grew without a new name would read
    // past the array; this stops the build instead.
    static_assert(std::size(kRxSlotNames) == Native::Profile::kRxChannelCount &&
                  std::size(kTxSlotNames) == Native::Profile::kTxChannelCount);
    std::vector<SlotInUse> slots;
    for (std::size_t i = 0; i < Native::Profile::kRxChannelCount; ++i) {
        const Native::RxChannel& rx = profile.rxChannels[i];
        // A receive slot counts as in use by its configured flag, a transmit slot by its enabled
        // flag.
        if (rx.configured)
            slots.push_back({kRxSlotNames[i], false, rx.samplingRate_Hz,
                             rx.channelConfig.profile.primarySigBandwidth_Hz, rx.dataPath.stages.data()});
    }
    for (std::size_t i = 0; i < Native::Profile::kTxChannelCount; ++i) {
        const Native::TxChannel& tx = profile.txChannels[i];
        if (tx.enabled)
            slots.push_back({kTxSlotNames[i], true, tx.samplingRate_Hz, tx.txProfile.primarySigBandwidth_Hz,
                             tx.dataPath.stages.data()});
    }
    return slots;
}

}  // namespace Corvane::Helx7100::Cli
