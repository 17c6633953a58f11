/*
 * Holds the transmit channel's state and turns its settings into the profile record. The
 * constructor sets up an IQ channel with defaults, and the setters then change single parts of the
 * profile. Initialize stores the data path, derives the DAC and iqdm clocks from the system clock,
 * translates the path into stage enables through DataPath_Set and finishes with iqDmDuc_Configure.
 * That last step reads the signal type and the offset correction flag as they stand, so both have
 * to be set before Initialize. Methods that can refuse their input report through ErrorHandler and
 * return a nonzero status.
 */
#include <velmora/TxChannel.h>

#include <velmora/ErrorHandler.h>

#include "Messages.h"
#include "channels/SsiConfig.h"

#include <cstddef>
#include <iterator>
#include <vector>

namespace Corvane::Helx7100::Native {

namespace {

// What each signal type sets in the pre-processor and the frequency-deviation mapper.
struct SignalTypeSettings {
    // The lookup key: SignalType_Set takes the first row whose type matches.
    cvn_helx7100_TxSignalType type;
    bool takesDeviation;  // IQ keeps the stored deviation
    // Combined by OR with the channel's preProcModeBits to form the pre-processor mode.
    uint8_t iqModeBit;
    uint32_t mpll;
    uint8_t freqDevMapEn;
    uint8_t txRoundEn;
};

// One row per supported signal type, so a new type needs a row here before SignalType_Set accepts
// it. For example, the direct FM/FSK row stores the deviation, clears the IQ mode bit, enables the
// deviation map and turns its rounding off.
const SignalTypeSettings kSignalTypes[] = {
    {CVN_HELX7100_TX_SIGNAL_TYPE_IQ, false, 1, 0, 0, 1},
    {CVN_HELX7100_TX_SIGNAL_TYPE_IQ_FM_FSK, true, 0, 0, 0, 1},
    {CVN_HELX7100_TX_SIGNAL_TYPE_DIRECT_FM_FSK, true, 0, 8388593, 1, 0},
};

// Writes every row setting on each call, so switching from direct FM/FSK back to IQ also clears
// mpll and the map enable. Only the deviation can survive a switch, because the IQ row does not
// take one.
int8_t applySignalType(TxChannel& channel, const SignalTypeSettings& settings, uint32_t frequencyDeviation_Hz) {
    cvn_helx7100_TxProfile& profile = channel.txProfile;
    profile.outputSignaling = settings.type;
    if (settings.takesDeviation) profile.frequencyDeviation_Hz = frequencyDeviation_Hz;
    channel.iqModeBit = settings.iqModeBit;
    // The mode is rebuilt from its two stored parts, which keeps the other mode bits when the
    // signal type changes. With preProcModeBits at its initial 0, IQ gives code 1 and both FM/FSK
    // types give code 0.
    profile.txDpProfile.txPreProc.txPreProcMode =
        static_cast<cvn_helx7100_TxDpPreProcMode>(channel.preProcModeBits | channel.iqModeBit);
    cvn_helx7100_TxIntTopFreqDevMap& map = profile.txDpProfile.txIntTopFreqDevMap;
    map.mpll = settings.mpll;
    map.freqDevMapEn = settings.freqDevMapEn;
    map.txRoundEn = settings.txRoundEn;
    return 0;
}

// The DAC clock as a multiple of the system clock in kHz.
struct DacRateFactor {
    DacRate rate;
    uint32_t factor;
};

// Doubles as the list of accepted DAC rates: Initialize refuses a rate that has no row here.
const DacRateFactor kDacRates[] = {{DacRate_1, 1}, {DacRate_3, 3}};

// A stage whose filter comes in two variants: both flags stay clear unless the stage holds
// `inUse`, and then the variant entry picks one of them.
struct VariantStage {
    // Index of the stage's factor in the path, while `variant` below is the index of the entry
    // that selects the filter.
    std::size_t stage;
    uint8_t inUse;
    std::size_t variant;
    // Both flags are references into the channel's profile, so assigning to them changes the
    // profile directly.
    uint8_t& variant2;
    uint8_t& variant1;
};

}  // namespace

// The profile is value-initialised, so fields not assigned in the body hold zero. The initial
// iqModeBit of 1 has to agree with the IQ pre-processor mode and the rounding enable set below,
// which together match the IQ row of kSignalTypes.
TxChannel::TxChannel(uint32_t rate_Hz, uint32_t rfBandwidth_Hz)
    : txProfile{},
      enabled(false),
      channelNumber(CVN_COMMON_CH1),
      channelFilter(std::vector<int32_t>(ChannelFilter::maxCoefficients, 0)),
      dacClock_kHz(0),
      frequencyOffsetCorrectionEnable(false),
      iqdmClock_Hz(0),
      iqModeBit(1),
      preProcModeBits(0),
      samplingRate_Hz(rate_Hz) {
    txProfile.primarySigBandwidth_Hz = rfBandwidth_Hz;
    // The filter corner depends on the sampling rate alone: 999999 Hz still gets 33000 kHz,
    // 1000000 Hz gets 50000 kHz.
    txProfile.txBbf3dBCorner_kHz = rate_Hz >= 1000000 ? 50000 : 33000;
    txProfile.txBbfPower = CVN_HELX7100_COMPONENT_POWER_LEVEL_DEFAULT;
    cvn_helx7100_TxPreProc& preProc = txProfile.txDpProfile.txPreProc;
    preProc.txPreProcSymMapDivFactor = 1;
    preProc.txPreProcMode = CVN_HELX7100_TX_DP_PRE_PROC_MODE_IQ;
    preProc.txPreProcWbNbPfirIBankSel = CVN_HELX7100_PFIR_BANK_A;
    preProc.txPreProcWbNbPfirQBankSel = CVN_HELX7100_PFIR_BANK_B;
    txProfile.txDpProfile.txIntTopFreqDevMap.txRoundEn = 1;
}

// Looks the type up and applies its row. An unknown type is reported and returns -1 with the
// profile and the mode bits unchanged.
int8_t TxChannel::SignalType_Set(cvn_helx7100_TxSignalType type, uint32_t frequencyDeviation_Hz) {
    for (const SignalTypeSettings& settings : kSignalTypes) {
        if (settings.type == type) return applySignalType(*this, settings, frequencyDeviation_Hz);
    }
    ErrorHandler::Message(LogLevel_Error, "Unrecognized Tx channel signal type", Unit::kTxChannel, 120);
    return -1;
}

// The 0 is a placeholder that is never stored, because the IQ row leaves the deviation alone.
int8_t TxChannel::SignalTypeIq_Set() { return SignalType_Set(CVN_HELX7100_TX_SIGNAL_TYPE_IQ, 0); }

int8_t TxChannel::SignalTypeIqFmFsk_Set(uint32_t frequencyDeviation_Hz) {
    return SignalType_Set(CVN_HELX7100_TX_SIGNAL_TYPE_IQ_FM_FSK, frequencyDeviation_Hz);
}

int8_t TxChannel::SignalTypeDirectFmFsk_Set(uint32_t frequencyDeviation_Hz) {
    return SignalType_Set(CVN_HELX7100_TX_SIGNAL_TYPE_DIRECT_FM_FSK, frequencyDeviation_Hz);
}

// Stores the loopback type and its peak power. With ElbType_None the power argument is ignored and
// 0 is stored; otherwise -20 dBm, for example, is stored as -200.
int8_t TxChannel::Loopback_Set(ElbType type, int16_t peakLoopbackPower_dBm) {
    txProfile.txExtLoopBackType = static_cast<uint8_t>(type);
    // The record counts tenths of a dBm in 16 bits; beyond +-3276 dBm the product wraps as that field does.
    txProfile.txPeakLoopBackPower = type != ElbType_None ? static_cast<int16_t>(peakLoopbackPower_dBm * 10) : 0;
    return 0;
}

// Only records the choice. It reaches the profile when iqDmDuc_Configure runs, and that is also
// where the combination with IQ FM/FSK is refused.
int8_t TxChannel::FrequencyOffsetCorrectionEnable_Set(bool enable) {
    frequencyOffsetCorrectionEnable = enable;
    return 0;
}

// Taking the array by reference fixes its length at compile time, so a caller cannot pass too few
// coefficients. The values are copied into a vector, and the caller's array is not needed
// afterwards.
int8_t TxChannel::ChannelFilter_Set(const int32_t (&coefficients)[ChannelFilter::maxCoefficients],
                                    ChannelFilterInterpolation interpolation) {
    channelFilter = ChannelFilter(std::vector<int32_t>(std::begin(coefficients), std::end(coefficients)));
    // The numeric value of the interpolation enumerator is itself the division factor, so its
    // values must stay usable as factors.
    txProfile.txDpProfile.txPreProc.txPreProcSymMapDivFactor = static_cast<uint8_t>(interpolation);
    return 0;
}

int8_t TxChannel::Ssi_Configure(cvn_helx7100_SsiType type, cvn_helx7100_SsiDataFormat format, uint32_t interfaceRate_Hz,
                                cvn_helx7100_SsiNumLane lanes, SsiDataRate dataRate,
                                cvn_helx7100_SsiTxRefClockPin refClockPin, cvn_helx7100_SsiStrobeType strobe) {
    cvn_helx7100_SsiConfig& ssi = txProfile.txSsiConfig;
    // A refused combination returns here, before the pin and the interface rate are touched, so
    // the three settings change together or not at all.
    if (const int8_t status = SsiConfig_Fill(ssi, type, format, lanes, dataRate, strobe)) return status;
    // Has to follow SsiConfig_Fill, which resets the whole record and would wipe a pin stored
    // earlier.
    ssi.txRefClockPin = refClockPin;
    txProfile.txInterfaceSampleRate_Hz = interfaceRate_Hz;
    return 0;
}

// Completes the profile once the system clock is known. For a system clock of 184320000 Hz and
// DacRate_3 the DAC clock becomes 184320 * 3 = 552960 kHz. The power level given here replaces the
// constructor's default.
int8_t TxChannel::Initialize(uint32_t systemClock_Hz, DacRate dacRate, cvn_helx7100_ComponentPowerLevel_e powerLevel,
                             const TxDataPath<unsigned char>& path) {
    dataPath = path;
    const DacRateFactor* dac = nullptr;
    for (const DacRateFactor& entry : kDacRates) {
        if (entry.rate == dacRate) dac = &entry;
    }
    // The null check guards the use of `dac->factor` below.
    if (!dac) {
        ErrorHandler::Message(LogLevel_Error, "Unrecognized DAC rate", Unit::kTxChannel, 191);
        return -1;
    }
    // The kHz value is truncated before the multiplication.
    dacClock_kHz = systemClock_Hz / 1000 * dac->factor;
    DataPath_Set(dataPath);
    txProfile.txInputRate_Hz = samplingRate_Hz;
    txProfile.validDataDelay = 0;
    txProfile.txPdBiasCurrent = 1;
    txProfile.txPdGainEnable = 0;
    txProfile.txPrePdRealPole_kHz = 1000000;
    txProfile.txPostPdRealPole_kHz = 530000;
    txProfile.txBbfPower = powerLevel;
    txProfile.txExtLoopBackForInitCal = 0;
    // With a 184320000 Hz system clock this gives 61440000 Hz for DacRate_1 and 46080000 Hz for
    // DacRate_3, the one other rate that gets past the lookup.
    iqdmClock_Hz = dacRate == DacRate_1 ? systemClock_Hz / 3 : systemClock_Hz / 4;
    // Must come last, since it copies iqdmClock_Hz into the NCO settings. Its status becomes the
    // result of Initialize.
    return iqDmDuc_Configure();
}

// Translates the stage factors of `path` into the enable flags of the profile. It writes the
// profile only and does not store the path in the channel's dataPath member.
int8_t TxChannel::DataPath_Set(TxDataPath<unsigned char> path) {
    const auto& t = path.stages;
    cvn_helx7100_TxDpProfile& dp = txProfile.txDpProfile;
    cvn_helx7100_TxIntTop& top = dp.txIntTop;
    cvn_helx7100_TxWbIntTop& wb = dp.txWbIntTop;
    cvn_helx7100_TxNbIntTop& nb = dp.txNbIntTop;

    // When the last stage holds 3, variant 2 enables interpBy3Blk44p1En and variant 1 enables
    // sinc3Blk44En. Block 22 works the same way with factor 2 and the wideband filter selection.
    const VariantStage variantStages[] = {
        {TxStage::kLastStage, 3, TxStage::kLastStageVariant, top.interpBy3Blk44p1En, top.sinc3Blk44En},
        {TxStage::kBlock22, 2, TxStage::kWidebandFilterSelect, wb.txWbLpfBlk22p1En, wb.txInterpBy2Blk22En},
    };
    for (const VariantStage& v : variantStages) {
        // Clearing first removes the choice of a previous path. A variant entry other than 1 or 2
        // leaves both flags clear.
        v.variant2 = v.variant1 = 0;
        if (t[v.stage] != v.inUse) continue;
        if (t[v.variant] == 2) v.variant2 = 1;
        if (t[v.variant] == 1) v.variant1 = 1;
    }

    // A stage is enabled whenever its factor is not 1.
    const struct {
        std::size_t stage;
        uint8_t& enable;
    } stageEnables[] = {
        {TxStage::kSinc2Block42, top.sinc2Blk42En},
        {TxStage::kInterpolateBy3Block40, top.interpBy3Blk40En},
        {TxStage::kInterpolateBy2Block38, top.interpBy2Blk38En},
        {TxStage::kInterpolateBy2Block36, top.interpBy2Blk36En},
        {TxStage::kInterpolateBy2Block30, wb.txInterpBy2Blk30En},
        {TxStage::kInterpolateBy2Block28, wb.txInterpBy2Blk28En},
        {TxStage::kInterpolateBy2Block26, wb.txInterpBy2Blk26En},
        {TxStage::kInterpolateBy2Block24, wb.txInterpBy2Blk24En},
        {TxStage::kScicBlock32, nb.txScicBlk32En},
        {TxStage::kInterpolateBy2Block20, nb.txInterpBy2Blk20En},
        {TxStage::kInterpolateBy2Block18, nb.txInterpBy2Blk18En},
        {TxStage::kInterpolateBy2Block16, nb.txInterpBy2Blk16En},
        {TxStage::kInterpolateBy2Block14, nb.txInterpBy2Blk14En},
        {TxStage::kInterpolateBy2Block12, nb.txInterpBy2Blk12En},
        {TxStage::kInterpolateBy3Block10, nb.txInterpBy3Blk10En},
        {TxStage::kInterpolateBy2Block8, nb.txInterpBy2Blk8En},
    };
    // Only the value 1 switches a stage off; any other entry, 0 included, sets its enable flag.
    for (const auto& e : stageEnables) e.enable = t[e.stage] != 1;
    // This stage has a variable factor, so the factor itself is passed on beside the enable flag.
    nb.txScicBlk32DivFactor = t[TxStage::kScicBlock32];
    return 0;
}

// Selects the iqdm mode from the signal type and the offset correction flag. The unsupported pair
// is refused before the record is touched, so the former settings stay in place on failure.
int8_t TxChannel::iqDmDuc_Configure() {
    const bool iqFmFsk = txProfile.outputSignaling == CVN_HELX7100_TX_SIGNAL_TYPE_IQ_FM_FSK;
    if (iqFmFsk && frequencyOffsetCorrectionEnable) {
        ErrorHandler::Message(LogLevel_Error,
                              "Signal type of IQ FM/FSK and Frequency offset correction enabled is not a "
                              "supported combination.",
                              Unit::kTxChannel, 241);
        return -1;
    }
    cvn_helx7100_TxIqdmDuc& duc = txProfile.txDpProfile.txIqdmDuc;
    // Resetting the record keeps the deviation, scalar and threshold of an earlier IQ FM/FSK setup
    // from surviving into another mode.
    duc = cvn_helx7100_TxIqdmDuc{};
    if (iqFmFsk) {
        duc.iqdmDucMode = CVN_HELX7100_TX_IQDM_DUC_MODE_IQ_FM_FSK;
        duc.iqdmDev = 60397;
        duc.iqdmScalar = 32767;
        duc.iqdmThreshold = 131071;
    } else {
        duc.iqdmDucMode = frequencyOffsetCorrectionEnable ? CVN_HELX7100_TX_IQDM_DUC_MODE_FREQ_OFFSET_CORRECTION
                                                          : CVN_HELX7100_TX_IQDM_DUC_MODE_OFF;
    }
    // Holds the clock computed by Initialize; before that it is the constructor's 0.
    duc.iqdmNco.sampleFreq = iqdmClock_Hz;
    return 0;
}

// Works in two steps: the filter designer derives a configuration from this channel, then the
// library tabulates the response for it. A failure of the first step is passed on with its own
// status, a failure of the second is reported here as -1.
int8_t TxChannel::FrequencyResponse_Get(std::shared_ptr<FrequencyResponseArray> response, double& firstFrequency,
                                        double& frequencyStep) const {
    tx_mag_comp_filter_config config{};
    const int8_t status = filterDesigner.MagnitudeCompensationFilterConfig_Calculate(config, this);
    if (status != 0) return status;
    // Null arrays and requests the chip model cannot serve (an uninitialised channel, say) are
    // refused by the library; its flat floor is not a response.
    if (FrequencyResponse_Tabulate(
            response ? response->data() : nullptr, firstFrequency, frequencyStep,
            [&](double* r, double* axis) { return helx7200_generate_tx_complete_response(&config, r, axis); }) != 0) {
        ErrorHandler::Message(LogLevel_Error, "Unable to compute the frequency response", Unit::kTxChannel, 290);
        return -1;
    }
    return 0;
}

}  // namespace Corvane::Helx7100::Native
