/*
 * Turns the settings of one receive channel into the device profile held in channelConfig. The
 * constructor checks the sampling rate and picks the channel filter. The setters for signal type,
 * offset correction and port must run before Initialize, which reads what they stored to choose
 * the pulse shape filter, derive the ADC clock, map the decimation stages and switch the
 * narrow-band NCO. The const methods then use that state to design compensation filters and
 * tabulate the frequency response. Bad settings are reported in two ways: some as a status of -1,
 * others as errors thrown through ErrorHandler.
 */
#include <velmora/RxChannel.h>

#include <velmora/ErrorHandler.h>

#include "Messages.h"
#include "channels/SsiConfig.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::Helx7100::Native {

namespace {

constexpr uint32_t kWideRate_Hz = 1000000;
constexpr int16_t kUnityGainComp = 16384;

// Both placement() and ChannelType_Set go by this list, so a port added here is accepted when
// storing and found when reading back.
constexpr cvn_common_Port kReceivePorts[] = {CVN_COMMON_PORT_RX, CVN_COMMON_PORT_ORX, CVN_COMMON_PORT_ILB,
                                             CVN_COMMON_PORT_ELB};

// Any order other than 1 is treated as second order, in line with the constructor, which stores 1
// or 2.
bool firstOrder(const cvn_helx7100_RxProfile& p) { return p.filterOrder == 1; }

AnalogFilterOrder analogFilterOrder(const cvn_helx7100_RxProfile& p) {
    return firstOrder(p) ? AnalogFilterOrder_1 : AnalogFilterOrder_2;
}

/// The fixed analog corner of a design for the channel's filter order, kHz.
uint32_t fixedAnalogCorner_kHz(const cvn_helx7100_RxProfile& p) { return firstOrder(p) ? 100000 : 70710; }

using Placement = std::pair<cvn_common_Port, cvn_common_ChannelNumber>;

/// The port and channel number of a stored channel type; a channel not yet placed (type 0)
/// reads as Rx1, any other unknown type throws.
Placement placement(uint32_t channelType, int32_t line) {
    if (channelType == 0) return {CVN_COMMON_PORT_RX, CVN_COMMON_CH1};
    // Inverts Decode::PortChannelToRxChannel by trying all eight combinations of port and channel,
    // so there is no second table to keep in step with it.
    for (cvn_common_Port port : kReceivePorts) {
        for (cvn_common_ChannelNumber channel : {CVN_COMMON_CH1, CVN_COMMON_CH2}) {
            if (static_cast<uint32_t>(Decode::PortChannelToRxChannel(port, channel)) == channelType) {
                return {port, channel};
            }
        }
    }
    // No return follows, so this call must not come back.
    ErrorHandler::CacheAndThrowError("Unrecognized channelType", Unit::kRxChannel, line);
}

using CodeMap = std::initializer_list<std::pair<int, int>>;

/// The code that `key` maps to; false when it maps to none.
template <typename Field>
bool mapCode(CodeMap map, int key, Field& field) {
    // The first match wins. Without a match the field keeps its value, which FrequencyResponse_Get
    // relies on for its default.
    for (const auto& [from, to] : map) {
        if (from == key) {
            field = static_cast<Field>(to);
            return true;
        }
    }
    return false;
}

// Returns -1 so that a caller can report and leave in one statement.
int8_t refuse(const char* text, int32_t line) {
    ErrorHandler::Message(LogLevel_Error, text, Unit::kRxChannel, line);
    return -1;
}

/// A pair of alternative half-band stages: when the stage decimates by 2, the variant byte
/// says which of the two runs.
bool selectHalfBand(uint8_t stage, uint8_t variant, uint8_t firstVariant, uint8_t& first, uint8_t& second) {
    // Both flags are cleared first, so a stage that is off, or a variant that is refused, leaves
    // neither half-band running.
    first = second = 0;
    if (stage != 2) return true;
    // With firstVariant 3, variant 3 runs the first half-band, 4 the second, and 5 is refused.
    if (variant != firstVariant && variant != firstVariant + 1) return false;
    (variant == firstVariant ? first : second) = 1;
    return true;
}

// A factor of 1 means the block is bypassed; every other value switches it on.
uint8_t decimates(uint8_t stage) { return stage != 1 ? 1 : 0; }

}  // namespace

