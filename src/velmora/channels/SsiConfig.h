// The serial data interface record that a channel's Ssi_Configure fills.
#pragma once

#include <cstdint>

#include <velmora/Decode.h>
#include <velmora/ProfileRecords.h>

namespace Corvane::Helx7100::Native {

/// Checks the combination, then replaces `ssi` by it, keeping only its CMOS clock inversion.
/// 0, or -1 after recording why not (`ssi` unchanged).
inline int8_t SsiConfig_Fill(cvn_helx7100_SsiConfig& ssi, cvn_helx7100_SsiType type, cvn_helx7100_SsiDataFormat format,
                             cvn_helx7100_SsiNumLane lanes, SsiDataRate dataRate, cvn_helx7100_SsiStrobeType strobe) {
    if (const int8_t status = Validate::SsiConfiguration(type, format, lanes, dataRate)) return status;
    const bool keptClockInversion = ssi.cmosClkInversionEn;
    ssi = cvn_helx7100_SsiConfig{};
    ssi.ssiType = type;
    ssi.ssiDataFormatSel = format;
    ssi.numLaneSel = lanes;
    ssi.strobeType = strobe;
    ssi.ddrEn = dataRate == SsiDataRate_Double;
    ssi.cmosClkInversionEn = keptClockInversion;
    return 0;
}

}  // namespace Corvane::Helx7100::Native
