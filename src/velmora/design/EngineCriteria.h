#pragma once
// The design criteria of the engine's own designs.

#include <cstdint>

#include <brandel/DesignConfig.h>
#include <velmora/Blueprint.h>

namespace Corvane::Helx7100::Native {

constexpr uint32_t kSystemClockMin_Hz = 160000000;
/// The lower system-clock bound of a relaxed retry.
constexpr uint32_t kRelaxedSystemClockMin_Hz = 150000000;
constexpr uint32_t kSystemClockMax_Hz = 200000000;

constexpr uint32_t kPair9600Rate = 9600000;

/// The 9.6 MHz channel on a four-lane single-rate CMOS interface at its own rate, which the
/// design treats apart.
inline bool isPair9600Channel(const ChannelBlueprint& c) {
    return c.enabled && c.samplingRate_Hz == kPair9600Rate && c.ssiInterfaceRate_Hz == kPair9600Rate &&
           c.ssiType == CVN_HELX7100_SSI_TYPE_CMOS && c.ssiNumLane == CVN_HELX7100_SSI_FOUR_LANES &&
           c.ssiDataRate == SsiDataRate_Single;
}

/// The engine's criteria; the profile design and the viability check differ only in `designOption6`.
inline DesignCriteria engineDesignCriteria(uint8_t designOption6) {
    DesignCriteria c{};
    c.designOption1 = 0;
    c.designOption2 = 1;
    c.designOption3 = 1;
    c.systemClockMin_Hz = kSystemClockMin_Hz;
    c.systemClockMax_Hz = kSystemClockMax_Hz;
    c.designValue = 0.2;
    c.designOption4 = 1;
    c.designOption5 = 0;
    c.designOption6 = designOption6;
    c.designOption7 = 1;
    c.designOption8 = 0;
    return c;
}

}  // namespace Corvane::Helx7100::Native