// The channel starts unplaced: its type is 0, which port() and channelNumber() read as Rx1, and
// configured is false until ChannelType_Set accepts a port. The system clock of 184.32 MHz holds
// until Initialize replaces it.
RxChannel::RxChannel(uint32_t samplingRate, uint32_t rfBandwidth_Hz, cvn_helx7100_AdcType adcType,
                     uint32_t analogFilterCorner_kHz, AnalogFilterOrder order,
                     cvn_helx7100_RxGainTableType gainTableType)
    : channelConfig{},
      analogBandwidth_kHz(analogFilterCorner_kHz),
      configured(false),
      frequencyOffsetCorrectionEnable(false),
      pulseShapeFilter{},
      samplingRate_Hz(samplingRate),
      signalSetup{},
      systemClock_Hz(184320000) {
    // Rates equal to either limit are accepted.
    if (samplingRate < minSamplingRate_Hz) {
        ErrorHandler::CacheAndThrowError(
            "The specified sampling rate cannot be less than " + std::to_string(minSamplingRate_Hz) + " MSPS.",
            Unit::kRxChannel, 34);
    }
    if (samplingRate > maxSamplingRate_Hz) {
        ErrorHandler::CacheAndThrowError(
            "The specified sampling rate cannot be greater than " + std::to_string(maxSamplingRate_Hz) + " MSPS.",
            Unit::kRxChannel, 39);
    }
    cvn_helx7100_RxProfile& p = channelConfig.profile;
    p.primarySigBandwidth_Hz = rfBandwidth_Hz;
    p.adcType = adcType;
    p.gainTableType = gainTableType;
    // The Lp field gets the same value as its partner, here and for the filter order.
    p.tiaPower = p.tiaPowerLp = CVN_HELX7100_COMPONENT_POWER_LEVEL_DEFAULT;
    p.filterOrder = p.filterOrderLp = order == AnalogFilterOrder_1 ? 1 : 2;
    cvn_helx7100_RxSincHbTop& sincHb = p.rxDpProfile.rxSincHBTop;
    sincHb.sincGainMux = CVN_HELX7100_RX_SINC_GAIN_MUX_DEFAULT;
    // A starting value, with 1 MHz itself counted as wide. DataPath_Set replaces it during
    // Initialize, but FrequencyResponse_Get may read it before that.
    sincHb.hbMux = samplingRate >= kWideRate_Hz ? CVN_HELX7100_RX_HB_MUX_HB2 : CVN_HELX7100_RX_HB_MUX_HB1;
    std::fill(std::begin(sincHb.gainComp9GainI), std::end(sincHb.gainComp9GainI), kUnityGainComp);
    p.rxDpProfile.rxNbDem.gsOutMuxSel = CVN_HELX7100_RX_GS_OUT_MUX_DEFAULT;
    // Initialize does not choose this filter again, so one given later to ChannelFilter_Set stays
    // in force.
    channelFilter = ChannelFilter_Calculate(samplingRate, rfBandwidth_Hz);
}

ChannelFilter RxChannel::ChannelFilter_Calculate(uint32_t samplingRate, uint32_t rfBandwidth_Hz) {
    return ChannelFiltersLut::Lookup(ChannelFilterSelect_Choose(samplingRate, rfBandwidth_Hz));
}

PulseShapeFilter RxChannel::PulseShapeFilter_Calculate(uint32_t samplingRate, uint32_t rfBandwidth_Hz,
                                                       RxChannelSignalSetup setup) {
    // The choice throws for an unsupported or unknown setup, so Initialize can throw as well as
    // return a status.
    return PulseShapeFiltersLut::Lookup(PulseShapeFilterSelect_Choose(setup, samplingRate, rfBandwidth_Hz));
}

