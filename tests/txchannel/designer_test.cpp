// The transmit channel through the filter-design library: the compensation request, its design,
// the frequency response; and the channel's slot and mask.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "ErrorText.h"
#include "TxTestSupport.h"

namespace {

using namespace txchannel_test;

// The rows at 999999 and 1000000 Hz straddle the limit at which the analog corner goes from 33 to
// 50 MHz and the low-rate flag drops. The DAC clock is the system clock times the DAC rate,
// 184320000 * 3 = 552960000. Last-stage variants 2 and 3 set the interpolate-by-3 flag, while of
// the wideband selects 1, 2, 0 and 3 only 2 sets the wideband flag.
TEST(TxFilterDesigner, ConfigFollowsTheChannel) {
    const struct {
        uint32_t rate, bandwidth;
        int dacRate;
        uint8_t lastStageVariant, widebandSelect;
        uint32_t analog_Hz, dac_Hz;
        uint8_t by3, wideband, lowRate;
    } cases[] = {
        {7680000, 4500000, 3, 2, 2, 50000000, 552960000, 1, 1, 0},
        {999999, 500000, 1, 1, 1, 33000000, 184320000, 0, 0, 1},
        {1000000, 500000, 1, 0, 0, 50000000, 184320000, 0, 0, 0},
        {48000, 12000, 3, 3, 3, 33000000, 552960000, 1, 0, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.rate);
        TxChannel c(k.rate, k.bandwidth);
        TxDataPath<unsigned char> path = stageTable(
            {{TxStage::kLastStageVariant, k.lastStageVariant}, {TxStage::kWidebandFilterSelect, k.widebandSelect}});
        ASSERT_EQ(
            c.Initialize(184320000, static_cast<DacRate>(k.dacRate), CVN_HELX7100_COMPONENT_POWER_LEVEL_DEFAULT, path),
            0);
        tx_mag_comp_filter_config config{};
        EXPECT_EQ(c.filterDesigner.MagnitudeCompensationFilterConfig_Calculate(config, &c), 0);
        EXPECT_EQ(config.analogBandwidth_Hz, k.analog_Hz);
        EXPECT_EQ(config.signalBandwidth_Hz, k.bandwidth);
        EXPECT_EQ(config.dacClock_Hz, k.dac_Hz);
        // Compares addresses, not contents: the config refers to the channel's own stage table, so
        // the channel must outlive it.
        EXPECT_EQ(config.dataPath, c.dataPath.stages.data());
        EXPECT_EQ(config.lastStageInterpolateBy3, k.by3);
        EXPECT_EQ(config.widebandLowPass, k.wideband);
        EXPECT_EQ(config.fixedOne, 1);
        EXPECT_EQ(config.lowRate, k.lowRate);
    }
}

// The taps start at zero, so neutral() is false until something writes the centre taps. A neutral
// filter has a single tap of 8388608 (2 to the power 23) in the middle, index 10 of 21 and index 6
// of 13, and zeros elsewhere.
struct Buffers {
    cvn_helx7100_PfirMag21Buffer mag21{21, {}};
    cvn_helx7100_PfirMag13Buffer_t mag13{13, {}};

