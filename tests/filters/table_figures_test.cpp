// Every built-in table against what it is designed for: unity gain at zero frequency, the taps
// that hold values, symmetry, peak, and the stated pass-band and stop-band figures.
#include <velmora/ChannelFilter.h>
#include <velmora/PulseShapeFiltersLut.h>

#include "FilterDesigns.h"
#include "FilterMeasures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>

using namespace Corvane::Helx7100::Native;
using FilterDesigns::Centre;
using FilterDesigns::Extent;
using FilterMeasures::Table;

namespace {

// Brings filters of different types into one form that the measures accept. The copy is not
// bounded by the destination, so a filter with more coefficients than a Table holds would write
// past its end.
template <class Filter>
Table tableOf(const Filter& filter) {
    Table table;
    std::copy(std::begin(filter.coefficients), std::end(filter.coefficients), table.begin());
    return table;
}

// The int64_t start value makes std::accumulate add in 64 bits; a plain 0 would add the taps in
// int, which 128 large values can overflow.
int64_t sum(const Table& table) { return std::accumulate(table.begin(), table.end(), int64_t{0}); }

// Both outermost taps must be nonzero and all taps beyond them zero, so an extent stated too wide
// fails as surely as one stated too narrow.
void expectShape(const Table& table, const Extent& extent) {
    const int heldLast = extent.centre == Centre::Taps63And64LastDropped ? 126 : extent.last;
    for (int tap = 0; tap < 128; ++tap) {
        if (tap < extent.first || tap > heldLast) {
            EXPECT_EQ(table[tap], 0) << "tap " << tap;
        }
    }
    EXPECT_NE(table[extent.first], 0);
    EXPECT_NE(table[heldLast], 0);

    // Mirror of each tap about the centre; the dropped tap 127 has no partner for tap 0.
    const int mirrorSum = extent.centre == Centre::Tap63 ? 126 : 127;
    // With centre tap 63 the partner of tap t is 126 - t, so 63 pairs with itself; otherwise it is
    // 127 - t, which pairs 63 with 64. Starting at 1 also ends the loop at 126, so tap 0 is never
    // compared with the zero at 127.
    const int from = extent.centre == Centre::Taps63And64LastDropped ? 1 : extent.first;
    for (int tap = from; tap <= mirrorSum - from; ++tap) {
        EXPECT_EQ(table[tap], table[mirrorSum - tap]) << "tap " << tap;
    }

    // This is the signed maximum: a negative tap of larger magnitude would not count as the peak.
    const int32_t peak = *std::max_element(table.begin(), table.end());
    EXPECT_EQ(table[63], peak);
    if (extent.centre != Centre::Tap63) {
        EXPECT_EQ(table[64], peak);
    }
}

}  // namespace

TEST(FilterTables, ChannelFiltersMeetTheirDesigns) {
    for (const auto& design : FilterDesigns::channelDesigns) {
        for (int select : design.selects) {
            SCOPED_TRACE("channel filter select " + std::to_string(select));
            const Table table = tableOf(ChannelFiltersLut::Lookup(ChannelFilterSelect{select}));
            EXPECT_GE(sum(table), 0.968 * FilterMeasures::unity);
            EXPECT_LE(sum(table), 1.001 * FilterMeasures::unity);
            expectShape(table, design.extent);
            EXPECT_LE(FilterMeasures::ripple_dB(table, 0.0, design.passEdge()), FilterDesigns::channelMaxRipple_dB);
            EXPECT_GE(FilterMeasures::attenuation_dB(table, design.stopEdge()),
                      FilterDesigns::channelMinAttenuation_dB);
        }
    }
}

TEST(FilterTables, ChannelFiltersPassTheBandOfEveryPairTheyAreChosenFor) {
    for (const auto& rule : FilterChoice::channelFilterRules) {
        const Table table = tableOf(ChannelFiltersLut::Lookup(rule.select));
        // Half the RF bandwidth as a fraction of the sampling rate: 1 MHz sampled at 4 MHz would
        // give 0.5 * 1 / 4 = 0.125.
        const double edge = 0.5 * rule.rfBandwidth_Hz / rule.samplingRate_Hz;
        EXPECT_LE(FilterMeasures::ripple_dB(table, 0.0, edge), FilterDesigns::channelMaxRipple_dB)
            << rule.samplingRate_Hz << " Hz, " << rule.rfBandwidth_Hz << " Hz";
    }
}

TEST(FilterTables, PulseShapingFiltersMeetTheirDesigns) {
    for (const auto& design : FilterDesigns::pulseDesigns) {
        SCOPED_TRACE("pulse-shaping filter select " + std::to_string(design.select));
        const Table table = tableOf(PulseShapeFiltersLut::Lookup(PulseShapeFilterSelect{design.select}));
        // The cast keeps the difference in whole counts, so the sum may miss unity by at most 12
        // in either direction.
        EXPECT_LE(std::abs(sum(table) - static_cast<int64_t>(FilterMeasures::unity)), 12);
        // Checked apart from the extent, because expectShape would demand a nonzero tap 127 from a
        // design whose extent ended there.
        EXPECT_EQ(table[127], 0);
        expectShape(table, design.extent);
        EXPECT_LE(FilterMeasures::ripple_dB(table, 0.0, design.passEdge()), design.maxRipple_dB);
        EXPECT_GE(FilterMeasures::attenuation_dB(table, design.stopEdge()), design.minAttenuation_dB);
        EXPECT_LE(FilterMeasures::intersymbolInterference_dB(table, design.samplesPerSymbol),
                  design.maxIntersymbolInterference_dB);
    }
}