// The setup matters for frequency deviation only; IQ resets it. A refused type leaves the earlier
// signal type in place.
int8_t RxChannel::SignalType_Set(cvn_helx7100_RxSignalType type, RxChannelSignalSetup setup) {
    switch (type) {
        case CVN_HELX7100_RX_SIGNAL_TYPE_IQ: return SignalTypeIq_Set();
        case CVN_HELX7100_RX_SIGNAL_TYPE_FREQ_DEV: return SignalTypeFrequencyDeviation_Set(setup);
        case CVN_HELX7100_RX_SIGNAL_TYPE_FM_SYMBOLS:
            return refuse("Rx channel signal type for FM symbols is not supported", 130);
        default: return refuse("Unrecognized Rx channel signal type", 132);
    }
}

int8_t RxChannel::SignalTypeIq_Set() {
    cvn_helx7100_RxProfile& p = channelConfig.profile;
    p.outputSignaling = CVN_HELX7100_RX_SIGNAL_TYPE_IQ;
    // Goes back to setup 0, which has no row in the pulse shape rules, so Initialize will pick the
    // unit impulse.
    signalSetup = RxChannelSignalSetup{};
    p.rxDpProfile.rxNbDem.rxOutSel = CVN_HELX7100_RX_OUT_SEL_IQ;
    p.rxDpProfile.rxNbDem.rxRoundMode = CVN_HELX7100_RX_ROUND_MODE_IQ;
    return 0;
}

int8_t RxChannel::SignalTypeFrequencyDeviation_Set(RxChannelSignalSetup setup) {
    cvn_helx7100_RxProfile& p = channelConfig.profile;
    p.outputSignaling = CVN_HELX7100_RX_SIGNAL_TYPE_FREQ_DEV;
    // The setup is not checked here. An unsupported one throws later, when Initialize chooses the
    // pulse shape filter.
    signalSetup = setup;
    p.rxDpProfile.rxNbDem.rxOutSel = CVN_HELX7100_RX_OUT_SEL_FREQ_DEV;
    p.rxDpProfile.rxNbDem.rxRoundMode = CVN_HELX7100_RX_ROUND_MODE_FREQ_DEV;
    return 0;
}

int8_t RxChannel::IntermediateFrequency_Set(bool ncoEnable, int32_t intermediateFrequency_Hz) {
    channelConfig.profile.rxNcoEnable = ncoEnable;
    // Integer division drops anything below 1 kHz, toward zero: 490500 becomes 490 and -490500
    // becomes -490.
    channelConfig.profile.rxOffsetLo_kHz = intermediateFrequency_Hz / 1000;
    return 0;
}

int8_t RxChannel::FrequencyOffsetCorrectionEnable_Set(bool enable) {
    // Takes effect at the next Initialize, which decides whether the NCO runs.
    frequencyOffsetCorrectionEnable = enable;
    return 0;
}

int8_t RxChannel::ChannelFilter_Set(const int32_t (&coefficients)[ChannelFilter::maxCoefficients]) {
    // The array has exactly maxCoefficients entries, so the length check in ChannelFilter cannot
    // reject it.
    channelFilter = ChannelFilter(std::vector<int32_t>(std::begin(coefficients), std::end(coefficients)));
    return 0;
}

int8_t RxChannel::Ssi_Configure(cvn_helx7100_SsiType type, cvn_helx7100_SsiDataFormat format, uint32_t interfaceRate_Hz,
                                cvn_helx7100_SsiNumLane lanes, SsiDataRate dataRate,
                                cvn_helx7100_SsiStrobeType strobe) {
    cvn_helx7100_SsiConfig& ssi = channelConfig.profile.rxSsiConfig;
    // A failure returns before the strobe mask and the interface rate are updated.
    if (const int8_t status = SsiConfig_Fill(ssi, type, format, lanes, dataRate, strobe)) return status;
    // The strobe is masked only when the interface runs faster than the channel: 48000 over 24000
    // sets the flag, equal rates clear it.
    ssi.rxMaskStrobeEn = interfaceRate_Hz > samplingRate_Hz;
    channelConfig.profile.rxInterfaceSampleRate_Hz = interfaceRate_Hz;
    return 0;
}