    bool neutral() const {
        for (int i = 0; i < 21; ++i) {
            if (mag21.coefficients[i] != (i == 10 ? 8388608 : 0)) return false;
        }
        for (int i = 0; i < 13; ++i) {
            if (mag13.coefficients[i] != (i == 6 ? 8388608 : 0)) return false;
        }
        return true;
    }
};

// The 64-bit start value makes the whole accumulation 64-bit; a plain 0 would add in int, where
// large taps could overflow.
int64_t sum(const int32_t* taps, int n) { return std::accumulate(taps, taps + n, int64_t{0}); }

// Covers a wide channel and a narrow one, whose rates lie on either side of 1 MHz.
TEST(TxFilterDesigner, DesignsTheCompensationOfADesignedChannel) {
    for (const brandel_test::StandardRequest request :
         {brandel_test::StandardRequest{61440000, 38000000}, brandel_test::StandardRequest{48000, 12000}}) {
        SCOPED_TRACE(request.rate);
        DesignedChannel d(request);
        ASSERT_EQ(d.initialize(), 0);
        tx_mag_comp_filter_config config{};
        d.channel.filterDesigner.MagnitudeCompensationFilterConfig_Calculate(config, &d.channel);
        Buffers b;
        MessageWatch watch;
        EXPECT_EQ(d.channel.filterDesigner.MagnitudeCompensation_Design(b.mag21, b.mag13, config), 0);
        EXPECT_TRUE(watch.lines().empty());
        EXPECT_EQ(b.mag21.numCoeff, 21);
        EXPECT_EQ(b.mag13.numCoeff, 13);
        // The taps add up to the neutral filter's single tap, so the compensation leaves the gain
        // at DC at one.
        EXPECT_EQ(sum(b.mag21.coefficients, 21), 8388608);
        EXPECT_EQ(sum(b.mag13.coefficients, 13), 8388608);
    }
}

TEST(TxFilterDesigner, LibraryWarningsCountAsSuccess) {
    // A baseband corner far inside a 38 MHz band: the library warns and writes the neutral filter.
    DesignedChannel d({61440000, 38000000});
    // A corner of 2 MHz against the 19 MHz that a 38 MHz channel spans on each side of its centre.
    d.channel.txProfile.txBbf3dBCorner_kHz = 2000;
    ASSERT_EQ(d.initialize(), 0);
    tx_mag_comp_filter_config config{};
    d.channel.filterDesigner.MagnitudeCompensationFilterConfig_Calculate(config, &d.channel);
    Buffers b;
    // Asks the library directly first, to establish that this config does draw a negative code;
    // without that, the success expected from the designer below would prove nothing about
    // warnings.
    ASSERT_LT(helx7200_generate_tx_compmag_filter(&config, b.mag21.coefficients, b.mag13.coefficients), 0);
    // Started after the direct call, so it sees only what the designer records.
    MessageWatch watch;
    EXPECT_EQ(d.channel.filterDesigner.MagnitudeCompensation_Design(b.mag21, b.mag13, config), 0);
    EXPECT_TRUE(watch.lines().empty());
    EXPECT_TRUE(b.neutral());
}

TEST(TxFilterDesigner, UnservableRequestsFailWithTheMessage) {
    const TxFilterDesigner designer;
    TxChannel uninitialised(7680000, 4500000);  // no DAC clock, no data path
    tx_mag_comp_filter_config fromChannel{};
    designer.MagnitudeCompensationFilterConfig_Calculate(fromChannel, &uninitialised);
    // Two ways to lack a usable request: a config filled from a channel that was never
    // initialised, and one that is zero throughout. The first may refer to the channel's table, so
    // the channel is declared outside the loop.
    for (const tx_mag_comp_filter_config& config : {fromChannel, tx_mag_comp_filter_config{}}) {
        Buffers b;
        // A new watch on each pass makes the comparison demand exactly one message per failed
        // design.
        MessageWatch watch;
        EXPECT_EQ(designer.MagnitudeCompensation_Design(b.mag21, b.mag13, config), -1);
        EXPECT_EQ(watch.lines(), std::vector<std::string>{"ERROR: In src/velmora/FilterDesigner on line 730: "
                                                          "Error designing magnitude compensation filter"});
    }
}

// One response array (32 MB) for the suite.
class TxFrequencyResponse : public testing::Test {
protected:
    // Allocated once and handed from test to test, so the array still holds whatever the previous
    // test left in it.
    static void SetUpTestSuite() { response_ = std::make_shared<FrequencyResponseArray>(); }
    static void TearDownTestSuite() { response_.reset(); }
    static std::shared_ptr<FrequencyResponseArray> response() { return response_; }

