// Magnitude-compensation filters: least-squares inverse fits, Q23 quantisation, verification.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Chain.h"

namespace brandel {

inline constexpr int32_t kQ23One = 8388608;
inline constexpr int kTaps21 = 21;
inline constexpr int kTaps13 = 13;
/// Peak-to-peak flatness the compensated chain must reach over the signal band, dB.
inline constexpr double kFlatness_dB = 0.1;
/// Largest gain the 21-tap filter may have out of band (6 dB).
inline constexpr double kOutOfBandGain = 2.0;
/// Highest band edge, as a fraction of a filter's rate, that a fit is asked to hold.
inline constexpr double kMaxBandFraction = 0.45;

/// Weighted least-squares fit of a symmetric FIR of `taps` (odd) taps at `rate` to 1 / droop over
/// [0, bandEdge], holding the gain near its band-edge value above it; unity gain at DC. The droop
/// is the chain's magnitude over stages [0, to), front end included.
std::vector<double> fitInverse(const Chain& chain, std::size_t to, double rate, double bandEdge, int taps);

/// Rounds to Q23, then moves the rounding error into the centre tap so the taps sum to 1.0.
std::vector<int32_t> quantise(const std::vector<double>& taps);

/// The stage a Q23 filter makes.
Stage stageFromQ23(const std::vector<int32_t>& taps);

/// Writes the neutral filter (1.0 at the centre tap).
void writeNeutral(int32_t* taps, int count);

/// A designed pair of compensation filters and the chain they complete.
struct Compensation {
    std::vector<int32_t> taps21, taps13;
    Chain compensated;     // the chain with both filters in place
    double ripple_dB;      // peak to peak over the signal band
    double outOfBandGain;  // largest gain of the 21-tap filter above the band
};

/// Designs both filters for a chain whose 21-tap slot is set; nothing when the band does not fit
/// the filters' rates.
std::optional<Compensation> designCompensation(const Chain& chain, double bandEdge_Hz);

}  // namespace brandel
