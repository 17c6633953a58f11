/*
 * Turns a blueprint into stage tables for its enabled channels, or only checks that the clock
 * library finds a solution. The steps run in a fixed order: describe the channels, let the library
 * choose stages, correct special rates, derive one system clock, validate the VCO and serial
 * interface clocks against it, and only then write the tables back. Two members carry state from
 * the first step to the second: `blueprint` holds the request as it came in, and `lowRateDesign`
 * selects which corrections apply. A nonzero status from a check ends the run.
 */
#include <velmora/FilterDesigner.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <brandel/brandel.h>
#include <velmora/Clocks.h>
#include <velmora/ErrorHandler.h>

#include "Messages.h"
#include "design/EngineCriteria.h"
#include "design/SystemClockFactors.h"

namespace Corvane::Helx7100::Native {

namespace {

int8_t fail(const std::string& text, int32_t line) {
    ErrorHandler::Message(LogLevel_Error, text, Unit::kFilterDesigner, line);
    return -1;
}

constexpr uint32_t kFixedValue = 100000000;
constexpr uint8_t kFixedCode = 2;
constexpr uint32_t kLowIfBandwidthBelow_Hz = 1000000;
constexpr uint32_t kLowIfReach_Hz = 5000000;

constexpr uint32_t kRate96k = 96000;
constexpr uint32_t kRate144k = 144000;
constexpr uint32_t kLowRates[] = {24000, 48000, kRate96k, kRate144k};

/// A factor entry and its value; the factor entries of both tables line up, so one list serves
/// either direction.
struct Correction {
    uint8_t index, value;
};

constexpr Correction k96kHzList[] = {{5, 1}, {10, 10}, {14, 1}, {17, 2}};
constexpr Correction k144kHzList[] = {{5, 1}, {10, 10}, {14, 2}, {16, 1}};
// The values multiply to 16, so with 1 in the remaining factor entries the system clock is 9600000
// * 16 = 153600000 Hz. That lies below the normal lower bound of 160 MHz but above the relaxed 150
// MHz.
constexpr Correction k9600kHzPairList[] = {{2, 1}, {3, 2}, {4, 2}, {8, 2}, {9, 2}, {16, 1}, {17, 1}};

/// Results of the clock determination.
constexpr CodedMessage kLibraryFailures[] = {
    {-1, 201, "Target ripple not met"},
    {-2, 203, "Sampling rate not possible"},
    {-3, 205, "Sampling rate not possible due to algorithm constraints"},
    {-4, 207, "Sample rates between Rx1 <-> Rx2, and Tx1 <-> Tx2 are not the same"},
    {-5, 209, "VLIF not avaible due to modes selected (Stock profiles do not support VLIF)"},
    {-6, 211, "Arbitrary response verification not available in MIMO mode"},
    {-7, 213, "LIF/VLIF or HB22/WBLPF variation not available (Known case: hb22_wblpf_rx1=1, lif_vlif_rxX=2)"},
};
constexpr CodedMessage kUnknownLibraryFailure = {0, 215, "Unknown error."};

// Every library failure leaves as -1; the library's own code survives only in the choice of
// message. A code missing from the table gets the generic text.
int8_t reportLibraryFailure(int8_t result) {
    const CodedMessage* failure = findCodedMessage(kLibraryFailures, result);
    if (failure == nullptr) failure = &kUnknownLibraryFailure;
    return fail(failure->text, failure->line);
}

// The lists touch factor entries only, which the overrides always accept.
template <std::size_t N>
void applyCorrections(const Correction (&list)[N], RxDataPath<unsigned char>& path) {
    for (const Correction& c : list) path.overrideDecimationValue(c.index, c.value);
}

template <std::size_t N>
void applyCorrections(const Correction (&list)[N], TxDataPath<unsigned char>& path) {
    for (const Correction& c : list) path.overrideInterpolationValue(c.index, c.value);
}

/// The low-rate correction of one enabled channel, as requested. A 96 kHz design that bypasses
/// the by-3 stage `by3Stage` needs none.
template <typename Path>
void correctLowRate(const ChannelBlueprint& requested, Path& path, std::size_t by3Stage) {
    // The caller passes the blueprint as requested, not the one given to the library, because a
    // 144 kHz channel may have been designed as 96 kHz and would be taken for one here.
    if (!requested.enabled) return;
    if (requested.samplingRate_Hz == kRate96k && path.stages[by3Stage] != 1) applyCorrections(k96kHzList, path);
    // To share a system clock, a 144 kHz channel needs two thirds of the factor of a 96 kHz one:
    // 184320000 Hz is 96000 * 1920 and also 144000 * 1280.
    if (requested.samplingRate_Hz == kRate144k) applyCorrections(k144kHzList, path);
}

bool isLowRate(uint32_t rate) {
    return std::find(std::begin(kLowRates), std::end(kLowRates), rate) != std::end(kLowRates);
}

/// The channels of the low-rate scan in scan order, each with its partner of the same direction.
struct ScanStep {
    // Points into the scanned blueprint, so a rate set through it changes that blueprint, which
    // must outlive the step.
    ChannelBlueprint* channel;
    ChannelBlueprint* partner;
};

std::array<ScanStep, 4> scanOrder(Helx7100Blueprint& b) {
    return {{{&b.rxChannel[0], &b.rxChannel[1]},
             {&b.txChannel[0], &b.txChannel[1]},
             {&b.rxChannel[1], &b.rxChannel[0]},
             {&b.txChannel[1], &b.txChannel[0]}}};
}

void setRate(ChannelBlueprint& channel, uint32_t rate) {
    channel.samplingRate_Hz = rate;
    // A default channel's interface rate follows its sampling rate; otherwise the interface rate
    // stays as requested.
    if (channel.isDefault) channel.ssiInterfaceRate_Hz = rate;
}

uint8_t lowIf(const RxChannelBlueprint& rx) {
    const int32_t f = rx.intermediateFrequency_Hz;
    // Negating after the cast to unsigned keeps the most negative 32-bit value defined, where
    // negating the signed value would overflow.
    const uint32_t magnitude = f < 0 ? 0u - static_cast<uint32_t>(f) : static_cast<uint32_t>(f);
    // The bandwidth test comes first and keeps the sum below from wrapping. The outer limit is
    // inclusive: an offset of -4500000 Hz with 500000 Hz bandwidth reaches exactly 5000000 and
    // counts as low IF, while 600000 Hz bandwidth does not.
    return rx.rfChannelBandwidth_Hz < kLowIfBandwidthBelow_Hz && rx.ncoEnable &&
           magnitude + rx.rfChannelBandwidth_Hz <= kLowIfReach_Hz;
}

void describePair(ChannelConfig& c, const RxChannelBlueprint& rx, const TxChannelBlueprint& tx) {
    c.rxBlueprint = rx;
    c.txBlueprint = tx;
    c.rxEnabled = rx.enabled;
    c.txEnabled = tx.enabled;
    c.rxFixedValue = kFixedValue;
    c.txFixedValue = kFixedValue;
    c.rxBandwidth_Hz = rx.rfChannelBandwidth_Hz;
    c.txBandwidth_Hz = tx.rfChannelBandwidth_Hz;
    c.rxSamplingRate_Hz = rx.samplingRate_Hz;
    c.txSamplingRate_Hz = tx.samplingRate_Hz;
    // The stage entries read here are inputs from the blueprint's present table; DataPaths_Assign
    // replaces the tables of enabled channels only at the end of a full design.
    c.rxSincCode = rx.dataPath.stages[RxStage::kSincCode];
    c.rxHalfBandVariant = rx.dataPath.stages[RxStage::kHalfBand012Variant];
    c.txLastStageVariant = tx.dataPath.stages[TxStage::kLastStageVariant];
    c.txStage20Set = tx.dataPath.stages[TxStage::kDesignInput] != 0;
    c.txDirectFmFsk = tx.dataPath.stages[TxStage::kDirectFmFsk] != 0;
    c.rxLowIf = lowIf(rx);
    c.fixedCodeA = kFixedCode;
    c.fixedCodeB = kFixedCode;
    c.txSignalType = static_cast<uint32_t>(tx.channelSignalType);
    // Without a channel filter the factor is 1, which leaves the system clock product unchanged
    // whatever interpolation the blueprint names.
    c.txPreprocessorInterpolation = tx.channelFilterType != 0 ? static_cast<uint8_t>(tx.channelFilterInterpolation) : 1;
}

// Serial data interface rules.

constexpr uint64_t kCmosClockLimit_Hz = 80000000;
constexpr uint64_t kLvdsClockLimit_Hz = 1000000000;

uint64_t ssiBits(cvn_helx7100_SsiDataFormat format) {
    // The format's numeric value is the index, so the entries must stay in the order of the
    // enumeration.
    static const uint64_t kBits[] = {2, 8, 16, 24, 32, 32, 64};
    if (format < 0 || static_cast<std::size_t>(format) >= std::size(kBits)) {
        // This call must not return, because the lookup below would then read outside the table.
        ErrorHandler::CacheAndThrowError("Unrecognized SSI data format.", Unit::kBlueprint, 191);
    }
    return kBits[format];
}

/// Bit clock per lane; 0 when the lane code gives no usable lane count.
uint64_t ssiClock(const ChannelBlueprint& c) {
    const uint64_t bits = ssiBits(c.ssiDataFormat);
    // The 0 is not an error by itself; it fails the divisibility test in checkSsi, for CMOS and
    // LVDS alike.
    if (c.ssiNumLane < 0 || c.ssiNumLane > 7) return 0;
    // The lane code is a power of two: 32 bits at 9600000 Hz with code 2 give 307200000 >> 2 =
    // 76800000 Hz per lane. The 64-bit operand keeps the product from wrapping.
    return bits * c.ssiInterfaceRate_Hz >> c.ssiNumLane;
}

/// A divisor of 0 divides nothing.
bool divides(uint64_t divisor, uint64_t value) { return divisor != 0 && value % divisor == 0; }

/// The report lines of one direction.
struct SsiLines {
    const char* direction;
    bool receive;
    int32_t cmosLimit, cmosClock, lvdsLimit, lvdsClock, lvdsSamplingRate, lvdsInterfaceRate, ratio;
};

constexpr SsiLines kRxSsiLines = {"Rx", true, 463, 468, 484, 487, 494, 498, 518};
constexpr SsiLines kTxSsiLines = {"Tx", false, 534, 540, 548, 551, 558, 562, 590};

/// `cmosBase` is the clock a CMOS interface clock must divide.
int8_t checkSsi(const ChannelBlueprint& c, const SsiLines& lines, int channelNumber, uint64_t cmosBase,
                uint32_t systemClock, uint64_t vco) {
    const std::string channel = lines.direction + std::to_string(channelNumber);
    const std::string noClock = "SSI clock cannot be generated for the requested " + channel + " interface rate.";
    const uint64_t clock = ssiClock(c);
    if (c.ssiType == CVN_HELX7100_SSI_TYPE_CMOS) {
        // Double data rate moves two bits per clock cycle, so a bit clock of 76800000 Hz needs
        // only 38400000 Hz on the pin.
        const uint64_t effective = c.ssiDataRate == SsiDataRate_Double ? clock / 2 : clock;
        if (effective > kCmosClockLimit_Hz) {
            return fail("CMOS SSI interface requested for " + channel + " cannot exceed 80000000.", lines.cmosLimit);
        }
        // With a base of 307200000 Hz, an interface clock of 76800000 Hz divides it by 4 and
        // passes; 50000000 Hz leaves a remainder and fails.
        if (!divides(effective, cmosBase)) return fail(noClock, lines.cmosClock);
        // Tested for receivers only; a transmitter with this format is turned away by the
        // receive-only rule below.
        if (lines.receive && c.ssiDataFormat == CVN_HELX7100_SSI_FORMAT_RX_ONLY_64_BIT &&
            c.ssiNumLane == CVN_HELX7100_SSI_FOUR_LANES) {
            return fail("The SSI data format requested for " + channel + "does not support 4-lane interface.", 475);
        }
    } else if (c.ssiType == CVN_HELX7100_SSI_TYPE_LVDS) {
        if (clock > kLvdsClockLimit_Hz) {
            return fail("LVDS SSI interface requested for " + channel + " cannot exceed 1000000000.", lines.lvdsLimit);
        }
        if (!divides(clock, vco)) return fail(noClock, lines.lvdsClock);
        // The highest rate is a third of the system clock, and half of that at single data rate:
        // 184320000 Hz allows 61440000 or 30720000 Hz. Both the sampling rate and the interface
        // rate must keep to it.
        uint32_t limit = systemClock / 3;
        if (c.ssiDataRate == SsiDataRate_Single) limit /= 2;
        const std::string tooSlow =
            "SSI configuration requested " + channel + " is not fast enough to support the requested ";
        if (c.samplingRate_Hz > limit) return fail(tooSlow + "sampling rate.", lines.lvdsSamplingRate);
        if (c.ssiInterfaceRate_Hz > limit) return fail(tooSlow + "interface rate.", lines.lvdsInterfaceRate);
    }
    const bool receiveOnly = c.ssiDataFormat == CVN_HELX7100_SSI_FORMAT_RX_ONLY_32_BIT ||
                             c.ssiDataFormat == CVN_HELX7100_SSI_FORMAT_RX_ONLY_64_BIT;
    if (!lines.receive && receiveOnly) {
        return fail("The SSI data format requested for " + channel + "is only valid for Rx channels.", 571);
    }
    if (c.ssiInterfaceRate_Hz != c.samplingRate_Hz) {
        // The ratio may go either way, so the smaller rate has to divide the larger: 1920000 and
        // 9600000 pass, 96000 and 144000 fail. A rate of 0 beside a nonzero one fails too, since 0
        // divides nothing.
        const auto [low, high] = std::minmax(c.ssiInterfaceRate_Hz, c.samplingRate_Hz);
        if (!divides(low, high)) {
            return fail(
                "SSI interface rate and sampling rate specified for " + channel + " must have an integer ratio.",
                lines.ratio);
        }
    }
    return 0;
}

}  // namespace

// With `checkOnly` the run ends once the library has found and corrected its stages, so the system
// clock, VCO and serial interface rules are not tested. `target` is a working object even then: it
// is refreshed, and its rates may be rewritten and restored on the way.
int8_t FilterDesigner::DataPaths_Calculate(Helx7100Blueprint& target, const DesignCriteria& criteria, bool checkOnly) {
    target.Refresh();
    ClockSummaries summaries{};
    ChannelConfigs configs{};
    if (const int8_t status = ChannelConfigs_Intialize(configs, target)) return status;
    if (const int8_t status = Clocks_Calculate(summaries, configs, criteria)) return status;
    if (checkOnly) return 0;

    uint32_t systemClock = 0;
    if (const int8_t status = SystemClockFrequency_Calculate(target, summaries, systemClock)) return status;
    uint64_t vco = 0;
    if (const int8_t status = VcoFrequency_Validate(target, systemClock, vco)) return status;
    if (const int8_t status = SsiClocks_Validate(target, systemClock, vco)) return status;

    // Tables are written only after all checks have passed, so a run that fails earlier assigns
    // none. The refresh and update after it work on the new tables.
    DataPaths_Assign(target, summaries, systemClock);
    target.Refresh();
    return target.Update();
}

int8_t FilterDesigner::ChannelConfigs_Intialize(ChannelConfigs& configs, Helx7100Blueprint& target) {
    // Copied before the rates below are touched; Clocks_Calculate needs the rates as requested to
    // pick its corrections.
    blueprint = target;
    // The flag describes this blueprint only, so that an earlier design cannot skip the 9.6 MHz pair rules.
    lowRateDesign = false;

    // Each channel is also visited as its partner's partner, so a 96 kHz and 144 kHz pair is found
    // whichever of the two comes first.
    for (const ScanStep& step : scanOrder(target)) {
        if (step.channel->samplingRate_Hz == kRate96k && step.partner->samplingRate_Hz == kRate144k) {
            // The library designs the 144 kHz partner as a 96 kHz channel; Clocks_Calculate corrects it.
            if (step.partner->enabled) {
                setRate(*step.partner, kRate96k);
                lowRateDesign = true;
            }
        } else if (step.channel->enabled && isLowRate(step.channel->samplingRate_Hz)) {
            lowRateDesign = true;
        }
    }

    // The configurations must be filled between the rewrite above and the restoration below, since
    // this is how the library gets to see 96 kHz while `target` ends up with its 144 kHz back.
    for (int n = 0; n < 2; ++n) describePair(configs[n], target.rxChannel[n], target.txChannel[n]);

    if (lowRateDesign) {
        const std::array<ScanStep, 4> requested = scanOrder(blueprint);
        const std::array<ScanStep, 4> designed = scanOrder(target);
        for (std::size_t i = 0; i < requested.size(); ++i) {
            // Restored rates matter twice: SystemClockFrequency_Calculate multiplies them by the
            // corrected factors, and a second run on the same target must start from the requested
            // rates.
            if (requested[i].channel->samplingRate_Hz == kRate144k) setRate(*designed[i].channel, kRate144k);
        }
    }
    return 0;
}

// Runs the library, gathers its outputs per channel pair and then corrects the special rates.
// `criteria` is a copy because the library gets its address; a caller that retries keeps its own
// values.
int8_t FilterDesigner::Clocks_Calculate(ClockSummaries& summaries, ChannelConfigs configs, DesignCriteria criteria) {
    // The pair at index 0 is primary unless both its receiver and transmitter are off. The outputs
    // are addressed through the same two indices, so entry n of each array still belongs to pair n
    // after a swap.
    const int primary = configs[0].rxEnabled || configs[0].txEnabled ? 0 : 1;
    const int secondary = 1 - primary;

    double clockA[2] = {0.0, 0.0};
    double clockB[2] = {0.0, 0.0};
    uint8_t halfBand34[2] = {0, 0};
    uint8_t halfBand56[2] = {0, 0};
    uint8_t rxWideband[2] = {0, 0};
    uint8_t txWideband[2] = {0, 0};
    const int8_t result = helx7200_determine_clocks_rxtx(
        &configs[primary], &configs[secondary], &criteria, summaries[primary].rxDataPath.stages.data(),
        summaries[primary].txDataPath.stages.data(), summaries[secondary].rxDataPath.stages.data(),
        summaries[secondary].txDataPath.stages.data(), &clockA[primary], &clockB[primary], &clockA[secondary],
        &clockB[secondary], &halfBand34[primary], &halfBand56[primary], &halfBand34[secondary], &halfBand56[secondary],
        &rxWideband[primary], &rxWideband[secondary], &txWideband[primary], &txWideband[secondary]);
    if (result != 0) return reportLibraryFailure(result);

    for (int n = 0; n < 2; ++n) {
        ClockSummary& s = summaries[n];
        s.clockResultA = clockA[n];
        s.clockResultB = clockB[n];
        s.rxDataPath.stages[RxStage::kHalfBand34Variant] = halfBand34[n];
        s.rxDataPath.stages[RxStage::kHalfBand56Variant] = halfBand56[n];
        s.rxDataPath.stages[RxStage::kWidebandFilterSelect] = rxWideband[n];
        s.txDataPath.stages[TxStage::kWidebandFilterSelect] = txWideband[n];
        // Carried over from the request, as systemClockOf uses the fixed factor 1920 instead of
        // the stage product when this entry is set.
        s.txDataPath.stages[TxStage::kDirectFmFsk] = configs[n].txDirectFmFsk;
        if (const uint8_t status = s.txDataPath.PreprocessorInterpolation_Set(configs[n].txPreprocessorInterpolation)) {
            return static_cast<int8_t>(status);
        }
    }

    if (lowRateDesign) {
        for (int n = 0; n < 2; ++n) {
            correctLowRate(blueprint.rxChannel[n], summaries[n].rxDataPath, RxStage::kDecimateBy3Block45);
            correctLowRate(blueprint.txChannel[n], summaries[n].txDataPath, TxStage::kInterpolateBy3Block10);
        }
        // A low-rate design ends here, so the 9.6 MHz rules below do not apply to it, even if its
        // other pair runs at that rate.
        return 0;
    }

    for (int n = 0; n < 2; ++n) {
        // Both directions of the pair must match; a lone 9.6 MHz receiver or transmitter keeps the
        // library's stages.
        if (!isPair9600Channel(blueprint.rxChannel[n]) || !isPair9600Channel(blueprint.txChannel[n])) continue;
        // These corrections lead below the normal system clock range, so they need the blueprint's
        // consent to a relaxed design.
        if (!blueprint.relaxedDesignEnable) return fail("Unable to create profile.", 326);
        RxDataPath<unsigned char>& rxPath = summaries[n].rxDataPath;
        applyCorrections(k9600kHzPairList, rxPath);
        applyCorrections(k9600kHzPairList, summaries[n].txDataPath);
        // These overwrite what the loop above copied from the library, so they have to come after
        // it.
        rxPath.stages[RxStage::kHalfBand34Variant] = 3;
        rxPath.stages[RxStage::kHalfBand56Variant] = 5;
        rxPath.stages[RxStage::kWidebandFilterSelect] = 1;
    }
    return 0;
}

int8_t FilterDesigner::DataPaths_Assign(Helx7100Blueprint& target, const ClockSummaries& summaries, uint32_t) {
    for (int n = 0; n < 2; ++n) {
        RxChannelBlueprint& rx = target.rxChannel[n];
        // A disabled channel keeps the table it had.
        if (rx.enabled) {
            rx.dataPath.stages = summaries[n].rxDataPath.stages;
            rx.dataPath.preprocessorInterpolationApplied = 0;
        }
        TxChannelBlueprint& tx = target.txChannel[n];
        if (tx.enabled) {
            tx.dataPath.stages = summaries[n].txDataPath.stages;
            tx.dataPath.preprocessorInterpolationApplied = 0;
        }
    }
    return 0;
}

// Each designed path yields one candidate, its sampling rate times its factors, such as 96000 *
// 1920 = 184320000 Hz. The device has a single system clock, so the candidates must agree exactly;
// nothing is rounded. An enabled channel without a designed path fails before any comparison.
int8_t FilterDesigner::SystemClockFrequency_Calculate(const Helx7100Blueprint& target, const ClockSummaries& summaries,
                                                      uint32_t& systemClock_Hz) {
    std::vector<uint64_t> candidates;
    for (int i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i + 1);
        const ClockSummary& s = summaries[i];
        if (s.rxDataPath.isDesigned()) {
            candidates.push_back(systemClockOf(s.rxDataPath, target.rxChannel[i].samplingRate_Hz));
        } else if (target.rxChannel[i].enabled) {
            return fail("Interface rate for Rx" + n + " not supported", 366);
        }
        if (s.txDataPath.isDesigned()) {
            candidates.push_back(systemClockOf(s.txDataPath, target.txChannel[i].samplingRate_Hz));
        } else if (target.txChannel[i].enabled) {
            return fail("Interface rate for Tx" + n + " not supported", 380);
        }
    }
    // This must precede the search for the extremes, whose iterators could not be dereferenced on
    // an empty list.
    if (candidates.empty()) return fail("No channels are enabled", 387);
    if (summaries[0].clockResultA == 0.0 && summaries[0].clockResultB == 0.0) {
        ErrorHandler::CacheAndThrowError("Unknown error calculating system clock", Unit::kFilterDesigner, 392);
    }
    const auto [low, high] = std::minmax_element(candidates.begin(), candidates.end());
    if (*low != *high) return fail("No common system clock can be found", 400);
    // The candidates are equal here, so testing one is enough. 0 comes from a zero factor or rate,
    // and kBeyondClock marks a product cut off at 2^32; excluding both makes the cast to 32 bits
    // exact.
    if (*low == 0 || *low >= kBeyondClock) return fail("No common system clock can be found", 405);
    systemClock_Hz = static_cast<uint32_t>(candidates.front());
    return 0;
}

