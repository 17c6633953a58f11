/*
 * Checks how ProfileBuilder turns a blueprint into a profile: first its clock arithmetic and
 * channel placement alone, then complete builds. Builds are reached in two ways: develop() runs
 * the whole design and leaves its result in the fixture's profile, while a bare builder gets
 * clocks and channels placed by hand and is then given an already designed blueprint. Expected
 * values come from hand-worked clock rates, from the filter-design library called directly, or
 * from the enable bits of the built record. The fixture's profile and message list carry over
 * between builds inside a test, so looping tests reset what they check.
 */
#include "ArchitectFixture.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace architect_test {
namespace {

// The using-declarations republish two inherited calculations as public, so tests can call them on
// a hand-made blueprint without placing channels or running Build.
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
    // Clearing the whole table first leaves entries such as the direct FM/FSK one at 0; set, it
    // would bring in a different rate rule.
    c.dataPath.stages.fill(0);
    // The factors are multiplied together, so the unused ones have to be 1: a single 0 would make
    // the product 0.
    for (std::size_t i = kFirstFactorStage + 1; i <= kLastFactorStage; ++i) c.dataPath.stages[i] = 1;
    // The cast keeps eight bits, so factor must not exceed 255; the largest passed in this
    // document is 200.
    c.dataPath.stages[kFirstFactorStage] = static_cast<unsigned char>(factor);
}

using Builder = ArchitectTest;

// One enabled receiver decides the clock here, as its rate times its factor. Both ends of the
// accepted range are included: 1000000 x 150 and 1000000 x 200 pass, while 149999999 x 1 and
// 200000001 x 1 are refused by a single hertz.
TEST_F(Builder, SystemClockRangeAndAgreement) {
    struct Case {
        uint32_t rate, factor;
        int8_t status;
        int line;
    };
    // The status chooses the checks below. The fourth value is used just in the expected error
    // text, so it is 0 in the rows that succeed.
    const Case cases[] = {{1000000, 150, 0, 0},    {1000000, 200, 0, 0}, {149999999, 1, -1, 394},
                          {200000001, 1, -1, 394}, {1000000, 160, 0, 0}, {100000000, 1, -1, 394}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " x " + std::to_string(c.factor));
        // Messages pile up in the fixture; without this a refused case would also see the errors
        // of the cases before it.
        forgetMessages();
        Helx7100Blueprint b;
        tableFor(b.rxChannel[1], c.rate, c.factor);
        ExposedBuilder builder;
        // The start value 1 is one that no accepted case can give, so finding it again after a
        // refusal proves that the output was left alone.
        uint32_t clock = 1;
        EXPECT_EQ(builder.SystemClockFrequency_Hz_Calculate(clock, b), c.status);
        if (c.status == 0) {
            // Widening to 64 bits before the multiplication keeps the expected product itself from
            // wrapping.
            EXPECT_EQ(clock, uint64_t{c.rate} * c.factor);
            EXPECT_TRUE(messages().empty());
        } else {
            EXPECT_EQ(clock, 1u);
            EXPECT_EQ(messages(), std::vector<std::string>{error(
                                      "ProfileBuilder", c.line, "Systemm clock frequency out of range [160,200] MHz")});
        }
    }
}

// The same builder and output variable serve all the steps, and the messages are not cleared in
// between. The check near the end can therefore compare the three refusals in order and show that
// the successful calls logged nothing.
TEST_F(Builder, SystemClockNeedsOneCommonValue) {
    ExposedBuilder builder;
    uint32_t clock = 0;
    Helx7100Blueprint b;
    // A blueprint with no enabled channel has no rate to derive a clock from, so it fails instead
    // of giving 0.
    EXPECT_EQ(builder.SystemClockFrequency_Hz_Calculate(clock, b), -1);

    // The receiver asks for 1000000 x 180 = 180 MHz. The transmitter reaches only 90 MHz through
    // its factor and needs the preprocessor's 2 to agree.
    tableFor(b.rxChannel[0], 1000000, 180);
    tableFor(b.txChannel[1], 1000000, 90);
    // The preprocessor's factor counts as well.
    b.txChannel[1].dataPath.stages[TxStage::kPreprocessorInterpolation] = 2;
    EXPECT_EQ(builder.SystemClockFrequency_Hz_Calculate(clock, b), 0);
    EXPECT_EQ(clock, 180000000u);

    // The transmitter now asks for 1000000 x 90 x 3 = 270 MHz against the receiver's 180 MHz, so
    // there is no common value.
    b.txChannel[1].dataPath.stages[TxStage::kPreprocessorInterpolation] = 3;
    EXPECT_EQ(builder.SystemClockFrequency_Hz_Calculate(clock, b), -1);

    // A direct FM/FSK table runs at 1920 times its rate, whatever its factors.
    b.txChannel[1].dataPath.stages[TxStage::kDirectFmFsk] = 1;
    // 93750 x 1920 = 180000000 agrees with the receiver again, although the factor 90 and the
    // preprocessor's 3 are still in the table.
    b.txChannel[1].samplingRate_Hz = 93750;
    EXPECT_EQ(builder.SystemClockFrequency_Hz_Calculate(clock, b), 0);

    // Factors whose product passes 2^32 do not wrap back into the range.
    Helx7100Blueprint wide;
    tableFor(wide.rxChannel[0], 68224, 2);
    // 68224 x 2^16 = 2^32 + 176160768
    for (std::size_t i = kFirstFactorStage + 1; i <= kLastFactorStage; ++i) wide.rxChannel[0].dataPath.stages[i] = 2;
    // Reduced to 32 bits the product would be 176160768, which lies inside the accepted range; the
    // refusal shows that the calculation is carried out in a wider type.
    EXPECT_EQ(builder.SystemClockFrequency_Hz_Calculate(clock, wide), -1);

    EXPECT_EQ(messages(), (std::vector<std::string>{
                              error("ProfileBuilder", 378, "At least one channel needs to be enabled."),
                              error("ProfileBuilder", 384, "There is no common system clock frequency"),
                              error("ProfileBuilder", 394, "Systemm clock frequency out of range [160,200] MHz")}));
    // The division to kHz comes first and drops the remainder: 184321999 / 1000 = 184321, times 12
    // = 2211852. Multiplying first would give 2211863.
    EXPECT_EQ(builder.HighSpeedDigitalClockFrequency_kHz_Calculate(184321999), 184321u * 12);
}