// Returns 0 even for a port or channel that is not a receiver. The outcome is in configured, and
// the stored type and bank then keep their earlier values.
int8_t RxChannel::ChannelType_Set(cvn_common_Port port, cvn_common_ChannelNumber channel) {
    const bool receivePort =
        std::find(std::begin(kReceivePorts), std::end(kReceivePorts), port) != std::end(kReceivePorts);
    configured = receivePort && (channel == CVN_COMMON_CH1 || channel == CVN_COMMON_CH2);
    if (!configured) return 0;
    cvn_helx7100_RxProfile& p = channelConfig.profile;
    p.channelType = static_cast<uint32_t>(Decode::PortChannelToRxChannel(port, channel));
    // Banks A and C serve Rx1 and Rx2, B and D the observation and loop-back receivers.
    const int bank = 2 * Decode::ChannelNumberToIndex(channel) + (port == CVN_COMMON_PORT_RX ? 0 : 1);
    // Rx2 gives 2 * 1 + 0 = 2 and ORX on channel 2 gives 3, so the cast needs the bank enumerators
    // to run from A at 0 to D at 3.
    p.rxDpProfile.rxNbDem.rxWbNbCompPFir.bankSel = static_cast<cvn_helx7100_PfirBank>(bank);
    return 0;
}

// Derived from the stored type on each call, so it follows ChannelType_Set at once, and it throws
// if that type is unknown.
cvn_common_Port RxChannel::port() const { return placement(channelConfig.profile.channelType, 220).first; }

cvn_common_ChannelNumber RxChannel::channelNumber() const {
    return placement(channelConfig.profile.channelType, 241).second;
}

// Signal type, offset correction and channel type must be set beforehand. On failure the fields
// written up to that step keep their new values, so the channel should not be used until a call
// succeeds.
int8_t RxChannel::Initialize(uint32_t systemClock, AdcRate adcRate, cvn_helx7100_ComponentPowerLevel_e powerLevel,
                             const RxDataPath<unsigned char>& path) {
    dataPath = path;
    systemClock_Hz = systemClock;
    cvn_helx7100_RxProfile& p = channelConfig.profile;
    // Chosen here and not in the constructor, because the signal setup is known only after
    // SignalType_Set.
    pulseShapeFilter = PulseShapeFilter_Calculate(samplingRate_Hz, p.primarySigBandwidth_Hz, signalSetup);

    // The ADC clock is the system clock times this factor: 184320000 Hz times 6 is stored as
    // 1105920 kHz.
    uint32_t adcFactor = 0;
    if (!mapCode({{AdcRate_SystemClockX6, 6}, {AdcRate_SystemClockX8, 8}, {AdcRate_SystemClockX12, 12}}, adcRate,
                 adcFactor)) {
        return refuse("Unrecognized AdcRate", 184);
    }
    // Wide enough that no system clock wraps before the division.
    p.adcClk_kHz = static_cast<uint32_t>(uint64_t{systemClock} * adcFactor / 1000);

    if (const int8_t status = DataPath_Set(dataPath)) return status;

    p.rxOutputRate_Hz = samplingRate_Hz;
    p.tiaPower = p.tiaPowerLp = powerLevel;

    cvn_helx7100_RxNbNcoConfig& nco = p.rxDpProfile.rxNbDem.rxNbNco;
    // Switched off first, so that a repeated Initialize with other settings does not leave the NCO
    // running from the last one.
    nco.rxNbNcoEn = 0;
    nco.rxNbNcoConfig.freq = 0;
    // Observation and loop-back receivers never get this NCO, whatever their signal type.
    const bool mainReceiver = p.channelType == ChannelType_Rx1 || p.channelType == ChannelType_Rx2;
    if (mainReceiver &&
        (p.outputSignaling == CVN_HELX7100_RX_SIGNAL_TYPE_FREQ_DEV || frequencyOffsetCorrectionEnable)) {
        // The NCO runs at the channel's output rate and starts with the frequency of 0 set above.
        nco.rxNbNcoEn = 1;
        nco.rxNbNcoConfig.sampleFreq = samplingRate_Hz;
    }
    return 0;
}

