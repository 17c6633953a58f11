// The filter records and the table lookups.
#include <velmora/ChannelFilter.h>
#include <velmora/PulseShapeFiltersLut.h>
#include <velmora/ErrorHandler.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Corvane::Helx7100::Native;

namespace {

// Distinct values show where each coefficient ended up: counting(128) puts i + 1 at tap i.
std::vector<int32_t> counting(std::size_t n, int32_t from = 1) {
    std::vector<int32_t> values(n);
    std::iota(values.begin(), values.end(), from);
    return values;
}

// Expects `call` to throw exactly `text` and to record it once in the exception store.
void expectThrows(const std::function<void()>& call, const std::string& text) {
    // Earlier tests may have left entries in the store, so only the difference counts.
    const auto before = ErrorHandler::exceptions_.size();
    try {
        call();
        // Reached only if the call returned. It records a failure without leaving the function, so
        // the size check below still runs.
        ADD_FAILURE() << "no exception for: " << text;
    } catch (const std::runtime_error& error) {
        // This compares text and not pointers, because one side is a std::string.
        EXPECT_EQ(error.what(), text);
    }
    // ASSERT returns from the function on a mismatch, which keeps back() from being called on a
    // store that may be empty.
    ASSERT_EQ(ErrorHandler::exceptions_.size(), before + 1);
    EXPECT_EQ(ErrorHandler::exceptions_.back().what(), text);
}

template <class Filter>
bool sameCoefficients(const Filter& a, const Filter& b) {
    // The length is taken from the first record only, so the second must have at least as many
    // coefficients.
    return std::equal(std::begin(a.coefficients), std::end(a.coefficients), std::begin(b.coefficients));
}

}  // namespace

TEST(ChannelFilter, InitializeTakesUpTo128ValuesAndSetsTheFixedSelects) {
    ChannelFilter filter(counting(128));
    EXPECT_EQ(filter.numCoeff, 128);
    EXPECT_EQ(filter.symmetricSel, 0);
    EXPECT_EQ(filter.tapsSel, 3);
    EXPECT_EQ(filter.gainSel, 2);
    EXPECT_EQ(filter.coefficients[0], 1);
    EXPECT_EQ(filter.coefficients[127], 128);

    // A shorter list fills the first taps only.
    filter.Initialize({-7, -8});
    EXPECT_EQ(filter.coefficients[0], -7);
    EXPECT_EQ(filter.coefficients[1], -8);
    // Left over from counting(128): Initialize does not clear the taps behind a short list.
    EXPECT_EQ(filter.coefficients[2], 3);
}

// 129 values are refused before anything is written, header fields included.
template <class Filter>
void expectRefusedUnchanged(const std::string& text) {
    Filter filter{};
    // In a record that is otherwise zero, this tells three outcomes apart: 77 means untouched, 0
    // means cleared, and 505 means the new list was written.
    filter.coefficients[5] = 77;
    expectThrows([&] { filter.Initialize(counting(129, 500)); }, text);
    EXPECT_EQ(filter.numCoeff, 0);
    EXPECT_EQ(filter.symmetricSel, 0);
    EXPECT_EQ(filter.gainSel, 0);
    EXPECT_EQ(filter.coefficients[0], 0);
    EXPECT_EQ(filter.coefficients[5], 77);
    // The constructor must refuse a long list with the same text as Initialize.
    expectThrows([] { Filter(counting(200)); }, text);
}

TEST(FilterRecords, MoreThan128ValuesThrowAndLeaveTheRecordAsItWas) {
    expectRefusedUnchanged<ChannelFilter>(
        "In src/velmora/ChannelFilter on line 21: Maximum number of channel filter coefficients is 128");
    expectRefusedUnchanged<PulseShapeFilter>(
        "In src/velmora/PulseShapeFiltersLut on line 22: Too many coefficients. Max is 128");
}

// Here the tap count stands in the record as 128, where the channel filter holds 3 in tapsSel.
TEST(PulseShapeFilter, InitializeTakesUpTo128ValuesAndSetsTheFixedSelects) {
    PulseShapeFilter filter(counting(128));
    EXPECT_EQ(filter.numCoeff, 128);
    EXPECT_EQ(filter.symmetricSel, 0);
    EXPECT_EQ(filter.taps, 128);
    EXPECT_EQ(filter.gainSel, 2);
    EXPECT_EQ(filter.coefficients[127], 128);
}

TEST(ChannelFiltersLut, EverySelectGivesAFull128TapRecord) {
    for (int32_t select = 0; select <= 23; ++select) {
        const ChannelFilter filter = ChannelFiltersLut::Lookup(ChannelFilterSelect{select});
        EXPECT_EQ(filter.numCoeff, 128) << select;
        EXPECT_EQ(filter.symmetricSel, 0) << select;
        EXPECT_EQ(filter.tapsSel, 3) << select;
        EXPECT_EQ(filter.gainSel, 2) << select;
        // Tap 63 is non-zero even in the unit impulse, so a table left at zero is noticed without
        // knowing the other values.
        EXPECT_NE(filter.coefficients[63], 0) << select;
    }
}

