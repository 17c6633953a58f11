// The design request: what the host wants from the transceiver, and the data
// paths the design fills in.
//
// The filter-design library reads the two channel blueprints by position, so
// their layout (virtual-table slot, then the members in declaration order) is
// part of the interface.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include <velmora/DataPath.h>
#include <velmora/ProfileEnums.h>

struct cvn_helx7100_InitCals;
struct cvn_helx7100_TrackingCals;

namespace Corvane::Helx7100::Native {

class Feature;

// Engine enumerations: 32-bit codes. Fields may hold codes not named here.

/// ADC clock as a multiple of the system clock.
enum AdcRate : int32_t {
    AdcRate_SystemClockX6 = 1,
    AdcRate_SystemClockX8 = 2,
    AdcRate_SystemClockX12 = 3,
};

enum DacRate : int32_t {
    DacRate_1 = 1,
    DacRate_3 = 3,
};

enum Duplex : int32_t {
    Duplex_TDD = 0,
    Duplex_FDD = 1,
    Duplex_TDM_FDD = 2,
};

enum ClockPllMode : int32_t {
    ClockPllMode_0 = 0,
    ClockPllMode_1 = 1,
};

enum ProcessorClockDivisor : int32_t {
    ProcessorClockDivisor_1 = 1,
};

enum LoSource : int32_t {
    LoSource_Internal = 0,
    LoSource_External = 1,
};

enum WidebandFilterSelect : int32_t {
    WidebandFilterSelect_HalfBand = 1,
    WidebandFilterSelect_WidebandLowPass = 2,
};

enum ChannelFilterType : int32_t {
    ChannelFilterType_0 = 0,
    ChannelFilterType_Custom = 1,  // the blueprint's own coefficients
    ChannelFilterType_2 = 2,
};

enum ChannelFilterInterpolation : int32_t {
    ChannelFilterInterpolation_None = 1,
};

enum AnalogFilterOrder : int32_t {
    AnalogFilterOrder_1 = 1,
    AnalogFilterOrder_2 = 2,
};

enum RxChannelSignalSetup : int32_t {};

/// Any code other than 1 runs the interface at single data rate.
enum SsiDataRate : int32_t {
    SsiDataRate_Single = 0,
    SsiDataRate_Double = 1,
};

enum ElbType : int32_t {
    ElbType_None = 0,
    ElbType_1 = 1,
    ElbType_2 = 2,
};

/// One external LO input.
class LoExternalBlueprint {
public:
    uint16_t loDivisor = 0;
    cvn_helx7100_ExtLoType loSignalingType{};
};

/// Which LO each channel uses and whether each LO is fed from outside.
class LoMapping {
public:
    cvn_helx7100_LoSel rxLo[2] = {CVN_HELX7100_LO_SEL_LO1, CVN_HELX7100_LO_SEL_LO1};
    cvn_helx7100_LoSel txLo[2] = {CVN_HELX7100_LO_SEL_LO1, CVN_HELX7100_LO_SEL_LO1};
    bool externalLo[2] = {false, false};
};

/// Settings common to receive and transmit channel blueprints.
class ChannelBlueprint {
public:
    ChannelBlueprint() = default;
    ChannelBlueprint(const ChannelBlueprint&) = default;
    ChannelBlueprint& operator=(const ChannelBlueprint&) = default;

    int32_t channelFilter[128] = {};  // used when channelFilterType is 1
    ChannelFilterType channelFilterType{};
    bool enabled = false;
    bool frequencyOffsetCorrectionEnable = false;
    LoSource loSource{};
    cvn_helx7100_ComponentPowerLevel_e lowPassFilterPower = CVN_HELX7100_COMPONENT_POWER_LEVEL_DEFAULT;
    uint32_t rfChannelBandwidth_Hz = 0;
    uint32_t samplingRate_Hz = 0;
    cvn_helx7100_SsiDataFormat ssiDataFormat = CVN_HELX7100_SSI_FORMAT_16_BIT_IQ;
    SsiDataRate ssiDataRate{};
    uint32_t ssiInterfaceRate_Hz = 0;
    cvn_helx7100_SsiNumLane ssiNumLane{};
    cvn_helx7100_SsiStrobeType ssiStrobeType{};
    cvn_helx7100_SsiType ssiType{};
    WidebandFilterSelect widebandFilterSelect = WidebandFilterSelect_HalfBand;
    /// True until the channel is read from a blueprint document.
    bool isDefault = true;

protected:
    friend class Helx7100Blueprint;

    /// Stores the wide-band filter select in the channel's stage table.
    virtual void wblpfEnum(WidebandFilterSelect) {}
};

/// A channel blueprint with its stage table.
template <typename D>
class DataPathAdapter : public ChannelBlueprint {
public:
    D dataPath;

protected:
    void wblpfEnum(WidebandFilterSelect select) override {
        dataPath.stages[D::kWidebandFilterStage] = static_cast<unsigned char>(select);
    }
};

class RxChannelBlueprint : public DataPathAdapter<RxDataPath<unsigned char>> {
public:
    RxChannelBlueprint() { channelFilterType = ChannelFilterType_2; }

