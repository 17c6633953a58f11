/*
 * Builds pulse shape filters from a coefficient list or a built-in table, and chooses the table
 * for a receive signal. PulseShapeFilterSelect_Choose turns the signal setup, sampling rate and
 * bandwidth into a select, and Lookup turns that select into the filter.
 */
#include <velmora/PulseShapeFiltersLut.h>

#include <velmora/ErrorHandler.h>

#include "channels/FilterChoiceRules.h"
#include "channels/FilterTables.h"
#include "Messages.h"

namespace Corvane::Helx7100::Native {

PulseShapeFilter::PulseShapeFilter(const std::vector<int32_t>& values) { Initialize(values); }

void PulseShapeFilter::Initialize(const std::vector<int32_t>& values) {
    // The check comes first, so a rejected list leaves the filter unchanged.
    if (values.size() > maxCoefficients) {
        ErrorHandler::CacheAndThrowError("Too many coefficients. Max is 128", Unit::kPulseShapeFiltersLut, 22);
    }
    FilterTables::take(*this, values);
    // Set to the maximum even when fewer values were given.
    taps = maxCoefficients;
}

PulseShapeFilter PulseShapeFiltersLut::Lookup(PulseShapeFilterSelect select) {
    return FilterTables::lookup<PulseShapeFilter>(FilterTables::pulseShapeFilterTable, select,
                                                  "Unrecognized pulse shape filter select", Unit::kPulseShapeFiltersLut,
                                                  55);
}

// The choice belongs to the receive channel, which reports its failures.
PulseShapeFilterSelect PulseShapeFilterSelect_Choose(int32_t signalSetup, uint32_t samplingRate_Hz,
                                                     uint32_t rfBandwidth_Hz) {
    if (signalSetup == 3) {
        ErrorHandler::CacheAndThrowError("P25 pulse shape filter not supported yet.", Unit::kRxChannel, 502);
    }
    // Setup 3 has already thrown above, so 0 to 2 go on to the rules.
    if (signalSetup < 0 || signalSetup > 3) {
        ErrorHandler::CacheAndThrowError("Unrecognized Rx signal setup.", Unit::kRxChannel, 507);
    }
    // Setup 2 at 48000 and 12000 gives select 3; the same setup at 144000 has no row and gets the
    // unit impulse.
    for (const auto& rule : FilterChoice::pulseShapeFilterRules) {
        if (rule.signalSetup == signalSetup && rule.samplingRate_Hz == samplingRate_Hz &&
            rule.rfBandwidth_Hz == rfBandwidth_Hz) {
            return rule.select;
        }
    }
    return PulseShapeFilterSelect_UnitImpulse;
}

}  // namespace Corvane::Helx7100::Native
