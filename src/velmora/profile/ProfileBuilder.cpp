/*
 * Turns a designed blueprint into a device profile. The configure methods first place clocks, LO
 * sources and channels in the builder's own profile; Build then derives one system clock from the
 * enabled channels, sets up clocks, receivers, transmitters and receive filters from it in that
 * order, and finally runs the feature hooks. The steps share that profile and report by status: 0
 * lets Build go on, another value ends it. The caller's profile is assigned after the last step,
 * so a failed Build leaves it as it was, while the builder's own may be partly filled.
 */
#include <velmora/ProfileBuilder.h>

#include <velmora/Feature.h>
#include <velmora/ErrorHandler.h>

#include <algorithm>
#include <string>
#include <vector>

#include "profile/ChannelSlots.h"
#include "design/EngineCriteria.h"
#include "Messages.h"
#include "design/SystemClockFactors.h"
#include "profile/TxPlacement.h"

namespace Corvane::Helx7100::Native {

namespace {

/// From this rate on a loop-back receiver runs its analog front end wide open.
constexpr uint32_t kWideLoopbackRate_Hz = 1000000;

// Reports and returns -1 in one step, so that a caller can refuse with a single return statement.
// The line number is a fixed part of the message, not the position of the call; tests compare it,
// as with 378 for a blueprint without channels.
int8_t refuse(const std::string& text, int32_t line) {
    ErrorHandler::Message(LogLevel_Error, text, Unit::kProfileBuilder, line);
    return -1;
}

/// A slot the host removed from the profile's vectors takes no channel.
int8_t refuseRemovedSlot(const char* kind, cvn_common_Port port, cvn_common_ChannelNumber channel, int32_t line) {
    return refuse(std::string("The profile holds no ") + kind + " slot for port " + std::to_string(port) +
                      ", channel " + std::to_string(channel),
                  line);
}

// ORx counts as loop-back here, so its slots take their settings from a transmitter's blueprint in
// RxChannels_Initialize.
bool isLoopbackPort(cvn_common_Port port) {
    return port == CVN_COMMON_PORT_ORX || port == CVN_COMMON_PORT_ILB || port == CVN_COMMON_PORT_ELB;
}

/// The DAC rate the designed chain was built for: 3 when the chain ends in its interpolate-by-3
/// stage (at 3 with a variant, as the record enables that stage), else 1.
DacRate designedDacRate(const TxDataPath<unsigned char>& path) {
    // Both stages have to agree: a last stage of 3 with variant 2 gives DacRate_3, the same stage
    // with variant 0 gives DacRate_1.
    const uint8_t variant = path.stages[TxStage::kLastStageVariant];
    return path.stages[TxStage::kLastStage] == 3 && (variant == 1 || variant == 2) ? DacRate_3 : DacRate_1;
}

cvn_helx7100_TxSignalType outputSignaling(const std::vector<TxChannel>& channels, std::size_t slot) {
    return slotRecord(channels, slot, &TxChannel::txProfile).outputSignaling;
}

}  // namespace

// Value-initialises all four entries, so that Build copies a defined value for a port and channel
// that Lo_Configure never named.
ProfileBuilder::ProfileBuilder() : loSources{{LoSource{}, LoSource{}}, {LoSource{}, LoSource{}}} {}

int8_t ProfileBuilder::Clocks_Configure(const Clocks& clocks) {
    profile.clocks = clocks;
    return 0;
}

int8_t ProfileBuilder::LoMapping_Configure(bool allowPllRetuning, bool diversity) {
    profile.allowPllRetuning = allowPllRetuning;
    profile.diversity = diversity;
    return 0;
}

// Keeps the source in the builder's own table until Build copies it to the profile. The port is
// the row index, 0 for Rx and 1 for Tx, so the check also keeps the index inside the two rows.
int8_t ProfileBuilder::Lo_Configure(cvn_common_Port port, cvn_common_ChannelNumber channel, LoSource source) {
    if (port != CVN_COMMON_PORT_RX && port != CVN_COMMON_PORT_TX) {
        return refuse("Only ports Rx and Tx are supported", 44);
    }
    loSources[port][Decode::ChannelNumberToIndex(channel)] = source;
    return 0;
}

int8_t ProfileBuilder::RxChannel_Configure(cvn_common_Port port, cvn_common_ChannelNumber channel,
                                           const RxChannel& rx) {
    RxChannel* slot =
        slotChannel(profile.rxChannels, static_cast<std::size_t>(Decode::PortChannelToIndex(port, channel)));
    if (slot == nullptr) return refuseRemovedSlot("receive", port, channel, 72);
    *slot = rx;
    // The assignment above overwrote the slot's port and channel with those of the caller's
    // object, so they are set again here, before the mask is worked out from the slot.
    slot->ChannelType_Set(port, channel);
    // Bits are added and not cleared, so configuring the same channel twice leaves the mask
    // unchanged.
    profile.rxInitChannelMask |= Decode::ChannelToMask(*slot);
    return 0;
}

int8_t ProfileBuilder::TxChannel_Configure(cvn_common_ChannelNumber channel, const TxChannel& tx) {
    TxChannel* slot = slotChannel(profile.txChannels, static_cast<std::size_t>(Decode::ChannelNumberToIndex(channel)));
    if (slot == nullptr) return refuseRemovedSlot("transmit", CVN_COMMON_PORT_TX, channel, 82);
    *slot = tx;
    // Recomputes the pre-processor mode from the stored signal type.
    slot->SignalType_Set(slot->txProfile.outputSignaling, slot->txProfile.frequencyDeviation_Hz);
    // Has to follow the copy, which brought in the caller's channel number and filter banks;
    // channel 2 would otherwise keep, say, banks A/B from an object made for channel 1.
    numberTransmitter(*slot, channel);
    slot->enabled = true;
    profile.txInitChannelMask |= Decode::ChannelToMask(*slot);
    return 0;
}

int8_t ProfileBuilder::DeviceSystem_Configure(const DeviceSystem& deviceSystem) {
    profile.deviceSystem = deviceSystem;
    return 0;
}

// Works out the clock each enabled channel's designed data path implies and accepts the result
// when all of them agree. A 96 kHz pair beside a 144 kHz pair, for example, can share 184320000
// Hz. The output argument is written on success alone.
int8_t ProfileBuilder::SystemClockFrequency_Hz_Calculate(uint32_t& systemClock_Hz, const Helx7100Blueprint& blueprint) {
    std::vector<uint64_t> candidates;
    for (const RxChannelBlueprint& rx : blueprint.rxChannel) {
        if (rx.enabled) candidates.push_back(systemClockOf(rx.dataPath, rx.samplingRate_Hz));
    }
    for (const TxChannelBlueprint& tx : blueprint.txChannel) {
        if (tx.enabled) candidates.push_back(systemClockOf(tx.dataPath, tx.samplingRate_Hz));
    }
    // Must come before the search below: on an empty list minmax_element returns the end iterator,
    // which may not be dereferenced.
    if (candidates.empty()) return refuse("At least one channel needs to be enabled.", 378);
    const auto [smallest, largest] = std::minmax_element(candidates.begin(), candidates.end());
    // If the smallest and the largest are equal, so is everything between them; no pairwise
    // comparison is needed.
    if (*smallest != *largest) return refuse("There is no common system clock frequency", 384);
    // A relaxed design may have gone down to the retry's lower bound.
    if (*smallest < kRelaxedSystemClockMin_Hz || *smallest > kSystemClockMax_Hz) {
        return refuse("Systemm clock frequency out of range [160,200] MHz", 394);
    }
    systemClock_Hz = static_cast<uint32_t>(*smallest);
    return 0;
}

int8_t ProfileBuilder::LoMapping_Calculate(const Helx7100Blueprint& blueprint) {
    LoMapping mapping;
    // Computed for its messages and the features' LO mapping hooks only; the status is not passed on.
    blueprint.LoMapping_Get(mapping);
    return 0;
}

// Dividing first keeps the product within 32 bits for any input, at the price of the part below 1
// kHz: 153600999 gives 153600 * 12 = 1843200.
uint32_t ProfileBuilder::HighSpeedDigitalClockFrequency_kHz_Calculate(uint32_t frequency_Hz) {
    return frequency_Hz / 1000 * 12;
}

// Sets up the receive slots in index order. Rx slots read the receiver blueprint of their own
// index, loop-back slots the blueprint of the transmitter with their channel number. The first
// failure ends the loop, with the earlier slots already changed.
int8_t ProfileBuilder::RxChannels_Initialize(uint32_t systemClock_Hz, const Helx7100Blueprint& blueprint) {
    bool highPerformanceAdc = false;
    for (std::size_t i = 0; i < Profile::kRxChannelCount; ++i) {
        RxChannel* const placed = slotChannel(profile.rxChannels, i);
        if (placed == nullptr) continue;  // removed by the host: not in use
        RxChannel& slot = *placed;
        cvn_helx7100_RxProfile& p = slot.channelConfig.profile;
        if (!slot.configured) {
            p.rxSsiConfig.ssiType = CVN_HELX7100_SSI_TYPE_DISABLED;
            continue;
        }
        const bool loopback = isLoopbackPort(slot.port());
        if (!loopback) {
            const RxChannelBlueprint& rx = blueprint.rxChannel[i];
            if (const int8_t status =
                    slot.Initialize(systemClock_Hz, blueprint.adcRate(), rx.lowPassFilterPower, rx.dataPath)) {
                return status;
            }
            p.rxNcoEnable = rx.ncoEnable;
        } else {
            // Loop-back slots come in pairs, channel 1 on the even index and channel 2 on the odd
            // one: slot 5, the second ILB, gives 5 % 2 = 1 and so the second transmitter.
            const TxChannelBlueprint& tx = blueprint.txChannel[i % 2];
            if (!tx.dataPath.isDesigned()) return refuse("ORx/ILB/ELB data path not configured.", 141);
            if (const int8_t status = slot.Initialize(systemClock_Hz, blueprint.adcRate(), tx.lowPassFilterPower,
                                                      tx.loopBackChannel().dataPath)) {
                return status;
            }
        }
        // Collected over the configured slots, loop-back receivers included; a single
        // high-performance ADC decides the monitor's type below.
        highPerformanceAdc |= p.adcType == CVN_HELX7100_ADC_TYPE_HIGH_PERFORMANCE;

        cvn_helx7100_RxHBMuxOutput& hbMux = p.rxDpProfile.rxSincHBTop.hbMux;
        // The rate alone does not choose this branch: an Rx receiver at 20 MHz takes the other
        // one. A loop-back receiver takes this one from exactly 1 MHz, while one at 48 kHz stays
        // with the channel-dependent corner and keeps the NCO setting it already had.
        if (loopback && slot.samplingRate_Hz >= kWideLoopbackRate_Hz) {
            p.rxNcoEnable = false;
            hbMux = CVN_HELX7100_RX_HB_MUX_HB2;
            p.hpAdcCorner = 50000000;
            p.rxCorner3dB_kHz = p.rxCorner3dBLp_kHz =
                slot.AnalogFilterCorner_kHz_Calculate(AnalogFilterBandwidth_Fixed);
        } else {
            hbMux = CVN_HELX7100_RX_HB_MUX_HB1;
            p.hpAdcCorner = 20000000;
            p.rxCorner3dB_kHz = p.rxCorner3dBLp_kHz =
                slot.AnalogFilterCorner_kHz_Calculate(AnalogFilterBandwidth_Channel);
        }
    }
    // Written even when no receiver is configured; the monitor is then set to low power.
    profile.deviceSystem.deviceSysConfig.adcTypeMonitor =
        highPerformanceAdc ? CVN_HELX7100_ADC_TYPE_HIGH_PERFORMANCE : CVN_HELX7100_ADC_TYPE_LOW_POWER;
    return 0;
}

int8_t ProfileBuilder::TxChannels_Initialize(uint32_t systemClock_Hz, const Helx7100Blueprint& blueprint) {
    for (std::size_t m = 0; m < Profile::kTxChannelCount; ++m) {
        TxChannel* const placed = slotChannel(profile.txChannels, m);
        if (placed == nullptr) continue;  // removed by the host: not in use
        TxChannel& slot = *placed;
        if (!slot.enabled) {
            slot.txProfile.txSsiConfig.ssiType = CVN_HELX7100_SSI_TYPE_DISABLED;
            continue;
        }
        // The DAC clock must be the one the designed interpolation chain reaches.
        const TxChannelBlueprint& tx = blueprint.txChannel[m];
        if (const int8_t status =
                slot.Initialize(systemClock_Hz, designedDacRate(tx.dataPath), tx.lowPassFilterPower, tx.dataPath)) {
            return status;
        }
        if (const int8_t status = profile.pfir.Initialize(slot)) return status;
    }
    return 0;
}

// Picks one receiver per channel number to fill the filter buffers. Rx comes first; the internal
// loop-back receiver stands in when Rx is not in use and a transmitter other than direct FM/FSK
// is. With neither, the channel's buffers stay as they are. ORx and ELB are not considered.
int8_t ProfileBuilder::RxPfirs_Initialize() {
    for (const cvn_common_ChannelNumber channel : {CVN_COMMON_CH1, CVN_COMMON_CH2}) {
        const auto rxSlot = [&](cvn_common_Port port) {
            return slotChannel(profile.rxChannels, static_cast<std::size_t>(Decode::PortChannelToIndex(port, channel)));
        };
        const RxChannel* rx = rxSlot(CVN_COMMON_PORT_RX);
        const RxChannel* ilb = rxSlot(CVN_COMMON_PORT_ILB);
        const TxChannel* tx =
            slotChannel(profile.txChannels, static_cast<std::size_t>(Decode::ChannelNumberToIndex(channel)));
        const RxChannel* source = nullptr;
        if (inUse(rx)) {
            source = rx;
        } else if (inUse(tx) && tx->txProfile.outputSignaling != CVN_HELX7100_TX_SIGNAL_TYPE_DIRECT_FM_FSK &&
                   inUse(ilb)) {
            // An unplaced slot reads as channel 1 and would overwrite that channel's buffers.
            source = ilb;
        }
        if (source == nullptr) continue;
        if (const int8_t status = profile.pfir.Initialize(*source)) return status;
    }
    return 0;
}

int8_t ProfileBuilder::Build(Profile& out, const Helx7100Blueprint& blueprint) {
    uint32_t systemClock_Hz = 0;
    if (const int8_t status = SystemClockFrequency_Hz_Calculate(systemClock_Hz, blueprint)) return status;

    // An invalid or conflicting LO request ends the build instead of going on with half a mapping.
    LoMapping mapping;
    if (const int8_t status = blueprint.LoMapping_Get(mapping)) return status;
    // The PLL lock wait below reads the calibration setting from these clocks, so they have to be
    // initialised first.
    profile.clocks.Initialize(systemClock_Hz, blueprint.adcRate(), blueprint.loExternal, mapping);
    if (const int8_t status = profile.PllLockWait_us_Calculate(profile.clocks.pllCalibration)) return status;

    if (const int8_t status = RxChannels_Initialize(systemClock_Hz, blueprint)) return status;
    if (const int8_t status = TxChannels_Initialize(systemClock_Hz, blueprint)) return status;

    const std::vector<TxChannel>& tx = profile.txChannels;
    const bool anyTransmitter = inUse(slotChannel(tx, 0)) || inUse(slotChannel(tx, 1));
    if (anyTransmitter && (outputSignaling(tx, 0) == CVN_HELX7100_TX_SIGNAL_TYPE_IQ_FM_FSK ||
                           outputSignaling(tx, 1) == CVN_HELX7100_TX_SIGNAL_TYPE_DIRECT_FM_FSK)) {
        cvn_helx7100_ClockSettings& c = profile.clocks.clockSettings;
        c.tx1LoDivMode = c.tx2LoDivMode = static_cast<cvn_helx7100_LoDividerMode>(0);
    }
    std::copy(&loSources[0][0], &loSources[0][0] + 4, &profile.loSources[0][0]);

    if (const int8_t status = RxPfirs_Initialize()) return status;

    // Checked before it is used as a divisor. With 153600000 Hz, a divisor of 1 leaves the stream
    // clock equal to the system clock and 2 gives 76800000 Hz.
    const uint16_t divisor = profile.clocks.clockSettings.armPowerSavingClkDiv;
    if (divisor == 0) return refuse("Processor clock divisor must not be 0", 409);
    profile.systemClock_Hz = systemClock_Hz;
    profile.streamClock_Hz = systemClock_Hz / divisor;
    // Keeps the designed request with the profile it was built from.
    profile.blueprint = blueprint;

    // Hooks get the builder itself and may change its profile. They therefore run after the clocks
    // and the blueprint are stored, so that they see finished values, and before the copy to the
    // caller, so that their changes reach it.
    if (const int8_t status = Feature::RunHooks(blueprint.features(),
                                                [this](Feature& feature) { return feature.Profile_Build(*this); })) {
        return status;
    }
    out = profile;
    return 0;
}

}  // namespace Corvane::Helx7100::Native