int8_t FilterDesigner::VcoFrequency_Validate(const Helx7100Blueprint& target, uint32_t systemClock_Hz,
                                             uint64_t& vco_Hz) const {
    // The product needs 64 bits: 184320000 * 48 = 8847360000, and even the half-rate 4423680000
    // exceeds 32 bits.
    vco_Hz = uint64_t{systemClock_Hz} * (Clocks::HalfRateVco(target.clockPllMode) ? 24u : 48u);
    // The clock settings hold the VCO frequency in tens of hertz.
    if (vco_Hz % 10 != 0) return fail("VCO frequency resolution unattainable.", 435);
    return 0;
}

int8_t FilterDesigner::SsiClocks_Validate(const Helx7100Blueprint& target, uint32_t systemClock_Hz,
                                          uint64_t vco_Hz) const {
    for (int i = 0; i < 2; ++i) {
        const RxChannelBlueprint& rx = target.rxChannel[i];
        if (rx.enabled) {
            // A receiver's CMOS clock is divided from twice the system clock, a transmitter's from
            // its DAC clock below. LVDS clocks of both directions are divided from the VCO.
            if (const int8_t status =
                    checkSsi(rx, kRxSsiLines, i + 1, 2 * uint64_t{systemClock_Hz}, systemClock_Hz, vco_Hz))
                return status;
        }
        const TxChannelBlueprint& tx = target.txChannel[i];
        if (tx.enabled) {
            // The numeric value of `dacRate` serves as the multiplier; widening it first keeps the
            // product in 64 bits.
            const uint64_t dacClock = uint64_t{static_cast<uint32_t>(tx.dacRate)} * systemClock_Hz;
            if (const int8_t status = checkSsi(tx, kTxSsiLines, i + 1, dacClock, systemClock_Hz, vco_Hz)) return status;
        }
    }
    return 0;
}

// The blueprint's own viability check is a check-only design of a copy.
bool Helx7100Blueprint::isViable() const {
    Helx7100Blueprint trial(*this);
    FilterDesigner designer;
    DesignCriteria criteria = engineDesignCriteria(2);
    // Being check-only, this can succeed for a blueprint whose full design later fails on its
    // system clock, VCO or serial interface.
    int8_t status = designer.DataPaths_Calculate(trial, criteria, true);
    // The retry lowers only the minimum system clock, from 160 MHz to 150 MHz, and reuses the same
    // trial copy.
    if (status != 0 && trial.relaxedDesignEnable) {
        criteria.systemClockMin_Hz = kRelaxedSystemClockMin_Hz;
        status = designer.DataPaths_Calculate(trial, criteria, true);
    }
    return status == 0;
}

}  // namespace Corvane::Helx7100::Native