// Lo_Configure and the two channel calls write into the builder at once, so their effect can be
// read from its public members without a Build.
TEST_F(Builder, ChannelPlacementAndLoSources) {
    ProfileBuilder builder;
    EXPECT_EQ(builder.Lo_Configure(CVN_COMMON_PORT_ORX, CVN_COMMON_CH1, static_cast<LoSource>(1)), -1);
    EXPECT_EQ(messages(), std::vector<std::string>{error("ProfileBuilder", 44, "Only ports Rx and Tx are supported")});
    EXPECT_EQ(builder.Lo_Configure(CVN_COMMON_PORT_TX, CVN_COMMON_CH2, static_cast<LoSource>(1)), 0);
    // The first index is the port, with 1 for Tx, and the second is the channel counted from 0.
    EXPECT_EQ(builder.loSources[1][1], 1);
    // The sum covers the other three entries, and so also shows that the refused ORx request
    // stored nothing.
    EXPECT_EQ(builder.loSources[0][0] + builder.loSources[0][1] + builder.loSources[1][0], 0);

    const RxChannel rx(1920000, 1008000, CVN_HELX7100_ADC_TYPE_HIGH_PERFORMANCE, 40000, AnalogFilterOrder_1,
                       static_cast<cvn_helx7100_RxGainTableType>(0));
    EXPECT_EQ(builder.RxChannel_Configure(CVN_COMMON_PORT_ORX, CVN_COMMON_CH1, rx), 0);
    // Receive slots are ordered by port and then by channel, which puts ORx1 in slot 2; other
    // tests here find the internal loop-back receiver of channel 1 in slot 4.
    const RxChannel& orx1 = builder.profile.rxChannels[2];
    EXPECT_TRUE(orx1.configured);
    EXPECT_EQ(orx1.samplingRate_Hz, 1920000u);
    EXPECT_EQ(orx1.channelConfig.profile.channelType, 16u);
    // The mask has one bit per placed channel, and a receiver's bit equals its channelType. Seen
    // in these tests are 1 for Rx1, 16 for ORx1 and 64 for the loop-back receiver of Tx1, with 8
    // for Tx2 in the transmit mask.
    EXPECT_EQ(builder.profile.rxInitChannelMask, 16u);

    TxChannel tx(1920000, 1008000);
    tx.SignalType_Set(CVN_HELX7100_TX_SIGNAL_TYPE_IQ_FM_FSK, 2000);
    tx.preProcModeBits = 4;
    EXPECT_EQ(builder.TxChannel_Configure(CVN_COMMON_CH2, tx), 0);
    const TxChannel& tx2 = builder.profile.txChannels[1];
    EXPECT_EQ(tx2.channelNumber, CVN_COMMON_CH2);
    EXPECT_TRUE(tx2.enabled);
    // The bank selections depend on the channel the transmitter is placed in: channel 2 gets banks
    // 2 and 3.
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
        // A fatal ASSERT cannot be used in a function that returns a value, so a failed design is
        // recorded here and the function still returns.
        EXPECT_EQ(develop(b), 0) << (messages().empty() ? "" : messages().back());
        // The copy comes from the fixture's profile, which the design has just filled. Callers
        // rely on that side effect too and take clocks and channel records from profile
        // afterwards.
        return profile.blueprint;
    }
};

// The stream clock is the system clock divided by the processor clock divisor: 184320000 / 2 =
// 92160000.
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
        // The suffix has six characters. Asking for more than six keeps the subtraction from going
        // below zero and also skips an entry with no name in front of the suffix.
        if (entry.size() > 6 && entry.compare(entry.size() - 6, 6, ":build") == 0) builds.push_back(entry);
    }
    return builds;
}

