// Test helpers: a receive channel with its protected steps reachable, and the messages one
// piece of work records.
#pragma once

#include <velmora/velmora.h>

#include <string>
#include <vector>

namespace rxchannel_test {

using namespace Corvane::Helx7100::Native;

class Channel : public RxChannel {
public:
    using RxChannel::RxChannel;
    using RxChannel::ChannelFilter_Calculate;
    using RxChannel::DataPath_Set;
    using RxChannel::PulseShapeFilter_Calculate;

    /// A channel as the architect makes it from a default receive blueprint.
    explicit Channel(uint32_t samplingRate_Hz = 7680000, uint32_t rfBandwidth_Hz = 4500000,
                     AnalogFilterOrder order = AnalogFilterOrder_1, uint32_t corner_kHz = 40000)
        : RxChannel(samplingRate_Hz, rfBandwidth_Hz, CVN_HELX7100_ADC_TYPE_HIGH_PERFORMANCE, corner_kHz, order,
                    static_cast<cvn_helx7100_RxGainTableType>(3)) {}

    cvn_helx7100_RxProfile& profile() { return channelConfig.profile; }
};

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
