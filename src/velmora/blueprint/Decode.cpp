#include <velmora/Decode.h>

#include <velmora/RxChannel.h>
#include <velmora/TxChannel.h>
#include <velmora/ErrorHandler.h>

#include "Messages.h"

namespace Corvane::Helx7100::Native {

namespace {

// Second-of-pair selection: channel 1 picks the first, any other code the second.
int pairOffset(cvn_common_ChannelNumber channel) { return channel == CVN_COMMON_CH1 ? 0 : 1; }

struct RxPort {
    cvn_common_Port port;
    int firstIndex;
    ChannelType first;
    ChannelType second;
};

const RxPort kRxPorts[] = {
    {CVN_COMMON_PORT_RX, 0, ChannelType_Rx1, ChannelType_Rx2},
    {CVN_COMMON_PORT_ORX, 2, ChannelType_ORx1, ChannelType_ORx2},
    {CVN_COMMON_PORT_ILB, 4, ChannelType_ILB1, ChannelType_ILB2},
    {CVN_COMMON_PORT_ELB, 6, ChannelType_ELB1, ChannelType_ELB2},
};

const RxPort* findRxPort(cvn_common_Port port) {
    for (const RxPort& entry : kRxPorts) {
        if (entry.port == port) return &entry;
    }
    return nullptr;
}

// Transmit slot of each channel number.
struct TxSlot {
    cvn_common_ChannelNumber channel;
    int index;
    unsigned int mask;
};

const TxSlot kTxSlots[] = {{CVN_COMMON_CH1, 0, ChannelType_Tx1}, {CVN_COMMON_CH2, 1, ChannelType_Tx2}};

const TxSlot& txSlot(const TxChannel& channel, int32_t line) {
    for (const TxSlot& slot : kTxSlots) {
        if (slot.channel == channel.channelNumber) return slot;
    }
    ErrorHandler::CacheAndThrowError("Unable to resolve the channel number", Unit::kUtilities, line);
}

using Format = cvn_helx7100_SsiDataFormat;
using Lanes = cvn_helx7100_SsiNumLane;

// One SSI rule: for the given type, a combination that `fails` is refused with the text.
struct SsiRule {
    cvn_helx7100_SsiType type;
    bool (*fails)(Format format, Lanes lanes);
    int32_t line;
    const char* text;
};

const SsiRule kSsiRules[] = {
    {CVN_HELX7100_SSI_TYPE_LVDS,
     [](Format f, Lanes) {
         return f < CVN_HELX7100_SSI_FORMAT_12_BIT_IQ || f > CVN_HELX7100_SSI_FORMAT_RX_ONLY_64_BIT;
     },
     171, "LVDS must have a data format of 16-bit or 12-bit I/Q data."},
    {CVN_HELX7100_SSI_TYPE_LVDS, [](Format, Lanes l) { return l != CVN_HELX7100_SSI_TWO_LANES; }, 176,
     "LVDS must have number of lanes set to 2."},
    {CVN_HELX7100_SSI_TYPE_CMOS, [](Format f, Lanes) { return f == CVN_HELX7100_SSI_FORMAT_12_BIT_IQ; }, 184,
     "CMOS cannot have a data format of 12-bit I/Q data."},
    {CVN_HELX7100_SSI_TYPE_CMOS, [](Format, Lanes l) { return l == CVN_HELX7100_SSI_TWO_LANES; }, 189,
     "CMOS cannot have number of lanes set to 2."},
    {CVN_HELX7100_SSI_TYPE_CMOS,
     [](Format f, Lanes l) { return f == CVN_HELX7100_SSI_FORMAT_16_BIT_I_ONLY && l != CVN_HELX7100_SSI_ONE_LANE; },
     196, "CMOS must have number of lanes set to 1 if data format is 16-bit I only data."},
};

}  // namespace

int Decode::ChannelNumberToIndex(cvn_common_ChannelNumber channel) {
    if (channel == CVN_COMMON_CH1) return 0;
    if (channel == CVN_COMMON_CH2) return 1;
    ErrorHandler::CacheAndThrowError("Unable to resolve the channel number", Unit::kUtilities, 139);
}

unsigned int Decode::LoSelToIndex(cvn_helx7100_LoSel lo) {
    if (lo == CVN_HELX7100_LO_SEL_LO1) return 0;
    if (lo == CVN_HELX7100_LO_SEL_LO2) return 1;
    ErrorHandler::CacheAndThrowError("Unsupported cvn_helx7100_LoSel_e", Unit::kUtilities, 153);
}

int Decode::PortChannelToIndex(cvn_common_Port port, cvn_common_ChannelNumber channel) {
    const RxPort* entry = findRxPort(port);
    return (entry ? entry->firstIndex : 0) + pairOffset(channel);
}

ChannelType Decode::PortChannelToRxChannel(cvn_common_Port port, cvn_common_ChannelNumber channel) {
    const RxPort* entry = findRxPort(port);
    if (!entry) {
        ErrorHandler::CacheAndThrowError("Cannot convert given port and channelNumber to an RxChannel type",
                                         Unit::kUtilities, 54);
    }
    return pairOffset(channel) == 0 ? entry->first : entry->second;
}

int Decode::ChannelToIndex(const RxChannel& channel) {
    const uint32_t mask = ChannelToMask(channel);
    for (const RxPort& entry : kRxPorts) {
        if (mask == static_cast<uint32_t>(entry.first)) return entry.firstIndex;
        if (mask == static_cast<uint32_t>(entry.second)) return entry.firstIndex + 1;
    }
    ErrorHandler::CacheAndThrowError("Channel type not recognized", Unit::kUtilities, 80);
}

unsigned int Decode::ChannelToMask(const RxChannel& channel) { return channel.channelConfig.profile.channelType; }

int Decode::ChannelToIndex(const TxChannel& channel) { return txSlot(channel, 98).index; }

unsigned int Decode::ChannelToMask(const TxChannel& channel) { return txSlot(channel, 121).mask; }

int8_t Validate::SsiConfiguration(cvn_helx7100_SsiType type, cvn_helx7100_SsiDataFormat format,
                                  cvn_helx7100_SsiNumLane lanes, SsiDataRate /*rate*/) {
    for (const SsiRule& rule : kSsiRules) {
        if (rule.type == type && rule.fails(format, lanes)) {
            ErrorHandler::Message(LogLevel_Error, rule.text, Unit::kUtilities, rule.line);
            return -1;
        }
    }
    return 0;
}

}  // namespace Corvane::Helx7100::Native