// The first half reads what the hooks logged and saw during a full design; the second drives a
// bare builder to see how a hook's failure ends a build.
TEST_F(BuildTest, FeatureBuildHooksRunLastAndInOrder) {
    Helx7100Blueprint b = board();
    requestPair(b, 0, 96000, 25000);
    std::vector<std::string> log;
    const char* const names[] = {"alpha", "beta", "gamma"};
    // The blueprint and its designed copy share these objects through the pointers, so the test
    // can read what a hook has seen and later change the status it returns.
    std::vector<std::shared_ptr<RecordingFeature>> features;
    for (const char* name : names) {
        features.push_back(std::make_shared<RecordingFeature>(name, log));
        b.features_[name] = features.back();
    }
    const Helx7100Blueprint ready = designed(b);
    // The hooks run last, in the order the blueprint hands out its features.
    std::vector<std::string> order;
    // The expected order is taken from the designed blueprint by comparing pointers, so the test
    // does not assume that features come out in the order they were added.
    for (const std::shared_ptr<Feature>& f : ready.features()) {
        for (std::size_t i = 0; i < features.size(); ++i) {
            if (f == features[i]) order.push_back(std::string(names[i]) + ":build");
        }
    }
    // The next check steps back from the end of the log by this many entries, which is valid only
    // if the log is at least that long.
    ASSERT_GE(log.size(), order.size());
    EXPECT_EQ(std::vector<std::string>(log.end() - static_cast<std::ptrdiff_t>(order.size()), log.end()), order);
    // They see the profile with every other step done.
    EXPECT_EQ(features[1]->seenSystemClock_Hz, 184320000u);
    // The divisor is left as board() sets it, and the stream clock then equals the system clock.
    EXPECT_EQ(features[1]->seenStreamClock_Hz, 184320000u);
    // Rx1 and the internal loop-back receiver that comes with Tx1.
    EXPECT_EQ(features[1]->seenRxMask, 1u | 64u);

    // A hook's own status ends the build, the hooks after it do not run, and the caller's
    // profile is left as it was.
    const auto first = std::static_pointer_cast<RecordingFeature>(ready.features().front());
    first->status = 5;
    // The design has already logged its own hook calls; they have to go before the direct Build
    // below is judged.
    log.clear();
    Profile untouched;
    const std::string before = text(untouched);
    ProfileBuilder builder;
    // A bare builder starts without the design's results, so clocks and channels have to be placed
    // before Build is called.
    builder.Clocks_Configure(profile.clocks);
    builder.RxChannel_Configure(CVN_COMMON_PORT_RX, CVN_COMMON_CH1, profile.rxChannels[0]);
    // The hook's status comes back unchanged, even though it is positive and not the builder's own
    // -1.
    EXPECT_EQ(builder.Build(untouched, ready), 5);
    EXPECT_EQ(text(untouched), before);
    EXPECT_EQ(untouched.systemClock_Hz, 0u);
    EXPECT_EQ(buildHooks(log), std::vector<std::string>{order.front()});
}

// The order matters only for the wide front end, where order 1 gives a corner of 100000 kHz and
// order 2 gives 70710 kHz. The narrow rows expect 40000 kHz.
TEST_F(BuildTest, ReceiverFrontEndByPortAndRate) {
    // The loop-back receiver runs at the transmit rate times the channel filter's interpolation;
    // from 1 MHz on it takes the wide-band front end. A receiver of its own keeps the narrow one.
    struct Case {
        int slot;
        uint32_t rate, bandwidth;
        int interpolation;
        AnalogFilterOrder order;
        uint32_t hbMux, hpAdcCorner, corner;
    };
    // The limit is tested from both sides: 1000000 x 1 is wide and 999999 x 1 is narrow. 500000 x
    // 2 is wide as well, because the rate after the interpolation counts. The last row has the
    // rate of the first two but uses slot 0, a receiver of its own, and stays narrow.
    const Case cases[] = {{4, 1920000, 1008000, 1, AnalogFilterOrder_2, 2, 50000000, 70710},
                          {4, 1920000, 1008000, 1, AnalogFilterOrder_1, 2, 50000000, 100000},
                          {4, 1000000, 500000, 1, AnalogFilterOrder_2, 2, 50000000, 70710},
                          {4, 999999, 500000, 1, AnalogFilterOrder_1, 4, 20000000, 40000},
                          {4, 500000, 250000, 2, AnalogFilterOrder_1, 2, 50000000, 100000},
                          {4, 96000, 25000, 1, AnalogFilterOrder_1, 4, 20000000, 40000},
                          {0, 1920000, 1008000, 1, AnalogFilterOrder_1, 4, 20000000, 40000}};
    for (const Case& c : cases) {
        SCOPED_TRACE("slot " + std::to_string(c.slot) + ", " + std::to_string(c.rate) + " x " +
                     std::to_string(c.interpolation));
        Helx7100Blueprint b = board();
        // The cast to the common base gives both branches one type, so the conditional yields a
        // reference to the blueprint channel itself and request() changes b.
        request(c.slot == 0 ? static_cast<ChannelBlueprint&>(b.rxChannel[0]) : b.txChannel[0], c.rate, c.bandwidth);
        if (c.interpolation != 1) {
            b.txChannel[0].channelFilterType = ChannelFilterType_Custom;
            b.txChannel[0].channelFilterInterpolation = static_cast<ChannelFilterInterpolation>(c.interpolation);
            b.txChannel[0].channelFilter[63] = 8388608;
        }
        b.rxChannel[0].analogFilterOrder = c.order;  // the transmitter takes its receiver's order
        profile = Profile();
        ASSERT_EQ(develop(b), 0) << messages().back();
        // This confirms the premise of the row, for example 500000 x 2 = 1000000, before the
        // front-end values that follow from it are compared.
        ASSERT_EQ(profile.rxChannels[c.slot].samplingRate_Hz, c.rate * c.interpolation);
        const cvn_helx7100_RxProfile& rx = profile.rxChannels[c.slot].channelConfig.profile;
        EXPECT_EQ(rx.rxDpProfile.rxSincHBTop.hbMux, c.hbMux);
        EXPECT_EQ(rx.hpAdcCorner, c.hpAdcCorner);
        EXPECT_EQ(rx.rxCorner3dB_kHz, c.corner);
        EXPECT_EQ(rx.rxCorner3dBLp_kHz, c.corner);
        EXPECT_FALSE(rx.rxNcoEnable);
    }
}

// A single transmitter is enabled in each row, yet both dividers must take the same mode. The mode
// is 0 for IQ FM/FSK on Tx1 and for direct FM/FSK on Tx2, and 1 for IQ FM/FSK on Tx2 and for plain
// IQ on Tx1.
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