    cvn_helx7100_AdcType adcType = CVN_HELX7100_ADC_TYPE_HIGH_PERFORMANCE;
    uint32_t analogFilterCorner_kHz = 40000;
    AnalogFilterOrder analogFilterOrder = AnalogFilterOrder_1;
    cvn_helx7100_RxSignalType channelSignalType{};
    RxChannelSignalSetup channelSignalSetup{};
    uint32_t frequencyDeviation_Hz = 0;
    cvn_helx7100_RxGainTableType gainTableType{};
    int32_t intermediateFrequency_Hz = 0;
    /// Kept for the filter-design library's layout; the engine does not read it.
    uint32_t reserved = 1;
    bool ncoEnable = false;
    cvn_helx7100_RxRfInputSel rfInput{};
};

struct TxChannelBlueprint : public DataPathAdapter<TxDataPath<unsigned char>> {
    ChannelFilterInterpolation channelFilterInterpolation = ChannelFilterInterpolation_None;
    cvn_helx7100_TxSignalType channelSignalType{};
    DacRate dacRate = DacRate_3;  // derived by Refresh
    ElbType elbType{};
    uint32_t frequencyDeviation_Hz = 0;
    AdcRate adcRate = AdcRate_SystemClockX12;  // the blueprint's ADC rate
    uint32_t analogFilterCorner_kHz = 0;       // the same-index receive channel's, by Refresh
    AnalogFilterOrder analogFilterOrder = AnalogFilterOrder_1;
    bool orxEnabled = false;
    int16_t peakLoopbackPower_dBm = 0;
    cvn_helx7100_SsiTxRefClockPin ssiRefClockPin = static_cast<cvn_helx7100_SsiTxRefClockPin>(1);

    /// The blueprint of this transmitter's loop-back receivers.
    RxChannelBlueprint loopBackChannel() const;
};

class Helx7100Blueprint {
public:
    Helx7100Blueprint();
    /// Copies member by member; the LO-mapping override and the features are shared.
    Helx7100Blueprint(const Helx7100Blueprint& other);
    Helx7100Blueprint& operator=(const Helx7100Blueprint& other);
    ~Helx7100Blueprint();

    /// Drops the LO-mapping override.
    void Initialize();

    AdcRate adcRate() const { return adcRate_; }
    /// Stores the ADC rate and passes it on to the channels' stage tables.
    void adcRate(AdcRate rate);

    /// Recomputes every setting derived from the others.
    void Refresh();

    /// True when every enabled channel's data path is designed.
    bool isDesigned() const;
    /// True when a check-only design of a copy succeeds.
    bool isViable() const;

    /// The feature objects, in the map's iteration order.
    std::vector<std::shared_ptr<Feature>> features() const;

    /// Runs the features' blueprint-update hooks.
    int8_t Update();
    int8_t LoMapping_Get(LoMapping& mapping) const;
    int8_t LoMapping_Overwrite(LoMapping& mapping);
    int8_t LoMapping_Clear();
    int8_t RequiresTwoStageInitCal_Get(bool& required) const;
    int8_t SupportedInitCalMask_Get(cvn_helx7100_InitCals& cals) const;
    int8_t SupportedTrackingCalMask_Get(cvn_helx7100_TrackingCals& cals) const;

    /// Writes the blueprint document; a file that cannot be opened is left unwritten, and a failed
    /// write keeps the old file and throws (recorded).
    void Save(const std::string& path) const;
    /// Reads a blueprint document file, then derives the transmit settings the document leaves out
    /// (as Refresh does, stage tables untouched), so a saved designed blueprint develops as designed;
    /// on failure the blueprint is unchanged.
    void Load(const std::string& path);
    /// Reads a blueprint document text, as Load does a file.
    void LoadRAW(std::string text);

    LoExternalBlueprint loExternal[2];
    RxChannelBlueprint rxChannel[2];
    TxChannelBlueprint txChannel[2];
    std::shared_ptr<LoMapping> loMappingOverwrite_;
    bool loMappingOverwritten_ = false;

private:
    AdcRate adcRate_ = AdcRate_SystemClockX12;

public:
    bool allowPllRetuning = false;
    ClockPllMode clockPllMode = ClockPllMode_0;
    cvn_helx7100_ComponentPowerLevel_e clockPllPower = CVN_HELX7100_COMPONENT_POWER_LEVEL_DEFAULT;
    uint32_t deviceClockInput_kHz = 0;
    bool diversity = false;
    Duplex duplex = Duplex_TDD;
    cvn_helx7100_PllCalibration pllCalibration = CVN_HELX7100_PLL_CALIBRATION_FIXED_LOCK_TIME;
    ProcessorClockDivisor processorClockDivisor = ProcessorClockDivisor_1;
    bool swapExternalLoMapping = false;
    bool warmBootEnable = false;
    /// Lets a failed design retry with a lower system-clock bound.
    bool relaxedDesignEnable = false;
    std::unordered_map<std::string, std::shared_ptr<Feature>> features_;

private:
    /// The document reader derives the transmit settings, so every way of reading gives what Load gives.
    friend void from_json(const nlohmann::ordered_json& json, Helx7100Blueprint& blueprint);

    /// Everything the blueprint document carries.
    void copyDocumentMembers(const Helx7100Blueprint& other);
    /// The transmit settings Refresh derives and the document leaves out; touches no stage table.
    void deriveTxSettings();
};

}  // namespace Corvane::Helx7100::Native
