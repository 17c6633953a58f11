// The profile's queries: dynamic profiles, frequency responses, the PLL phase-synchronisation
// wait and the adjustments of LO mapping and power levels.
#include <gtest/gtest.h>

#include <velmora/velmora.h>

#include <cstring>
#include <string>
#include <vector>

#include "ErrorText.h"
#include "RxChannelTesting.h"
#include "TxTestSupport.h"

namespace {

using namespace Corvane::Helx7100::Native;
using rxchannel_test::MessageLog;
using TestSupport::errorText;

// Makes Datapath_Modify callable from the tests. Both overloads are static, so no object is
// needed.
class TestProfile : public Profile {
public:
    using Profile::Datapath_Modify;
};

// Expected text of a logged message. It starts with "ERROR:", which thrown texts lack, and names
// the logging statement's place in the engine's source, so the number has to follow when that
// statement moves.
std::string error(int line, const std::string& text) {
    return "ERROR: In src/velmora/Profile on line " + std::to_string(line) + ": " + text;
}

// Lists the five half-band enables in the order in which a dynamic profile index counts them, with
// the wide-band low-pass last. The transmit overload runs from block 30 down to 22 where this one
// runs from 25 up to 33, so one expected list serves both directions.
std::vector<int> bytesOf(const cvn_helx7100_RxWbDecTop& t) {
    return {t.decBy2Blk25En, t.decBy2Blk27En, t.decBy2Blk29En, t.decBy2Blk31En, t.decBy2Blk33En, t.wbLpfBlk33p1En};
}

std::vector<int> bytesOf(const cvn_helx7100_TxWbIntTop& t) {
    return {t.txInterpBy2Blk30En, t.txInterpBy2Blk28En, t.txInterpBy2Blk26En,
            t.txInterpBy2Blk24En, t.txInterpBy2Blk22En, t.txWbLpfBlk22p1En};
}

// Index k sets the positions k to 4 of the list: index 2 gives 0, 0, 1, 1, 1 and index 5 sets
// none. The values outside the range, -1 and 9, set none either.
TEST(ProfileDatapathModify, EnablesTheHalfBandsFromTheIndexOn) {
    struct Case {
        int index;
        std::vector<int> bytes;
    };
    const Case cases[] = {
        {0, {1, 1, 1, 1, 1, 0}}, {1, {0, 1, 1, 1, 1, 0}}, {2, {0, 0, 1, 1, 1, 0}},  {3, {0, 0, 0, 1, 1, 0}},
        {4, {0, 0, 0, 0, 1, 0}}, {5, {0, 0, 0, 0, 0, 0}}, {-1, {0, 0, 0, 0, 0, 0}}, {9, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const auto index = static_cast<cvn_helx7100_DynamicProfileIndex>(c.index);
        EXPECT_EQ(bytesOf(TestProfile::Datapath_Modify(cvn_helx7100_RxWbDecTop{}, index)), c.bytes);
        EXPECT_EQ(bytesOf(TestProfile::Datapath_Modify(cvn_helx7100_TxWbIntTop{}, index)), c.bytes);
    }
    // Enables already set stay, the wide-band low-pass enable among them.
    cvn_helx7100_RxWbDecTop rx{};
    // Index 3 adds the positions 3 and 4 to the two enables set here, which gives 1, 0, 0, 1, 1,
    // 1: the function sets enables and clears none.
    rx.decBy2Blk25En = 1;
    rx.wbLpfBlk33p1En = 1;
    EXPECT_EQ(bytesOf(TestProfile::Datapath_Modify(rx, CVN_HELX7100_DYNAMIC_PROFILE_INDEX3)),
              (std::vector<int>{1, 0, 0, 1, 1, 1}));
    cvn_helx7100_TxWbIntTop tx{};
    tx.txWbLpfBlk22p1En = 1;
    EXPECT_EQ(bytesOf(TestProfile::Datapath_Modify(tx, CVN_HELX7100_DYNAMIC_PROFILE_INDEX5)),
              (std::vector<int>{0, 0, 0, 0, 0, 1}));
}

class ProfileDynamicProfiles : public testing::Test {
protected:
    void SetUp() override {
        // Rates and bandwidths that tell every slot apart.
        for (std::size_t i = 0; i < 8; ++i) {
            // Slot i gets the rate (i + 1) * 3200 and half of it as bandwidth; transmit rates
            // start at 11 * 3200, above those of the receive slots. 3200 and 1600 divide by 32,
            // the largest divisor used, without a remainder.
            cvn_helx7100_RxProfile& rx = profile_.rxChannels[i].channelConfig.profile;
            rx.rxOutputRate_Hz = static_cast<uint32_t>((i + 1) * 3200);
            rx.primarySigBandwidth_Hz = static_cast<uint32_t>((i + 1) * 1600);
        }
        for (std::size_t i = 0; i < 2; ++i) {
            cvn_helx7100_TxProfile& tx = profile_.txChannels[i].txProfile;
            tx.txInputRate_Hz = static_cast<uint32_t>((i + 11) * 3200);
            tx.primarySigBandwidth_Hz = static_cast<uint32_t>((i + 11) * 1600);
        }
        // Fills the table with a pattern and keeps a copy of one entry, so that isUntouched can
        // compare whole entries byte by byte, padding included.
        std::memset(table_, 0xA5, sizeof(table_));
        std::memcpy(&untouched_, &table_[0], sizeof(untouched_));
    }

    void count(int n) {
        profile_.deviceSystem.deviceSysConfig.numDynamicProfiles = static_cast<cvn_helx7100_NumDynamicProfiles>(n);
    }
    bool isUntouched(std::size_t k) const { return std::memcmp(&table_[k], &untouched_, sizeof(untouched_)) == 0; }

    Profile profile_;
    cvn_helx7000_DynamicProfile table_[6];
    cvn_helx7000_DynamicProfile untouched_;
};

TEST_F(ProfileDynamicProfiles, OneProfileMeansTheFeatureIsOff) {
    count(1);
    MessageLog log;
    EXPECT_EQ(profile_.DynamicProfiles_Get(table_), -1);
    EXPECT_EQ(log.lines(), std::vector<std::string>{error(284, "Dynamic profile feature is not enabled.")});
    for (std::size_t k = 0; k < 6; ++k) EXPECT_TRUE(isUntouched(k)) << k;
}

TEST_F(ProfileDynamicProfiles, MoreProfilesThanTheTableHoldsAreRefused) {
    // The refusal has to come before the first entry is written, as the table has room for six and
    // none of them may change.
    count(7);
    MessageLog log;
    EXPECT_EQ(profile_.DynamicProfiles_Get(table_), -1);
    EXPECT_EQ(log.lines(), std::vector<std::string>{error(288, "Number of dynamic profiles 7 is more than 6.")});
    for (std::size_t k = 0; k < 6; ++k) EXPECT_TRUE(isUntouched(k)) << k;
}

TEST_F(ProfileDynamicProfiles, NoProfilesWriteNothing) {
    // Unlike a count of one, zero is a success: the call returns 0 and leaves the table as it was.
    count(0);
    EXPECT_EQ(profile_.DynamicProfiles_Get(table_), 0);
    for (std::size_t k = 0; k < 6; ++k) EXPECT_TRUE(isUntouched(k)) << k;
}

TEST_F(ProfileDynamicProfiles, EachEntryRunsAtItsShareOfTheRates) {
    for (int n : {2, 6}) {
        SCOPED_TRACE(n);
        // Refills the table, since the pass with two profiles has already written entries 0 and 1,
        // whose old results could otherwise stand in for missing ones.
        SetUp();
        count(n);
        MessageLog log;
        ASSERT_EQ(profile_.DynamicProfiles_Get(table_), 0);
        EXPECT_TRUE(log.lines().empty());
        for (int k = 0; k < 6; ++k) {
            SCOPED_TRACE(k);
            if (k >= n) {
                EXPECT_TRUE(isUntouched(static_cast<std::size_t>(k)));
                continue;
            }
            const cvn_helx7000_DynamicProfile& entry = table_[k];
            // Entry 0 runs at 1/32 of the rates, which takes slot 0 from 3200 to 100 Hz, and entry
            // 5 at the full rate. The enables agree with this: 5 - k half-bands are on, and each
            // halves the rate once. A table of two profiles therefore holds just the shares 1/32
            // and 1/16.
            const uint32_t divisor = 1u << (5 - k);
            std::vector<int> enables(6, 0);
            for (int b = k; b < 5; ++b) enables[static_cast<std::size_t>(b)] = 1;
            EXPECT_EQ(entry.dynamicProfileIndex, k);
            for (std::size_t c = 0; c < 2; ++c) {
                SCOPED_TRACE(c);
                const cvn_helx7000_DynamicProfileChannel& part = entry.channel[c];
                EXPECT_EQ(part.txRate_Hz, (c + 11) * 3200 / divisor);
                EXPECT_EQ(part.txBandwidth_Hz, (c + 11) * 1600 / divisor);
                EXPECT_EQ(bytesOf(part.txWbIntTop), enables);
                // Rx, ORx, ILB and ELB of the channel number: slots c, c + 2, c + 4, c + 6.
                for (std::size_t r = 0; r < 4; ++r) {
                    // For c = 1 and r = 3 this is slot 7, whose rate is 8 * 3200 = 25600 Hz before
                    // the division.
                    const std::size_t slot = c + 2 * r;
                    EXPECT_EQ(part.rx[r].rxRate_Hz, (slot + 1) * 3200 / divisor) << r;
                    EXPECT_EQ(part.rx[r].rxBandwidth_Hz, (slot + 1) * 1600 / divisor) << r;
                    EXPECT_EQ(bytesOf(part.rx[r].rxWbDecTop), enables) << r;
                }
            }
        }
    }
    // The profile's own records are not changed.
    EXPECT_EQ(bytesOf(profile_.rxChannels[0].channelConfig.profile.rxDpProfile.rxWbDecTop), (std::vector<int>(6, 0)));
}

TEST_F(ProfileDynamicProfiles, SlotsAHostRemovedReadAsZero) {
    // Fresh vectors without spare capacity, so that a read past their end is not hidden.
    std::vector<RxChannel>(profile_.rxChannels.begin(), profile_.rxChannels.begin() + 3).swap(profile_.rxChannels);
    std::vector<TxChannel>().swap(profile_.txChannels);
    count(6);
    ASSERT_EQ(profile_.DynamicProfiles_Get(table_), 0);
    // Entry 5 has the divisor 1, so rates appear undivided. Slots 0 to 2 remain and give 3200,
    // 6400 and 9600; channel[1].rx[1] is slot 3, the first one gone, and reads as zero.
    const cvn_helx7000_DynamicProfile& entry = table_[5];
    EXPECT_EQ(entry.channel[0].rx[0].rxRate_Hz, 3200u);
    EXPECT_EQ(entry.channel[1].rx[0].rxRate_Hz, 6400u);
    EXPECT_EQ(entry.channel[0].rx[1].rxRate_Hz, 9600u);
    EXPECT_EQ(entry.channel[1].rx[1].rxRate_Hz, 0u);
    EXPECT_EQ(entry.channel[1].rx[3].rxBandwidth_Hz, 0u);
    EXPECT_EQ(entry.channel[0].txRate_Hz, 0u);
    EXPECT_EQ(entry.channel[1].txBandwidth_Hz, 0u);
}

// One response array (32 MB) for the suite.
class ProfileResponse : public testing::Test {
protected:
    // Allocated once because of its size and released after the last test. The tests share the
    // array, so none may rely on what it holds on entry.
    static void SetUpTestSuite() { response_ = std::make_shared<FrequencyResponseArray>(); }
    static void TearDownTestSuite() { response_.reset(); }

    static std::shared_ptr<FrequencyResponseArray> response_;
};

std::shared_ptr<FrequencyResponseArray> ProfileResponse::response_;

TEST_F(ProfileResponse, ChannelsNotInUseAndOtherPortsAreErrors) {
    struct Case {
        cvn_common_Port port;
        cvn_common_ChannelNumber channel;
        std::string message;
    };
    // The messages are compared letter for letter, so their spelling here has to match the
    // engine's exactly.
    const Case cases[] = {
        {CVN_COMMON_PORT_RX, CVN_COMMON_CH1, error(399, "Rx1 is disabled.")},
        {CVN_COMMON_PORT_RX, CVN_COMMON_CH2, error(399, "Rx2 is disabled.")},
        {CVN_COMMON_PORT_TX, CVN_COMMON_CH2, error(411, "Tx2 is disabled.")},
        {CVN_COMMON_PORT_ELB, CVN_COMMON_CH1, error(416, "Cannot get frequency respoonse from ORx, ILB, or ELB.")},
        {CVN_COMMON_PORT_ORX, CVN_COMMON_CH2, error(416, "Cannot get frequency respoonse from ORx, ILB, or ELB.")},
    };
    const Profile profile;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // -7 marks both outputs, to show that a refused call leaves them as they were.
        double first = -7, step = -7;
        MessageLog log;
        EXPECT_EQ(profile.FrequencyResponse_Get(response_, first, step, c.port, c.channel), -1);
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.message});
        EXPECT_EQ(first, -7);
        EXPECT_EQ(step, -7);
    }
}

