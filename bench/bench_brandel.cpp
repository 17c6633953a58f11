// One complete 4,194,304-point response of each direction, as a ratio to the write floor (one
// thread writing the two arrays), and one clock determination.
//
// The library sizes its worker pool by the process's CPU affinity: run the program as it is for
// the figures with the library's threads, and under `taskset -c 0` for one processor. The
// "processors" counter says which.
#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

#include "../tests/support/Requests.h"
#include "Reference.h"

namespace {

using namespace brandel_test;

const DesignedPair& widest() {
    static const DesignedPair d = designPair({61440000, 38000000});
    return d;
}

double processors() {
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
#endif
    return std::thread::hardware_concurrency();
}

template <typename Respond>
void completeResponse(benchmark::State& state, Respond respond) {
    std::vector<double> response(kBrandelResponsePoints), axis(kBrandelResponsePoints);
    respond(response.data(), axis.data());  // the library's first call starts its threads
    bench_reference::runAgainst(state, bench_reference::writeFloorSeconds(), [&] {
        respond(response.data(), axis.data());
        benchmark::DoNotOptimize(response.data());
        benchmark::DoNotOptimize(axis.data());
        benchmark::ClobberMemory();
    });
    state.counters["processors"] = processors();
}

void BM_RxCompleteResponse(benchmark::State& state) {
    completeResponse(state, [](double* r, double* a) { helx7200_generate_rx_complete_response(&widest().rx, r, a); });
}
BENCHMARK(BM_RxCompleteResponse)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TxCompleteResponse(benchmark::State& state) {
    completeResponse(state, [](double* r, double* a) { helx7200_generate_tx_complete_response(&widest().tx, r, a); });
}
BENCHMARK(BM_TxCompleteResponse)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DetermineClocks(benchmark::State& state) {
    const ChannelConfig first = pairConfig({true, 30720000, 18000000}, {true, 61440000, 38000000});
    const ChannelConfig second = pairConfig({true, 7680000, 4500000}, {true, 15360000, 9000000});
    const DesignCriteria crit = criteria();
    for (auto _ : state) benchmark::DoNotOptimize(determine(first, second, crit).status);
}
BENCHMARK(BM_DetermineClocks)->Unit(benchmark::kMicrosecond);

}  // namespace
