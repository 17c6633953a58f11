#include "Chain.h"

#include <algorithm>
#include <cmath>

namespace brandel {

namespace {

constexpr double kPi = 3.14159265358979323846;

/// Adds stage (factor entries of the table) in chain order.
class ChainBuilder {
public:
    explicit ChainBuilder(Chain& chain) : chain_(chain) {}
    void add(Stage stage) {
        const int factor = stage.factor();
        chain_.stages.push_back({std::move(stage), divisor_});
        divisor_ *= static_cast<uint64_t>(factor);
    }
    void markCompensationSlot() { chain_.compensationSlot = chain_.stages.size(); }
    bool valid = true;

    /// A factor entry: 1 bypasses, `factor` puts `stage` in.
    void factorEntry(uint8_t entry, int factor, const Stage& stage) {
        if (entry == factor) add(stage);
        else if (entry != 1) valid = false;
    }
    void scic(uint8_t entry) {
        if (entry == 0) valid = false;
        else if (entry > 1) add(Stage::cic(kScicOrder, entry, entry));
    }

private:
    Chain& chain_;
    uint64_t divisor_ = 1;
};

const Stage& halfBand(bool narrow) { return fixedStage(narrow ? FixedStage::HalfBandNarrow : FixedStage::HalfBandWide); }

}  // namespace

FrontEnd::FrontEnd(Converter converter, double analogCorner_Hz, int analogOrder, double converterClock)
    : analogScale_(analogCorner_Hz > 0.0 ? 1.0 / analogCorner_Hz : 0.0),
      butterworth_(analogOrder == 2),
      rollOffScale_(converter == Converter::HighPerformanceAdc ? 1.0 / (0.25 * converterClock) : 0.0),
      sinc_(converter != Converter::HighPerformanceAdc) {}

uint64_t Chain::outputDivisor() const {
    if (stages.empty()) return 1;
    return stages.back().divisor * static_cast<uint64_t>(stages.back().stage.factor());
}

double Chain::rateAt(std::size_t index) const {
    const uint64_t d = index < stages.size() ? stages[index].divisor : outputDivisor();
    return converterClock / static_cast<double>(d);
}

double Chain::magnitude(double f, std::size_t from, std::size_t to, bool withFront) const {
    double m;
    magnitudes(f, 0.0, 1, from, to, withFront, &m);
    return m;
}

void Chain::magnitudes(double first, double step, std::size_t n, std::size_t from, std::size_t to, bool withFront,
                       double* out) const {
    std::fill(out, out + n, 1.0);
    if (withFront) {
        const double thetaPerHertz = kPi / converterClock;
        const AngleSweep sweep(thetaPerHertz * step);
        double c[Stage::kBatch], s[Stage::kBatch];
        for (std::size_t b = 0; b < n; b += Stage::kBatch) {
            const std::size_t count = std::min(Stage::kBatch, n - b);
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
        const double scale = static_cast<double>(stages[i].divisor) / converterClock;  // hertz to cycles per sample
        stages[i].stage.applyAlong(first * scale, step * scale, n, out);
    }
}

void Chain::insert(std::size_t index, Stage stage) {
    const uint64_t d = index < stages.size() ? stages[index].divisor : outputDivisor();
    stages.insert(stages.begin() + static_cast<std::ptrdiff_t>(index), PlacedStage{std::move(stage), d});
}

std::optional<Chain> buildRxChain(const RxChainSpec& spec) {
    if (spec.stages == nullptr || !(spec.adcClock_Hz > 0.0)) return std::nullopt;
    const uint8_t* s = spec.stages;
    Chain chain;
    chain.converterClock = spec.adcClock_Hz;
    chain.front = FrontEnd(spec.highPerformanceAdc ? FrontEnd::Converter::HighPerformanceAdc
                                                   : FrontEnd::Converter::LowPowerAdc,
                           spec.analogCorner_Hz, spec.firstOrderAnalog ? 1 : 2, spec.adcClock_Hz);
    ChainBuilder b(chain);

    if (s[0] == 3 || s[0] == 4 || s[0] == 6) b.add(Stage::cic(kSincOrder, s[0], s[0]));
    else if (s[0] != 1) return std::nullopt;
    if (s[1] == 2) {
        if (spec.halfBand012 > 2) return std::nullopt;
        b.add(fixedStage(static_cast<FixedStage>(static_cast<int>(FixedStage::HalfBand1Variant0) + spec.halfBand012)));
    } else if (s[1] != 1) {
        return std::nullopt;
    }
    b.markCompensationSlot();
    const bool lowRateSlot = spec.clockDivisorCode == 2;
    b.factorEntry(s[2], 3, fixedStage(FixedStage::ThirdBand));
    if (lowRateSlot && s[2] == 3) b.markCompensationSlot();
    if (s[3] == 2 && spec.halfBand34 != 3 && spec.halfBand34 != 4) return std::nullopt;
    b.factorEntry(s[3], 2, halfBand(spec.halfBand34 == 4));
    if (lowRateSlot && s[2] != 3 && s[3] == 2) b.markCompensationSlot();
    if (s[4] == 2 && spec.halfBand56 != 5 && spec.halfBand56 != 6) return std::nullopt;
    b.factorEntry(s[4], 2, halfBand(spec.halfBand56 == 6));
    if (lowRateSlot && s[2] != 3 && s[3] != 2 && s[4] == 2) b.markCompensationSlot();
    for (int i = 5; i <= 8; ++i) b.factorEntry(s[i], 2, halfBand(false));
    b.factorEntry(s[9], 2, spec.widebandLowPass ? fixedStage(FixedStage::WidebandLowPass) : halfBand(false));
    b.scic(s[10]);
    for (int i = 11; i <= 15; ++i) b.factorEntry(s[i], 2, halfBand(false));
    b.factorEntry(s[16], 3, fixedStage(FixedStage::ThirdBand));
    b.factorEntry(s[17], 2, halfBand(false));
    if (!b.valid) return std::nullopt;
    return chain;
}

std::optional<Chain> buildTxChain(const TxChainSpec& spec) {
    if (spec.stages == nullptr || !(spec.dacClock_Hz > 0.0)) return std::nullopt;
    const uint8_t* t = spec.stages;
    Chain chain;
    chain.converterClock = spec.dacClock_Hz;
    chain.front = FrontEnd(FrontEnd::Converter::Dac, spec.analogCorner_Hz, 2, spec.dacClock_Hz);
    ChainBuilder b(chain);

    b.factorEntry(t[0], 3,
                  spec.lastStageThirdBand ? fixedStage(FixedStage::DacThirdBand) : Stage::cic(kSinc3Order, 3, 3));
    if (t[1] != 1) b.add(Stage::cic(2, 2, 1));
    b.markCompensationSlot();
    b.factorEntry(t[2], 3, fixedStage(FixedStage::ThirdBand));
    for (int i = 3; i <= 8; ++i) b.factorEntry(t[i], 2, halfBand(false));
    b.factorEntry(t[9], 2, spec.widebandLowPass ? fixedStage(FixedStage::WidebandLowPass) : halfBand(false));
    b.scic(t[10]);
    for (int i = 11; i <= 15; ++i) b.factorEntry(t[i], 2, halfBand(false));
    b.factorEntry(t[16], 3, fixedStage(FixedStage::ThirdBand));
    b.factorEntry(t[17], 2, halfBand(false));
    if (!b.valid) return std::nullopt;
    return chain;
}

bool holdsPassBand(const Chain& chain, double bandEdge_Hz, double rippleBudget_dB) {
    double ripple = 0.0;
    const double floor = std::pow(10.0, -kCicAliasRejection_dB / 20.0);
    for (std::size_t i = 0; i < chain.stages.size(); ++i) {
        const Stage& s = chain.stages[i].stage;
        const double edge = bandEdge_Hz / chain.rateAt(i);  // cycles per sample
        if (!s.isCic()) {
            if (edge > s.passEdge * (1.0 + 1e-12)) return false;
            ripple += s.ripple_dB;
            continue;
        }
        if (s.factor() == 1) continue;  // no rate change, nothing folds
        const int r = s.factor();
        for (int m = 1; 2 * m <= r; ++m) {
            const double centre = static_cast<double>(m) / r;
            if (edge >= centre) return false;
            if (s.magnitudeAt(centre - edge) > floor) return false;
            if (centre + edge <= 0.5 && s.magnitudeAt(centre + edge) > floor) return false;
        }
    }
    return ripple <= rippleBudget_dB;
}

}  // namespace brandel
