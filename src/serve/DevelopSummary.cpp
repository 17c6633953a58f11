#include "DevelopSummary.h"

#include <velmora/DataPath.h>

#include "Channels.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::Helx7100::Serve {

namespace {

namespace Native = Cli::Native;

using StageNames = std::array<const char*, Native::kLastFactorStage - Native::kFirstFactorStage + 1>;

// Entries 2 to 17 of each table, named as DataPath.h names them.
constexpr StageNames kRxStageNames = {
    "decimateBy3Block15", "halfBand34",         "halfBand56",         "decimateBy2Block25",
    "decimateBy2Block27", "decimateBy2Block29", "decimateBy2Block31", "block33",
    "scicBlock23",        "decimateBy2Block35", "decimateBy2Block37", "decimateBy2Block39",
    "decimateBy2Block41", "decimateBy2Block43", "decimateBy3Block45", "decimateBy2Block47"};
constexpr StageNames kTxStageNames = {
    "interpolateBy3Block40", "interpolateBy2Block38", "interpolateBy2Block36", "interpolateBy2Block30",
    "interpolateBy2Block28", "interpolateBy2Block26", "interpolateBy2Block24", "block22",
    "scicBlock32",           "interpolateBy2Block20", "interpolateBy2Block18", "interpolateBy2Block16",
    "interpolateBy2Block14", "interpolateBy2Block12", "interpolateBy3Block10", "interpolateBy2Block8"};
static_assert(Native::RxStage::kDecimateBy2Block25 == 5 && Native::RxStage::kDecimateBy2Block47 == 17 &&
              Native::TxStage::kBlock22 == 9 && Native::TxStage::kInterpolateBy2Block8 == 17);

/// One stage of a data path that changes the rate.
struct ChainStage {
    std::string stage;  ///< "decimateBy2Block25" ...
    unsigned factor = 1;
    double rate_Hz = 0.0;  ///< after the stage
};

/// A whole rate as an integer, as the other rates are written; any other as it is.
nlohmann::ordered_json rateJson(double rate_Hz) {
    const bool whole = rate_Hz >= 0 && rate_Hz < 1e18 && rate_Hz == static_cast<double>(static_cast<uint64_t>(rate_Hz));
    return whole ? nlohmann::ordered_json(static_cast<uint64_t>(rate_Hz)) : nlohmann::ordered_json(rate_Hz);
}

/// The stages 2 to 17 of the slot's designed table with a factor other than 1, in the order the
/// signal passes them: a receiver's from the system clock down to its sampling rate, a
/// transmitter's from its sampling rate up to the system clock.
std::vector<ChainStage> chainOf(const Cli::SlotInUse& slot, uint32_t systemClock_Hz) {
    std::vector<ChainStage> chain;
    if (slot.transmit) {
        // The table runs from the DAC on: the signal passes it from its far end.
        double rate_Hz = slot.samplingRate_Hz;
        for (std::size_t entry = Native::kLastFactorStage + 1; entry-- > Native::kFirstFactorStage;) {
            if (slot.stages[entry] <= 1) continue;
            rate_Hz *= slot.stages[entry];
            chain.push_back({kTxStageNames[entry - Native::kFirstFactorStage], slot.stages[entry], rate_Hz});
        }
        return chain;
    }
    double rate_Hz = systemClock_Hz;
    for (std::size_t entry = Native::kFirstFactorStage; entry <= Native::kLastFactorStage; ++entry) {
        if (slot.stages[entry] <= 1) continue;
        rate_Hz /= slot.stages[entry];
        chain.push_back({kRxStageNames[entry - Native::kFirstFactorStage], slot.stages[entry], rate_Hz});
    }
    return chain;
}

}  // namespace

nlohmann::ordered_json developJson(const Native::Profile& profile) {
    nlohmann::ordered_json channels = nlohmann::ordered_json::array();
    for (const Cli::SlotInUse& slot : Cli::slotsInUse(profile)) {
        nlohmann::ordered_json chain = nlohmann::ordered_json::array();
        for (const ChainStage& stage : chainOf(slot, profile.systemClock_Hz))
            chain.push_back({{"stage", stage.stage}, {"factor", stage.factor}, {"rate_Hz", rateJson(stage.rate_Hz)}});
        channels.push_back({{"name", slot.name},
                            {"samplingRate_Hz", slot.samplingRate_Hz},
                            {"rfChannelBandwidth_Hz", slot.bandwidth_Hz},
                            {"chain", std::move(chain)}});
    }
    return {{"ok", true}, {"systemClock_Hz", profile.systemClock_Hz}, {"channels", std::move(channels)}};
}

}  // namespace Corvane::Helx7100::Serve
