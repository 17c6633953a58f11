// Shared pieces of the data-path tests: requests, the messages a case records, table sums.
#pragma once

#include <velmora/velmora.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "LibraryDouble.h"

namespace datapath_test {

using namespace Corvane::Helx7100::Native;

/// The stored text of an error message.
inline std::string error(const std::string& unit, int line, const std::string& text) {
    return "ERROR: In src/velmora/" + unit + " on line " + std::to_string(line) + ": " + text;
}

/// Product of the rate-change entries.
template <typename Path>
uint64_t factors(const Path& path) {
    uint64_t p = 1;
    for (std::size_t i = kFirstFactorStage; i <= kLastFactorStage; ++i) p *= path.stages[i];
    return p;
}

/// The clock a designed table reaches from its channel's rate.
inline uint64_t clockOf(const RxChannelBlueprint& rx) { return factors(rx.dataPath) * rx.samplingRate_Hz; }

inline uint64_t clockOf(const TxChannelBlueprint& tx) {
    const auto& s = tx.dataPath.stages;
    return (s[TxStage::kDirectFmFsk] != 0 ? 1920 : factors(tx.dataPath) * s[TxStage::kPreprocessorInterpolation]) *
           tx.samplingRate_Hz;
}

/// An enabled channel whose interface runs at its sampling rate.
inline void request(ChannelBlueprint& channel, uint32_t rate, uint32_t bandwidth) {
    channel.enabled = true;
    channel.samplingRate_Hz = rate;
    channel.ssiInterfaceRate_Hz = rate;
    channel.rfChannelBandwidth_Hz = bandwidth;
}

inline void requestPair(Helx7100Blueprint& b, int n, uint32_t rate, uint32_t bandwidth) {
    request(b.rxChannel[n], rate, bandwidth);
    request(b.txChannel[n], rate, bandwidth);
}

/// A 9.6 MHz pair on a four-lane single-rate CMOS interface at its rate.
inline void request9600Pair(Helx7100Blueprint& b, int n) {
    requestPair(b, n, 9600000, 5000000);
    for (ChannelBlueprint* c :
         {static_cast<ChannelBlueprint*>(&b.rxChannel[n]), static_cast<ChannelBlueprint*>(&b.txChannel[n])}) {
        c->ssiType = CVN_HELX7100_SSI_TYPE_CMOS;
        c->ssiNumLane = CVN_HELX7100_SSI_FOUR_LANES;
    }
}

/// The engine's criteria for a profile design.
inline DesignCriteria profileCriteria(uint32_t minClock = 160000000) {
    DesignCriteria c{};
    c.designOption2 = c.designOption3 = c.designOption4 = c.designOption7 = 1;
    c.systemClockMin_Hz = minClock;
    c.systemClockMax_Hz = 200000000;
    c.designValue = 0.2;
    return c;
}

/// Resets the library double and sees only the messages of its own case.
class DesignTest : public ::testing::Test {
protected:
    void SetUp() override {
        LibraryDouble::reset();
        forgetMessages();
    }
    void TearDown() override { LibraryDouble::reset(); }

    /// From here on, messages() starts afresh.
    void forgetMessages() { firstMessage_ = ErrorHandler::messages_.size(); }

    std::vector<std::string> messages() const {
        return {ErrorHandler::messages_.begin() + static_cast<std::ptrdiff_t>(firstMessage_),
                ErrorHandler::messages_.end()};
    }

    /// A full design as the profile development runs it.
    int8_t design(Helx7100Blueprint& b, uint32_t minClock = 160000000) {
        return designer.DataPaths_Calculate(b, profileCriteria(minClock), false);
    }

    FilterDesigner designer;

private:
    std::size_t firstMessage_ = 0;
};

}  // namespace datapath_test