/// The 21 taps the filter-design library designs for a receive slot of the profile at the fixed
/// analog corner, with the 21-tap filter behind the first half-band, read from the slot's record.
std::vector<int32_t> receiveTaps21(const RxChannel& rx) {
    const cvn_helx7100_RxProfile& p = rx.channelConfig.profile;
    const auto& s = rx.dataPath.stages;
    rx_mag_comp_filter_config config{};
    // The library gets the corner that belongs to the filter order, 100 MHz or 70.71 MHz, and not
    // the slot's own corner, which can be 40 MHz at low rates.
    config.analogBandwidth_Hz = p.filterOrder == 1 ? 100000000 : 70710000;
    config.signalBandwidth_Hz = p.primarySigBandwidth_Hz;
    config.adcClock_Hz = p.adcClk_kHz * 1000;
    config.highPerformanceAdc = 1;
    config.firstOrderAnalogFilter = p.filterOrder == 1;
    // The library gets a pointer into the caller's record, not a copy, so rx has to stay alive
    // until the call below returns.
    config.dataPath = s.data();
    config.halfBand012Variant = 2;
    config.halfBand34Variant = s[RxStage::kHalfBand34Variant];
    config.halfBand56Variant = s[RxStage::kHalfBand56Variant];
    config.widebandLowPass = s[RxStage::kWidebandFilterSelect] == 2;
    config.clockDivisorCode = 1;
    // One call fills both lengths, so the 13-tap buffer has to be supplied although its content is
    // not used.
    std::vector<int32_t> taps21(21), taps13(13);
    EXPECT_EQ(helx7200_generate_rx_compmag_filter(&config, taps21.data(), taps13.data()), 0);
    return taps21;
}

/// The 21 taps the library designs for a transmit slot, read from the slot's record.
std::vector<int32_t> transmitTaps21(const TxChannel& tx) {
    const auto& t = tx.dataPath.stages;
    tx_mag_comp_filter_config config{};
    // Unlike the receive side, the analog corner is read from the slot's record and converted from
    // kHz to Hz.
    config.analogBandwidth_Hz = tx.txProfile.txBbf3dBCorner_kHz * 1000;
    config.signalBandwidth_Hz = tx.txProfile.primarySigBandwidth_Hz;
    config.dacClock_Hz = tx.dacClock_kHz * 1000;
    config.dataPath = t.data();
    config.lastStageInterpolateBy3 = t[TxStage::kLastStageVariant] >= 2;
    config.widebandLowPass = t[TxStage::kWidebandFilterSelect] == 2;
    config.fixedOne = 1;
    // The low-rate flag is set strictly below 1 MHz; a rate of exactly 1000000 does not set it.
    config.lowRate = tx.samplingRate_Hz < 1000000;
    std::vector<int32_t> taps21(21), taps13(13);
    EXPECT_EQ(helx7200_generate_tx_compmag_filter(&config, taps21.data(), taps13.data()), 0);
    return taps21;
}

// N is deduced from the array, so the vector has its full length and a comparison also fails when
// the tap counts differ.
template <std::size_t N>
std::vector<int32_t> taps(const int32_t (&coefficients)[N]) {
    return {std::begin(coefficients), std::end(coefficients)};
}

const std::string kUnitImpulse = recordText(ChannelFiltersLut::Lookup(ChannelFilterSelect_UnitImpulse));

// Three set-ups are built in turn: a lone transmitter, the same one with direct FM/FSK, and a
// transmitter with a receiver of its own. They show which slot the receive filters of a channel
// are designed from.
TEST_F(BuildTest, ReceivePfirsComeFromTheLoopBackWithoutAReceiver) {
    Helx7100Blueprint b = board();
    request(b.txChannel[0], 1920000, 1008000);
    ASSERT_EQ(develop(b), 0);
    // This reference stays bound to the fixture's profile, so it shows the result of each later
    // design too. The next one points at a vector element and is not used again once profile is
    // assigned anew.
    const cvn_helx7100_PfirBuffer& buffers = profile.pfir.pfirBuffer;
    const RxChannel& ilb = profile.rxChannels[4];
    ASSERT_TRUE(ilb.configured);
    EXPECT_EQ(buffers.pfirRxMagHighTiaHighSRHp[0].numCoeff, 21);
    EXPECT_EQ(taps(buffers.pfirRxMagHighTiaHighSRHp[0].coefficients), receiveTaps21(ilb));
    // The cast selects the base record, so both sides are written out as the same type.
    EXPECT_EQ(recordText(buffers.pfirRxWbNbChFilterCoeff_A),
              recordText(static_cast<const cvn_helx7100_PfirWbNbBuffer&>(ilb.channelFilter)));
    EXPECT_EQ(recordText(buffers.pfirRxNbPulShp[0]),
              recordText(static_cast<const cvn_helx7100_PfirPulseBuffer_t&>(ilb.pulseShapeFilter)));
    EXPECT_EQ(taps(buffers.pfirTxMagComp1.coefficients), transmitTaps21(profile.txChannels[0]));
    // Channel 2 has no channel at all.
    EXPECT_EQ(buffers.pfirRxMagHighTiaHighSRHp[1].numCoeff, 0);
    EXPECT_EQ(buffers.pfirRxNbPulShp[1].numCoeff, 0);
    EXPECT_EQ(buffers.pfirTxMagComp2.numCoeff, 0);

    // Direct FM/FSK: only the transmitter's own buffers.
    b.txChannel[0].channelSignalType = CVN_HELX7100_TX_SIGNAL_TYPE_DIRECT_FM_FSK;
    request(b.txChannel[0], 96000, 25000);
    profile = Profile();
    ASSERT_EQ(develop(b), 0);
    EXPECT_EQ(taps(buffers.pfirTxMagComp1.coefficients), transmitTaps21(profile.txChannels[0]));
    EXPECT_EQ(buffers.pfirRxMagHighTiaHighSRHp[0].numCoeff, 0);
    EXPECT_EQ(buffers.pfirRxMagCompNb[0].numCoeff, 0);
    EXPECT_EQ(buffers.pfirRxNbPulShp[0].numCoeff, 0);
    // With no receive design to fill it, bank A holds the unit impulse filter from the lookup
    // table.
    EXPECT_EQ(recordText(buffers.pfirRxWbNbChFilterCoeff_A), kUnitImpulse);

    // With a receiver of its own the channel designs from that receiver, not from the loop-back
    // one, whose band is the transmitter's.
    b = board();
    request(b.rxChannel[0], 1920000, 1008000);
    request(b.txChannel[0], 1920000, 500000);
    profile = Profile();
    ASSERT_EQ(develop(b), 0);
    // The two receivers differ in bandwidth, 1008000 against the transmitter's 500000. The
    // inequality below makes sure that their taps really differ, since otherwise the last check
    // could not tell the sources apart.
    const std::vector<int32_t> fromRx1 = receiveTaps21(profile.rxChannels[0]);
    ASSERT_NE(fromRx1, receiveTaps21(profile.rxChannels[4]));
    EXPECT_EQ(taps(buffers.pfirRxMagHighTiaHighSRHp[0].coefficients), fromRx1);
}