// Translates stage factors and variants into the enable flags of the profile. Fields are written
// as the stages are read, so a refused path leaves the earlier stages already changed.
int8_t RxChannel::DataPath_Set(RxDataPath<unsigned char> path) {
    const auto& s = path.stages;
    cvn_helx7100_RxDpProfile& dp = channelConfig.profile.rxDpProfile;

    // Only factors 1, 3, 4 and 6 have a setting; any other is refused.
    if (!mapCode({{1, CVN_HELX7100_RX_SINC_MUX_FACTOR_1},
                  {3, CVN_HELX7100_RX_SINC_MUX_FACTOR_3},
                  {4, CVN_HELX7100_RX_SINC_MUX_FACTOR_4},
                  {6, CVN_HELX7100_RX_SINC_MUX_FACTOR_6}},
                 s[RxStage::kSinc], dp.rxSincHBTop.sincMux)) {
        return refuse("Unrecognized sincMux value", 537);
    }
    // When this stage does not decimate by 2 the mux is off and the variant is not looked at, so
    // an odd variant is no error then.
    if (s[RxStage::kHalfBand012] != 2) {
        dp.rxSincHBTop.hbMux = CVN_HELX7100_RX_HB_MUX_OFF;
    } else if (!mapCode(
                   {{0, CVN_HELX7100_RX_HB_MUX_HB0}, {1, CVN_HELX7100_RX_HB_MUX_HB1}, {2, CVN_HELX7100_RX_HB_MUX_HB2}},
                   s[RxStage::kHalfBand012Variant], dp.rxSincHBTop.hbMux)) {
        return refuse("Unrecognized hb012 value", 555);
    }

    cvn_helx7100_RxDecTop& dec = dp.rxDecTop;
    // Pfir::Initialize also reads this flag, to choose the clock divisor of its low-rate design.
    dec.decBy3Blk15En = decimates(s[RxStage::kDecimateBy3Block15]);
    if (!selectHalfBand(s[RxStage::kHalfBand34], s[RxStage::kHalfBand34Variant], 3, dec.decBy2Hb3Blk17p1En,
                        dec.decBy2Hb4Blk17p2En)) {
        return refuse("Unrecognized hb34 value", 578);
    }
    if (!selectHalfBand(s[RxStage::kHalfBand56], s[RxStage::kHalfBand56Variant], 5, dec.decBy2Hb5Blk19p1En,
                        dec.decBy2Hb6Blk19p2En)) {
        return refuse("Unrecognized hb56 value", 595);
    }

    cvn_helx7100_RxWbDecTop& wb = dp.rxWbDecTop;
    wb.decBy2Blk25En = decimates(s[RxStage::kDecimateBy2Block25]);
    wb.decBy2Blk27En = decimates(s[RxStage::kDecimateBy2Block27]);
    wb.decBy2Blk29En = decimates(s[RxStage::kDecimateBy2Block29]);
    wb.decBy2Blk31En = decimates(s[RxStage::kDecimateBy2Block31]);
    // Block 33 runs either as a half-band or as the wide-band low-pass filter.
    const bool block33 = s[RxStage::kBlock33] == 2;
    // At most one of the two flags is set. Select 1 runs the half-band, 2 the low-pass filter, and
    // any other select leaves both off.
    wb.decBy2Blk33En = block33 && s[RxStage::kWidebandFilterSelect] == 1;
    wb.wbLpfBlk33p1En = block33 && s[RxStage::kWidebandFilterSelect] == 2;

    cvn_helx7100_RxNbDecTop& nb = dp.rxNbDecTop;
    // The factor is stored even when it is 1 and the block stays off.
    nb.scicBlk23DivFactor = s[RxStage::kScicBlock23];
    nb.scicBlk23En = decimates(s[RxStage::kScicBlock23]);
    // Blocks 35 to 47 follow the SCIC in table order.
    uint8_t* const narrowBand[] = {&nb.decBy2Blk35En, &nb.decBy2Blk37En, &nb.decBy2Blk39En, &nb.decBy2Blk41En,
                                   &nb.decBy2Blk43En, &nb.decBy3Blk45En, &nb.decBy2Blk47En};
    // The index is added to kDecimateBy2Block35, so the RxStage constants must follow each other
    // in the order of this array. Index 5 is the decimate-by-3 block 45 and index 6 is block 47.
    for (std::size_t i = 0; i < std::size(narrowBand); ++i) {
        *narrowBand[i] = decimates(s[RxStage::kDecimateBy2Block35 + i]);
    }
    return 0;
}

