// Test helpers: a receive channel with its protected steps reachable, channels completed from
// data paths the filter-design library designs, and the messages one piece of work records.
#pragma once

#include <gtest/gtest.h>

#include <velmora/velmora.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Requests.h"

namespace rxchannel_test {

using namespace Corvane::Helx7100::Native;

class Channel : public RxChannel {
public:
    using RxChannel::ChannelFilter_Calculate;
    using RxChannel::DataPath_Set;
    using RxChannel::PulseShapeFilter_Calculate;
    using RxChannel::RxChannel;

    /// A channel as the architect makes it from a default receive blueprint.
    explicit Channel(uint32_t rate_Hz = 7680000, uint32_t rfBandwidth_Hz = 4500000,
                     AnalogFilterOrder order = AnalogFilterOrder_1, uint32_t corner_kHz = 40000)
        : RxChannel(rate_Hz, rfBandwidth_Hz, CVN_HELX7100_ADC_TYPE_HIGH_PERFORMANCE, corner_kHz, order,
                    static_cast<cvn_helx7100_RxGainTableType>(3)) {}

    cvn_helx7100_RxProfile& profile() { return channelConfig.profile; }
};

constexpr uint32_t kSystemClock = 184320000;
constexpr auto kPower = static_cast<cvn_helx7100_ComponentPowerLevel_e>(1);

/// The receive stage table the library designs for a channel pair at this rate and bandwidth.
struct Design {
    RxDataPath<unsigned char> path;
    uint32_t systemClock_Hz = 0;
};

inline Design design(uint32_t rate, uint32_t bandwidth) {
    const brandel_test::DesignedPair pair = brandel_test::designPair({rate, bandwidth});
    EXPECT_EQ(pair.clocks.status, 0) << rate;
    Design d;
    std::copy(pair.clocks.rx[0].begin(), pair.clocks.rx[0].end(), d.path.stages.begin());
    d.systemClock_Hz = static_cast<uint32_t>(pair.clocks.clockA[0]);
    return d;
}

/// A channel placed in a slot and initialised from its designed data path.
inline Channel designedChannel(uint32_t rate, uint32_t bandwidth, cvn_common_Port port = CVN_COMMON_PORT_RX,
                               cvn_common_ChannelNumber number = CVN_COMMON_CH1, uint32_t corner_kHz = 40000,
                               AnalogFilterOrder order = AnalogFilterOrder_1) {
    Channel channel(rate, bandwidth, order, corner_kHz);
    channel.ChannelType_Set(port, number);
    const Design d = design(rate, bandwidth);
    EXPECT_EQ(channel.Initialize(d.systemClock_Hz, AdcRate_SystemClockX12, kPower, d.path), 0);
    return channel;
}

/// The messages recorded from its construction on.
class MessageLog {
public:
    std::vector<std::string> lines() const {
        return {ErrorHandler::messages_.begin() + static_cast<std::ptrdiff_t>(start_), ErrorHandler::messages_.end()};
    }
    std::size_t exceptions() const { return ErrorHandler::exceptions_.size() - exceptionStart_; }

private:
    std::size_t start_ = ErrorHandler::messages_.size();
    std::size_t exceptionStart_ = ErrorHandler::exceptions_.size();
};

inline std::string error(int line, const std::string& text) {
    return "ERROR: In src/velmora/RxChannel on line " + std::to_string(line) + ": " + text;
}

inline std::string thrown(int line, const std::string& text, const std::string& unit = "RxChannel") {
    return "In src/velmora/" + unit + " on line " + std::to_string(line) + ": " + text;
}

}  // namespace rxchannel_test
