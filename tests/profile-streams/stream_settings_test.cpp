// The stream delays and the fourteen stream settings that a profile fills.
#include "StreamProfile.h"

#include "ErrorText.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace Corvane::Helx7100::Native;
using StreamTests::builtDocument;
using StreamTests::builtProfile;
using StreamTests::documentOf;
using TestSupport::errorText;

// The delay has two encodings that meet at 10000 ns. Below it, the value counts clock periods
// rounded to the nearest: at 184.32 MHz, 80 ns is 320000 units of 1/4000 ns, and 320000 / 21701 =
// 14.7 gives 15. From 10000 ns on, it is the microseconds plus 0x8000: 750000 ns is 750 us, 0x2EE,
// which gives 0x82EE.
TEST(StreamDelay, CountsNearestStreamClockPeriodsOrMicroseconds) {
    struct Case {
        std::uint32_t streamClock_Hz;
        std::uint32_t nanoseconds;
        std::uint16_t delay;
    };
    const Case cases[] = {
        // 184.32 MHz: a period of 21701 units of 1/4000 ns, about 5.43 ns.
        {184320000, 0, 0},
        {184320000, 2, 0},
        {184320000, 3, 1},  // just past half a period
        {184320000, 80, 15},
        {184320000, 1000, 184},
        {184320000, 9999, 1843},
        // From 10 us on, microseconds with bit 15 set; longer waits than the 15 bits hold wait
        // the longest they can instead of wrapping short (32768 us would be no wait at all).
        {184320000, 10000, 0x800A},
        {184320000, 750000, 0x82EE},
        {184320000, 32767999, 0xFFFF},
        {184320000, 32768000, 0xFFFF},
        {184320000, 70000000, 0xFFFF},
        {184320000, 4294967295u, 0xFFFF},
        // 4 GHz: a period of 1000 units; 9999 ns would be 39996 periods, more than fit.
        {4000000000u, 9999, 32767},
        {4000000000u, 8191, 32764},
        // 1 kHz, the slowest clock with a period: half a period is 500000 ns, far above 9999.
        {1000, 9999, 0},
    };
    for (const Case& c : cases) {
        Profile profile;
        // The clock rate is the only field set, so the conversion has to work on a profile that
        // was never built.
        profile.streamClock_Hz = c.streamClock_Hz;
        EXPECT_EQ(profile.NanoSecondsToStreamDelay(c.nanoseconds), c.delay)
            << c.streamClock_Hz << " Hz, " << c.nanoseconds << " ns";
    }
}

// Only the period count divides by the clock, so a missing clock must not affect delays of 10 us
// and longer, while shorter ones have to throw instead of returning a made-up count.
TEST(StreamDelay, ShortDelaysOfAProfileWithoutStreamClockAreRefused) {
    // 999 Hz is the largest rate still refused; the previous test accepts 1000 Hz, so the two pin
    // both sides of the boundary.
    for (const std::uint32_t clock_Hz : {0u, 999u}) {
        Profile profile;
        profile.streamClock_Hz = clock_Hz;
        EXPECT_EQ(profile.NanoSecondsToStreamDelay(10000), 0x800A);

        // The store keeps growing while the test program runs, so the test compares against the
        // size just before the call and not against a fixed number.
        const auto before = ErrorHandler::exceptions_.size();
        // The text is compared exactly, the number 701 included, so an engine change that alters
        // the reported line has to be followed here.
        const std::string expected = "In src/velmora/Profile on line 701: Error: The stream clock is " +
                                     std::to_string(clock_Hz) +
                                     " Hz; a delay below 10 us needs a stream clock of 1 kHz or more.";
        EXPECT_EQ(errorText([&] { profile.NanoSecondsToStreamDelay(80); }), expected);
        // This has to be an ASSERT: calling back() on an empty store is undefined, and the new
        // entry is the one compared next.
        ASSERT_EQ(ErrorHandler::exceptions_.size(), before + 1);
        EXPECT_EQ(ErrorHandler::exceptions_.back().what(), expected);
        // The settings need the short delays too.
        EXPECT_EQ(errorText([&] { profile.GenerateHelx7100StreamSettings(); }), expected);
    }
}