TEST_F(ProfileResponse, ChannelsAHostRemovedAreNotInUse) {
    Profile profile;
    // Swapping with an empty vector gives up the capacity too. The profile has to notice the
    // missing slot before indexing it, and answers with the message of a disabled channel.
    std::vector<RxChannel>().swap(profile.rxChannels);
    std::vector<TxChannel>().swap(profile.txChannels);
    for (const cvn_common_Port port : {CVN_COMMON_PORT_RX, CVN_COMMON_PORT_TX}) {
        double first = 0, step = 0;
        MessageLog log;
        EXPECT_EQ(profile.FrequencyResponse_Get(response_, first, step, port, CVN_COMMON_CH2), -1);
        EXPECT_EQ(log.lines(), std::vector<std::string>{port == CVN_COMMON_PORT_RX ? error(399, "Rx2 is disabled.")
                                                                                   : error(411, "Tx2 is disabled.")});
    }
}

TEST_F(ProfileResponse, AnUnknownChannelNumberThrowsBeforeThePortIsLookedAt) {
    const Profile profile;
    double first = 0, step = 0;
    MessageLog log;
    // Both arguments are unusable: 3 is no known channel number and ELB gives no response. The
    // throw about the channel, together with an empty log, shows which one is checked first.
    EXPECT_EQ(errorText([&] {
                  profile.FrequencyResponse_Get(response_, first, step, CVN_COMMON_PORT_ELB,
                                                static_cast<cvn_common_ChannelNumber>(3));
              }),
              "In src/velmora/Utilities on line 139: Unable to resolve the channel number");
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ProfileResponse, ChannelsInUseGiveTheirOwnResponse) {
    Profile profile;
    profile.rxChannels[1] = rxchannel_test::designedChannel(7680000, 4500000, CVN_COMMON_PORT_RX, CVN_COMMON_CH2);
    txchannel_test::DesignedChannel tx({7680000, 4500000});
    ASSERT_EQ(tx.initialize(), 0);
    // The channel is initialised and enabled before it is copied into the profile, because later
    // changes to tx.channel would not reach the copy.
    tx.channel.enabled = true;
    profile.txChannels[0] = tx.channel;

    // The channel's own result needs a second array; in the shared one, which the profile fills,
    // the comparison would be of an array with itself. Element 1000 serves as a sample of the
    // contents.
    const auto own = std::make_shared<FrequencyResponseArray>();
    double ownFirst = 0, ownStep = 0;
    double first = -1, step = -1;
    ASSERT_EQ(profile.rxChannels[1].FrequencyResponse_Get(own, ownFirst, ownStep), 0);
    EXPECT_EQ(profile.FrequencyResponse_Get(response_, first, step, CVN_COMMON_PORT_RX, CVN_COMMON_CH2), 0);
    EXPECT_EQ(first, ownFirst);
    EXPECT_EQ(step, ownStep);
    EXPECT_EQ((*response_)[1000], (*own)[1000]);

    ASSERT_EQ(profile.txChannels[0].FrequencyResponse_Get(own, ownFirst, ownStep), 0);
    EXPECT_EQ(profile.FrequencyResponse_Get(response_, first, step, CVN_COMMON_PORT_TX, CVN_COMMON_CH1), 0);
    EXPECT_EQ(first, ownFirst);
    EXPECT_EQ(step, ownStep);
    EXPECT_EQ((*response_)[1000], (*own)[1000]);
}

