// Which table a receive channel gets for its sampling rate, RF bandwidth and signal setup.
#include <velmora/ChannelFilter.h>
#include <velmora/PulseShapeFiltersLut.h>
#include <velmora/ErrorHandler.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace Corvane::Helx7100::Native;

namespace {

// Markers for the pulse table, negative so that they cannot be mistaken for a select.
constexpr int throwsP25 = -3;
constexpr int throwsUnknown = -7;

// One rate and bandwidth pair with the selects it must get. Neighbouring values can differ: at
// 936000 Hz a bandwidth of 7813 gives channel select 17, but 7812 gives 23, the unit impulse.
struct Case {
    uint32_t rate_Hz;
    uint32_t bandwidth_Hz;
    int channelSelect;
    // Setups 1 and 2 get tables of their own only where the channel select is 0 or 1: pulse 0 and
    // 2 for 48000 / 24000, pulse 1 and 3 for 48000 / 12000. In the other rows, and for setup 0,
    // the pulse select is 4, the unit impulse.
    int pulse[5];  // pulse select for signal setups 0 to 4, or how it throws
};

// Setup 3 throws even where no table exists; setups outside 0 to 3 throw too.
constexpr Case cases[] = {
    {24000, 12000, 0, {4, 0, 2, throwsP25, throwsUnknown}},
    {48000, 12000, 1, {4, 1, 3, throwsP25, throwsUnknown}},
    {48000, 24000, 0, {4, 0, 2, throwsP25, throwsUnknown}},
    {48000, 20000, 23, {4, 4, 4, throwsP25, throwsUnknown}},
    {24000, 24000, 23, {4, 4, 4, throwsP25, throwsUnknown}},
    {144000, 25000, 9, {4, 4, 4, throwsP25, throwsUnknown}},
    {144000, 50000, 10, {4, 4, 4, throwsP25, throwsUnknown}},
    {936000, 7813, 17, {4, 4, 4, throwsP25, throwsUnknown}},
    {936000, 7812, 23, {4, 4, 4, throwsP25, throwsUnknown}},
    {936000, 31250, 18, {4, 4, 4, throwsP25, throwsUnknown}},
    {936000, 62500, 19, {4, 4, 4, throwsP25, throwsUnknown}},
    {936000, 156250, 20, {4, 4, 4, throwsP25, throwsUnknown}},
    {936000, 312500, 21, {4, 4, 4, throwsP25, throwsUnknown}},
    {1920000, 1008000, 2, {4, 4, 4, throwsP25, throwsUnknown}},
    {3840000, 2700000, 3, {4, 4, 4, throwsP25, throwsUnknown}},
    {7680000, 4500000, 4, {4, 4, 4, throwsP25, throwsUnknown}},
    {15360000, 9000000, 5, {4, 4, 4, throwsP25, throwsUnknown}},
    {20000000, 5400000, 14, {4, 4, 4, throwsP25, throwsUnknown}},
    {20000000, 7300000, 15, {4, 4, 4, throwsP25, throwsUnknown}},
    {20000000, 9200000, 16, {4, 4, 4, throwsP25, throwsUnknown}},
    {30720000, 18000000, 6, {4, 4, 4, throwsP25, throwsUnknown}},
    {42666000, 20000000, 22, {4, 4, 4, throwsP25, throwsUnknown}},
    {61440000, 38000000, 7, {4, 4, 4, throwsP25, throwsUnknown}},
    {61440000, 18000000, 23, {4, 4, 4, throwsP25, throwsUnknown}},
    {0, 0, 23, {4, 4, 4, throwsP25, throwsUnknown}},
};

// Gives an empty string when nothing is thrown, so a missing exception shows up as a text
// mismatch. An exception of another type is not caught here and reaches the test.
std::string thrownText(int32_t setup, uint32_t rate, uint32_t bandwidth) {
    try {
        PulseShapeFilterSelect_Choose(setup, rate, bandwidth);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}

}  // namespace

TEST(FilterChoice, ChannelAndPulseSelectsForEveryCase) {
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate_Hz) + " Hz, " + std::to_string(c.bandwidth_Hz) + " Hz");
        // Checked once per row, since the channel choice does not depend on the signal setup.
        EXPECT_EQ(ChannelFilterSelect_Choose(c.rate_Hz, c.bandwidth_Hz), c.channelSelect);
        for (int32_t setup = 0; setup <= 4; ++setup) {
            const int expected = c.pulse[setup];
            // The markers are sorted out first, because these calls have no return value to
            // compare.
            if (expected == throwsP25) {
                EXPECT_EQ(thrownText(setup, c.rate_Hz, c.bandwidth_Hz),
                          "In src/velmora/RxChannel on line 502: P25 pulse shape filter not supported yet.");
            } else if (expected == throwsUnknown) {
                EXPECT_EQ(thrownText(setup, c.rate_Hz, c.bandwidth_Hz),
                          "In src/velmora/RxChannel on line 507: Unrecognized Rx signal setup.");
            } else {
                // The setup is added to the output because the trace names only rate and
                // bandwidth.
                EXPECT_EQ(PulseShapeFilterSelect_Choose(setup, c.rate_Hz, c.bandwidth_Hz), expected) << setup;
            }
        }
    }
}

TEST(FilterChoice, NegativeSetupCodesAreUnrecognizedAndRecorded) {
    // The store is static and outlives a single test, so the test looks at its growth and not at
    // its size.
    const auto before = ErrorHandler::exceptions_.size();
    // This rate and bandwidth do have pulse tables, so the refusal is due to the setup code alone.
    EXPECT_EQ(thrownText(-1, 24000, 12000), "In src/velmora/RxChannel on line 507: Unrecognized Rx signal setup.");
    EXPECT_EQ(ErrorHandler::exceptions_.size(), before + 1);
}
