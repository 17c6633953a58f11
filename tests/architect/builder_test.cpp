#include "ArchitectFixture.h"

#include <functional>

namespace architect_test {
namespace {

class ExposedBuilder : public ProfileBuilder {
public:
    using ProfileBuilder::HighSpeedDigitalClockFrequency_kHz_Calculate;
    using ProfileBuilder::SystemClockFrequency_Hz_Calculate;
};

/// An enabled channel whose stage table changes its rate by `factor`, through its first factor alone.
template <typename Channel>
void tableFor(Channel& c, uint32_t rate, uint32_t factor) {
    c.enabled = true;
    c.samplingRate_Hz = rate;
    c.dataPath.stages.fill(0);
    for (std::size_t i = kFirstFactorStage + 1; i <= kLastFactorStage; ++i) c.dataPath.stages[i] = 1;
    c.dataPath.stages[kFirstFactorStage] = static_cast<unsigned char>(factor);
}

using Builder = ArchitectTest;

TEST_F(Builder, SystemClockRangeAndAgreement) {
    struct Case {
        uint32_t rate, factor;
        int8_t status;
        int line;
    };
    const Case cases[] = {{1000000, 150, 0, 0},       {1000000, 200, 0, 0},  {149999999, 1, -1, 394},
                          {200000001, 1, -1, 394},    {1000000, 160, 0, 0},  {100000000, 1, -1, 394}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " x " + std::to_string(c.factor));
        forgetMessages();
        Helx7100Blueprint b;
        tableFor(b.rxChannel[1], c.rate, c.factor);
        ExposedBuilder builder;
        uint32_t clock = 1;
        EXPECT_EQ(builder.SystemClockFrequency_Hz_Calculate(clock, b), c.status);
        if (c.status == 0) {
            EXPECT_EQ(clock, uint64_t{c.rate} * c.factor);
            EXPECT_TRUE(messages().empty());
        } else {
            EXPECT_EQ(clock, 1u);
            EXPECT_EQ(messages(), std::vector<std::string>{error("ProfileBuilder", c.line,
                                                                 "Systemm clock frequency out of range [160,200] MHz")});
        }
    }
}

TEST_F(Builder, SystemClockNeedsOneCommonValue) {
    ExposedBuilder builder;
    uint32_t clock = 0;
    Helx7100Blueprint b;
    EXPECT_EQ(builder.SystemClockFrequency_Hz_Calculate(clock, b), -1);

    tableFor(b.rxChannel[0], 1000000, 180);
    tableFor(b.txChannel[1], 1000000, 90);
    // The preprocessor's factor counts as well.
    b.txChannel[1].dataPath.stages[TxStage::kPreprocessorInterpolation] = 2;
    EXPECT_EQ(builder.SystemClockFrequency_Hz_Calculate(clock, b), 0);
    EXPECT_EQ(clock, 180000000u);

    b.txChannel[1].dataPath.stages[TxStage::kPreprocessorInterpolation] = 3;
    EXPECT_EQ(builder.SystemClockFrequency_Hz_Calculate(clock, b), -1);

    // A direct FM/FSK table runs at 1920 times its rate, whatever its factors.
    b.txChannel[1].dataPath.stages[TxStage::kDirectFmFsk] = 1;
    b.txChannel[1].samplingRate_Hz = 93750;
    EXPECT_EQ(builder.SystemClockFrequency_Hz_Calculate(clock, b), 0);

    // Factors whose product passes 2^32 do not wrap back into the range.
    Helx7100Blueprint wide;
    tableFor(wide.rxChannel[0], 68224, 2);
    // 68224 x 2^16 = 2^32 + 176160768
    for (std::size_t i = kFirstFactorStage + 1; i <= kLastFactorStage; ++i) wide.rxChannel[0].dataPath.stages[i] = 2;
    EXPECT_EQ(builder.SystemClockFrequency_Hz_Calculate(clock, wide), -1);

    EXPECT_EQ(messages(),
              (std::vector<std::string>{error("ProfileBuilder", 378, "At least one channel needs to be enabled."),
                                        error("ProfileBuilder", 384, "There is no common system clock frequency"),
                                        error("ProfileBuilder", 394, "Systemm clock frequency out of range [160,200] MHz")}));
    EXPECT_EQ(builder.HighSpeedDigitalClockFrequency_kHz_Calculate(184321999), 184321u * 12);
}

TEST_F(Builder, ChannelPlacementAndLoSources) {
    ProfileBuilder builder;
    EXPECT_EQ(builder.Lo_Configure(CVN_COMMON_PORT_ORX, CVN_COMMON_CH1, static_cast<LoSource>(1)), -1);
    EXPECT_EQ(messages(), std::vector<std::string>{error("ProfileBuilder", 44, "Only ports Rx and Tx are supported")});
    EXPECT_EQ(builder.Lo_Configure(CVN_COMMON_PORT_TX, CVN_COMMON_CH2, static_cast<LoSource>(1)), 0);
    EXPECT_EQ(builder.loSources[1][1], 1);
    EXPECT_EQ(builder.loSources[0][0] + builder.loSources[0][1] + builder.loSources[1][0], 0);

    const RxChannel rx(1920000, 1008000, CVN_HELX7100_ADC_TYPE_HIGH_PERFORMANCE, 40000, AnalogFilterOrder_1,
                       static_cast<cvn_helx7100_RxGainTableType>(0));
    EXPECT_EQ(builder.RxChannel_Configure(CVN_COMMON_PORT_ORX, CVN_COMMON_CH1, rx), 0);
    const RxChannel& orx1 = builder.profile.rxChannels[2];
    EXPECT_TRUE(orx1.configured);
    EXPECT_EQ(orx1.samplingRate_Hz, 1920000u);
    EXPECT_EQ(orx1.channelConfig.profile.channelType, 16u);
    EXPECT_EQ(builder.profile.rxInitChannelMask, 16u);

    TxChannel tx(1920000, 1008000);
    tx.SignalType_Set(CVN_HELX7100_TX_SIGNAL_TYPE_IQ_FM_FSK, 2000);
    tx.preProcModeBits = 4;
    EXPECT_EQ(builder.TxChannel_Configure(CVN_COMMON_CH2, tx), 0);
    const TxChannel& tx2 = builder.profile.txChannels[1];
    EXPECT_EQ(tx2.channelNumber, CVN_COMMON_CH2);
    EXPECT_TRUE(tx2.enabled);
    EXPECT_EQ(tx2.txProfile.txDpProfile.txPreProc.txPreProcWbNbPfirIBankSel, 2);
    EXPECT_EQ(tx2.txProfile.txDpProfile.txPreProc.txPreProcWbNbPfirQBankSel, 3);
    EXPECT_EQ(tx2.txProfile.txDpProfile.txPreProc.txPreProcMode, 4);  // FM/FSK: no IQ bit
    EXPECT_FALSE(builder.profile.txChannels[0].enabled);
    EXPECT_EQ(builder.profile.txInitChannelMask, 8u);
}

/// Designs a blueprint through the architect's design and builds it with a bare builder.
class BuildTest : public ArchitectTest {
protected:
    /// Develops `b` and returns the designed copy.
    Helx7100Blueprint designed(const Helx7100Blueprint& b) {
        EXPECT_EQ(develop(b), 0) << (messages().empty() ? "" : messages().back());
        return profile.blueprint;
    }
};

TEST_F(BuildTest, StreamClockAndTheDivisor) {
    Helx7100Blueprint b = board();
    requestPair(b, 0, 96000, 25000);
    b.processorClockDivisor = static_cast<ProcessorClockDivisor>(2);
    ASSERT_EQ(develop(b), 0);
    EXPECT_EQ(profile.systemClock_Hz, 184320000u);
    EXPECT_EQ(profile.streamClock_Hz, 92160000u);

    // A divisor whose low 16 bits are all 0 would leave the stream clock dividing by 0.
    const std::string before = text(profile);
    b.processorClockDivisor = static_cast<ProcessorClockDivisor>(65536);
    forgetMessages();
    EXPECT_EQ(develop(b), -1);
    EXPECT_EQ(messages(),
              std::vector<std::string>{error("ProfileBuilder", 409, "Processor clock divisor must not be 0")});
    EXPECT_EQ(text(profile), before);
}

/// The build-hook entries of a feature log.
std::vector<std::string> buildHooks(const std::vector<std::string>& log) {
    std::vector<std::string> builds;
    for (const std::string& entry : log) {
        if (entry.size() > 6 && entry.compare(entry.size() - 6, 6, ":build") == 0) builds.push_back(entry);
    }
    return builds;
}

TEST_F(BuildTest, FeatureBuildHooksRunLastAndInOrder) {
    Helx7100Blueprint b = board();
    requestPair(b, 0, 96000, 25000);
    std::vector<std::string> log;
    const char* const names[] = {"alpha", "beta", "gamma"};
    std::vector<std::shared_ptr<RecordingFeature>> features;
    for (const char* name : names) {
        features.push_back(std::make_shared<RecordingFeature>(name, log));
        b.features_[name] = features.back();
    }
    const Helx7100Blueprint ready = designed(b);
    // The hooks run last, in the order the blueprint hands out its features.
    std::vector<std::string> order;
    for (const std::shared_ptr<Feature>& f : ready.features()) {
        for (std::size_t i = 0; i < features.size(); ++i) {
            if (f == features[i]) order.push_back(std::string(names[i]) + ":build");
        }
    }
    ASSERT_GE(log.size(), order.size());
    EXPECT_EQ(std::vector<std::string>(log.end() - static_cast<std::ptrdiff_t>(order.size()), log.end()), order);
    // They see the profile with every other step done.
    EXPECT_EQ(features[1]->seenSystemClock_Hz, 184320000u);
    EXPECT_EQ(features[1]->seenStreamClock_Hz, 184320000u);
    EXPECT_EQ(features[1]->seenRxMask, 1u | 64u);

    // A hook's own status ends the build, the hooks after it do not run, and the caller's
    // profile is left as it was.
    const auto first = std::static_pointer_cast<RecordingFeature>(ready.features().front());
    first->status = 5;
    log.clear();
    Profile untouched;
    const std::string before = text(untouched);
    ProfileBuilder builder;
    builder.Clocks_Configure(profile.clocks);
    builder.RxChannel_Configure(CVN_COMMON_PORT_RX, CVN_COMMON_CH1, profile.rxChannels[0]);
    EXPECT_EQ(builder.Build(untouched, ready), 5);
    EXPECT_EQ(text(untouched), before);
    EXPECT_EQ(untouched.systemClock_Hz, 0u);
    EXPECT_EQ(buildHooks(log), std::vector<std::string>{order.front()});
}

TEST_F(BuildTest, LoopBackReceiverFrontEndByRate) {
    struct Case {
        uint32_t rate, bandwidth;
        AnalogFilterOrder order;
        uint32_t hbMux, hpAdcCorner, corner;
    };
    const Case cases[] = {{1920000, 1008000, AnalogFilterOrder_2, 2, 50000000, 70710},
                          {1920000, 1008000, AnalogFilterOrder_1, 2, 50000000, 100000},
                          {96000, 25000, AnalogFilterOrder_1, 4, 20000000, 40000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        Helx7100Blueprint b = board();
        request(b.txChannel[0], c.rate, c.bandwidth);
        b.rxChannel[0].analogFilterOrder = c.order;  // the transmitter takes its receiver's order
        profile = Profile();
        ASSERT_EQ(develop(b), 0) << messages().back();
        const cvn_helx7100_RxProfile& ilb = profile.rxChannels[4].channelConfig.profile;
        EXPECT_EQ(ilb.rxDpProfile.rxSincHBTop.hbMux, c.hbMux);
        EXPECT_EQ(ilb.hpAdcCorner, c.hpAdcCorner);
        EXPECT_EQ(ilb.rxCorner3dB_kHz, c.corner);
        EXPECT_EQ(ilb.rxCorner3dBLp_kHz, c.corner);
        EXPECT_FALSE(ilb.rxNcoEnable);
    }
}

TEST_F(BuildTest, TransmitLoDividersFollowTheFmSignalTypes) {
    struct Case {
        int slot;
        cvn_helx7100_TxSignalType type;
        uint32_t rate;
        int divMode;
    };
    const Case cases[] = {{0, CVN_HELX7100_TX_SIGNAL_TYPE_IQ_FM_FSK, 96000, 0},
                          {1, CVN_HELX7100_TX_SIGNAL_TYPE_IQ_FM_FSK, 96000, 1},
                          {1, CVN_HELX7100_TX_SIGNAL_TYPE_DIRECT_FM_FSK, 96000, 0},
                          {0, CVN_HELX7100_TX_SIGNAL_TYPE_IQ, 96000, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.slot) + " " + std::to_string(c.type));
        Helx7100Blueprint b = board();
        request(b.txChannel[c.slot], c.rate, 25000);
        b.txChannel[c.slot].channelSignalType = c.type;
        b.txChannel[c.slot].frequencyDeviation_Hz = 4000;
        profile = Profile();
        ASSERT_EQ(develop(b), 0) << messages().back();
        EXPECT_EQ(profile.clocks.clockSettings.tx1LoDivMode, c.divMode);
        EXPECT_EQ(profile.clocks.clockSettings.tx2LoDivMode, c.divMode);
    }
}

TEST_F(BuildTest, ReceivePfirsComeFromTheLoopBackWithoutAReceiver) {
    Helx7100Blueprint b = board();
    request(b.txChannel[0], 1920000, 1008000);
    ASSERT_EQ(develop(b), 0);
    Pfir expected;
    ASSERT_EQ(expected.Initialize(profile.txChannels[0]), 0);
    ASSERT_EQ(expected.Initialize(profile.rxChannels[4]), 0);
    EXPECT_EQ(recordText(profile.pfir.pfirBuffer), recordText(expected.pfirBuffer));

    // Direct FM/FSK: only the transmitter's own buffers.
    b.txChannel[0].channelSignalType = CVN_HELX7100_TX_SIGNAL_TYPE_DIRECT_FM_FSK;
    request(b.txChannel[0], 96000, 25000);
    profile = Profile();
    ASSERT_EQ(develop(b), 0);
    Pfir txOnly;
    ASSERT_EQ(txOnly.Initialize(profile.txChannels[0]), 0);
    EXPECT_EQ(recordText(profile.pfir.pfirBuffer), recordText(txOnly.pfirBuffer));
}

TEST_F(BuildTest, AnUnplacedLoopBackSlotDesignsNoReceiveBuffers) {
    Helx7100Blueprint b = board();
    request(b.rxChannel[0], 1920000, 1008000);
    request(b.txChannel[1], 1920000, 1008000);
    const Helx7100Blueprint ready = designed(b);

    // Tx2 without its internal loop-back receiver: that slot still reads as channel 1, so
    // designing from it would overwrite Rx1's buffers.
    ProfileBuilder builder;
    builder.Clocks_Configure(profile.clocks);
    builder.RxChannel_Configure(CVN_COMMON_PORT_RX, CVN_COMMON_CH1, profile.rxChannels[0]);
    builder.TxChannel_Configure(CVN_COMMON_CH2, profile.txChannels[1]);
    Profile out;
    ASSERT_EQ(builder.Build(out, ready), 0);
    Pfir expected;
    ASSERT_EQ(expected.Initialize(out.txChannels[1]), 0);
    ASSERT_EQ(expected.Initialize(out.rxChannels[0]), 0);
    EXPECT_EQ(recordText(out.pfir.pfirBuffer), recordText(expected.pfirBuffer));
}

TEST_F(BuildTest, LoopBackSlotsNeedTheTransmittersPath) {
    Helx7100Blueprint b = board();
    requestPair(b, 0, 1920000, 1008000);
    const Helx7100Blueprint ready = designed(b);
    const RxChannel ilb = profile.rxChannels[4];

    Helx7100Blueprint undesigned = ready;
    undesigned.txChannel[0].enabled = false;
    undesigned.txChannel[0].dataPath.stages[kFirstFactorStage] = 0;
    ProfileBuilder builder;
    builder.RxChannel_Configure(CVN_COMMON_PORT_RX, CVN_COMMON_CH1, profile.rxChannels[0]);
    builder.RxChannel_Configure(CVN_COMMON_PORT_ILB, CVN_COMMON_CH1, ilb);
    forgetMessages();
    Profile out;
    EXPECT_EQ(builder.Build(out, undesigned), -1);
    EXPECT_EQ(messages(),
              std::vector<std::string>{error("ProfileBuilder", 141, "ORx/ILB/ELB data path not configured.")});
    EXPECT_EQ(out.rxInitChannelMask, 0u);
}

TEST_F(BuildTest, AConflictingLoRequestEndsTheBuild) {
    Helx7100Blueprint b = board();
    requestPair(b, 0, 1920000, 1008000);
    b.rxChannel[0].loSource = static_cast<LoSource>(1);  // TDD, mapping C: Rx1 and Tx1 share LO1
    const std::string before = text(profile);
    EXPECT_EQ(develop(b), -1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].find("on line 238: External LO Sources are conflicting."), std::string::npos)
        << messages()[0];
    EXPECT_EQ(text(profile), before);
}