// The full design places a loop-back receiver for Tx2; the bare builder is then filled without it,
// while the blueprint stays the same.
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
    const cvn_helx7100_PfirBuffer& buffers = out.pfir.pfirBuffer;
    // The expected taps are computed from the newly built profile, so the slot and the buffer
    // belong to the same Build.
    EXPECT_EQ(taps(buffers.pfirRxMagHighTiaHighSRHp[0].coefficients), receiveTaps21(out.rxChannels[0]));
    EXPECT_EQ(recordText(buffers.pfirRxWbNbChFilterCoeff_A),
              recordText(static_cast<const cvn_helx7100_PfirWbNbBuffer&>(out.rxChannels[0].channelFilter)));
    EXPECT_EQ(buffers.pfirRxMagHighTiaHighSRHp[1].numCoeff, 0);
    EXPECT_EQ(buffers.pfirRxNbPulShp[1].numCoeff, 0);
    EXPECT_EQ(taps(buffers.pfirTxMagComp2.coefficients), transmitTaps21(out.txChannels[1]));
}

// A loop-back receiver is placed without its transmitter, and the blueprint's Tx1 is disabled with
// a zero factor. Build takes the data path of slot 4 from that transmitter and has to stop.
TEST_F(BuildTest, LoopBackSlotsNeedTheTransmittersPath) {
    Helx7100Blueprint b = board();
    requestPair(b, 0, 1920000, 1008000);
    const Helx7100Blueprint ready = designed(b);
    // A copy, so that the record stays independent of the fixture's profile.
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
    // Two receivers were placed in the builder, but the failed Build must not hand their mask to
    // the caller's profile.
    EXPECT_EQ(out.rxInitChannelMask, 0u);
}

TEST_F(BuildTest, AConflictingLoRequestEndsTheBuild) {
    Helx7100Blueprint b = board();
    requestPair(b, 0, 1920000, 1008000);
    b.rxChannel[0].loSource = static_cast<LoSource>(1);  // TDD, mapping C: Rx1 and Tx1 share LO1
    const std::string before = text(profile);
    EXPECT_EQ(develop(b), -1);
    // The count is asserted before the first message is indexed, as the vector could be empty.
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].find("on line 238: External LO Sources are conflicting."), std::string::npos)
        << messages()[0];
    EXPECT_EQ(text(profile), before);
}

// In these cases the monitor is 1 as soon as one configured receiver, loop-back receivers
// included, does not use the low-power ADC. It is 0 when they are all low power or when there is
// none.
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
             // A direct FM/FSK transmitter brings no loop-back receiver with it, so no ADC is in
             // use and the monitor stays 0.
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

// The receiver and the transmitter get different filter powers, 4 and 3, and just the receiver
// enables its NCO. A slot that read the wrong blueprint channel would therefore show up.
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
    // Slot 2 is the ORx receiver switched on above and slot 4 the internal loop-back receiver.
    // Both serve Tx1, so they take its power and not Rx1's NCO setting.
    for (const int slot : {2, 4}) {
        SCOPED_TRACE(slot);
        const cvn_helx7100_RxProfile& loopBack = profile.rxChannels[slot].channelConfig.profile;
        EXPECT_EQ(loopBack.tiaPower, 3);
        EXPECT_FALSE(loopBack.rxNcoEnable);
    }
    EXPECT_EQ(profile.txChannels[0].txProfile.txBbfPower, 3);
}

/// Places the channels of a built profile into a builder, in the slots below the given counts.
void placeChannels(ProfileBuilder& builder, const Profile& placed, std::size_t rxSlots, std::size_t txSlots) {
    builder.Clocks_Configure(placed.clocks);
    // The counts are not checked against the vectors, so they must not exceed the number of slots
    // in placed.
    for (std::size_t i = 0; i < rxSlots; ++i) {
        const RxChannel& rx = placed.rxChannels[i];
        // A receive record knows its own port and channel, so it returns to the slot it came from.
        if (rx.configured) builder.RxChannel_Configure(rx.port(), rx.channelNumber(), rx);
    }
    for (std::size_t m = 0; m < txSlots; ++m) {
        const TxChannel& tx = placed.txChannels[m];
        if (tx.enabled) builder.TxChannel_Configure(tx.channelNumber, tx);
    }
}

