/*
 * Turns a table of stage entries into an ordered model of a receive or transmit path, then
 * evaluates its magnitude over frequency or tests whether a pass band survives it. Both build
 * functions start at the converter and walk toward the channel's rate, so a transmit chain is
 * listed against its data flow. A private builder appends the stages and keeps the running rate
 * divisor, on which the later conversions from hertz to cycles per sample rest. A bad factor
 * clears the builder's flag without stopping it; the build functions test that flag last and
 * return nothing if it is cleared.
 */
#include "Chain.h"

#include <algorithm>
#include <cmath>

#include "ConfigLayout.h"

namespace brandel {

namespace {

constexpr double kPi = 3.14159265358979323846;

/// Adds stage (factor entries of the table) in chain order.
class ChainBuilder {
public:
    explicit ChainBuilder(Chain& chain) : chain_(chain) {}
    // The divisor stored with a stage is the product of the factors before it, so it gives the
    // rate on the stage's converter side. A factor 4 stage followed by a half-band gets divisors 1
    // and 4, and whatever comes next gets 8.
    void add(Stage stage) {
        // Read before the move below, which may leave `stage` without its contents.
        const int factor = stage.factor();
        chain_.stages.push_back({std::move(stage), divisor_});
        divisor_ *= static_cast<uint64_t>(factor);
    }
    // Records the index that the next added stage will get; a later call overrides an earlier one.
    void markCompensationSlot() { chain_.compensationSlot = chain_.stages.size(); }
    bool valid = true;

