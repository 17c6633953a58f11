// References the benchmarks report against, measured in the same run, so that the ratios hold on
// a shared machine whose absolute speed varies.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace bench_reference {

constexpr std::size_t kResponsePoints = 4194304;

/// Median wall time of nine runs of work, in seconds.
template <typename Work>
double medianSeconds(Work&& work) {
    std::vector<double> seconds;
    for (int run = 0; run < 9; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(seconds.begin(), seconds.begin() + 4, seconds.end());
    return seconds[4];
}

/// The memory floor: one thread writing the two arrays of a complete response.
inline double writeFloorSeconds() {
    static const double floor = [] {
        std::vector<double> response(kResponsePoints), axis(kResponsePoints);
        return medianSeconds([&] {
            for (std::size_t k = 0; k < kResponsePoints; ++k) response[k] = -1.0, axis[k] = static_cast<double>(k);
            benchmark::DoNotOptimize(response.data());
            benchmark::DoNotOptimize(axis.data());
            benchmark::ClobberMemory();
        });
    }();
    return floor;
}

/// Times each iteration of the benchmark loop and reports its mean as "ratio" to the reference
/// (and the reference itself, in milliseconds), beside Google Benchmark's own figures.
template <typename Work>
void runAgainst(benchmark::State& state, double referenceSeconds, Work&& work) {
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double mean = total / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["ratio"] = mean / referenceSeconds;
    state.counters["reference_ms"] = referenceSeconds * 1e3;
}

}  // namespace bench_reference