/// The rate change from the interface to the DAC that the record's enabled stages make, read
/// from the record alone: the preprocessor, then every interpolator the record switches on.
/// The sinc2 block 42 filters without changing the rate.
uint64_t enabledInterpolation(const cvn_helx7100_TxDpProfile& dp) {
    const cvn_helx7100_TxIntTop& top = dp.txIntTop;
    const cvn_helx7100_TxWbIntTop& wb = dp.txWbIntTop;
    const cvn_helx7100_TxNbIntTop& nb = dp.txNbIntTop;
    // Block 44 has two forms, and either one makes the same single change by 3. They are joined
    // into one entry so that the factor is counted once.
    const bool byThree[] = {top.interpBy3Blk44p1En || top.sinc3Blk44En, top.interpBy3Blk40En != 0,
                            nb.txInterpBy3Blk10En != 0};
    // The two forms of block 22 likewise share one entry and count as a single factor of 2.
    const bool byTwo[] = {top.interpBy2Blk38En != 0,
                          top.interpBy2Blk36En != 0,
                          wb.txInterpBy2Blk30En != 0,
                          wb.txInterpBy2Blk28En != 0,
                          wb.txInterpBy2Blk26En != 0,
                          wb.txInterpBy2Blk24En != 0,
                          wb.txInterpBy2Blk22En || wb.txWbLpfBlk22p1En,
                          nb.txInterpBy2Blk20En != 0,
                          nb.txInterpBy2Blk18En != 0,
                          nb.txInterpBy2Blk16En != 0,
                          nb.txInterpBy2Blk14En != 0,
                          nb.txInterpBy2Blk12En != 0,
                          nb.txInterpBy2Blk8En != 0};
    // The product starts with the preprocessor's factor, which applies without an enable bit of
    // its own. A value of 0 there would make the whole result 0.
    uint64_t product = dp.txPreProc.txPreProcSymMapDivFactor;
    if (nb.txScicBlk32En) product *= nb.txScicBlk32DivFactor;
    for (const bool enabled : byThree) product *= enabled ? 3 : 1;
    for (const bool enabled : byTwo) product *= enabled ? 2 : 1;
    return product;
}

/// The DAC clock is the rate times the interpolation the record enables, and the IQ-DM clock
/// is the system clock / 4 behind the last interpolate-by-3 stage, / 3 without it.
void expectClocksOfTheChain(const Profile& p, std::size_t slot) {
    const TxChannel& tx = p.txChannels[slot];
    const cvn_helx7100_TxDpProfile& dp = tx.txProfile.txDpProfile;
    // Both sides are compared in Hz and in 64 bits. For example, 1920000 x 288 = 552960000 matches
    // a DAC clock of 552960 kHz.
    EXPECT_EQ(uint64_t{tx.dacClock_kHz} * 1000, uint64_t{tx.samplingRate_Hz} * enabledInterpolation(dp));
    const bool lastBy3 = dp.txIntTop.interpBy3Blk44p1En || dp.txIntTop.sinc3Blk44En;
    // At a system clock of 184320000 Hz this is 46080000 with the last interpolate-by-3 stage and
    // 61440000 without it.
    EXPECT_EQ(tx.iqdmClock_Hz, p.systemClock_Hz / (lastBy3 ? 4 : 3));
    EXPECT_EQ(dp.txIqdmDuc.iqdmNco.sampleFreq, tx.iqdmClock_Hz);
}

// The expected clock is rebuilt from the enable bits of each record instead of a table, so the
// clock and the chain are checked against each other over the rates, bandwidths and ADC rates.
TEST_F(BuildTest, TheDacClockIsTheOneTheDesignedChainReaches) {
    // Every rate a multiple of 1 kHz, so that the DAC clock in kHz is exact.
    const uint32_t rates[] = {24000,   48000,    96000,    144000,   192000,   240000,   384000,  480000,
                              768000,  960000,   1000000,  1920000,  2880000,  3840000,  5760000, 7680000,
                              9600000, 11520000, 15360000, 23040000, 30720000, 46080000, 61440000};
    const AdcRate adcRates[] = {AdcRate_SystemClockX6, AdcRate_SystemClockX8, AdcRate_SystemClockX12};
    for (const uint32_t rate : rates) {
        // Bandwidths on both sides of 1 MHz where the rate allows both.
        for (const uint32_t bandwidth : {std::min(rate / 2, 500000u), std::max(rate / 2, 1008000u)}) {
            // At a rate of 24000 the wide candidate is 1008000, more than the rate, and is
            // skipped. At 1920000 both 500000 and 1008000 are tested.
            if (bandwidth >= rate) continue;
            for (const AdcRate adcRate : adcRates) {
                SCOPED_TRACE(std::to_string(rate) + " Hz, bandwidth " + std::to_string(bandwidth) + ", ADC rate " +
                             std::to_string(adcRate));
                Helx7100Blueprint b = board();
                b.adcRate(adcRate);
                request(b.txChannel[1], rate, bandwidth);
                profile = Profile();
                ASSERT_EQ(develop(b), 0) << (messages().empty() ? "" : messages().back());
                expectClocksOfTheChain(profile, 1);
            }
        }
    }
    // A blueprint channel filter whose interpolation the preprocessor takes over.
    for (const uint32_t bandwidth : {500000u, 1008000u}) {
        SCOPED_TRACE(bandwidth);
        Helx7100Blueprint b = board();
        request(b.txChannel[0], 1920000, bandwidth);
        b.txChannel[0].channelFilterType = ChannelFilterType_Custom;
        b.txChannel[0].channelFilterInterpolation = static_cast<ChannelFilterInterpolation>(2);
        b.txChannel[0].channelFilter[63] = 8388608;
        profile = Profile();
        ASSERT_EQ(develop(b), 0) << (messages().empty() ? "" : messages().back());
        // Without this the loop could pass on a chain where the filter's 2 sits in another stage
        // and the preprocessor's part of the product goes untested.
        ASSERT_EQ(profile.txChannels[0].txProfile.txDpProfile.txPreProc.txPreProcSymMapDivFactor, 2);
        expectClocksOfTheChain(profile, 0);
    }
}

