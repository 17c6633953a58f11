#include <velmora/Blueprint.h>

#include <cstddef>

namespace Corvane::Helx7100::Native {

// The filter-design library reads the channel blueprints by position.
#if defined(__x86_64__) || defined(_M_X64)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(RxDataPath<unsigned char>) == 40 && sizeof(TxDataPath<unsigned char>) == 40);
// The stage table starts at byte 9, directly after this one-byte flag. Moving or resizing a member
// of these types stops an x86-64 build here instead of letting the library read the wrong bytes.
static_assert(offsetof(RxDataPath<unsigned char>, preprocessorInterpolationApplied) == 8);
static_assert(offsetof(RxDataPath<unsigned char>, stages) == 9);
static_assert(offsetof(TxDataPath<unsigned char>, stages) == 9);

// The filter takes the 512 bytes from 8 up to channelFilterType at 520.
static_assert(offsetof(RxChannelBlueprint, channelFilter) == 8);
static_assert(offsetof(RxChannelBlueprint, channelFilterType) == 520);
static_assert(offsetof(RxChannelBlueprint, enabled) == 524);
static_assert(offsetof(RxChannelBlueprint, frequencyOffsetCorrectionEnable) == 525);
static_assert(offsetof(RxChannelBlueprint, loSource) == 528);
static_assert(offsetof(RxChannelBlueprint, lowPassFilterPower) == 532);
static_assert(offsetof(RxChannelBlueprint, rfChannelBandwidth_Hz) == 536);
static_assert(offsetof(RxChannelBlueprint, samplingRate_Hz) == 540);
static_assert(offsetof(RxChannelBlueprint, ssiDataFormat) == 544);
static_assert(offsetof(RxChannelBlueprint, ssiDataRate) == 548);
static_assert(offsetof(RxChannelBlueprint, ssiInterfaceRate_Hz) == 552);
static_assert(offsetof(RxChannelBlueprint, ssiNumLane) == 556);
static_assert(offsetof(RxChannelBlueprint, ssiStrobeType) == 560);
static_assert(offsetof(RxChannelBlueprint, ssiType) == 564);
static_assert(offsetof(RxChannelBlueprint, widebandFilterSelect) == 568);
static_assert(offsetof(RxChannelBlueprint, isDefault) == 572);
static_assert(offsetof(RxChannelBlueprint, dataPath) == 576);
// The data path begins at 576 and is 40 bytes long, so the receiver's own members start at 616.
static_assert(offsetof(RxChannelBlueprint, adcType) == 616);
static_assert(offsetof(RxChannelBlueprint, analogFilterCorner_kHz) == 620);
static_assert(offsetof(RxChannelBlueprint, analogFilterOrder) == 624);
static_assert(offsetof(RxChannelBlueprint, channelSignalType) == 628);
static_assert(offsetof(RxChannelBlueprint, channelSignalSetup) == 632);
static_assert(offsetof(RxChannelBlueprint, frequencyDeviation_Hz) == 636);
static_assert(offsetof(RxChannelBlueprint, gainTableType) == 640);
static_assert(offsetof(RxChannelBlueprint, intermediateFrequency_Hz) == 644);
static_assert(offsetof(RxChannelBlueprint, reserved) == 648);
static_assert(offsetof(RxChannelBlueprint, ncoEnable) == 652);
static_assert(offsetof(RxChannelBlueprint, rfInput) == 656);
static_assert(sizeof(RxChannelBlueprint) == 664);

// The shared members in front of this one are pinned by the receive checks above; from 616 on the
// transmit layout is its own.
static_assert(offsetof(TxChannelBlueprint, isDefault) == 572);
static_assert(offsetof(TxChannelBlueprint, dataPath) == 576);
static_assert(offsetof(TxChannelBlueprint, channelFilterInterpolation) == 616);
static_assert(offsetof(TxChannelBlueprint, channelSignalType) == 620);
static_assert(offsetof(TxChannelBlueprint, dacRate) == 624);
static_assert(offsetof(TxChannelBlueprint, elbType) == 628);
static_assert(offsetof(TxChannelBlueprint, frequencyDeviation_Hz) == 632);
static_assert(offsetof(TxChannelBlueprint, adcRate) == 636);
static_assert(offsetof(TxChannelBlueprint, analogFilterCorner_kHz) == 640);
static_assert(offsetof(TxChannelBlueprint, analogFilterOrder) == 644);
static_assert(offsetof(TxChannelBlueprint, orxEnabled) == 648);
static_assert(offsetof(TxChannelBlueprint, peakLoopbackPower_dBm) == 650);
static_assert(offsetof(TxChannelBlueprint, ssiRefClockPin) == 652);
static_assert(sizeof(TxChannelBlueprint) == 656);
#pragma GCC diagnostic pop
#endif

namespace {

// The sinc decimator that matches the ADC rate.
unsigned char sincCode(AdcRate rate) {
    // The code is half the clock multiple: X6 gives 3, X8 gives 4 and X12 gives 6. A rate without
    // a case gives 0.
    switch (rate) {
        case AdcRate_SystemClockX6: return 3;
        case AdcRate_SystemClockX8: return 4;
        case AdcRate_SystemClockX12: return 6;
        default: return 0;
    }
}

// The limit is inclusive: Refresh counts a bandwidth of exactly 1 MHz as wide.
constexpr uint32_t kWideBandwidth_Hz = 1000000;

}  // namespace

// Builds the receive channel that matches this transmitter's loop-back path and returns it by
// value. It relies on adcRate, the analog filter settings and the direct FM/FSK stage, which
// Refresh brings up to date.
RxChannelBlueprint TxChannelBlueprint::loopBackChannel() const {
    RxChannelBlueprint rx;
    // Assigning through the base copies only what both channel kinds share. The stage table has a
    // different type for each kind, so it is filled separately below.
    static_cast<ChannelBlueprint&>(rx) = *this;
    rx.adcType = CVN_HELX7100_ADC_TYPE_HIGH_PERFORMANCE;
    rx.analogFilterCorner_kHz = analogFilterCorner_kHz;
    rx.analogFilterOrder = analogFilterOrder;
    rx.channelFilterType = ChannelFilterType_0;
    rx.channelSignalType = CVN_HELX7100_RX_SIGNAL_TYPE_IQ;
    rx.channelSignalSetup = RxChannelSignalSetup{};
    rx.frequencyDeviation_Hz = 0;
    rx.gainTableType = cvn_helx7100_RxGainTableType{};
    rx.intermediateFrequency_Hz = 0;
    rx.reserved = 0;
    rx.ncoEnable = false;
    rx.rfInput = CVN_HELX7100_RX_RF_INPUT_A;

    // A direct FM/FSK transmitter has no loop-back path to design.
    if (dataPath.stages[TxStage::kDirectFmFsk] != 0) return rx;
    auto& out = rx.dataPath.stages;
    // The same code goes into two stages: with AdcRate_SystemClockX12 both kSinc and kSincCode
    // become 6.
    const unsigned char code = sincCode(adcRate);
    out[RxStage::kSinc] = code;
    out[RxStage::kHalfBand012] = 2;
    // The loop-back receiver decimates through the transmitter's factors.
    for (std::size_t i = kFirstFactorStage; i <= RxStage::kUnused; ++i) out[i] = dataPath.stages[i];
    out[RxStage::kSincCode] = code;
    out[RxStage::kHalfBand012Variant] = 2;
    out[RxStage::kHalfBand34Variant] = 3;
    out[RxStage::kHalfBand56Variant] = 5;
    out[RxStage::kWidebandFilterSelect] = 1;
    return rx;
}

Helx7100Blueprint::Helx7100Blueprint() { Initialize(); }

// Members start from their defaults and are then assigned, so a new member must be added to the
// assignment or to copyDocumentMembers, or copies, including the trial in isViable, will lose it.
Helx7100Blueprint::Helx7100Blueprint(const Helx7100Blueprint& other) { *this = other; }

Helx7100Blueprint& Helx7100Blueprint::operator=(const Helx7100Blueprint& other) {
    if (this == &other) return *this;
    copyDocumentMembers(other);
    loMappingOverwrite_ = other.loMappingOverwrite_;
    loMappingOverwritten_ = other.loMappingOverwritten_;
    relaxedDesignEnable = other.relaxedDesignEnable;
    features_ = other.features_;
    return *this;
}

Helx7100Blueprint::~Helx7100Blueprint() = default;

// Copies what a document describes and leaves the LO mapping overwrite, relaxedDesignEnable and
// the features alone. The loaders use it for that reason, while the assignment operator copies
// those members itself.
void Helx7100Blueprint::copyDocumentMembers(const Helx7100Blueprint& other) {
    for (int i = 0; i < 2; ++i) {
        loExternal[i] = other.loExternal[i];
        rxChannel[i] = other.rxChannel[i];
        txChannel[i] = other.txChannel[i];
    }
    // Goes through the setter and comes after the channels are copied, because the setter writes
    // into their stage tables; done earlier, its codes would be overwritten by the copied tables.
    adcRate(other.adcRate_);
    allowPllRetuning = other.allowPllRetuning;
    clockPllMode = other.clockPllMode;
    clockPllPower = other.clockPllPower;
    deviceClockInput_kHz = other.deviceClockInput_kHz;
    diversity = other.diversity;
    duplex = other.duplex;
    pllCalibration = other.pllCalibration;
    processorClockDivisor = other.processorClockDivisor;
    swapExternalLoMapping = other.swapExternalLoMapping;
    warmBootEnable = other.warmBootEnable;
}

void Helx7100Blueprint::Initialize() {
    loMappingOverwrite_.reset();
    loMappingOverwritten_ = false;
}

// Stores the rate and passes it on to both directions. Values previously held in the two receive
// stages written here are lost.
void Helx7100Blueprint::adcRate(AdcRate rate) {
    adcRate_ = rate;
    const unsigned char code = sincCode(rate);
    for (RxChannelBlueprint& rx : rxChannel) {
        rx.dataPath.stages[RxStage::kSincCode] = code;
        rx.dataPath.stages[RxStage::kHalfBand012Variant] = 1;
    }
    for (TxChannelBlueprint& tx : txChannel) tx.adcRate = rate;
}

void Helx7100Blueprint::deriveTxSettings() {
    for (int i = 0; i < 2; ++i) {
        TxChannelBlueprint& tx = txChannel[i];
        tx.analogFilterCorner_kHz = rxChannel[i].analogFilterCorner_kHz;
        tx.analogFilterOrder = rxChannel[i].analogFilterOrder;
        const bool wide = tx.rfChannelBandwidth_Hz >= kWideBandwidth_Hz;
        tx.dacRate = wide && adcRate_ != AdcRate_SystemClockX8 ? DacRate_3 : DacRate_1;
        tx.adcRate = adcRate_;
    }
}

void Helx7100Blueprint::Refresh() {
    adcRate(adcRate_);
    deriveTxSettings();
    for (RxChannelBlueprint& rx : rxChannel) static_cast<ChannelBlueprint&>(rx).wblpfEnum(rx.widebandFilterSelect);
    for (TxChannelBlueprint& tx : txChannel) {
        tx.dataPath.stages[TxStage::kDesignInput] = 0;
        tx.dataPath.stages[TxStage::kLastStageVariant] = tx.dacRate == DacRate_3 ? 2 : 0;
        static_cast<ChannelBlueprint&>(tx).wblpfEnum(tx.widebandFilterSelect);
        const bool directFmFsk = tx.channelSignalType == CVN_HELX7100_TX_SIGNAL_TYPE_DIRECT_FM_FSK;
        tx.dataPath.stages[TxStage::kDirectFmFsk] = directFmFsk ? 1 : 0;
    }
}

// Disabled channels are passed over, so a blueprint with no enabled channel counts as designed.
bool Helx7100Blueprint::isDesigned() const {
    bool designed = true;
    for (const RxChannelBlueprint& rx : rxChannel) {
        if (rx.enabled) designed = designed && rx.dataPath.isDesigned();
    }
    for (const TxChannelBlueprint& tx : txChannel) {
        if (tx.enabled) designed = designed && tx.dataPath.isDesigned();
    }
    return designed;
}

std::vector<std::shared_ptr<Feature>> Helx7100Blueprint::features() const {
    std::vector<std::shared_ptr<Feature>> result;
    result.reserve(features_.size());
    // The list shares ownership of the features with the blueprint; the features themselves are
    // not copied.
    for (const auto& entry : features_) result.push_back(entry.second);
    return result;
}

}  // namespace Corvane::Helx7100::Native