    static std::shared_ptr<FrequencyResponseArray> response_;
};

// A static data member that is not inline needs this one definition outside the class.
std::shared_ptr<FrequencyResponseArray> TxFrequencyResponse::response_;

TEST_F(TxFrequencyResponse, FillsTheCallersArrayAndGivesTheAxis) {
    DesignedChannel d({7680000, 4500000});
    ASSERT_EQ(d.initialize(), 0);
    std::shared_ptr<FrequencyResponseArray> r = response();
    // Overwrites earlier results with a value that fails the checks below: 1.0 is neither 0 dB at
    // DC nor under -80 dB at the end.
    r->fill(1.0);
    double first = -1, step = -1;
    EXPECT_EQ(d.channel.FrequencyResponse_Get(r, first, step), 0);
    // The two owners are the suite's static pointer and r, since response() returns a copy of the
    // pointer.
    EXPECT_EQ(r.use_count(), 2);  // the channel keeps no copy
    EXPECT_EQ(first, 0.0);
    // The points divide the range from 0 to half the DAC clock evenly, so index k stands for k *
    // step hertz.
    EXPECT_DOUBLE_EQ(step, d.channel.dacClock_kHz * 1000.0 / (2.0 * kBrandelResponsePoints));
    EXPECT_NEAR((*r)[0], 0.0, 1e-9);  // 0 dB at DC
    // The compensated pass band is flat; half the DAC clock is far in the stop band.
    const std::size_t bandEdge = static_cast<std::size_t>(2250000 / step);
    // The band edge is half of the 4500000 Hz bandwidth, and the conversion to an index rounds
    // down, so the last point read is still inside the band. The extreme start values let the
    // first point set both lo and hi.
    double lo = 1e300, hi = -1e300;
    for (std::size_t k = 0; k <= bandEdge; ++k) {
        lo = std::min(lo, (*r)[k]);
        hi = std::max(hi, (*r)[k]);
    }
    // Limits the full spread between the highest and lowest point, not the deviation to each side
    // of 0 dB.
    EXPECT_LE(hi - lo, 0.1);
    EXPECT_LT(r->back(), -80.0);
}

TEST_F(TxFrequencyResponse, UnservableRequestsFailInsteadOfGivingTheFloor) {
    const std::string message = "ERROR: In src/velmora/TxChannel on line 290: Unable to compute the frequency response";
    TxChannel uninitialised(7680000, 4500000);
    DesignedChannel d({7680000, 4500000});
    ASSERT_EQ(d.initialize(), 0);
    // The channel is held by reference, so both channels must outlive the table. Each row lacks
    // just one thing: the first has an array but no initialised channel, the second an initialised
    // channel but no array.
    const struct {
        const char* what;
        const TxChannel& channel;
        std::shared_ptr<FrequencyResponseArray> array;
    } cases[] = {{"uninitialised channel", uninitialised, response()}, {"no array", d.channel, nullptr}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        double first = -1, step = -1;
        MessageWatch watch;
        EXPECT_EQ(k.channel.FrequencyResponse_Get(k.array, first, step), -1);
        EXPECT_EQ(watch.lines(), std::vector<std::string>{message});
        // The -1 set before the call must survive, as a failed call leaves both axis outputs
        // untouched.
        EXPECT_EQ(first, -1);
        EXPECT_EQ(step, -1);
    }
}

// A new channel already resolves to slot 0. The transmit masks start at bit 2, so slot 0 gives 4
// and slot 1 gives 8, or 4 shifted left by the slot.
TEST(TxChannelDecode, ChannelNumberGivesSlotAndMask) {
    TxChannel c(48000, 12000);
    EXPECT_EQ(Decode::ChannelToIndex(c), 0);
    EXPECT_EQ(Decode::ChannelToMask(c), 4u);
    c.channelNumber = CVN_COMMON_CH2;
    EXPECT_EQ(Decode::ChannelToIndex(c), 1);
    EXPECT_EQ(Decode::ChannelToMask(c), 8u);
    // None of these numbers names a channel; they must raise an error rather than fall back to a
    // slot.
    for (int bad : {0, 3, -1}) {
        c.channelNumber = static_cast<cvn_common_ChannelNumber>(bad);
        const std::size_t before = ErrorHandler::exceptions_.size();
        EXPECT_EQ(TestSupport::errorText([&] { Decode::ChannelToIndex(c); }),
                  "In src/velmora/Utilities on line 98: Unable to resolve the channel number");
        EXPECT_EQ(TestSupport::errorText([&] { Decode::ChannelToMask(c); }),
                  "In src/velmora/Utilities on line 121: Unable to resolve the channel number");
        // Each of the two calls adds one entry to the exception store besides throwing.
        EXPECT_EQ(ErrorHandler::exceptions_.size(), before + 2);
    }
}

}  // namespace
