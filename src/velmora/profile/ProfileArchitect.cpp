/*
 * Develops a device profile from a blueprint: it designs the data paths if needed, then feeds
 * clocks, receivers, transmitters and device settings to a ProfileBuilder, which builds the
 * result. Each channel goes through a temporary RxChannel or TxChannel that is set up step by step
 * and then handed to the builder. Receivers come before transmitters because a transmitter's
 * loop-back receivers take over the ADC type of the receiver with the same number. The first
 * nonzero status from a step ends the work and is passed to the caller.
 */
#include <velmora/ProfileArchitect.h>

#include <velmora/Clocks.h>
#include <velmora/DeviceSystem.h>
#include <velmora/ProfileBuilder.h>
#include <velmora/RxChannel.h>
#include <velmora/TxChannel.h>

#include "design/EngineCriteria.h"

/// Stops at the first nonzero status of a sequence of steps and passes it on.
#define VELMORA_TRY(step)                                  \
    do {                                                   \
        if (const int8_t status_ = (step)) return status_; \
    } while (false)

namespace Corvane::Helx7100::Native {

namespace {

/// The upper system-clock bound of a lone 9.6 MHz pair.
constexpr uint32_t kPair9600SystemClockMax_Hz = 170000000;
/// The data format of every loop-back receiver's interface.
constexpr cvn_helx7100_SsiDataFormat kLoopbackDataFormat = CVN_HELX7100_SSI_FORMAT_16_BIT_IQ;

constexpr cvn_common_ChannelNumber kChannels[] = {CVN_COMMON_CH1, CVN_COMMON_CH2};

int8_t configureReceiver(ProfileBuilder& builder, cvn_common_ChannelNumber n, const RxChannelBlueprint& rx,
                         cvn_helx7100_AdcType& adcType) {
    RxChannel channel(rx.samplingRate_Hz, rx.rfChannelBandwidth_Hz, rx.adcType, rx.analogFilterCorner_kHz,
                      rx.analogFilterOrder, rx.gainTableType);
    // Handed back for configureTransmitter, which gives it to the loop-back receivers of the same
    // channel number.
    adcType = rx.adcType;
    VELMORA_TRY(channel.SignalType_Set(rx.channelSignalType, rx.channelSignalSetup));
    VELMORA_TRY(channel.IntermediateFrequency_Set(rx.ncoEnable, rx.intermediateFrequency_Hz));
    VELMORA_TRY(channel.FrequencyOffsetCorrectionEnable_Set(rx.frequencyOffsetCorrectionEnable));
    // A filter type other than 0 switches the filter on, but only a custom one brings its own
    // coefficients below.
    channel.channelConfig.profile.rxDpProfile.rxNbDem.rxWbNbCompPFir.rxWbNbCompPFirEn =
        rx.channelFilterType != 0 ? 1 : 0;
    if (rx.channelFilterType == ChannelFilterType_Custom) VELMORA_TRY(channel.ChannelFilter_Set(rx.channelFilter));
    VELMORA_TRY(channel.Ssi_Configure(rx.ssiType, rx.ssiDataFormat, rx.ssiInterfaceRate_Hz, rx.ssiNumLane,
                                      rx.ssiDataRate, rx.ssiStrobeType));
    VELMORA_TRY(builder.Lo_Configure(CVN_COMMON_PORT_RX, n, rx.loSource));
    return builder.RxChannel_Configure(CVN_COMMON_PORT_RX, n, channel);
}

/// One observation or loop-back receiver of transmitter `tx`, listening at `rate`.
int8_t configureLoopbackReceiver(ProfileBuilder& builder, cvn_common_Port port, cvn_common_ChannelNumber n,
                                 uint32_t rate, const TxChannelBlueprint& tx, const RxChannelBlueprint& loopBack,
                                 cvn_helx7100_AdcType adcType) {
    // The rate is a separate argument because the loop-back ports may run at a multiple of the
    // sampling rate in `loopBack`.
    RxChannel channel(rate, loopBack.rfChannelBandwidth_Hz, adcType, loopBack.analogFilterCorner_kHz,
                      loopBack.analogFilterOrder, loopBack.gainTableType);
    VELMORA_TRY(channel.SignalType_Set(CVN_HELX7100_RX_SIGNAL_TYPE_IQ, RxChannelSignalSetup{}));
    VELMORA_TRY(channel.IntermediateFrequency_Set(false, 0));
    // Only the observation port follows the transmitter's offset correction; the other two ports
    // skip this setting.
    if (port == CVN_COMMON_PORT_ORX) {
        VELMORA_TRY(channel.FrequencyOffsetCorrectionEnable_Set(tx.frequencyOffsetCorrectionEnable));
    }
    // The interface mixes two sources: its rate comes from the loop-back channel, while type,
    // lanes, data rate and strobe are the transmitter's. The data format is fixed.
    VELMORA_TRY(channel.Ssi_Configure(tx.ssiType, kLoopbackDataFormat, loopBack.ssiInterfaceRate_Hz, tx.ssiNumLane,
                                      tx.ssiDataRate, tx.ssiStrobeType));
    return builder.RxChannel_Configure(port, n, channel);
}

int8_t configureTransmitter(ProfileBuilder& builder, cvn_common_ChannelNumber n, const TxChannelBlueprint& tx,
                            cvn_helx7100_AdcType adcType) {
    TxChannel channel(tx.samplingRate_Hz, tx.rfChannelBandwidth_Hz);
    VELMORA_TRY(channel.SignalType_Set(tx.channelSignalType, tx.frequencyDeviation_Hz));
    VELMORA_TRY(channel.Loopback_Set(tx.elbType, tx.peakLoopbackPower_dBm));
    VELMORA_TRY(channel.FrequencyOffsetCorrectionEnable_Set(tx.frequencyOffsetCorrectionEnable));
    channel.preProcModeBits = tx.channelFilterType != 0 ? 4 : 0;
    // Joins the filter bit with the IQ mode bit, so a filter with `iqModeBit` 1 gives 4 | 1 = 5.
    // The profile field must be written again whenever either part changes.
    channel.txProfile.txDpProfile.txPreProc.txPreProcMode =
        static_cast<cvn_helx7100_TxDpPreProcMode>(channel.preProcModeBits | channel.iqModeBit);
    // Stays 1 unless a custom filter is loaded, and scales the internal and external loop-back
    // rates below.
    uint32_t interpolation = 1;
    if (tx.channelFilterType == ChannelFilterType_Custom) {
        VELMORA_TRY(channel.ChannelFilter_Set(tx.channelFilter, tx.channelFilterInterpolation));
        interpolation = static_cast<uint8_t>(tx.channelFilterInterpolation);
    }
    VELMORA_TRY(channel.Ssi_Configure(tx.ssiType, tx.ssiDataFormat, tx.ssiInterfaceRate_Hz, tx.ssiNumLane,
                                      tx.ssiDataRate, tx.ssiRefClockPin, tx.ssiStrobeType));
    VELMORA_TRY(builder.Lo_Configure(CVN_COMMON_PORT_TX, n, tx.loSource));
    VELMORA_TRY(builder.TxChannel_Configure(n, channel));

    const RxChannelBlueprint loopBack = tx.loopBackChannel();
    // Without a designed loop-back path the transmitter is complete as it stands, so this is
    // success and no loop-back receiver is added.
    if (!loopBack.dataPath.isDesigned()) return 0;
    const uint32_t rate = loopBack.samplingRate_Hz;
    if (tx.orxEnabled) {
        VELMORA_TRY(configureLoopbackReceiver(builder, CVN_COMMON_PORT_ORX, n, rate, tx, loopBack, adcType));
    }
    // The internal loop-back receiver listens after the filter's interpolation: factor 4 at
    // 1000000 Hz gives 4000000 Hz. The observation receiver above stays at the plain rate.
    VELMORA_TRY(
        configureLoopbackReceiver(builder, CVN_COMMON_PORT_ILB, n, interpolation * rate, tx, loopBack, adcType));
    if (tx.elbType == ElbType_1 || tx.elbType == ElbType_2) {
        VELMORA_TRY(
            configureLoopbackReceiver(builder, CVN_COMMON_PORT_ELB, n, interpolation * rate, tx, loopBack, adcType));
    }
    return 0;
}

}  // namespace

// Designs on the copy inside the profile, so the caller's blueprint stays unchanged and the
// profile keeps the designed one. If a step fails, that copy has already replaced the profile's
// earlier blueprint.
int8_t ProfileArchitect::Profile_Develop(Profile& profile, DesignSummary&, const Helx7100Blueprint& blueprint,
                                         bool redesign) {
    profile.blueprint = blueprint;
    Helx7100Blueprint& request = profile.blueprint;
    // A blueprint that already has its design is used as it is unless `redesign` asks for a new
    // one.
    if (!request.isDesigned() || redesign) {
        DesignCriteria criteria = engineDesignCriteria(0);
        int8_t status = designer.DataPaths_Calculate(request, criteria, false);
        if (status != 0) {
            // The second attempt, with a minimum of 150 MHz instead of 160 MHz, needs the
            // blueprint's permission; without it the first status is returned.
            if (!request.relaxedDesignEnable) return status;
            criteria.systemClockMin_Hz = kRelaxedSystemClockMin_Hz;
            VELMORA_TRY(designer.DataPaths_Calculate(request, criteria, false));
        }
    }
    // `request` is part of `profile`, so both arguments refer to the same object. Code behind this
    // call must not reset the profile before it has finished reading the blueprint.
    return Profile_Create(profile, request);
}

// The profile is handed over only in the final Build, so a step that fails before it leaves the
// profile as it was.
int8_t ProfileArchitect::Profile_Create(Profile& profile, const Helx7100Blueprint& blueprint) {
    ProfileBuilder builder;
    const cvn_helx7100_RxRfInputSel rfInputs[2] = {blueprint.rxChannel[0].rfInput, blueprint.rxChannel[1].rfInput};
    VELMORA_TRY(
        builder.Clocks_Configure(Clocks(blueprint.deviceClockInput_kHz, blueprint.clockPllMode, blueprint.clockPllPower,
                                        blueprint.pllCalibration, blueprint.processorClockDivisor, rfInputs)));
    builder.LoMapping_Configure(blueprint.allowPllRetuning, blueprint.diversity);

    // A channel whose receiver is disabled keeps this default, so its transmitter's loop-back
    // receivers still get a defined ADC type.
    cvn_helx7100_AdcType adcTypes[2] = {CVN_HELX7100_ADC_TYPE_HIGH_PERFORMANCE, CVN_HELX7100_ADC_TYPE_HIGH_PERFORMANCE};
    for (const cvn_common_ChannelNumber n : kChannels) {
        const int i = Decode::ChannelNumberToIndex(n);
        if (blueprint.rxChannel[i].enabled)
            VELMORA_TRY(configureReceiver(builder, n, blueprint.rxChannel[i], adcTypes[i]));
    }
    // A second loop rather than one shared with the receivers, since `adcTypes` must be filled
    // first.
    for (const cvn_common_ChannelNumber n : kChannels) {
        const int i = Decode::ChannelNumberToIndex(n);
        if (blueprint.txChannel[i].enabled)
            VELMORA_TRY(configureTransmitter(builder, n, blueprint.txChannel[i], adcTypes[i]));
    }
    builder.DeviceSystem_Configure(DeviceSystem(blueprint.duplex, blueprint.warmBootEnable));
    return builder.Build(profile, blueprint);
}

// Caps the system clock at 170 MHz when the first receiver and transmitter both run the 9.6 MHz
// interface and the second pair is off. A factor of 16, giving 153600000 Hz, still fits under that
// cap. For other blueprints `criteria` is left alone.
void ProfileArchitect::MaxSystemClock_Modify(DesignCriteria& criteria, const Helx7100Blueprint& blueprint) {
    const bool lonePair = isPair9600Channel(blueprint.rxChannel[0]) && isPair9600Channel(blueprint.txChannel[0]) &&
                          !blueprint.rxChannel[1].enabled && !blueprint.txChannel[1].enabled;
    if (lonePair) criteria.systemClockMax_Hz = kPair9600SystemClockMax_Hz;
}

int8_t ProfileArchitect::DataPathDesignCriteria_Configure(const DesignCriteria& criteria) {
    // Once the stored criteria have a nonzero `designOption6`, later calls change nothing and
    // still return 0.
    if (designCriteria.designOption6 == 0) designCriteria = criteria;
    return 0;
}

int8_t ProfileArchitect::ChannelFilter_Configure(cvn_common_ChannelNumber, const ChannelFilterSettings&) { return 0; }

}  // namespace Corvane::Helx7100::Native
