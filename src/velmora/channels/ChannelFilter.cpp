/*
 * Builds channel filters from a coefficient list or a built-in table, and picks the table that
 * suits a sampling rate and bandwidth.
 */
#include <velmora/ChannelFilter.h>

#include <velmora/ErrorHandler.h>

#include "channels/FilterChoiceRules.h"
#include "channels/FilterTables.h"
#include "Messages.h"

#include <string>

namespace Corvane::Helx7100::Native {

namespace {}

ChannelFilter::ChannelFilter(const std::vector<int32_t>& values) { Initialize(values); }

void ChannelFilter::Initialize(const std::vector<int32_t>& values) {
    // Checked before anything is taken over, so a list that is too long leaves the filter as it
    // was.
    if (values.size() > maxCoefficients) {
        ErrorHandler::CacheAndThrowError(
            "Maximum number of channel filter coefficients is " + std::to_string(maxCoefficients), Unit::kChannelFilter,
            21);
    }
    FilterTables::take(*this, values);
    // The tap count stays 128 even for a shorter list.
    tapsSel = CVN_HELX7100_PFIR_NUM_TAPS_128;
}

ChannelFilter ChannelFiltersLut::Lookup(ChannelFilterSelect select) {
    return FilterTables::lookup<ChannelFilter>(FilterTables::channelFilterTable, select,
                                               "Unrecognized channel filter select", Unit::kChannelFilter, 106);
}

ChannelFilterSelect ChannelFilterSelect_Choose(uint32_t samplingRate_Hz, uint32_t rfBandwidth_Hz) {
    for (const auto& rule : FilterChoice::channelFilterRules) {
        // Both values must match exactly: 48000 with 24000 gives select 0, while 48000 with 25000
        // gives the unit impulse.
        if (rule.samplingRate_Hz == samplingRate_Hz && rule.rfBandwidth_Hz == rfBandwidth_Hz) {
            return rule.select;
        }
    }
    return ChannelFilterSelect_UnitImpulse;
}

}  // namespace Corvane::Helx7100::Native