    /// A factor entry: 1 bypasses, `factor` puts `stage` in.
    void factorEntry(uint8_t entry, int factor, const Stage& stage) {
        if (entry == factor)
            add(stage);
        else if (entry != 1)
            valid = false;
    }
    // The entry is itself the ratio: 1 adds no stage, 2 up to kMaxScicRatio adds a CIC, and 0 is
    // refused like a ratio that is too large.
    void scic(uint8_t entry) {
        if (entry == 0 || entry > kMaxScicRatio)
            valid = false;
        else if (entry > 1)
            add(Stage::cic(kScicOrder, entry, entry));
    }

private:
    Chain& chain_;
    uint64_t divisor_ = 1;
};

const Stage& halfBand(bool narrow) {
    return fixedStage(narrow ? FixedStage::HalfBandNarrow : FixedStage::HalfBandWide);
}

// From entry 5 on both tables hold the same kinds of stage; the receive names serve both.
static_assert(TxStage::kInterpolateBy2Block30 == RxStage::kDecimateBy2Block25 &&
              TxStage::kBlock22 == RxStage::kBlock33 && TxStage::kScicBlock32 == RxStage::kScicBlock23 &&
              TxStage::kInterpolateBy2Block20 == RxStage::kDecimateBy2Block35 &&
              TxStage::kInterpolateBy3Block10 == RxStage::kDecimateBy3Block45 &&
              TxStage::kInterpolateBy2Block8 == RxStage::kDecimateBy2Block47);

/// Entries 5 to 17 in chain order: the wide-band halves, block 33 or 22, the SCIC, the
/// narrow-band halves, a third-band and a last half-band.
void addFromWideBand(ChainBuilder& b, const uint8_t* table, bool widebandLowPass) {
    for (std::size_t i = RxStage::kDecimateBy2Block25; i <= RxStage::kDecimateBy2Block31; ++i)
        b.factorEntry(table[i], 2, halfBand(false));
    // The entry must be 1 or 2 whichever filter is picked; the flag selects the filter, not the
    // factor.
    b.factorEntry(table[RxStage::kBlock33], 2,
                  widebandLowPass ? fixedStage(FixedStage::WidebandLowPass) : halfBand(false));
    b.scic(table[RxStage::kScicBlock23]);
    for (std::size_t i = RxStage::kDecimateBy2Block35; i <= RxStage::kDecimateBy2Block43; ++i)
        b.factorEntry(table[i], 2, halfBand(false));
    b.factorEntry(table[RxStage::kDecimateBy3Block45], 3, fixedStage(FixedStage::ThirdBand));
    b.factorEntry(table[RxStage::kDecimateBy2Block47], 2, halfBand(false));
}

}  // namespace

// A corner of 0 gives scale 0, which makes the analog term in power() exactly 1, so a missing
// filter needs no flag of its own.
FrontEnd::FrontEnd(Converter converter, double analogCorner_Hz, int analogOrder, double converterClock)
    : analogScale_(analogCorner_Hz > 0.0 ? 1.0 / analogCorner_Hz : 0.0),
      butterworth_(analogOrder == 2),
      rollOffScale_(converter == Converter::HighPerformanceAdc ? 1.0 / (0.25 * converterClock) : 0.0),
      sinc_(converter != Converter::HighPerformanceAdc) {}

uint64_t Chain::outputDivisor() const {
    if (stages.empty()) return 1;
    return stages.back().divisor * static_cast<uint64_t>(stages.back().stage.factor());
}

// An index at or past the end gives the chain's output rate.
double Chain::rateAt(std::size_t index) const {
    const uint64_t d = index < stages.size() ? stages[index].divisor : outputDivisor();
    return converterClock / static_cast<double>(d);
}

double Chain::magnitude(double f, std::size_t from, std::size_t to, bool withFront) const {
    double m;
    magnitudes(f, 0.0, 1, from, to, withFront, &m);
    return m;
}

// `out` starts at 1 and each stage multiplies into it. `to` may exceed the stage count, since the
// loop also stops at the last stage.
void Chain::magnitudes(double first, double step, std::size_t n, std::size_t from, std::size_t to, bool withFront,
                       double* out) const {
    std::fill(out, out + n, 1.0);
    if (withFront) {
        const double thetaPerHertz = kPi / converterClock;
        const AngleSweep sweep(thetaPerHertz * step);
        double c[Stage::kBatch], s[Stage::kBatch];
        for (std::size_t b = 0; b < n; b += Stage::kBatch) {
            const std::size_t count = std::min(Stage::kBatch, n - b);
            // Computed from b instead of by adding up steps, so rounding does not pile up over a
            // long grid.
            const double f0 = first + static_cast<double>(b) * step;
            sweep.fill(thetaPerHertz * f0, count, c, s);
            for (std::size_t i = 0; i < count; ++i) {
                const double f = f0 + static_cast<double>(i) * step;
                double numerator, denominator;
                front.power(f, thetaPerHertz * f, s[i], numerator, denominator);
                out[b + i] = std::sqrt(numerator / denominator);
            }
        }
    }
    for (std::size_t i = from; i < to && i < stages.size(); ++i) {
        // With a 1 GHz converter clock and divisor 8 the stage runs at 125 MHz, so 12.5 MHz
        // becomes 0.1 cycles per sample.
        const double scale = static_cast<double>(stages[i].divisor) / converterClock;  // hertz to cycles per sample
        stages[i].stage.applyAlong(first * scale, step * scale, n, out);
    }
}

// The new stage takes the divisor of the stage it pushes back, and the divisors behind it are not
// recomputed. It must therefore have factor 1, and `index` must not exceed the stage count.
void Chain::insert(std::size_t index, Stage stage) {
    const uint64_t d = index < stages.size() ? stages[index].divisor : outputDivisor();
    stages.insert(stages.begin() + static_cast<std::ptrdiff_t>(index), PlacedStage{std::move(stage), d});
}

std::optional<Chain> buildRxChain(const RxChainRequest& request) {
    // The negated comparison refuses a NaN clock as well as zero and negative ones.
    if (request.stages == nullptr || !(request.adcClock_Hz > 0.0)) return std::nullopt;
    const uint8_t* s = request.stages;
    Chain chain;
    chain.converterClock = request.adcClock_Hz;
    chain.front = FrontEnd(
        request.highPerformanceAdc ? FrontEnd::Converter::HighPerformanceAdc : FrontEnd::Converter::LowPowerAdc,
        request.analogCorner_Hz, request.firstOrderAnalog ? 1 : 2, request.adcClock_Hz);
    ChainBuilder b(chain);

    const uint8_t sinc = s[RxStage::kSinc];
    if (sinc == 3 || sinc == 4 || sinc == 6)
        b.add(Stage::cic(kSincOrder, sinc, sinc));
    else if (sinc != 1)
        return std::nullopt;
    if (s[RxStage::kHalfBand012] == 2) {
        if (request.halfBand012 > 2) return std::nullopt;
        // Relies on the three variants standing next to each other in FixedStage, in the order of
        // their numbers.
        const int variant = static_cast<int>(FixedStage::HalfBand1Variant0) + request.halfBand012;
        b.add(fixedStage(static_cast<FixedStage>(variant)));
    } else if (s[RxStage::kHalfBand012] != 1) {
        return std::nullopt;
    }
    b.markCompensationSlot();
    // With divisor code 2 the compensation slot moves behind the first stage in use among the by-3
    // stage and half-bands 34 and 56. If all three are bypassed, it stays where it was marked
    // above.
    const bool lowRateSlot = request.clockDivisorCode == 2;
    const uint8_t by3 = s[RxStage::kDecimateBy3Block15];
    const uint8_t hb34 = s[RxStage::kHalfBand34];
    const uint8_t hb56 = s[RxStage::kHalfBand56];
    b.factorEntry(by3, 3, fixedStage(FixedStage::ThirdBand));
    if (lowRateSlot && by3 == 3) b.markCompensationSlot();
    // The variant is checked only if its stage is in use; a bypassed half-band accepts any variant
    // number.
    if (hb34 == 2 && request.halfBand34 != 3 && request.halfBand34 != 4) return std::nullopt;
    b.factorEntry(hb34, 2, halfBand(request.halfBand34 == 4));
    if (lowRateSlot && by3 != 3 && hb34 == 2) b.markCompensationSlot();
    if (hb56 == 2 && request.halfBand56 != 5 && request.halfBand56 != 6) return std::nullopt;
    b.factorEntry(hb56, 2, halfBand(request.halfBand56 == 6));
    if (lowRateSlot && by3 != 3 && hb34 != 2 && hb56 == 2) b.markCompensationSlot();
    addFromWideBand(b, s, request.widebandLowPass);
    if (!b.valid) return std::nullopt;
    return chain;
}

std::optional<Chain> buildTxChain(const TxChainRequest& request) {
    if (request.stages == nullptr || !(request.dacClock_Hz > 0.0)) return std::nullopt;
    const uint8_t* t = request.stages;
    Chain chain;
    chain.converterClock = request.dacClock_Hz;
    chain.front = FrontEnd(FrontEnd::Converter::Dac, request.analogCorner_Hz, 2, request.dacClock_Hz);
    ChainBuilder b(chain);

    b.factorEntry(t[TxStage::kLastStage], 3,
                  request.lastStageThirdBand ? fixedStage(FixedStage::DacThirdBand) : Stage::cic(kSinc3Order, 3, 3));
    // Unlike a factor entry, any value other than 1 puts this stage in, and none is refused.
    if (t[TxStage::kSinc2Block42] != 1) b.add(Stage::cic(2, 2, 1));
    b.markCompensationSlot();
    b.factorEntry(t[TxStage::kInterpolateBy3Block40], 3, fixedStage(FixedStage::ThirdBand));
    b.factorEntry(t[TxStage::kInterpolateBy2Block38], 2, halfBand(false));
    b.factorEntry(t[TxStage::kInterpolateBy2Block36], 2, halfBand(false));
    addFromWideBand(b, t, request.widebandLowPass);
    if (!b.valid) return std::nullopt;
    return chain;
}

bool holdsPassBand(const Chain& chain, double bandEdge_Hz, double rippleBudget_dB) {
    double ripple = 0.0;
    // The rejection in decibels as an amplitude ratio; 60 dB, for instance, would give 0.001.
    const double floor = std::pow(10.0, -kCicAliasRejection_dB / 20.0);
    for (std::size_t i = 0; i < chain.stages.size(); ++i) {
        const Stage& s = chain.stages[i].stage;
        const double edge = bandEdge_Hz / chain.rateAt(i);  // cycles per sample
        if (!s.isCic()) {
            // The tiny relative margin keeps a band that lies exactly on the pass edge from
            // failing through rounding.
            if (edge > s.passEdge * (1.0 + 1e-12)) return false;
            ripple += s.ripple_dB;
            continue;
        }
        if (s.factor() == 1) continue;  // no rate change, nothing folds
        const int r = s.factor();
        // Folding bands lie around multiples of 1/r; those above half the sampling rate mirror the
        // ones below, so m stops at r/2. For r = 4 the centres are 0.25 and 0.5.
        for (int m = 1; 2 * m <= r; ++m) {
            const double centre = static_cast<double>(m) / r;
            // The wanted band would reach the centre of a folding band.
            if (edge >= centre) return false;
            if (s.magnitudeAt(centre - edge) > floor) return false;
            // Beyond 0.5 the upper edge mirrors back to a point below it, so it is tested only up
            // to there.
            if (centre + edge <= 0.5 && s.magnitudeAt(centre + edge) > floor) return false;
        }
    }
    // CIC stages add nothing to this sum; their droop is not counted as ripple.
    return ripple <= rippleBudget_dB;
}

}  // namespace brandel
