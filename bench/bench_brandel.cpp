// One complete 4,194,304-point response of each direction and one clock determination.
#include <benchmark/benchmark.h>

#include <vector>

#include "../tests/brandel/Requests.h"

namespace {

using namespace brandel_test;

const DesignedPair& widest() {
    static const DesignedPair d = designPair({61440000, 38000000});
    return d;
}

void BM_RxCompleteResponse(benchmark::State& state) {
    std::vector<double> response(kBrandelResponsePoints), axis(kBrandelResponsePoints);
    for (auto _ : state) {
        helx7200_generate_rx_complete_response(&widest().rx, response.data(), axis.data());
        benchmark::DoNotOptimize(response.data());
    }
    state.SetBytesProcessed(state.iterations() * 2 * kBrandelResponsePoints * sizeof(double));
}
BENCHMARK(BM_RxCompleteResponse)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TxCompleteResponse(benchmark::State& state) {
    std::vector<double> response(kBrandelResponsePoints), axis(kBrandelResponsePoints);
    for (auto _ : state) {
        helx7200_generate_tx_complete_response(&widest().tx, response.data(), axis.data());
        benchmark::DoNotOptimize(response.data());
    }
    state.SetBytesProcessed(state.iterations() * 2 * kBrandelResponsePoints * sizeof(double));
}
BENCHMARK(BM_TxCompleteResponse)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Writing the two arrays alone: the floor the responses are measured against.
void BM_WriteTwoArrays(benchmark::State& state) {
    std::vector<double> response(kBrandelResponsePoints), axis(kBrandelResponsePoints);
    for (auto _ : state) {
        for (std::size_t k = 0; k < kBrandelResponsePoints; ++k) response[k] = -1.0, axis[k] = static_cast<double>(k);
        benchmark::DoNotOptimize(response.data());
        benchmark::DoNotOptimize(axis.data());
    }
    state.SetBytesProcessed(state.iterations() * 2 * kBrandelResponsePoints * sizeof(double));
}
BENCHMARK(BM_WriteTwoArrays)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DetermineClocks(benchmark::State& state) {
    const ChannelConfig first = pairConfig({true, 30720000, 18000000}, {true, 61440000, 38000000});
    const ChannelConfig second = pairConfig({true, 7680000, 4500000}, {true, 15360000, 9000000});
    const DesignCriteria crit = criteria();
    for (auto _ : state) benchmark::DoNotOptimize(determine(first, second, crit).status);
}
BENCHMARK(BM_DetermineClocks)->Unit(benchmark::kMicrosecond);

}  // namespace