// 999999 is the last bandwidth on the narrow side. The interpolation is then 96, as 1920000 x 96 =
// 184320000, the system clock itself, and the IQ-DM clock is a third of that.
TEST_F(BuildTest, ANarrowBandAtAWideRateRunsTheDacAtTheSystemClock) {
    // The bandwidth asks for the chain without the last interpolate-by-3 stage, the rate alone
    // would have asked for the fast DAC.
    for (const uint32_t bandwidth : {500000u, 999999u}) {
        SCOPED_TRACE(bandwidth);
        Helx7100Blueprint b = board();
        request(b.txChannel[0], 1920000, bandwidth);
        profile = Profile();
        const Helx7100Blueprint ready = designed(b);
        ASSERT_EQ(ready.txChannel[0].dacRate, DacRate_1);
        ASSERT_EQ(ready.txChannel[0].dataPath.stages[TxStage::kLastStage], 1);
        const TxChannel& tx1 = profile.txChannels[0];
        EXPECT_EQ(profile.systemClock_Hz, 184320000u);
        EXPECT_EQ(tx1.dacClock_kHz, 184320u);
        EXPECT_EQ(tx1.iqdmClock_Hz, 61440000u);
        EXPECT_EQ(tx1.txProfile.txDpProfile.txIqdmDuc.iqdmNco.sampleFreq, 61440000u);
        EXPECT_EQ(tx1.txProfile.txDpProfile.txIntTop.interpBy3Blk44p1En, 0);
        EXPECT_EQ(tx1.txProfile.txDpProfile.txIntTop.sinc3Blk44En, 0);
    }
}

// One designed blueprint is edited and built again, with the channels placed as they were. The DAC
// clock has to follow the last-stage entries of the edited table.
TEST_F(BuildTest, AStoredTableRunsTheDacAsItsRecordEnablesTheLastStage) {
    Helx7100Blueprint b = board();
    request(b.txChannel[0], 1920000, 500000);
    const Helx7100Blueprint ready = designed(b);
    // A host's own last stage and its variant: the last interpolate-by-3 stage is in use only at 3 with
    // a variant (1 sinc3, 2 block 44p1).
    struct Case {
        uint8_t lastStage, variant;
        uint32_t dacClock_kHz;
    };
    // A last stage of 3 with variant 0 enables nothing, and variant 2 has no effect when the last
    // stage is 1, so both rows stay at 184320 kHz. The other two run three times as fast.
    const Case cases[] = {{3, 0, 184320}, {3, 1, 552960}, {3, 2, 552960}, {1, 2, 184320}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lastStage) + " " + std::to_string(c.variant));
        // Each case edits its own copy, so no change reaches the next one.
        Helx7100Blueprint stored = ready;
        // Not in the document: a blueprint read back from it has the default here.
        stored.txChannel[0].dacRate = DacRate_3;
        stored.txChannel[0].dataPath.stages[TxStage::kLastStage] = c.lastStage;
        stored.txChannel[0].dataPath.stages[TxStage::kLastStageVariant] = c.variant;
        ProfileBuilder builder;
        placeChannels(builder, profile, Profile::kRxChannelCount, Profile::kTxChannelCount);
        Profile out;
        ASSERT_EQ(builder.Build(out, stored), 0) << (messages().empty() ? "" : messages().back());
        EXPECT_EQ(out.txChannels[0].dacClock_kHz, c.dacClock_kHz);
        expectClocksOfTheChain(out, 0);
    }
}

