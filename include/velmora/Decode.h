#pragma once
// Channel codes of the engine and the rule set of the serial data interface.

#include <cstdint>

#include <velmora/Blueprint.h>
#include <velmora/ProfileEnums.h>

/// Driver port of a channel.
enum cvn_common_Port : int32_t {
    CVN_COMMON_PORT_RX = 0,
    CVN_COMMON_PORT_TX = 1,
    CVN_COMMON_PORT_ORX = 2,
    CVN_COMMON_PORT_ILB = 3,
    CVN_COMMON_PORT_ELB = 4,
};

/// Driver channel number: 1 or 2.
enum cvn_common_ChannelNumber : int32_t {
    CVN_COMMON_CH1 = 1,
    CVN_COMMON_CH2 = 2,
};

namespace Corvane::Helx7100::Native {

class TxChannel;

/// Receive channel-type mask: one bit per receive slot. Bits 4 and 8 are the
/// transmitters' (Tx1, Tx2) in the transmit init channel mask.
enum ChannelType : int32_t {
    ChannelType_Rx1 = 1,
    ChannelType_Rx2 = 2,
    ChannelType_Tx1 = 4,
    ChannelType_Tx2 = 8,
    ChannelType_ORx1 = 16,
    ChannelType_ORx2 = 32,
    ChannelType_ILB1 = 64,
    ChannelType_ILB2 = 128,
    ChannelType_ELB1 = 256,
    ChannelType_ELB2 = 512,
};

/// Conversions between ports, channel numbers, masks and slot indices.
class Decode {
public:
    /// 1 -> 0, 2 -> 1; any other code throws.
    static int ChannelNumberToIndex(cvn_common_ChannelNumber channel);
    /// LO1 -> 0, LO2 -> 1; any other code throws.
    static unsigned int LoSelToIndex(cvn_helx7100_LoSel lo);
    /// Receive slot index (0..7); for the Tx port, the transmit slot index. Never fails.
    static int PortChannelToIndex(cvn_common_Port port, cvn_common_ChannelNumber channel);
    /// Receive channel-type mask; the Tx port and unknown ports throw.
    static ChannelType PortChannelToRxChannel(cvn_common_Port port, cvn_common_ChannelNumber channel);

    /// Transmit slot index of the channel's number (1 -> 0, 2 -> 1); any other number throws.
    static int ChannelToIndex(const TxChannel& channel);
    /// Transmit init mask bit of the channel's number (1 -> 4, 2 -> 8); any other number throws.
    static unsigned int ChannelToMask(const TxChannel& channel);
};

/// Rules every channel applies when its serial data interface is configured.
class Validate {
public:
    /// 0 when the combination is allowed; -1 after recording why not.
    static int8_t SsiConfiguration(cvn_helx7100_SsiType type, cvn_helx7100_SsiDataFormat format,
                                   cvn_helx7100_SsiNumLane lanes, SsiDataRate rate);
};

}  // namespace Corvane::Helx7100::Native
