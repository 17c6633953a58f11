// Helpers of the transmit channel tests: the messages a call records, a record's document form
// and designed data paths.
#pragma once

#include <velmora/velmora.h>

#include <cstddef>
#include <string>
#include <vector>

#include "Requests.h"

namespace txchannel_test {

using namespace Corvane::Helx7100::Native;

/// The lines recorded in the message store since construction.
class MessageWatch {
public:
    MessageWatch() : start_(ErrorHandler::messages_.size()) {}
    std::vector<std::string> lines() const {
        return {ErrorHandler::messages_.begin() + static_cast<std::ptrdiff_t>(start_), ErrorHandler::messages_.end()};
    }

private:
    std::size_t start_;
};

/// The record as the profile document writes it: equal texts mean equal records.
inline std::string documentOf(const cvn_helx7100_TxProfile& profile) {
    nlohmann::ordered_json json;
    to_json(json, profile);
    return json.dump();
}

inline TxDataPath<unsigned char> dataPathOf(const brandel_test::TxTable& stages) {
    TxDataPath<unsigned char> path;
    for (std::size_t i = 0; i < stages.size(); ++i) path.stages[i] = stages[i];
    return path;
}

/// A bypassed table (every factor 1) with the given entries set.
inline TxDataPath<unsigned char> stageTable(std::initializer_list<std::pair<std::size_t, uint8_t>> entries) {
    TxDataPath<unsigned char> path;
    for (std::size_t i = kFirstFactorStage; i <= kLastFactorStage; ++i) path.stages[i] = 1;
    for (const auto& [index, value] : entries) path.stages[index] = value;
    return path;
}

/// A transmit channel designed by the library for one standard request, as the profile
/// builder initialises it.
struct DesignedChannel {
    brandel_test::DesignedPair design;
    uint32_t systemClock_Hz;
    TxDataPath<unsigned char> dataPath;
    TxChannel channel;

    explicit DesignedChannel(const brandel_test::StandardRequest& request)
        : design(brandel_test::designPair(request)),
          systemClock_Hz(static_cast<uint32_t>(design.clocks.clockA[0])),
          dataPath(blueprintDataPath(request, design.clocks.tx[0])),
          channel(request.rate, request.bandwidth) {}

    /// The table as the blueprint holds it after the design: no preprocessor interpolation,
    /// then the selector entries that the blueprint derives from its settings.
    static TxDataPath<unsigned char> blueprintDataPath(const brandel_test::StandardRequest& request,
                                                       const brandel_test::TxTable& designed) {
        Helx7100Blueprint blueprint;
        TxChannelBlueprint& tx = blueprint.txChannel[0];
        tx.samplingRate_Hz = request.rate;
        tx.rfChannelBandwidth_Hz = request.bandwidth;
        tx.dataPath = dataPathOf(designed);
        tx.dataPath.stages[TxStage::kPreprocessorInterpolation] = 1;
        blueprint.Refresh();
        return tx.dataPath;
    }

    DacRate dacRate() const { return channel.samplingRate_Hz >= 1000000 ? DacRate_3 : DacRate_1; }

    int8_t initialize() {
        return channel.Initialize(systemClock_Hz, dacRate(), CVN_HELX7100_COMPONENT_POWER_LEVEL_DEFAULT, dataPath);
    }
};

}  // namespace txchannel_test
