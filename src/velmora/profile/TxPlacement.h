// What a transmit channel's number decides beyond the number itself.
#pragma once

#include <velmora/TxChannel.h>

namespace Corvane::Helx7100::Native {

/// Numbers the channel and gives it the pre-processor filter banks of its number: A/B for
/// channel 1, C/D for channel 2.
inline void numberTransmitter(TxChannel& channel, cvn_common_ChannelNumber number) {
    channel.channelNumber = number;
    const bool first = number == CVN_COMMON_CH1;
    cvn_helx7100_TxPreProc& preProc = channel.txProfile.txDpProfile.txPreProc;
    preProc.txPreProcWbNbPfirIBankSel = first ? CVN_HELX7100_PFIR_BANK_A : CVN_HELX7100_PFIR_BANK_C;
    preProc.txPreProcWbNbPfirQBankSel = first ? CVN_HELX7100_PFIR_BANK_B : CVN_HELX7100_PFIR_BANK_D;
}

}  // namespace Corvane::Helx7100::Native
