// The programmable FIR coefficient buffers of a profile and their design per channel.
#pragma once

#include <cstdint>

#include <velmora/ProfileRecords.h>
#include <velmora/RxChannel.h>
#include <velmora/TxChannel.h>

namespace Corvane::Helx7100::Native {

/// A value class holding the driver's buffer set. In its two-element arrays index 0 belongs to
/// channel 1 and index 1 to channel 2.
class Pfir {
public:
    /// Unit impulses in the four receive channel filter banks; every other buffer all zero.
    Pfir();
    explicit Pfir(cvn_helx7100_PfirBuffer buffer);

    /// Fills the receive channel filter banks, the narrow-band pulse shaping and the six
    /// magnitude-compensation buffers of the channel's number. 0, or -1 after an error; the
    /// buffers written before a failure stay. An unknown channel number throws.
    int8_t Initialize(const RxChannel& channel);
    /// Fills the transmit pulse-shaping banks and magnitude compensation of the channel's
    /// number; the designer's status when it fails. An unknown channel number throws before
    /// anything is written.
    int8_t Initialize(const TxChannel& channel);

    cvn_helx7100_PfirBuffer pfirBuffer;

protected:
    /// The neutral 128-tap wide/narrow-band buffer.
    static cvn_helx7100_PfirWbNbBuffer PfirPulShp();
    /// The neutral 128-tap pulse-shaping buffer.
    static cvn_helx7100_PfirPulseBuffer_t PfirPulse();
    /// The built-in channel filter of select 8 when `select8` is set, else the neutral buffer.
    static cvn_helx7100_PfirWbNbBuffer PfirWbNb(bool select8);
};

}  // namespace Corvane::Helx7100::Native
