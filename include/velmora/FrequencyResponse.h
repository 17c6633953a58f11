// A channel's frequency response, as the filter-design library tabulates it.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <brandel/brandel.h>

namespace Corvane::Helx7100::Native {

/// One value (dB) per point of the filter-design library's grid.
using FrequencyResponseArray = std::array<double, kBrandelResponsePoints>;

/// Runs generate(response, axis) with an axis of its own; on 0 gives the axis's first frequency
/// and step. Returns the library's status.
template <typename Generate>
int32_t FrequencyResponse_Tabulate(double* response, double& firstFrequency, double& frequencyStep, Generate generate) {
    // The axis is left unfilled (the library writes every point of an axis it reports), aligned to
    // 2 MB and marked for huge pages where the system offers them, so that the library's threads
    // fault it in as a few large pages.
    constexpr std::size_t kAlignment = std::size_t{2} << 20;
    constexpr std::size_t kBytes = (sizeof(double) * kBrandelResponsePoints + kAlignment - 1) / kAlignment * kAlignment;
    struct Release {
        void operator()(double* values) const { std::free(values); }
    };
    const std::unique_ptr<double[], Release> axis(static_cast<double*>(std::aligned_alloc(kAlignment, kBytes)));
    if (!axis) throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
    madvise(axis.get(), kBytes, MADV_HUGEPAGE);
#endif
    const int32_t status = generate(response, axis.get());
    if (status == 0) {
        firstFrequency = axis[0];
        frequencyStep = axis[1] - axis[0];
    }
    return status;
}

}  // namespace Corvane::Helx7100::Native
