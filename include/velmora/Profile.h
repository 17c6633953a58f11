// The designed device profile: what the design engine hands out, and the profile document.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <quillet/StreamSettings.h>

#include <velmora/Blueprint.h>
#include <velmora/Clocks.h>
#include <velmora/Decode.h>
#include <velmora/DeviceSystem.h>
#include <velmora/DynamicProfile.h>
#include <velmora/FrequencyResponse.h>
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
    /// opened is left unwritten, and a failed write keeps the old file and throws (recorded).
    void Save(const std::string& path) const;
    /// The profile document as Save writes it.
    std::string Export() const;
    /// Replaces the record-backed members by those of a profile document. A missing file,
    /// malformed text, a member of the wrong scalar type or an array of the wrong shape throws and
    /// leaves the profile unchanged; a record given as a non-object (and a top value that is not an
    /// object) is read as nothing, leaving that record at its start values. The profile then holds
    /// the device record only: its stream image and responses need a development.
    void Load(const std::string& path);

    /// Sets the device system's PLL lock time for the calibration mode and device clock. Always 0.
    int8_t PllLockWait_us_Calculate(cvn_helx7100_PllCalibration calibration);

    static constexpr std::size_t kDynamicProfileCount = 6;

    /// Fills entry k of the table, for each of the device system's dynamic profiles, with the
    /// profile at 1/2^(5 - k) of its rates and 5 - k further half-bands enabled; the other
    /// entries are left alone. -1 after an error when the feature is off (one profile) or the
    /// count exceeds the table.
    int8_t DynamicProfiles_Get(cvn_helx7000_DynamicProfile (&table)[kDynamicProfileCount]);

    /// The response of receiver Rx1 or Rx2, or of transmitter Tx1 or Tx2, through the channel's
    /// own operation; -1 after an error for a channel that is not in use or another port. An
    /// unknown channel number throws.
    int8_t FrequencyResponse_Get(std::shared_ptr<FrequencyResponseArray> response, double& firstFrequency_Hz,
                                 double& frequencyStep_Hz, cvn_common_Port port,
                                 cvn_common_ChannelNumber channel) const;

    /// Sets the device system's PLL phase-synchronisation wait; 0 unless multi-chip sync runs
    /// with frequency hopping or PLL retuning. Always 0.
    int8_t PllPhaseSyncWait_us_Calculate(uint32_t value);

    void FrequencyHoppingEnable(bool enable);

    /// Exchanges LO1 and LO2 in the four LO selects, except the selects of an external LO.
    void InternalLoMapping_Swap();

    void InternalPowerSettings_Configure(cvn_helx7100_ComponentPowerLevel_e auxPllPower,
                                         cvn_helx7100_ComponentPowerLevel_e clockPllPower,
                                         cvn_helx7100_ComponentPowerLevel_e tiaPower,
                                         cvn_helx7100_ComponentPowerLevel_e tiaPowerLp,
                                         cvn_helx7100_ComponentPowerLevel_e txBasebandFilterPower);

    // ---- Stream image and stream settings outputs (ProfileStreams.cpp) ----

    /// A delay as the stream processors count it: from 10000 ns on, bit 15 set and the low bits
    /// of the microseconds; below, the nearest whole number of stream clock periods (at most
    /// 32767). Below 10000 ns it throws for a profile without a stream clock (under 1000 Hz).
    uint16_t NanoSecondsToStreamDelay(uint32_t nanoseconds);
    /// The fourteen stream settings of the profile, in a new settings object the caller owns.
    std::shared_ptr<Quillet::Helx7100Settings> GenerateHelx7100StreamSettings();
    /// The stream image assembled with the profile's settings on the chip device of the silicon
    /// ("c0" in the short form); the resource path "MEMORY" selects the built-in texts.
    std::vector<uint8_t> StreamImage_Get(const std::string& resourcePath, const std::string& silicon);
    std::vector<uint8_t> StreamImage_Get(const std::string& resourcePath);
    /// Writes the stream image; a file that cannot be opened is left unwritten, and a failed write
    /// keeps the old file and throws (recorded).
    void StreamImage_Save(const std::string& path, const std::string& resourcePath, const std::string& silicon);
    void StreamImage_Save(const std::string& path, const std::string& resourcePath);
    /// Writes the stream settings document; a file that cannot be opened is left unwritten, and a
    /// failed write keeps the old file and throws (recorded).
    void StreamSettings_Save(const std::string& path);
    /// The stream settings document as a zero-terminated text from malloc; the caller frees it.
    [[nodiscard]] char* StreamImage_Export();

    // ---- end of the stream outputs ----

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

protected:
    /// The top with the half-band enables from index `index` on set (bytes index to 4); an
    /// index above 4 changes nothing. The wide-band low-pass enable is never touched.
    static cvn_helx7100_RxWbDecTop Datapath_Modify(cvn_helx7100_RxWbDecTop top, cvn_helx7100_DynamicProfileIndex index);
    static cvn_helx7100_TxWbIntTop Datapath_Modify(cvn_helx7100_TxWbIntTop top, cvn_helx7100_DynamicProfileIndex index);
};

}  // namespace Corvane::Helx7100::Native
