// Which built-in table a receive channel gets: one row per (sampling rate, RF bandwidth) that
// has a table of its own. The table generator reads these rows to design each table for the
// pairs it serves.
#pragma once

#include <velmora/ChannelFilter.h>
#include <velmora/PulseShapeFiltersLut.h>

#include <cstdint>

namespace Corvane::Helx7100::Native::FilterChoice {

struct ChannelFilterRule {
    uint32_t samplingRate_Hz;
    uint32_t rfBandwidth_Hz;
    ChannelFilterSelect select;
};

inline constexpr ChannelFilterRule channelFilterRules[] = {
    {24000, 12000, ChannelFilterSelect{0}},        {48000, 12000, ChannelFilterSelect{1}},
    {48000, 24000, ChannelFilterSelect{0}},        {144000, 25000, ChannelFilterSelect{9}},
    {144000, 50000, ChannelFilterSelect{10}},      {936000, 7813, ChannelFilterSelect{17}},
    {936000, 31250, ChannelFilterSelect{18}},      {936000, 62500, ChannelFilterSelect{19}},
    {936000, 156250, ChannelFilterSelect{20}},     {936000, 312500, ChannelFilterSelect{21}},
    {1920000, 1008000, ChannelFilterSelect{2}},    {3840000, 2700000, ChannelFilterSelect{3}},
    {7680000, 4500000, ChannelFilterSelect{4}},    {15360000, 9000000, ChannelFilterSelect{5}},
    {20000000, 5400000, ChannelFilterSelect{14}},  {20000000, 7300000, ChannelFilterSelect{15}},
    {20000000, 9200000, ChannelFilterSelect{16}},  {30720000, 18000000, ChannelFilterSelect{6}},
    {42666000, 20000000, ChannelFilterSelect{22}}, {61440000, 38000000, ChannelFilterSelect{7}},
};

/// Signal setups 1 and 2; setup 0 and every unlisted pair get the unit impulse.
struct PulseShapeFilterRule {
    int32_t signalSetup;
    uint32_t samplingRate_Hz;
    uint32_t rfBandwidth_Hz;
    PulseShapeFilterSelect select;
};

inline constexpr PulseShapeFilterRule pulseShapeFilterRules[] = {
    {1, 24000, 12000, PulseShapeFilterSelect{0}}, {1, 48000, 12000, PulseShapeFilterSelect{1}},
    {1, 48000, 24000, PulseShapeFilterSelect{0}}, {2, 24000, 12000, PulseShapeFilterSelect{2}},
    {2, 48000, 12000, PulseShapeFilterSelect{3}}, {2, 48000, 24000, PulseShapeFilterSelect{2}},
};

}  // namespace Corvane::Helx7100::Native::FilterChoice