// The fixed corner ignores the channel's own bandwidth. Otherwise that bandwidth is capped by
// filter order: 40000 kHz passes for first order but becomes 28200 for second order.
uint32_t RxChannel::AnalogFilterCorner_kHz_Calculate(AnalogFilterBandwidth bandwidth) const {
    const cvn_helx7100_RxProfile& p = channelConfig.profile;
    if (bandwidth != AnalogFilterBandwidth_Channel) return fixedAnalogCorner_kHz(p);
    const uint32_t limit = firstOrder(p) ? 40000 : 28200;
    const uint32_t corner = std::min(limit, analogBandwidth_kHz);
    // Clamping only warns, and the design goes on with the lower corner.
    if (corner != analogBandwidth_kHz) {
        ErrorHandler::Message(LogLevel_Warning, "Analog filter bandwidth clamped.", Unit::kRxChannel, 87);
    }
    return corner;
}

int8_t RxChannel::FrequencyResponse_Get(std::shared_ptr<FrequencyResponseArray> response, double& firstFrequency_Hz,
                                        double& frequencyStep_Hz) const {
    // Refused here because the pointer is dereferenced further down.
    if (!response) return refuse("No array for the frequency response was given.", 700);
    const cvn_helx7100_RxProfile& p = channelConfig.profile;
    // This default remains when the mux is off, since mapCode then finds no match and leaves it
    // alone.
    HbSelect hbSelect = HbSelect_1;
    mapCode({{CVN_HELX7100_RX_HB_MUX_HB0, HbSelect_3},
             {CVN_HELX7100_RX_HB_MUX_HB2, HbSelect_1},
             {CVN_HELX7100_RX_HB_MUX_HB1, HbSelect_2}},
            p.rxDpProfile.rxSincHBTop.hbMux, hbSelect);
    rx_mag_comp_filter_config config{};
    if (const int8_t status = filterDesigner.MagnitudeCompensationFilterConfig_Calculate(
            config, this, hbSelect, SystemClockDivisor_0, AnalogFilterBandwidth_Fixed, fixedAnalogCorner_kHz(p),
            analogFilterOrder(p), systemClock_Hz, p.adcType)) {
        return status;
    }

    // FrequencyResponse_Tabulate supplies the two arrays, and the lambda adds the config built
    // above.
    if (FrequencyResponse_Tabulate(response->data(), firstFrequency_Hz, frequencyStep_Hz, [&](double* r, double* axis) {
            return helx7200_generate_rx_complete_response(&config, r, axis);
        }) != 0) {
        // The library fills the array with its floor when it cannot model the channel.
        return refuse("The frequency response of the channel cannot be computed.", 702);
    }
    return 0;
}

int8_t RxChannel::MagnitudeCompensation_Design(cvn_helx7100_PfirMag21Buffer& mag21,
                                               cvn_helx7100_PfirMag13Buffer_t& mag13, HbSelect hbSelect,
                                               SystemClockDivisor divisor, AnalogFilterBandwidth bandwidth,
                                               cvn_helx7100_AdcType adcType) const {
    // A clamped corner is reported on each call. Pfir::Initialize asks for the channel corner
    // twice per ADC path, so one setup can log the warning four times.
    const uint32_t analogBandwidth = AnalogFilterCorner_kHz_Calculate(bandwidth);
    rx_mag_comp_filter_config config{};
    // If the config cannot be built, its status is returned and no design is attempted.
    if (const int8_t status = filterDesigner.MagnitudeCompensationFilterConfig_Calculate(
            config, this, hbSelect, divisor, bandwidth, analogBandwidth, analogFilterOrder(channelConfig.profile),
            systemClock_Hz, adcType)) {
        return status;
    }
    return filterDesigner.MagnitudeCompensation_Design(mag21, mag13, config);
}

}  // namespace Corvane::Helx7100::Native
