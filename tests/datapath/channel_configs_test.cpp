/*
 * Checks how the designer turns a blueprint's four channels into two pair descriptions, the input
 * of the later clock calculation. Each test sets up channels, calls describe() and then compares
 * up to three places: the descriptions in configs, the caller's blueprint, which may be adjusted,
 * and designer.blueprint, which holds the rates as requested. The designer's lowRateDesign flag is
 * a further result of the same call.
 */
#include "DesignFixture.h"

namespace datapath_test {
namespace {

class ChannelConfigs : public DesignTest {
protected:
    // Refreshes the blueprint before describing it and returns the status of the description
    // alone. A test may change a field and call it again, since the new description replaces the
    // old one in configs.
    int8_t describe() {
        blueprint.Refresh();
        return designer.ChannelConfigs_Intialize(configs, blueprint);
    }

    Helx7100Blueprint blueprint;
    Corvane::Helx7100::Native::ChannelConfigs configs{};
};

TEST_F(ChannelConfigs, DescribesEachPairFromItsChannels) {
    RxChannelBlueprint& rx = blueprint.rxChannel[1];
    TxChannelBlueprint& tx = blueprint.txChannel[1];
    request(rx, 30720000, 18000000);
    request(tx, 30720000, 18000000);
    blueprint.adcRate(AdcRate_SystemClockX8);
    tx.channelSignalType = CVN_HELX7100_TX_SIGNAL_TYPE_DIRECT_FM_FSK;
    tx.channelFilterType = ChannelFilterType_Custom;
    // 0x102 is 258, more than a byte holds. Expecting 258 - 256 = 2 further down tells a value cut
    // to eight bits from one clamped to 255.
    tx.channelFilterInterpolation = static_cast<ChannelFilterInterpolation>(0x102);
    ASSERT_EQ(describe(), 0);

    const ChannelConfig& c = configs[1];
    EXPECT_EQ(c.rxEnabled, 1);
    EXPECT_EQ(c.txEnabled, 1);
    EXPECT_EQ(c.rxFixedValue, 100000000u);
    EXPECT_EQ(c.txFixedValue, 100000000u);
    EXPECT_EQ(c.rxBandwidth_Hz, 18000000u);
    EXPECT_EQ(c.txSamplingRate_Hz, 30720000u);
    EXPECT_EQ(c.rxSincCode, 4);
    EXPECT_EQ(c.rxHalfBandVariant, 1);
    EXPECT_EQ(c.txLastStageVariant, 0);  // ADC rate 2 gives DAC rate 1
    EXPECT_EQ(c.txStage20Set, 0);
    EXPECT_EQ(c.txDirectFmFsk, 1);
    EXPECT_EQ(c.fixedCodeA, 2);
    EXPECT_EQ(c.fixedCodeB, 2);
    EXPECT_EQ(c.txSignalType, 2u);
    EXPECT_EQ(c.txPreprocessorInterpolation, 2);  // the low byte
    EXPECT_EQ(c.rxBlueprint.samplingRate_Hz, 30720000u);
    EXPECT_EQ(c.txBlueprint.dataPath.stages, tx.dataPath.stages);
    // The pair nobody asked for is described too, switched off and with the neutral interpolation
    // 1 instead of 0.
    EXPECT_EQ(configs[0].rxEnabled, 0);
    EXPECT_EQ(configs[0].txPreprocessorInterpolation, 1);

    // The interpolation field still holds 0x102 here; without the custom filter type it must be
    // ignored.
    tx.channelFilterType = ChannelFilterType_0;
    describe();
    EXPECT_EQ(configs[1].txPreprocessorInterpolation, 1);
}

TEST_F(ChannelConfigs, MarksALowIntermediateFrequency) {
    struct Case {
        uint32_t bandwidth;
        int32_t intermediate;
        bool nco;
        uint8_t lowIf;
    };
    // The flag needs the NCO, a bandwidth below 1000000 and an intermediate frequency within
    // 4800000 either way. INT32_MIN is included because its magnitude does not fit in int32_t:
    // negated in 32 bits it could stay negative and pass for a small value.
    const Case cases[] = {
        {200000, -4800000, true, 1},  {200000, 4800000, true, 1}, {200000, 4800001, true, 0},
        {200000, -4800000, false, 0}, {999999, 0, true, 1},       {1000000, 0, true, 0},
        {200000, INT32_MIN, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.intermediate);
        blueprint.rxChannel[0].rfChannelBandwidth_Hz = c.bandwidth;
        blueprint.rxChannel[0].intermediateFrequency_Hz = c.intermediate;
        blueprint.rxChannel[0].ncoEnable = c.nco;
        describe();
        EXPECT_EQ(configs[0].rxLowIf, c.lowIf);
    }
}

TEST_F(ChannelConfigs, DescribesA144kHzPartnerOf96kHzAt96kHz) {
    request(blueprint.rxChannel[0], 96000, 50000);
    request(blueprint.rxChannel[1], 144000, 50000);
    // Twice the sampling rate, so the three possible outcomes differ: the description gets 96000,
    // the caller's blueprint 144000, and designer.blueprint keeps 288000.
    blueprint.rxChannel[1].ssiInterfaceRate_Hz = 288000;
    ASSERT_EQ(describe(), 0);
    EXPECT_EQ(configs[1].rxSamplingRate_Hz, 96000u);
    EXPECT_EQ(configs[1].rxBlueprint.samplingRate_Hz, 96000u);
    EXPECT_EQ(configs[1].rxBlueprint.ssiInterfaceRate_Hz, 96000u);
    EXPECT_EQ(blueprint.rxChannel[1].samplingRate_Hz, 144000u);
    EXPECT_EQ(blueprint.rxChannel[1].ssiInterfaceRate_Hz, 144000u);
    EXPECT_EQ(designer.blueprint.rxChannel[1].samplingRate_Hz, 144000u);
    EXPECT_EQ(designer.blueprint.rxChannel[1].ssiInterfaceRate_Hz, 288000u);
    EXPECT_TRUE(designer.lowRateDesign);
}

TEST_F(ChannelConfigs, KeepsTheInterfaceRateOfAChannelReadFromADocument) {
    request(blueprint.txChannel[0], 96000, 50000);
    request(blueprint.txChannel[1], 144000, 50000);
    // This flag makes the difference from the test above. Once it is false the interface rate is
    // kept everywhere, while the sampling rate is still described as 96000.
    blueprint.txChannel[1].isDefault = false;
    blueprint.txChannel[1].ssiInterfaceRate_Hz = 288000;
    describe();
    EXPECT_EQ(configs[1].txSamplingRate_Hz, 96000u);
    EXPECT_EQ(configs[1].txBlueprint.ssiInterfaceRate_Hz, 288000u);
    EXPECT_EQ(blueprint.txChannel[1].samplingRate_Hz, 144000u);
    EXPECT_EQ(blueprint.txChannel[1].ssiInterfaceRate_Hz, 288000u);
}

TEST_F(ChannelConfigs, ADisabledPartnerIsLeftAloneAndSetsNoLowRate) {
    request(blueprint.rxChannel[0], 96000, 50000);
    // Written directly so that the channel stays disabled. Its rate must then not be replaced by
    // 96000, nor its interface rate filled in.
    blueprint.rxChannel[1].samplingRate_Hz = 144000;
    describe();
    EXPECT_EQ(configs[1].rxSamplingRate_Hz, 144000u);
    EXPECT_EQ(blueprint.rxChannel[1].ssiInterfaceRate_Hz, 0u);
    EXPECT_FALSE(designer.lowRateDesign);
}

TEST_F(ChannelConfigs, ALone144kHzChannelGetsItsInterfaceRate) {
    request(blueprint.txChannel[1], 144000, 50000);
    blueprint.txChannel[1].ssiInterfaceRate_Hz = 0;
    describe();
    EXPECT_TRUE(designer.lowRateDesign);
    EXPECT_EQ(blueprint.txChannel[1].ssiInterfaceRate_Hz, 144000u);
    // The description keeps the 0, so the rate filled into the caller's blueprint does not reach
    // configs.
    EXPECT_EQ(configs[1].txBlueprint.ssiInterfaceRate_Hz, 0u);
}

TEST_F(ChannelConfigs, LowRatesNeedAnEnabledChannel) {
    struct Case {
        uint32_t rate;
        bool enabled;
        bool lowRate;
    };
    const Case cases[] = {{24000, true, true},   {48000, true, true},   {96000, true, true},   {144000, true, true},
                          {192000, true, false}, {24000, false, false}, {9600000, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        // The blueprint is renewed for each row but the designer is not, so a false row after a
        // true one also checks that the flag gets cleared.
        blueprint = Helx7100Blueprint();
        blueprint.txChannel[0].enabled = c.enabled;
        blueprint.txChannel[0].samplingRate_Hz = c.rate;
        describe();
        EXPECT_EQ(designer.lowRateDesign, c.lowRate);
    }
}

}  // namespace
}  // namespace datapath_test
