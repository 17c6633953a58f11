/*
 * Checks how clock and system settings are filled in from constructor arguments and from a later
 * Initialize call. Clocks is built first with a fixed set of values, and its VCO frequency stays 0
 * until Initialize derives it and copies in the LO choices. DeviceSystem needs only its
 * constructor, which throws on an unknown duplex code. Enum arguments are cast from plain integers
 * so that codes outside the expected range can be passed too.
 */
#include <velmora/velmora.h>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Corvane::Helx7100::Native;

namespace {

// The two entries differ so that a mix-up of the receivers would show in rx1RfInputSel and
// rx2RfInputSel.
const cvn_helx7100_RxRfInputSel kInputs[2] = {static_cast<cvn_helx7100_RxRfInputSel>(0),
                                              static_cast<cvn_helx7100_RxRfInputSel>(1)};

Clocks makeClocks(int pllMode) {
    return Clocks(38400, static_cast<ClockPllMode>(pllMode), static_cast<cvn_helx7100_ComponentPowerLevel_e>(2),
                  static_cast<cvn_helx7100_PllCalibration>(0), static_cast<ProcessorClockDivisor>(1), kInputs);
}

}  // namespace

TEST(Clocks, ConstructorSetsTheFixedTree) {
    const cvn_helx7100_ClockSettings c = makeClocks(0).clockSettings;
    EXPECT_EQ(c.deviceClock_kHz, 38400u);
    EXPECT_EQ(c.clkPllMode, 0);
    EXPECT_EQ(c.clkPllPower, 2);
    EXPECT_EQ(c.armPowerSavingClkDiv, 1);
    EXPECT_EQ(c.rx1RfInputSel, 0);
    EXPECT_EQ(c.rx2RfInputSel, 1);
    EXPECT_EQ(c.clk1105Div, 2);
    EXPECT_EQ(c.armClkDiv, 6);
    EXPECT_TRUE(c.refClockOutEnable);
    EXPECT_EQ(c.auxPllPower, 2);
    EXPECT_EQ(c.extLo1Divider, 2);
    EXPECT_EQ(c.extLo2Divider, 2);
    EXPECT_EQ(c.tx2LoDivMode, 1);
    EXPECT_EQ(c.loGen2Select, 1);
    EXPECT_EQ(c.clkPllVcoFreq_daHz, 0u);
    // The mode is not copied through as it stands: 5 is stored as 1.
    EXPECT_EQ(makeClocks(5).clockSettings.clkPllMode, 1);
}

TEST(Clocks, InitializeDerivesTheVcoAndLoSettings) {
    struct Case {
        int pllMode, adcRate;
        uint32_t vco;
        int armDiv, hsDiv;
    };
    // The VCO figure is 4.8 times the 184320000 passed in for PLL mode 0 (884736000) and 2.4 times
    // for mode 1 (442368000). Of the ADC rates tried, only 2 moves the dividers, to 4 and 1; the
    // others give 6 and 0.
    const Case cases[] = {{0, 3, 884736000, 6, 0},
                          {0, 2, 884736000, 4, 1},
                          {1, 3, 442368000, 6, 0},
                          {0, 1, 884736000, 6, 0},
                          {0, 7, 884736000, 6, 0}};
    LoExternalBlueprint loExternal[2];
    loExternal[0].loDivisor = 4;
    loExternal[0].loSignalingType = static_cast<cvn_helx7100_ExtLoType>(1);
    loExternal[1].loDivisor = 8;
    loExternal[1].loSignalingType = static_cast<cvn_helx7100_ExtLoType>(2);
    LoMapping mapping;
    // Only entry 0 of each array is set. The untouched entries must come out as LO 1 for Rx2 and
    // as mode 0 for the second PLL, while the external flag turns the first PLL's mode to 2.
    mapping.rxLo[0] = static_cast<cvn_helx7100_LoSel>(2);
    mapping.externalLo[0] = true;
    for (const Case& c : cases) {
        Clocks clocks = makeClocks(c.pllMode);
        clocks.Initialize(184320000, static_cast<AdcRate>(c.adcRate), loExternal, mapping);
        const cvn_helx7100_ClockSettings& s = clocks.clockSettings;
        SCOPED_TRACE(testing::Message() << c.pllMode << "/" << c.adcRate);
        EXPECT_EQ(s.clkPllVcoFreq_daHz, c.vco);
        EXPECT_EQ(s.armClkDiv, c.armDiv);
        EXPECT_EQ(s.clkPllHsDiv, c.hsDiv);
        EXPECT_EQ(s.rx1LoSelect, 2);
        EXPECT_EQ(s.rx2LoSelect, 1);
        EXPECT_EQ(s.rfPll1LoMode, 2);
        EXPECT_EQ(s.rfPll2LoMode, 0);
        EXPECT_EQ(s.extLo1Divider, 4);
        EXPECT_EQ(s.ext1LoType, 1);
        // The second external LO's divider and type are copied even though the mapping does not
        // mark that LO as external.
        EXPECT_EQ(s.extLo2Divider, 8);
        EXPECT_EQ(s.ext2LoType, 2);
    }
}

TEST(DeviceSystem, FixedSettingsAndDuplex) {
    struct Case {
        int duplex, mode;
    };
    // Duplex code 2 shares mode 0 with code 0; only code 1 gives mode 1. The original code stays
    // readable in system.duplex.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 0}}) {
        const DeviceSystem system(static_cast<Duplex>(c.duplex), true);
        const cvn_helx7100_DeviceSysConfig& s = system.deviceSysConfig;
        EXPECT_EQ(system.duplex, c.duplex);
        EXPECT_EQ(s.duplexMode, c.mode);
        EXPECT_EQ(s.numDynamicProfiles, 1);
        EXPECT_EQ(s.adcTypeMonitor, 1);
        EXPECT_EQ(s.pllLockTime_us, 750);
        for (uint32_t m : s.pllModulus.modulus) EXPECT_EQ(m, 8388593u);
        for (uint32_t m : s.pllModulus.dmModulus) EXPECT_EQ(m, 8388593u);
        EXPECT_TRUE(s.warmBootEnable);
    }
    for (int bad : {3, -1}) {
        // The exception list is static and outlives each test, so growth is measured against a
        // count taken just before the call.
        const size_t before = ErrorHandler::exceptions_.size();
        try {
            DeviceSystem(static_cast<Duplex>(bad), false);
            FAIL();
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "In src/velmora/DeviceSystem on line 51: Unrecognized duplex.");
        }
        EXPECT_EQ(ErrorHandler::exceptions_.size(), before + 1);
    }
}