// Each case makes one change to a freshly built profile and names only the keys that should
// differ. Whole documents are compared, so a change that leaks into an unlisted key fails as well.
TEST(StreamSettings, FollowTheProfilesChannelsLoSourcesInputsAndWaits) {
    struct Case {
        const char* what;
        std::function<void(Profile&)> change;
        // Top-level keys that replace those of the built document; an empty object means the
        // change must have no effect on the settings.
        nlohmann::json changedKeys;
    };
    // The slot is the position in txChannels and the number is the channel it claims to be. They
    // are separate arguments so that a case can make them disagree.
    const auto tx = [](Profile& p, int slot, bool enabled, cvn_common_ChannelNumber number,
                       cvn_helx7100_TxSignalType signal) {
        p.txChannels[slot].enabled = enabled;
        p.txChannels[slot].channelNumber = number;
        p.txChannels[slot].txProfile.outputSignaling = signal;
    };
    // In loSources the first index is 0 for Rx and 1 for Tx, and the second is the channel number
    // less one. Waits given in microseconds show up with bit 15 set: 77 is 0x4D and gives 0x804D,
    // while 65535 exceeds the 15 bits and gives 0xFFFF. A wait of 0 stays a plain 0.
    const Case cases[] = {
        {"as built", [](Profile&) {}, nlohmann::json::object()},
        {"Tx1 direct FM",
         [&](Profile& p) { tx(p, 0, true, CVN_COMMON_CH1, CVN_HELX7100_TX_SIGNAL_TYPE_DIRECT_FM_FSK); },
         {{"Tx1FMDM", true}}},
        {"IQ FM/FSK is not direct",
         [&](Profile& p) { tx(p, 0, true, CVN_COMMON_CH1, CVN_HELX7100_TX_SIGNAL_TYPE_IQ_FM_FSK); },
         nlohmann::json::object()},
        // The channel number decides, not the slot.
        {"first slot numbered 2",
         [&](Profile& p) {
             // Slot 1 also carries number 2 but is disabled, so only the enabled slot 0 can turn
             // Tx2FMDM on. Tx1FMDM must stay as built although the slot used is the first.
             tx(p, 1, false, CVN_COMMON_CH2, CVN_HELX7100_TX_SIGNAL_TYPE_IQ);
             tx(p, 0, true, CVN_COMMON_CH2, CVN_HELX7100_TX_SIGNAL_TYPE_DIRECT_FM_FSK);
         },
         {{"Tx2FMDM", true}}},
        {"disabled direct FM",
         [&](Profile& p) {
             tx(p, 0, false, CVN_COMMON_CH1, CVN_HELX7100_TX_SIGNAL_TYPE_DIRECT_FM_FSK);
             tx(p, 1, false, CVN_COMMON_CH2, CVN_HELX7100_TX_SIGNAL_TYPE_DIRECT_FM_FSK);
         },
         nlohmann::json::object()},
        {"Tx1 external LO", [](Profile& p) { p.loSources[1][0] = LoSource_External; }, {{"Tx1IntLo", false}}},
        {"Tx2 external LO", [](Profile& p) { p.loSources[1][1] = LoSource_External; }, {{"Tx2IntLo", false}}},
        {"Rx1 external LO", [](Profile& p) { p.loSources[0][0] = LoSource_External; }, {{"Rx1IntLo", false}}},
        {"Rx2 external LO", [](Profile& p) { p.loSources[0][1] = LoSource_External; }, {{"Rx2IntLo", false}}},
        {"Rx1 input B",
         [](Profile& p) { p.clocks.clockSettings.rx1RfInputSel = static_cast<cvn_helx7100_RxRfInputSel>(1); },
         {{"Rx1A", false}}},
        {"Rx2 input B",
         [](Profile& p) { p.clocks.clockSettings.rx2RfInputSel = static_cast<cvn_helx7100_RxRfInputSel>(1); },
         {{"Rx2A", false}}},
        // PLL 2 follows PLL 1, whatever the second PLL's own mode.
        {"PLL 1 on an external LO",
         [](Profile& p) { p.clocks.clockSettings.rfPll1LoMode = CVN_HELX7100_PLL_LO_MODE_EXTERNAL; },
         {{"Pll1LockWait", 0}, {"Pll2LockWait", 0}}},
        {"lock time 77 us",
         [](Profile& p) { p.deviceSystem.deviceSysConfig.pllLockTime_us = 77; },
         {{"Pll1LockWait", 0x804D}, {"Pll2LockWait", 0x804D}}},
        {"longest lock time",
         [](Profile& p) { p.deviceSystem.deviceSysConfig.pllLockTime_us = 65535; },
         {{"Pll1LockWait", 0xFFFF}, {"Pll2LockWait", 0xFFFF}}},
        {"phase sync 123 us",
         [](Profile& p) { p.deviceSystem.deviceSysConfig.pllPhaseSyncWait_us = 123; },
         {{"PllPhaseSyncWait", 0x807B}}},
        {"no phase sync wait",
         [](Profile& p) { p.deviceSystem.deviceSysConfig.pllPhaseSyncWait_us = 0; },
         {{"PllPhaseSyncWait", 0}}},
        // The short delays follow the stream clock; the LDO wait never changes.
        {"stream clock 92.16 MHz",
         [](Profile& p) { p.streamClock_Hz = 92160000; },
         {{"Delay_80ns", 7}, {"Delay_1us", 92}}},
    };
    for (const Case& c : cases) {
        // A new profile per case keeps one case's change from reaching the next.
        Profile profile = builtProfile();
        c.change(profile);
        nlohmann::json expected = builtDocument();
        // update() overwrites the listed keys and keeps the others, which makes the built document
        // the baseline for everything the case does not mention.
        expected.update(c.changedKeys);
        const auto settings = profile.GenerateHelx7100StreamSettings();
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(documentOf(*settings), expected) << c.what;
    }
}

