// The modelled receive and transmit chains: continuous-time front end and digital stages.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Stage.h"

namespace brandel {

/// Continuous-time parts next to the converter.
class FrontEnd {
public:
    enum class Converter { HighPerformanceAdc, LowPowerAdc, Dac };

    FrontEnd() = default;
    /// analogCorner_Hz 0: no analog filter; analogOrder 1: first order, 2: second-order Butterworth.
    FrontEnd(Converter converter, double analogCorner_Hz, int analogOrder, double converterClock);

    /// |H(f)|^2 = numerator / denominator for sinTheta = sin(theta), theta = pi f / converter clock.
    /// The scales are reciprocals taken once and the converter's kind is a pair of factors, so a
    /// point costs neither a division nor a branch; callers fold the division into their own.
    void power(double f, double theta, double sinTheta, double& numerator, double& denominator) const;

private:
    double analogScale_ = 0.0;   // 1 / corner; 0 without an analog filter
    bool butterworth_ = false;   // second order: 1 + x^4 in place of 1 + x^2
    double rollOffScale_ = 0.0;  // high-performance ADC: 1 / (clock / 4), its first-order roll-off
    bool sinc_ = false;          // integrating sampler and zero-order hold: sin(theta) / theta
};

inline void FrontEnd::power(double f, double theta, double sinTheta, double& numerator, double& denominator) const {
    const double x = f * analogScale_, x2 = x * x;
    const double y = f * rollOffScale_;
    const bool held = sinc_ && theta > 0.0;
    numerator = held ? sinTheta * sinTheta : 1.0;
    denominator = (1.0 + (butterworth_ ? x2 * x2 : x2)) * (1.0 + y * y) * (held ? theta * theta : 1.0);
}

/// A digital stage placed in a chain: it runs at converterClock / divisor.
struct PlacedStage {
    Stage stage;
    uint64_t divisor;
};

/// A chain from the converter (index 0) to the channel's sampling rate; each stage's rate
/// change applies between it and the next.
struct Chain {
    double converterClock = 0.0;
    FrontEnd front;
    std::vector<PlacedStage> stages;
    /// Where the 21-tap compensation filter goes (index into `stages`).
    std::size_t compensationSlot = 0;

    uint64_t outputDivisor() const;
    double rateAt(std::size_t index) const;
    /// Product of the stage magnitudes [from, to) at f, times the front end when `withFront`.
    double magnitude(double f, std::size_t from, std::size_t to, bool withFront) const;
    /// The same at f = first + i step for i < n, through the stages' batched evaluation.
    void magnitudes(double first, double step, std::size_t n, std::size_t from, std::size_t to, bool withFront,
                    double* out) const;
    /// Inserts a stage at `index`, at the rate found there (no rate change).
    void insert(std::size_t index, Stage stage);
};

/// The stage entries and variants that pick a receive chain.
struct RxChainRequest {
    double adcClock_Hz = 0.0;
    double analogCorner_Hz = 0.0;
    bool firstOrderAnalog = true;
    bool highPerformanceAdc = true;
    const uint8_t* stages = nullptr;  // 24 bytes
    uint8_t halfBand012 = 1, halfBand34 = 3, halfBand56 = 5;
    bool widebandLowPass = false;
    uint8_t clockDivisorCode = 1;
};

struct TxChainRequest {
    double dacClock_Hz = 0.0;
    double analogCorner_Hz = 0.0;
    const uint8_t* stages = nullptr;  // 26 bytes
    bool lastStageThirdBand = true;
    bool widebandLowPass = false;
};

/// Builds the chain, or nothing when an entry lies outside the chip's factor sets or variants.
std::optional<Chain> buildRxChain(const RxChainRequest& request);
std::optional<Chain> buildTxChain(const TxChainRequest& request);

/// Whether every stage holds the band [0, bandEdge]: FIR stages keep it within their pass edge
/// and their summed ripple within rippleBudget_dB; CIC stages reject their folding bands by
/// kCicAliasRejection_dB.
bool holdsPassBand(const Chain& chain, double bandEdge_Hz, double rippleBudget_dB);

}  // namespace brandel
