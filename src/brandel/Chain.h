// The modelled receive and transmit chains: continuous-time front end and digital stages.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Stage.h"

namespace brandel {

/// Continuous-time parts next to the converter.
struct FrontEnd {
    enum class Converter { HighPerformanceAdc, LowPowerAdc, Dac };
    Converter converter = Converter::Dac;
    double analogCorner_Hz = 0.0;
    int analogOrder = 1;  // 1: first order; 2: second-order Butterworth

    /// |H(f)|^2 for sinTheta = sin(theta), theta = pi f / converter clock.
    double power(double f, double theta, double sinTheta, double converterClock) const;
};

inline double FrontEnd::power(double f, double theta, double sinTheta, double converterClock) const {
    double denominator = 1.0;
    if (analogCorner_Hz > 0.0) {
        const double x = f / analogCorner_Hz;
        denominator = analogOrder == 1 ? 1.0 + x * x : 1.0 + x * x * x * x;
    }
    switch (converter) {
    case Converter::HighPerformanceAdc: {
        const double x = f / (0.25 * converterClock);
        denominator *= 1.0 + x * x;
        break;
    }
    case Converter::LowPowerAdc:
    case Converter::Dac:  // integrating sampler and zero-order hold: sin(x) / x
        if (theta > 0.0) return sinTheta * sinTheta / (theta * theta * denominator);
        break;
    }
    return 1.0 / denominator;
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