TEST_F(BuildTest, WhereBandwidthAndRateAgreeTheDacKeepsItsRate) {
    struct Case {
        uint32_t rate, bandwidth, dacClock_kHz, iqdmClock_Hz;
    };
    // A bandwidth of exactly 1000000 already belongs to the fast DAC, 3 x 184320 = 552960 kHz. The
    // last row keeps the DAC at the system clock.
    const Case cases[] = {{1920000, 1008000, 552960, 46080000},
                          {1920000, 1000000, 552960, 46080000},
                          {61440000, 30720000, 552960, 46080000},
                          {96000, 25000, 184320, 61440000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, bandwidth " + std::to_string(c.bandwidth));
        Helx7100Blueprint b = board();
        request(b.txChannel[1], c.rate, c.bandwidth);
        profile = Profile();
        ASSERT_EQ(develop(b), 0) << (messages().empty() ? "" : messages().back());
        EXPECT_EQ(profile.systemClock_Hz, 184320000u);
        EXPECT_EQ(profile.txChannels[1].dacClock_kHz, c.dacClock_kHz);
        EXPECT_EQ(profile.txChannels[1].iqdmClock_Hz, c.iqdmClock_Hz);
    }
}

// Two builders are compared for each pair of sizes: one has its slot vectors cut after placing the
// channels, the other keeps all slots but gets just the channels that would remain. Their results
// must match wherever both have a slot.
TEST_F(BuildTest, SlotsAHostRemovedBuildAsSlotsNotInUse) {
    Helx7100Blueprint b = board();
    requestPair(b, 0, 1920000, 1008000);
    b.txChannel[0].orxEnabled = true;  // slots Rx1, ORx1, ILB1 and Tx1
    b.txChannel[0].channelSignalType = CVN_HELX7100_TX_SIGNAL_TYPE_IQ_FM_FSK;
    b.txChannel[0].frequencyDeviation_Hz = 4000;
    const Helx7100Blueprint ready = designed(b);
    const Profile placed = profile;

    // The receive sizes cut between the occupied slots 0, 2 and 4: 0 keeps none of them, 1 keeps
    // Rx1, 3 adds ORx1, and from 5 on the loop-back receiver is kept too.
    for (const std::size_t rxSlots : {0u, 1u, 3u, 5u, 8u}) {
        for (const std::size_t txSlots : {0u, 1u, 2u}) {
            SCOPED_TRACE(std::to_string(rxSlots) + " receive and " + std::to_string(txSlots) + " transmit slots");
            // A host that shrinks the vectors after placing every channel ...
            ProfileBuilder shrunk;
            placeChannels(shrunk, placed, Profile::kRxChannelCount, Profile::kTxChannelCount);
            // These refer to the builder's own vectors, so erasing through them changes what Build
            // will see.
            std::vector<RxChannel>& rx = shrunk.profile.rxChannels;
            std::vector<TxChannel>& tx = shrunk.profile.txChannels;
            rx.erase(rx.begin() + static_cast<std::ptrdiff_t>(rxSlots), rx.end());
            tx.erase(tx.begin() + static_cast<std::ptrdiff_t>(txSlots), tx.end());
            // Nothing past the ends stays allocated, so a slot read there is out of bounds.
            rx.shrink_to_fit();
            tx.shrink_to_fit();
            // A channel placed again into a removed slot is refused, and the vectors stay as they are.
            for (std::size_t i = rxSlots; i < Profile::kRxChannelCount; ++i) {
                const RxChannel& channel = placed.rxChannels[i];
                // Slots that were empty in the design were not placed before, so there is nothing
                // to place again.
                if (!channel.configured) continue;
                forgetMessages();
                EXPECT_EQ(shrunk.RxChannel_Configure(channel.port(), channel.channelNumber(), channel), -1);
                EXPECT_EQ(messages(), std::vector<std::string>{error("ProfileBuilder", 72,
                                                                     "The profile holds no receive slot for port " +
                                                                         std::to_string(channel.port()) + ", channel " +
                                                                         std::to_string(channel.channelNumber()))});
            }
            for (std::size_t m = txSlots; m < Profile::kTxChannelCount; ++m) {
                const TxChannel& channel = placed.txChannels[m];
                if (!channel.enabled) continue;
                forgetMessages();
                // The message gives the port as 1, the number of Tx, since the transmit call takes
                // just a channel.
                EXPECT_EQ(shrunk.TxChannel_Configure(channel.channelNumber, channel), -1);
                EXPECT_EQ(messages(),
                          std::vector<std::string>{error("ProfileBuilder", 82,
                                                         "The profile holds no transmit slot for port 1, channel " +
                                                             std::to_string(channel.channelNumber))});
            }
            // A refused placement must not have grown the vectors again; otherwise the Build below
            // would not run on shortened ones.
            ASSERT_EQ(rx.size(), rxSlots);
            ASSERT_EQ(tx.size(), txSlots);
            // ... gets what placing only the channels of the remaining slots gives.
            ProfileBuilder kept;
            placeChannels(kept, placed, rxSlots, txSlots);

            Profile fromShrunk, fromKept;
            ASSERT_EQ(shrunk.Build(fromShrunk, ready), 0) << (messages().empty() ? "" : messages().back());
            ASSERT_EQ(kept.Build(fromKept, ready), 0) << (messages().empty() ? "" : messages().back());
            ASSERT_EQ(fromShrunk.rxChannels.size(), rxSlots);
            ASSERT_EQ(fromShrunk.txChannels.size(), txSlots);
            // The comparison stops at the shortened size, because the other profile still has all
            // its slots.
            for (std::size_t i = 0; i < rxSlots; ++i) {
                EXPECT_EQ(recordText(fromShrunk.rxChannels[i].channelConfig),
                          recordText(fromKept.rxChannels[i].channelConfig));
            }
            for (std::size_t m = 0; m < txSlots; ++m) {
                EXPECT_EQ(recordText(fromShrunk.txChannels[m].txProfile), recordText(fromKept.txChannels[m].txProfile));
            }
            // The clock, device and PFIR records are not tied to one slot but depend on which
            // channels are in use. Comparing them shows that a removed slot contributes as little
            // as an unused one.
            EXPECT_EQ(recordText(fromShrunk.clocks.clockSettings), recordText(fromKept.clocks.clockSettings));
            EXPECT_EQ(recordText(fromShrunk.deviceSystem.deviceSysConfig),
                      recordText(fromKept.deviceSystem.deviceSysConfig));
            EXPECT_EQ(recordText(fromShrunk.pfir.pfirBuffer), recordText(fromKept.pfir.pfirBuffer));
        }
    }
}

}  // namespace
}  // namespace architect_test
