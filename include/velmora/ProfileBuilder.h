// Assembles one profile from the configured clocks, channels and device system.
#pragma once

#include <cstdint>

#include <velmora/Blueprint.h>
#include <velmora/Clocks.h>
#include <velmora/Decode.h>
#include <velmora/DeviceSystem.h>
#include <velmora/Profile.h>
#include <velmora/RxChannel.h>
#include <velmora/TxChannel.h>

namespace Corvane::Helx7100::Native {

/// Lives for one profile: configured part by part, built once. Statuses are 0, -1 after an
/// error message, or a status passed on unchanged from a channel, the FIR design or a feature.
class ProfileBuilder {
public:
    ProfileBuilder();

    int8_t Clocks_Configure(const Clocks& clocks);
    int8_t LoMapping_Configure(bool allowPllRetuning, bool diversity);
    /// Records the LO source of a receive (port 0) or transmit (port 1) channel; other ports are refused.
    int8_t Lo_Configure(cvn_common_Port port, cvn_common_ChannelNumber channel, LoSource source);
    /// Places the receiver in the slot of its port and channel number.
    int8_t RxChannel_Configure(cvn_common_Port port, cvn_common_ChannelNumber channel, const RxChannel& rx);
    /// Places and enables the transmitter in the slot of its channel number.
    int8_t TxChannel_Configure(cvn_common_ChannelNumber channel, const TxChannel& tx);
    int8_t DeviceSystem_Configure(const DeviceSystem& deviceSystem);

    /// Completes the profile from the designed blueprint and hands it to `out`; on failure
    /// `out` is left as it was.
    int8_t Build(Profile& out, const Helx7100Blueprint& blueprint);

    /// First member: a feature given the builder reaches the profile being built.
    Profile profile;
    /// LO source by port (0 receive, 1 transmit), then channel (index 0 for channel 1).
    LoSource loSources[2][2];

protected:
    /// The one system clock that every enabled channel's stage table reaches from its rate.
    int8_t SystemClockFrequency_Hz_Calculate(uint32_t& systemClock_Hz, const Helx7100Blueprint& blueprint);
    int8_t LoMapping_Calculate(const Helx7100Blueprint& blueprint);
    uint32_t HighSpeedDigitalClockFrequency_kHz_Calculate(uint32_t frequency_Hz);

private:
    /// Initialises the configured receive slots and sets their analog front end.
    int8_t RxChannels_Initialize(uint32_t systemClock_Hz, const Helx7100Blueprint& blueprint);
    /// Initialises the enabled transmit slots with their programmable FIR buffers.
    int8_t TxChannels_Initialize(uint32_t systemClock_Hz, const Helx7100Blueprint& blueprint);
    /// The receive programmable FIR buffers of each channel number, from its receiver or its
    /// transmitter's internal loop-back receiver.
    int8_t RxPfirs_Initialize();
};

}  // namespace Corvane::Helx7100::Native