TEST_F(BuildTest, AdcTypeMonitorFollowsTheConfiguredReceivers) {
    struct Case {
        const char* name;
        std::function<void(Helx7100Blueprint&)> fill;
        int monitor;
    };
    const auto lowPowerRx1 = [](Helx7100Blueprint& b) {
        request(b.rxChannel[0], 1920000, 1008000);
        b.rxChannel[0].adcType = CVN_HELX7100_ADC_TYPE_LOW_POWER;
    };
    const Case cases[] = {
        {"Rx1 low power alone", lowPowerRx1, 0},
        {"Rx1 high performance", [](Helx7100Blueprint& b) { request(b.rxChannel[0], 1920000, 1008000); }, 1},
        // The loop-back receiver of Tx1 takes Rx1's ADC type, that of Tx2 the type 1.
        {"Rx1 low power with Tx1",
         [&](Helx7100Blueprint& b) {
             lowPowerRx1(b);
             request(b.txChannel[0], 1920000, 1008000);
         },
         0},
        {"Rx1 low power with Tx2",
         [&](Helx7100Blueprint& b) {
             lowPowerRx1(b);
             request(b.txChannel[1], 1920000, 1008000);
         },
         1},
        {"direct FM/FSK Tx1 without receivers",
         [](Helx7100Blueprint& b) {
             request(b.txChannel[0], 96000, 25000);
             b.txChannel[0].channelSignalType = CVN_HELX7100_TX_SIGNAL_TYPE_DIRECT_FM_FSK;
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Helx7100Blueprint b = board();
        c.fill(b);
        profile = Profile();
        ASSERT_EQ(develop(b), 0) << (messages().empty() ? "" : messages().back());
        EXPECT_EQ(profile.deviceSystem.deviceSysConfig.adcTypeMonitor, c.monitor);
    }
}

TEST_F(BuildTest, EachSlotTakesThePowerAndNcoOfItsOwnBlueprint) {
    Helx7100Blueprint b = board();
    requestPair(b, 0, 1920000, 1008000);
    b.rxChannel[0].lowPassFilterPower = static_cast<cvn_helx7100_ComponentPowerLevel_e>(4);
    b.rxChannel[0].ncoEnable = true;
    b.rxChannel[0].intermediateFrequency_Hz = 100000;
    b.txChannel[0].lowPassFilterPower = static_cast<cvn_helx7100_ComponentPowerLevel_e>(3);
    b.txChannel[0].orxEnabled = true;
    ASSERT_EQ(develop(b), 0) << (messages().empty() ? "" : messages().back());
    const cvn_helx7100_RxProfile& rx1 = profile.rxChannels[0].channelConfig.profile;
    EXPECT_EQ(rx1.tiaPower, 4);
    EXPECT_TRUE(rx1.rxNcoEnable);
    for (const int slot : {2, 4}) {
        SCOPED_TRACE(slot);
        const cvn_helx7100_RxProfile& loopBack = profile.rxChannels[slot].channelConfig.profile;
        EXPECT_EQ(loopBack.tiaPower, 3);
        EXPECT_FALSE(loopBack.rxNcoEnable);
    }
    EXPECT_EQ(profile.txChannels[0].txProfile.txBbfPower, 3);
}

TEST_F(BuildTest, TheDacRateFollowsTheTransmitRate) {
    struct Case {
        uint32_t rate, bandwidth, dacFactor;
    };
    const Case cases[] = {{999999, 500000, 1}, {1000000, 500000, 3}, {96000, 25000, 1}, {1920000, 1008000, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        Helx7100Blueprint b = board();
        request(b.txChannel[1], c.rate, c.bandwidth);
        profile = Profile();
        if (develop(b) != 0) {
            ADD_FAILURE() << (messages().empty() ? "" : messages().back());
            continue;
        }
        EXPECT_EQ(profile.txChannels[1].dacClock_kHz, profile.systemClock_Hz / 1000 * c.dacFactor);
    }
}

}  // namespace
}  // namespace architect_test
