// A channel's frequency response, as the filter-design library tabulates it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <brandel/brandel.h>

namespace Corvane::Helx7100::Native {

/// One value (dB) per point of the filter-design library's grid.
using FrequencyResponseArray = std::array<double, kBrandelResponsePoints>;

/// Runs generate(response, axis) with an axis of its own; on 0 gives the axis's first frequency
/// and step. Returns the library's status.
template <typename Generate>
int32_t FrequencyResponse_Tabulate(double* response, double& firstFrequency, double& frequencyStep, Generate generate) {
    std::vector<double> axis(kBrandelResponsePoints, 0.0);
    const int32_t status = generate(response, axis.data());
    if (status == 0) {
        firstFrequency = axis[0];
        frequencyStep = axis[1] - axis[0];
    }
    return status;
}

}  // namespace Corvane::Helx7100::Native