TEST(ProfilePllPhaseSyncWait, WaitOfTheDividerAndDeviceClock) {
    struct Case {
        uint32_t value;
        int mcsMode;
        bool hopping, retuning;
        uint32_t deviceClock_kHz;
        uint16_t wait_us;
    };
    // The wait is non-zero in mode 2 with hopping or retuning on, and 0 in the other combinations.
    // One step lies at 3250000: 3249999 gives 792, 3250000 gives 410. Going from 38400 to 600 kHz
    // makes the wait 64 times as long: 64 * 48851 = 3126464, of which 3126464 - 47 * 65536 = 46272
    // fits the field.
    const Case cases[] = {
        {1000000, 2, true, false, 38400, 1555},
        {3250000, 2, true, false, 38400, 410},
        {9000000, 2, true, false, 38400, 410},
        {3249999, 2, true, false, 38400, 792},
        {0, 2, true, false, 38400, 48851},
        {25390, 2, true, false, 38400, 48851},
        {1000000, 2, false, true, 38400, 1555},
        {1000000, 2, false, false, 38400, 0},
        {1000000, 0, true, true, 38400, 0},
        {1000000, 1, true, false, 38400, 0},
        // Short device clocks give waits past 16 bits (3126464 at 600 kHz), of which the low bits are kept.
        {0, 2, true, false, 600, 46272},
        // No device clock gives no finite wait; the longest stands in.
        {0, 2, true, false, 0, 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " mcs " << c.mcsMode << " at " << c.deviceClock_kHz);
        Profile profile;
        cvn_helx7100_DeviceSysConfig& s = profile.deviceSystem.deviceSysConfig;
        s.mcsMode = static_cast<cvn_helx7100_McsMode>(c.mcsMode);
        // No case expects 7, so the results of zero prove that the field is written and not just
        // left alone.
        s.pllPhaseSyncWait_us = 7;
        profile.FrequencyHoppingEnable(c.hopping);
        EXPECT_EQ(s.fhModeOn, c.hopping ? 1 : 0);
        profile.allowPllRetuning = c.retuning;
        profile.clocks.clockSettings.deviceClock_kHz = c.deviceClock_kHz;
        EXPECT_EQ(profile.PllPhaseSyncWait_us_Calculate(c.value), 0);
        EXPECT_EQ(s.pllPhaseSyncWait_us, c.wait_us);
    }
}

