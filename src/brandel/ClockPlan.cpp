/*
 * Picks one system clock for up to two receive and two transmit channels, along with the stage
 * factors that divide it down to each channel's rate. The configurations are first read into
 * requests, which are either tied to a fixed arrangement or left to a search. Each request then
 * yields its reachable clocks, the lists are intersected, and the common clocks are tried from the
 * highest down by building each chain and testing its pass band. Interface rules and use of the
 * SCIC rank the clocks that pass. Outputs are written after everything has succeeded, so a failure
 * status leaves them untouched.
 */
#include "ClockPlan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <tuple>
#include <vector>

#include "Chain.h"
#include "ConfigLayout.h"

namespace brandel {

namespace {

using layout::ChannelConfig;
using layout::DesignCriteria;

// Status values handed back by determineClocks; the helpers pass them up unchanged.
constexpr int8_t kOk = 0;
constexpr int8_t kPassBandNotHeld = -1;
constexpr int8_t kNoClock = -2;
constexpr int8_t kUnservable = -3;
constexpr int8_t kPairsDisagree = -4;
constexpr int8_t kLowIfNotHeld = -5;

constexpr int kMaxThrees = 2;        // entries 2 and 16
constexpr int kMaxTwos = 13;         // entries 3 to 9, 11 to 15, 17
constexpr uint64_t kVcoFactor = 24;  // the smaller VCO multiple: its rules imply the other's
// Equals 96000 x 1920 and also 144000 x 1280, the rates times the products of their fixed
// arrangements.
constexpr uint64_t kLowRateClock = 184320000;
// Equals 9600000 x 16, the product of kPair9600.
constexpr uint64_t kPair9600Clock = 153600000;
// Must stay equal to the product of kLowRate96, which the direct FM arrangement uses at whatever
// rate the channel has.
constexpr uint64_t kDirectFmFactor = 1920;
constexpr uint32_t kPair9600Rate = 9600000;

// Factor entries in the order the design takes them into use, from the channel's rate upward.
constexpr int kThreeOrder[kMaxThrees] = {16, 2};
// Entry 10 is missing because the SCIC is placed separately. A factor of 8 sets entries 17, 15 and
// 14 to 2.
constexpr int kTwoOrder[kMaxTwos] = {17, 15, 14, 13, 12, 11, 9, 8, 7, 6, 5, 4, 3};

using Factors = std::array<uint8_t, kLastFactorStage + 1>;  // entries 0 to 17; only 2 to 17 are set here
// The factor entries of both tables line up; the SCIC sits at the same entry in both.
constexpr std::size_t kScicStage = RxStage::kScicBlock23;
static_assert(kScicStage == TxStage::kScicBlock32);

/// Fixed arrangements, entries 2 to 17.
constexpr Factors kLowRate96 = {0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 10, 2, 2, 2, 1, 2, 3, 2};   // 1920
constexpr Factors kLowRate144 = {0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 10, 2, 2, 2, 2, 2, 1, 2};  // 1280
constexpr Factors kPair9600 = {0, 0, 1, 2, 2, 1, 1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1};     // 16
// 96000 Hz with a preprocessor interpolation of 2: the preprocessor takes entry 15, and the
// 96 kHz arrangement's entries 5 and 17 trade places, so that restoring that arrangement
// afterwards keeps the product.
constexpr Factors kLowRate96Preprocessed2 = {0, 0, 1, 1, 1, 2, 1, 1, 1, 2, 10, 2, 2, 2, 1, 2, 3, 1};

// Interface settings as raw codes. numLane is the base-2 logarithm of the lane count, so 2 means
// four lanes.
struct Ssi {
    int32_t type, format, numLane, dataRate;
    uint32_t interfaceRate, samplingRate;
};

// Generic requests search for their factors; each of the others has a fixed table and a single
// candidate clock.
enum class Arrangement { Generic, LowRate96, LowRate144, DirectFm, Pair9600 };

// One channel's needs in a form both directions share. Fields that belong to the other direction
// keep their defaults; preInterpolation stays 1 for a receiver, for example.
struct Request {
    bool rx = true;
    int pair = 0;
    uint32_t rate = 0, bandwidth = 0;
    double bandEdge = 0.0;
    bool lowIf = false;
    uint8_t sincCode = 0, halfBand012 = 0;
    uint8_t lastStage = 0, preInterpolation = 1;
    bool directFm = false;
    int32_t dacRate = 1;
    uint8_t wideband = 1;
    Ssi ssi{};
    Arrangement arrangement = Arrangement::Generic;
};

// Factors found for one request at one clock. The half-band variants matter to receivers only, and
// `scic` records whether the SCIC entry exceeds 1, which chooseClock ranks by.
struct Design {
    Factors factors{};
    uint8_t halfBand34 = 3, halfBand56 = 5;
    bool scic = false;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// Offsets are taken relative to the blueprint's start, so the same code reads the receive and the
// transmit blueprint.
Ssi readSsi(const Bytes& b, std::size_t blueprint) {
    using F = layout::ChannelFields;
    return {b.i32(blueprint + F::ssiType),     b.i32(blueprint + F::ssiDataFormat),    b.i32(blueprint + F::ssiNumLane),
            b.i32(blueprint + F::ssiDataRate), b.u32(blueprint + F::ssiInterfaceRate), b.u32(blueprint + F::rate)};
}

// Any value other than 2 counts as 1, so the result can go into a table without a further check.
uint8_t widebandSelect(const Bytes& b, std::size_t blueprint) {
    const int32_t w = b.i32(blueprint + layout::ChannelFields::widebandSelect);
    return w == 2 ? 2 : 1;
}

/// What both directions read alike: the rate, the band and the channel blueprint's interface.
Request readChannel(const Bytes& b, int pair, bool rx, std::size_t rate, std::size_t bandwidth, std::size_t blueprint) {
    Request r;
    r.rx = rx;
    r.pair = pair;
    r.rate = b.u32(rate);
    r.bandwidth = b.u32(bandwidth);
    // Divided as floating point, so an odd bandwidth keeps its half hertz.
    r.bandEdge = r.bandwidth / 2.0;
    r.wideband = widebandSelect(b, blueprint);
    r.ssi = readSsi(b, blueprint);
    return r;
}

Request readRx(const Bytes& b, int pair) {
    Request r = readChannel(b, pair, true, offsetof(ChannelConfig, rxSamplingRate_Hz),
                            offsetof(ChannelConfig, rxBandwidth_Hz), layout::kRxBlueprint);
    r.sincCode = b.u8(offsetof(ChannelConfig, rxSincCode));
    r.halfBand012 = b.u8(offsetof(ChannelConfig, rxHalfBandVariant));
    r.lowIf = b.u8(offsetof(ChannelConfig, rxLowIf)) != 0;
    // At low IF the band sits off centre, so its far edge counts: 12.5 kHz of bandwidth at -490
    // kHz reaches 496.25 kHz. Converting before taking the magnitude avoids overflow at the
    // smallest int32_t.
    if (r.lowIf) r.bandEdge += std::fabs(static_cast<double>(b.i32(layout::kRxIntermediateFrequency)));
    return r;
}

Request readTx(const Bytes& b, int pair) {
    Request r = readChannel(b, pair, false, offsetof(ChannelConfig, txSamplingRate_Hz),
                            offsetof(ChannelConfig, txBandwidth_Hz), layout::kTxBlueprint);
    r.lastStage = b.u8(offsetof(ChannelConfig, txLastStageVariant));
    r.directFm = b.u8(offsetof(ChannelConfig, txDirectFmFsk)) != 0;
    r.preInterpolation = b.u8(offsetof(ChannelConfig, txPreprocessorInterpolation));
    r.dacRate = b.i32(layout::kTxDacRate);
    return r;
}
#pragma GCC diagnostic pop

// Refusing rate 0 here protects the divisions by the rate in clocksFor and designFor, so this must
// run before them.
bool servable(const Request& r) {
    if (r.rate == 0 || r.bandwidth >= r.rate) return false;
    if (r.rx) return (r.sincCode == 3 || r.sincCode == 4 || r.sincCode == 6) && r.halfBand012 <= 2;
    // A preprocessor interpolation above 3 is taken by the SCIC, so it must fit there.
    return r.lastStage <= 2 && r.preInterpolation != 0 && r.preInterpolation <= kMaxScicRatio;
}

/// The 9.6 MHz pair on a four-lane single-rate CMOS interface at its sampling rate.
bool isPair9600(const Request& rx, const Request& tx) {
    auto fits = [](const Request& r) {
        return r.rate == kPair9600Rate && r.ssi.interfaceRate == kPair9600Rate && r.ssi.type == 1 &&
               r.ssi.numLane == 2 && r.ssi.dataRate == 0;
    };
    return fits(rx) && fits(tx);
}

/// x = 3^a 2^b within the stage counts.
bool splitThreesTwos(uint64_t x, int& threes, int& twos) {
    // Each loop may count one past its limit, which is how an excess is noticed at the end. 24
    // gives one three and three twos; 40 leaves 5 and fails. The limits also end the loops for x =
    // 0.
    threes = twos = 0;
    while (x % 3 == 0 && threes <= kMaxThrees) x /= 3, ++threes;
    while (x % 2 == 0 && twos <= kMaxTwos) x /= 2, ++twos;
    return x == 1 && threes <= kMaxThrees && twos <= kMaxTwos;
}

/// Generic stage arrangement for the product p: the fewest SCIC, factors placed in take-up order.
std::optional<Design> arrange(const Request& r, uint64_t p) {
    // In this case the SCIC ratio must equal the preprocessor's factor, so the loop starts there
    // and gives up instead of trying the next ratio.
    const bool preFromScic = !r.rx && r.preInterpolation > 3;
    // Ratios rise from 1 and the first that works is returned. For p = 40 the ratios 1, 2 and 4
    // leave a factor of 5 behind; 5 works and leaves 8 for three factor 2 stages.
    for (uint64_t k = preFromScic ? r.preInterpolation : 1; k <= kMaxScicRatio; ++k) {
        if (p % k != 0) {
            if (preFromScic) return std::nullopt;
            continue;
        }
        int threes = 0, twos = 0;
        if (!splitThreesTwos(p / k, threes, twos)) {
            if (preFromScic) return std::nullopt;
            continue;
        }
        // A preprocessor factor of 2 or 3 needs a stage of that factor in the arrangement to take
        // over.
        if (!r.rx && ((r.preInterpolation == 3 && threes == 0) || (r.preInterpolation == 2 && twos == 0)))
            return std::nullopt;
        Design d;
        // Every factor entry starts as a bypass. Entries 0 and 1 stay 0 here and are filled in by
        // rxTable and txTable.
        std::fill(d.factors.begin() + kFirstFactorStage, d.factors.end(), uint8_t{1});
        for (int i = 0; i < threes; ++i) d.factors[kThreeOrder[i]] = 3;
        for (int i = 0; i < twos; ++i) d.factors[kTwoOrder[i]] = 2;
        d.factors[kScicStage] = static_cast<uint8_t>(k);
        d.scic = k > 1;
        return d;
    }
    return std::nullopt;
}

// The half-band variants stay at 3 and 5 until checkedDesign tries others.
std::optional<Design> fixedDesign(const Factors& f) {
    Design d;
    d.factors = f;
    d.scic = f[kScicStage] > 1;
    return d;
}

/// The fixed arrangement of a request that has one.
const Factors* fixedFactors(const Request& r) {
    switch (r.arrangement) {
        case Arrangement::LowRate96: return !r.rx && r.preInterpolation == 2 ? &kLowRate96Preprocessed2 : &kLowRate96;
        case Arrangement::DirectFm: return &kLowRate96;
        case Arrangement::LowRate144: return &kLowRate144;
        case Arrangement::Pair9600: return &kPair9600;
        case Arrangement::Generic: break;
    }
    return nullptr;
}

/// Whether a fixed arrangement leaves the transmit preprocessor a stage of its factor (entries
/// 5 to 17). The 9.6 MHz pair has none to spare: its whole product is fixed.
bool preprocessorFits(const Request& r) {
    // Factor 3, for example, fits the 96 kHz arrangement through entry 16 but not the 144 kHz one,
    // which has no 3. Factor 10 fits both through the SCIC.
    const Factors* f = fixedFactors(r);
    if (r.rx || r.preInterpolation == 1 || f == nullptr) return true;
    if (r.arrangement == Arrangement::Pair9600) return false;
    return std::find(f->begin() + TxStage::kInterpolateBy2Block30, f->end(), r.preInterpolation) != f->end();
}

/// The arrangement for clock s, before the pass-band check.
std::optional<Design> designFor(const Request& r, uint64_t s) {
    if (const Factors* f = fixedFactors(r)) return fixedDesign(*f);
    if (s % r.rate != 0) return std::nullopt;
    return arrange(r, s / r.rate);
}

// Lists the clocks a request can reach, in ascending order and without duplicates, as intersect
// needs them.
std::vector<uint64_t> clocksFor(const Request& r, uint64_t lo, uint64_t hi) {
    std::vector<uint64_t> out;
    auto offer = [&](uint64_t s, bool boundBelow) {
        // Only multiples of 5 Hz are offered, the same grid chooseClock uses when no channel is
        // enabled. The lower bound is optional because the 9.6 MHz pair's clock may lie below the
        // range.
        if (s <= hi && (!boundBelow || s >= lo) && s % 5 == 0) out.push_back(s);
    };
    switch (r.arrangement) {
        case Arrangement::LowRate96:
        case Arrangement::LowRate144: offer(kLowRateClock, true); return out;
        case Arrangement::DirectFm: offer(kDirectFmFactor * r.rate, true); return out;
        case Arrangement::Pair9600: offer(kPair9600Clock, false); return out;
        case Arrangement::Generic: break;
    }
    // The lower product is rounded up and the upper one down, so p times the rate stays in range.
    // With lo = 100 and a rate of 30, pLo is 4 and the clock 120.
    const uint64_t pLo = (lo + r.rate - 1) / r.rate, pHi = hi / r.rate;
    uint64_t three = 1;
    for (int a = 0; a <= kMaxThrees; ++a, three *= 3) {
        uint64_t two = 1;
        for (int b = 0; b <= kMaxTwos; ++b, two *= 2)
            for (uint64_t k = 1; k <= kMaxScicRatio; ++k) {
                const uint64_t p = three * two * k;
                // arrange is asked as well because it also applies the transmit preprocessor's
                // conditions.
                if (p >= pLo && p <= pHi && arrange(r, p)) offer(p * r.rate, true);
            }
    }
    std::sort(out.begin(), out.end());
    // One product can arise several ways, such as 12 from 3 x 4 x 1 and from 1 x 4 x 3, so
    // duplicates must go.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

using RxTable = std::array<uint8_t, RxStage::kCount>;
using TxTable = std::array<uint8_t, TxStage::kCount>;

RxTable rxTable(const Request& r, const Design& d) {
    RxTable t{};
    std::copy(d.factors.begin() + kFirstFactorStage, d.factors.end(), t.begin() + kFirstFactorStage);
    t[RxStage::kSinc] = r.sincCode;
    // The first half-band is always in, which is why the ADC clock is 2 x sincCode times the
    // system clock.
    t[RxStage::kHalfBand012] = 2;
    t[RxStage::kUnused] = 1;
    t[RxStage::kSincCode] = r.sincCode;
    t[RxStage::kHalfBand012Variant] = r.halfBand012;
    t[RxStage::kHalfBand34Variant] = d.halfBand34;
    t[RxStage::kHalfBand56Variant] = d.halfBand56;
    t[RxStage::kWidebandFilterSelect] = r.wideband;
    return t;
}

TxTable txTable(const Request& r, const Design& d) {
    TxTable t{};
    std::copy(d.factors.begin() + kFirstFactorStage, d.factors.end(), t.begin() + kFirstFactorStage);
    // Variant 0 bypasses the last stage; 1 and 2 both give factor 3 and differ in the filter.
    t[TxStage::kLastStage] = r.lastStage == 0 ? 1 : 3;
    t[TxStage::kSinc2Block42] = 2;
    t[TxStage::kUnused] = 1;
    t[TxStage::kLastStageVariant] = r.lastStage;
    t[TxStage::kWidebandFilterSelect] = r.wideband;
    t[TxStage::kDirectFmFsk] = r.directFm ? 1 : 0;
    return t;
}

// Builds the digital chain as the table would set it up and tests the band. The analog corner
// stays 0 because the test looks at the digital stages alone.
bool holds(const Request& r, const Design& d, uint64_t s, double budget) {
    if (r.rx) {
        const RxTable t = rxTable(r, d);
        RxChainRequest chainRequest;
        // Undoes the sinc and first half-band ahead of the factor entries: 184.32 MHz with sinc
        // code 4 gives 1474.56 MHz.
        chainRequest.adcClock_Hz = static_cast<double>(s) * 2.0 * r.sincCode;
        chainRequest.stages = t.data();
        chainRequest.halfBand012 = r.halfBand012;
        chainRequest.halfBand34 = d.halfBand34;
        chainRequest.halfBand56 = d.halfBand56;
        chainRequest.widebandLowPass = r.wideband == 2;
        const std::optional<Chain> chain = buildRxChain(chainRequest);
        return chain && holdsPassBand(*chain, r.bandEdge, budget);
    }
    const TxTable t = txTable(r, d);
    TxChainRequest chainRequest;
    // The last stage works between the system clock and the DAC clock, so its factor of 3 must be
    // multiplied back in.
    chainRequest.dacClock_Hz = static_cast<double>(s) * (t[TxStage::kLastStage] == 3 ? 3.0 : 1.0);
    chainRequest.stages = t.data();
    chainRequest.lastStageThirdBand = r.lastStage >= 2;
    chainRequest.widebandLowPass = r.wideband == 2;
    const std::optional<Chain> chain = buildTxChain(chainRequest);
    return chain && holdsPassBand(*chain, r.bandEdge, budget);
}

/// The checked design for clock s; receive half-bands 4 and 6 (the shorter ones) where the band
/// allows, else 3 and 5.
std::optional<Design> checkedDesign(const Request& r, uint64_t s, double budget) {
    std::optional<Design> d = designFor(r, s);
    if (!d) return std::nullopt;
    // Transmit designs have no half-band variants to try, so a single check decides.
    if (!r.rx) return holds(r, *d, s, budget) ? d : std::nullopt;
    for (uint8_t hb34 : {uint8_t{4}, uint8_t{3}})
        for (uint8_t hb56 : {uint8_t{6}, uint8_t{5}}) {
            const bool hb34Used = d->factors[RxStage::kHalfBand34] == 2;
            const bool hb56Used = d->factors[RxStage::kHalfBand56] == 2;
            // A bypassed stage would pass with either variant; skipping the shorter one keeps its
            // reported variant at 3 or 5.
            if ((!hb34Used && hb34 == 4) || (!hb56Used && hb56 == 6)) continue;
            d->halfBand34 = hb34;
            d->halfBand56 = hb56;
            if (holds(r, *d, s, budget)) return d;
        }
    return std::nullopt;
}

// Bits per sample on the interface, indexed by format code; ssiHolds checks that the code is 0 to
// 6 before it indexes.
const int kSsiBits[] = {2, 8, 16, 24, 32, 32, 64};

/// The interface rules of one channel at system clock s.
bool ssiHolds(const Request& r, uint64_t s) {
    const Ssi& x = r.ssi;
    if (x.format < 0 || x.format > 6 || x.numLane < 0 || x.numLane > 7) return false;
    // The product is formed in 64 bits and then divided by the lane count. Format 2 at 9.6 MHz on
    // four lanes gives 16 x 9.6 / 4 = 38.4 MHz.
    const uint64_t clock = static_cast<uint64_t>(kSsiBits[x.format]) * x.interfaceRate >> x.numLane;
    const uint64_t vco = s * kVcoFactor;
    if (x.type == 1) {
        // Data rate 1 moves two bits per clock period on each lane, so half the clock is enough.
        const uint64_t effective = x.dataRate == 1 ? clock / 2 : clock;
        const uint64_t multiple = r.rx ? 2 * s : static_cast<uint64_t>(std::max(r.dacRate, 0)) * s;
        // Zero is tested before the remainder, which would otherwise divide by it.
        if (effective == 0 || effective > 80000000 || multiple % effective != 0) return false;
        if (r.rx && x.format == 6 && x.numLane == 2) return false;
    } else if (x.type == 2) {
        // Both the interface rate and the sampling rate may be at most a third of the system
        // clock, or a sixth at data rate 0.
        uint64_t limit = s / 3;
        if (x.dataRate == 0) limit /= 2;
        if (clock == 0 || clock > 1000000000 || vco % clock != 0) return false;
        if (x.samplingRate > limit || x.interfaceRate > limit) return false;
    }
    if (!r.rx && (x.format == 5 || x.format == 6)) return false;
    // The two rates may differ only by a whole factor, in either direction; a zero rate fails.
    if (x.interfaceRate != x.samplingRate) {
        const uint32_t lo = std::min(x.interfaceRate, x.samplingRate), hi = std::max(x.interfaceRate, x.samplingRate);
        if (lo == 0 || hi % lo != 0) return false;
    }
    return true;
}

// Both lists must be sorted; the result is sorted too, so it can be intersected again.
std::vector<uint64_t> intersect(const std::vector<uint64_t>& a, const std::vector<uint64_t>& b) {
    std::vector<uint64_t> out;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

/// The enabled channels' requests, in pair order, receiver first; `rx` and `tx` keep every
/// channel's reading for the outputs.
struct Requests {
    std::vector<Request> enabled;
    Request rx[2], tx[2];
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// Disabled channels are read as well, since writeOutputs needs some of their settings, but they
// are not checked. On failure `out` may be partly filled.
int8_t readRequests(const void* first, const void* second, Requests& out) {
    for (int p = 0; p < 2; ++p) {
        const Bytes cfg(p == 0 ? first : second);
        const bool rxOn = cfg.u8(offsetof(ChannelConfig, rxEnabled)) != 0;
        const bool txOn = cfg.u8(offsetof(ChannelConfig, txEnabled)) != 0;
        out.rx[p] = readRx(cfg, p);
        out.tx[p] = readTx(cfg, p);
        const bool pair9600 = rxOn && txOn && isPair9600(out.rx[p], out.tx[p]);
        for (Request* r : {&out.rx[p], &out.tx[p]}) {
            if (!(r->rx ? rxOn : txOn)) continue;
            // The order sets the precedence: the 9.6 MHz pair comes first, and a direct FM
            // transmitter keeps its own arrangement even at 96000 Hz.
            if (pair9600)
                r->arrangement = Arrangement::Pair9600;
            else if (!r->rx && r->directFm)
                r->arrangement = Arrangement::DirectFm;
            else if (r->rate == 96000)
                r->arrangement = Arrangement::LowRate96;
            else if (r->rate == 144000)
                r->arrangement = Arrangement::LowRate144;
            // Must follow the choice of arrangement, which preprocessorFits depends on.
            if (!servable(*r) || !preprocessorFits(*r)) return kUnservable;
            if (r->lowIf && r->bandEdge >= r->rate / 2.0) return kLowIfNotHeld;
            out.enabled.push_back(*r);
        }
    }
    return kOk;
}
#pragma GCC diagnostic pop

// Clock 0 means nothing has been chosen yet. designs runs parallel to the enabled requests and
// stays empty when there are none.
struct Choice {
    uint64_t clock = 0;
    std::vector<std::optional<Design>> designs;
};

/// The clocks every request can reach; when there are none, why.
int8_t commonClocks(const std::vector<Request>& requests, uint64_t lo, uint64_t hi, std::vector<uint64_t>& common) {
    std::vector<uint64_t> perPair[2];
    bool pairHas[2] = {false, false};
    common = clocksFor(requests[0], lo, hi);
    for (const Request& r : requests) {
        const std::vector<uint64_t> c = clocksFor(r, lo, hi);
        perPair[r.pair] = pairHas[r.pair] ? intersect(perPair[r.pair], c) : c;
        pairHas[r.pair] = true;
        common = intersect(common, c);
    }
    if (!common.empty()) return kOk;
    // The disagreement status requires that each pair alone has a clock. If one pair has none, or
    // just one pair is in use, the status is kNoClock.
    const bool eachPairServed = pairHas[0] && pairHas[1] && !perPair[0].empty() && !perPair[1].empty();
    return eachPairServed ? kPairsDisagree : kNoClock;
}

/// The preferred clock: interface rules holding, then no SCIC, then the highest clock.
int8_t chooseClock(const std::vector<Request>& requests, uint64_t lo, uint64_t hi, double budget, Choice& choice) {
    if (requests.empty()) {
        // With no channel enabled, the highest multiple of 5 within the limit serves: 184320003
        // becomes 184320000.
        choice.clock = hi - hi % 5;
        return hi == 0 || choice.clock < lo ? kNoClock : kOk;
    }
    std::vector<uint64_t> common;
    if (const int8_t status = commonClocks(requests, lo, hi, common); status != kOk) return status;
    bool lowIfFailed = false;
    std::tuple<bool, bool> bestScore{};
    // Runs from the highest clock down; together with the strict comparison below, this lets the
    // higher clock win a tie.
    for (auto s = common.rbegin(); s != common.rend(); ++s) {
        std::vector<std::optional<Design>> trial(requests.size());
        bool ok = true, ssi = true, scic = false;
        for (std::size_t i = 0; i < requests.size() && ok; ++i) {
            trial[i] = checkedDesign(requests[i], *s, budget);
            ok = trial[i].has_value();
            lowIfFailed = lowIfFailed || (!ok && requests[i].lowIf);
            if (ok) {
                // A broken interface rule lowers the score but does not rule the clock out, so
                // such a clock can still be chosen if no better one exists.
                ssi = ssi && ssiHolds(requests[i], *s);
                scic = scic || trial[i]->scic;
            }
        }
        // Compared left to right: holding the interface rules outweighs doing without the SCIC.
        const std::tuple<bool, bool> score{ssi, !scic};
        if (ok && (choice.clock == 0 || score > bestScore)) {
            choice.clock = *s;
            choice.designs = std::move(trial);
            bestScore = score;
        }
    }
    if (choice.clock != 0) return kOk;
    // The low-IF status is given if a low-IF request was seen failing at some clock. The loop
    // stops at a clock's first failure, so later requests are not looked at there.
    return lowIfFailed ? kLowIfNotHeld : kPassBandNotHeld;
}

void writeOutputs(const Requests& requests, const Choice& choice, const ClockOutputs& out) {
    const double s = static_cast<double>(choice.clock);
    for (int p = 0; p < 2; ++p) {
        // Tables are cleared first, so a disabled channel ends up with zeros in all its entries.
        std::fill(out.rxStages[p], out.rxStages[p] + RxStage::kCount, uint8_t{0});
        std::fill(out.txStages[p], out.txStages[p] + TxStage::kCount, uint8_t{0});
        *out.halfBand34[p] = 3;
        *out.halfBand56[p] = 5;
        *out.rxWideband[p] = requests.rx[p].wideband;
        *out.txWideband[p] = requests.tx[p].wideband;
        // A disabled receiver may carry an unchecked sinc code; its clock then uses 12, the same
        // multiple as for code 6.
        const uint8_t sinc = requests.rx[p].sincCode;
        *out.clockA[p] = s;
        *out.clockB[p] = s * ((sinc == 3 || sinc == 4 || sinc == 6) ? 2.0 * sinc : 12.0);
    }
    for (std::size_t i = 0; i < requests.enabled.size(); ++i) {
        const Request& r = requests.enabled[i];
        // The dereference relies on chooseClock storing a trial only when every request in it has
        // a design.
        const Design& d = *choice.designs[i];
        if (r.rx) {
            const RxTable t = rxTable(r, d);
            std::copy(t.begin(), t.end(), out.rxStages[r.pair]);
            *out.halfBand34[r.pair] = d.halfBand34;
            *out.halfBand56[r.pair] = d.halfBand56;
        } else {
            const TxTable t = txTable(r, d);
            std::copy(t.begin(), t.end(), out.txStages[r.pair]);
        }
    }
}

}  // namespace

int8_t determineClocks(const void* first, const void* second, const void* criteria, const ClockOutputs& out) {
    if (!first || !second || !criteria) return kUnservable;
    // All output pointers are required, even those of disabled channels, because writeOutputs
    // fills both pairs.
    for (int p = 0; p < 2; ++p)
        if (!out.rxStages[p] || !out.txStages[p] || !out.clockA[p] || !out.clockB[p] || !out.halfBand34[p] ||
            !out.halfBand56[p] || !out.rxWideband[p] || !out.txWideband[p])
            return kUnservable;
    const Bytes crit(criteria);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    // The limits are 32-bit values widened to 64, so rounding up and multiplying in clocksFor
    // cannot overflow.
    const uint64_t lo = crit.u32(offsetof(DesignCriteria, systemClockMin_Hz));
    const uint64_t hi = crit.u32(offsetof(DesignCriteria, systemClockMax_Hz));
    const double budget = crit.get<double>(offsetof(DesignCriteria, designValue));
#pragma GCC diagnostic pop
    // Turns away zero, negative, infinite and NaN ripple budgets; an infinite one would let any
    // summed ripple pass.
    if (!(budget > 0.0) || !std::isfinite(budget)) return kUnservable;

    Requests requests;
    if (const int8_t status = readRequests(first, second, requests); status != kOk) return status;
    Choice choice;
    if (const int8_t status = chooseClock(requests.enabled, lo, hi, budget, choice); status != kOk) return status;
    writeOutputs(requests, choice, out);
    return kOk;
}

}  // namespace brandel
