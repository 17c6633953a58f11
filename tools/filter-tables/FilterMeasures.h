// Frequency-domain and time-domain figures of a 128-tap fixed-point table.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>

namespace FilterMeasures {

using Table = std::array<int32_t, 128>;

inline constexpr double unity = 8388608.0;  // 1.0 in the tables' fixed point
inline constexpr int gridPoints = 2048;

/// |H(f)| with f in cycles per sample.
inline double magnitude(const Table& taps, double f) {
    std::complex<double> sum = 0.0;
    for (std::size_t n = 0; n < taps.size(); ++n) {
        if (taps[n] != 0) {
            sum += static_cast<double>(taps[n]) * std::polar(1.0, -2.0 * M_PI * f * static_cast<double>(n));
        }
    }
    return std::abs(sum) / unity;
}

template <class Visit>
void overBand(double low, double high, Visit visit) {
    for (int i = 0; i <= gridPoints; ++i) {
        visit(low + (high - low) * i / gridPoints);
    }
}

/// Largest minus smallest gain in dB over [low, high].
inline double ripple_dB(const Table& taps, double low, double high) {
    double most = -1e300, least = 1e300;
    overBand(low, high, [&](double f) {
        const double gain = 20.0 * std::log10(magnitude(taps, f));
        most = std::max(most, gain);
        least = std::min(least, gain);
    });
    return most - least;
}

/// Smallest attenuation in dB over [low, 0.5].
inline double attenuation_dB(const Table& taps, double low) {
    double most = 0.0;
    overBand(low, 0.5, [&](double f) { most = std::max(most, magnitude(taps, f)); });
    return -20.0 * std::log10(most);
}

/// Largest symbol-spaced sample of the filter convolved with itself, in dB below its peak.
inline double intersymbolInterference_dB(const Table& taps, int samplesPerSymbol) {
    const int n = static_cast<int>(taps.size());
    std::array<double, 2 * 128 - 1> cascade{};
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            cascade[i + j] += static_cast<double>(taps[i]) * taps[j];
        }
    }
    // The cascade of a filter centred on tap 63 peaks at 126.
    const int peak = 126;
    double worst = 0.0;
    for (int k = samplesPerSymbol; k <= peak && peak + k < 2 * n - 1; k += samplesPerSymbol) {
        worst = std::max({worst, std::abs(cascade[peak + k]), std::abs(cascade[peak - k])});
    }
    return 20.0 * std::log10(worst / cascade[peak]);
}

}  // namespace FilterMeasures