// Numbers are put into the template as upper-case hexadecimal without prefix or leading zeros: 15
// periods become F, 184 become B8, and a wait of 200 us becomes 80C8.
TEST(StreamSettings, TokensCarryTheProfilesValues) {
    Profile profile = builtProfile();
    profile.deviceSystem.deviceSysConfig.pllLockTime_us = 77;
    // Only Tx2 moves to an external LO, so the template below sees one true flag and one false
    // flag.
    profile.loSources[1][1] = LoSource_External;
    const auto settings = profile.GenerateHelx7100StreamSettings();
    EXPECT_EQ(settings->replaceTemplateTokens("WAIT $Pll1LockWait$ $Pll2LockWait$ $PllPhaseSyncWait$"),
              "WAIT 804D 804D 80C8");
    EXPECT_EQ(settings->replaceTemplateTokens("$LdoPowerUpWait$ $Delay_80ns$ $Delay_1us$"), "80C8 F B8");
    // A condition token that holds vanishes and one that fails turns into '#'. Tx1 is internal, so
    // a stays bare and b gets the mark; Tx2 is external, so c gets the mark and d stays bare.
    EXPECT_EQ(settings->replaceTemplateTokens("$IfTx1IntLo$a|$IfNoTx1IntLo$b|$IfTx2IntLo$c|$IfNoTx2IntLo$d"),
              "a|#b|#c|d");
}

TEST(StreamSettings, EachCallMakesItsOwnObjectAndLeavesTheProfileAlone) {
    Profile profile = builtProfile();
    // The exported text serves as a snapshot of the profile, to show at the end that generating
    // settings changed nothing in it.
    const std::string before = profile.Export();
    const auto first = profile.GenerateHelx7100StreamSettings();
    const auto second = profile.GenerateHelx7100StreamSettings();
    EXPECT_NE(first, second);
    // Distinct settings objects could still share one token table, and then a setter on the first
    // would alter the text made by the second.
    EXPECT_NE(first->tokenReplace(), second->tokenReplace());
    // The write comes after both objects exist, so shared state would show in the second one,
    // which must still give 750 us, 82EE.
    first->pll1LockWait(1);
    EXPECT_EQ(second->replaceTemplateTokens("$Pll1LockWait$"), "82EE");
    EXPECT_EQ(profile.Export(), before);
    EXPECT_EQ(profile.streamClock_Hz, 184320000u);
}

}  // namespace