// A select moves if the LO it names now is internal; the mode of the LO it moves to does not
// matter. With LO1 external and LO2 internal, the two selects on LO2 go to LO1 and those on LO1
// stay, which gives 1, 1, 1, 1.
TEST(ProfileLoMapping, OnlyInternalLosChangePlaces) {
    constexpr auto LO1 = CVN_HELX7100_LO_SEL_LO1;
    constexpr auto LO2 = CVN_HELX7100_LO_SEL_LO2;
    constexpr auto internal = CVN_HELX7100_PLL_LO_MODE_INTERNAL;
    constexpr auto external = CVN_HELX7100_PLL_LO_MODE_EXTERNAL;
    struct Case {
        cvn_helx7100_PllLoMode lo1, lo2;
        // The selects after the swap in the order Rx1, Rx2, Tx1, Tx2, with 1 for LO1 and 2 for
        // LO2.
        std::vector<int> after;
    };
    // Selects before: Rx1 LO1, Rx2 LO2, Tx1 LO2, Tx2 LO1.
    const Case cases[] = {
        {internal, internal, {2, 1, 1, 2}},
        {external, internal, {1, 1, 1, 1}},
        {internal, external, {2, 2, 2, 2}},
        {external, external, {1, 2, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lo1 << "/" << c.lo2);
        Profile profile;
        cvn_helx7100_ClockSettings& s = profile.clocks.clockSettings;
        s.rfPll1LoMode = c.lo1;
        s.rfPll2LoMode = c.lo2;
        s.rx1LoSelect = LO1;
        s.rx2LoSelect = LO2;
        s.tx1LoSelect = LO2;
        s.tx2LoSelect = LO1;
        profile.InternalLoMapping_Swap();
        EXPECT_EQ((std::vector<int>{s.rx1LoSelect, s.rx2LoSelect, s.tx1LoSelect, s.tx2LoSelect}), c.after);
    }
    // A select that names no LO stays.
    Profile profile;
    profile.clocks.clockSettings.rx1LoSelect = static_cast<cvn_helx7100_LoSel>(0);
    profile.InternalLoMapping_Swap();
    EXPECT_EQ(profile.clocks.clockSettings.rx1LoSelect, 0);
}

TEST(ProfilePowerSettings, ReachEveryChannelAndTheRecord) {
    Profile profile;
    const auto level = [](int v) { return static_cast<cvn_helx7100_ComponentPowerLevel_e>(v); };
    // Five different levels, so that swapped arguments would show. In order they reach
    // auxPllPower, clkPllPower, tiaPower, tiaPowerLp and txBbfPower.
    profile.InternalPowerSettings_Configure(level(1), level(3), level(4), level(5), level(6));
    const cvn_helx7100_Init init = profile.ToInit();
    EXPECT_EQ(init.clocks.auxPllPower, 1);
    EXPECT_EQ(init.clocks.clkPllPower, 3);
    // Reads the levels back from the record's slots, so the test covers both the spread over the
    // profile's channels and their conversion by ToInit.
    for (const cvn_helx7100_RxChannelCfg& cfg : init.rx.rxChannelCfg) {
        EXPECT_EQ(cfg.profile.tiaPower, 4);
        EXPECT_EQ(cfg.profile.tiaPowerLp, 5);
    }
    for (const cvn_helx7100_TxProfile& tx : init.tx.txProfile) EXPECT_EQ(tx.txBbfPower, 6);
}

}  // namespace
