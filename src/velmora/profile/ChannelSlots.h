// Reading a profile's channel slots. The slot vectors are public, so a host may have removed
// slots from them; a removed slot is not in use and its record reads as zero.
#pragma once

#include <velmora/RxChannel.h>
#include <velmora/TxChannel.h>

#include <cstddef>
#include <vector>

namespace Corvane::Helx7100::Native {

/// The channel in a slot, or null for a slot a host removed from the vector.
template <class Channels>
auto slotChannel(Channels& channels, std::size_t slot) -> decltype(&channels[slot]) {
    return slot < channels.size() ? &channels[slot] : nullptr;
}

/// A slot's record; a removed slot reads as zero.
template <class Channel, class Record>
Record slotRecord(const std::vector<Channel>& channels, std::size_t slot, Record Channel::*record) {
    const Channel* channel = slotChannel(channels, slot);
    return channel != nullptr ? channel->*record : Record{};
}

/// A receive slot is in use once a receiver is placed in it, a transmit slot once enabled.
inline bool inUse(const RxChannel* slot) { return slot != nullptr && slot->configured; }
inline bool inUse(const TxChannel* slot) { return slot != nullptr && slot->enabled; }

}  // namespace Corvane::Helx7100::Native
