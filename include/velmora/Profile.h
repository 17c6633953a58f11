// The designed device profile: what the design engine hands out, and the profile document.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <velmora/Blueprint.h>
#include <velmora/Clocks.h>
#include <velmora/DeviceSystem.h>
#include <velmora/Pfir.h>
#include <velmora/ProfileRecords.h>
#include <velmora/RxChannel.h>
#include <velmora/TxChannel.h>

namespace Corvane::Helx7100::Native {

/// A plain value: copies are deep (only the blueprint's shared members are shared).
class Profile {
public:
    static constexpr std::size_t kRxChannelCount = 8;
    static constexpr std::size_t kTxChannelCount = 2;

    /// A profile of unconfigured 24000 Hz channels with the default clocks, device system and
    /// programmable FIR set.
    Profile();

    /// The device initialisation record of the profile's current values.
    cvn_helx7100_Init ToInit() const;
    /// Writes the profile document (indent 2, no line break at the end); a file that cannot be
    /// opened is left unwritten.
    void Save(const std::string& path) const;
    /// The profile document as Save writes it.
    std::string Export() const;
    /// Replaces the record-backed members by those of a profile document. A missing file, a
    /// malformed document or a badly typed member throws and leaves the profile unchanged.
    void Load(const std::string& path);

    /// Sets the device system's PLL lock time for the calibration mode and device clock. Always 0.
    int8_t PllLockWait_us_Calculate(cvn_helx7100_PllCalibration calibration);

    Clocks clocks;
    /// Slots Rx1, Rx2, ORx1, ORx2, ILB1, ILB2, ELB1, ELB2; always 8.
    std::vector<RxChannel> rxChannels;
    /// Slots Tx1, Tx2; always 2.
    std::vector<TxChannel> txChannels;
    DeviceSystem deviceSystem;
    Pfir pfir;
    uint32_t rxInitChannelMask;
    uint32_t txInitChannelMask;
    uint32_t systemClock_Hz;
    /// `systemClock_Hz` divided by the processor clock divisor.
    uint32_t streamClock_Hz;
    cvn_helx7100_PllCalibration pllCalibrationDefault;
    /// LO source by port (0 receive, 1 transmit), then channel (index 0 for channel 1).
    LoSource loSources[2][2];
    bool allowPllRetuning;
    bool diversity;
    /// The design request; nothing in the profile reads it.
    Helx7100Blueprint blueprint;
};

}  // namespace Corvane::Helx7100::Native
