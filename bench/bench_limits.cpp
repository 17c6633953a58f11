// `velmora limits` of the bundled example's Rx1 at the default rates, in one process: on every
// core, and as the ratio of its time to the same search on one thread, measured in the same run.
#include "Reference.h"

#include <Limits.h>

#include <filesystem>
#include <string>
#include <thread>

namespace {

namespace Cli = Corvane::Helx7100::Cli;

const std::string kBlueprint =
    (std::filesystem::path(__FILE__).parent_path().parent_path() / "examples" / "data" / "blueprint.json").string();

std::size_t cores() { return std::max(1u, std::thread::hardware_concurrency()); }

/// The search as `limits --channel Rx1` runs it, on `threads` threads.
void limitsOfRx1(std::size_t threads) {
    static const Corvane::Helx7100::Native::Helx7100Blueprint blueprint = Cli::loadBlueprint(kBlueprint);
    const Cli::RequestChannel& rx1 = *Cli::requestChannelNamed("Rx1");
    benchmark::DoNotOptimize(Cli::bandwidthLimits(
        blueprint, rx1, Cli::defaultLimitRates(Cli::channelOf(blueprint, rx1).samplingRate_Hz), threads));
}

/// "ratio": the time on every core over the time on one thread; at most 0.25 is the goal.
void BM_LimitsOfOneChannel(benchmark::State& state) {
    const double oneThread = bench_reference::medianSeconds([] { limitsOfRx1(1); });
    bench_reference::runAgainst(state, oneThread, [] { limitsOfRx1(cores()); });
    state.counters["threads"] = static_cast<double>(cores());
}
BENCHMARK(BM_LimitsOfOneChannel)->Unit(benchmark::kMillisecond);

}  // namespace