TEST(ChannelFiltersLut, SharedSelectsAreIdenticalAndDistinctOnesDiffer) {
    const auto lookup = [](int32_t select) { return ChannelFiltersLut::Lookup(ChannelFilterSelect{select}); };
    // Selects 4 to 7 share one set of coefficients, and so do 10 and 11, which leaves 20 different
    // sets for 24 selects. Changing one of the shared sets for a single select breaks this test.
    for (int32_t select : {5, 6, 7}) {
        EXPECT_TRUE(sameCoefficients(lookup(select), lookup(4))) << select;
    }
    EXPECT_TRUE(sameCoefficients(lookup(11), lookup(10)));

    // The selects 0 to 23 without the repeats 5, 6, 7 and 11.
    const std::vector<int32_t> distinct = {0, 1, 2, 3, 4, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
    for (std::size_t i = 0; i < distinct.size(); ++i) {
        // Starting at i + 1 compares each pair once, 190 in all, and never a set with itself.
        for (std::size_t j = i + 1; j < distinct.size(); ++j) {
            EXPECT_FALSE(sameCoefficients(lookup(distinct[i]), lookup(distinct[j])))
                << distinct[i] << " " << distinct[j];
        }
    }
}

TEST(ChannelFiltersLut, Select23IsTheUnitImpulseAndPulseSelect4TheSame) {
    const ChannelFilter impulse = ChannelFiltersLut::Lookup(ChannelFilterSelect_UnitImpulse);
    for (int tap = 0; tap < 128; ++tap) {
        // 8388608 is 2^23. It sits on the lower of the two middle taps of 128, and the remaining
        // taps must be exactly zero.
        EXPECT_EQ(impulse.coefficients[tap], tap == 63 ? 8388608 : 0) << tap;
    }
    // Compared with the channel record checked just above, so its values are held to the same
    // impulse.
    const PulseShapeFilter none = PulseShapeFiltersLut::Lookup(PulseShapeFilterSelect_UnitImpulse);
    EXPECT_TRUE(
        std::equal(std::begin(none.coefficients), std::end(none.coefficients), std::begin(impulse.coefficients)));
}

TEST(ChannelFiltersLut, SelectsOutsideTheTablesThrow) {
    // 24 is the first value past the last select, and -1 makes sure that a negative one is refused
    // too.
    for (int32_t select : {24, 1000, -1}) {
        expectThrows([=] { ChannelFiltersLut::Lookup(ChannelFilterSelect{select}); },
                     "In src/velmora/ChannelFilter on line 106: Unrecognized channel filter select");
    }
}

TEST(PulseShapeFiltersLut, EverySelectGivesAFull128TapRecordAndOthersThrow) {
    for (int32_t select = 0; select <= 4; ++select) {
        const PulseShapeFilter filter = PulseShapeFiltersLut::Lookup(PulseShapeFilterSelect{select});
        EXPECT_EQ(filter.numCoeff, 128) << select;
        EXPECT_EQ(filter.taps, 128) << select;
        EXPECT_EQ(filter.gainSel, 2) << select;
    }
    for (int32_t select : {5, -1}) {
        expectThrows([=] { PulseShapeFiltersLut::Lookup(PulseShapeFilterSelect{select}); },
                     "In src/velmora/PulseShapeFiltersLut on line 55: Unrecognized pulse shape filter select");
    }
}

TEST(ChannelFilter, AssignsToTheDriverBuffersWhole) {
    // Starts at zero, so that coefficients missed by the assignment would differ from the source.
    cvn_helx7100_PfirWbNbBuffer buffer{};
    const ChannelFilter filter = ChannelFiltersLut::Lookup(ChannelFilterSelect{2});
    buffer = filter;
    EXPECT_EQ(buffer.numCoeff, 128);
    EXPECT_EQ(buffer.tapsSel, 3);
    // The size comes from the destination, so the whole driver array is compared byte for byte and
    // not just a few taps.
    EXPECT_EQ(std::memcmp(buffer.coefficients, filter.coefficients, sizeof buffer.coefficients), 0);

    cvn_helx7100_PfirPulseBuffer_t pulse{};
    pulse = PulseShapeFiltersLut::Lookup(PulseShapeFilterSelect{0});
    EXPECT_EQ(pulse.taps, 128);
    // The assigned record was a temporary, so the expected value comes from a second lookup.
    EXPECT_EQ(pulse.coefficients[63], PulseShapeFiltersLut::Lookup(PulseShapeFilterSelect{0}).coefficients[63]);
}
