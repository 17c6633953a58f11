// A receive channel from construction to its placement in a slot: the record fields each step
// writes, what each step refuses and the messages it records.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "ErrorText.h"
#include "RxChannelTesting.h"

namespace {

using namespace rxchannel_test;
using TestSupport::errorText;

// Turning the profile into JSON lets a test compare all written fields in one step and prints both
// sides when they differ.
nlohmann::ordered_json json(const cvn_helx7100_RxProfile& profile) { return profile; }

// The expected profile starts from zero and gets just the constructor's fields, so one more field
// written by the constructor fails the comparison. At 7680000 Hz the half-band mux is the one for
// rates from 1 MHz up.
TEST(RxChannelConstruction, WritesOnlyTheConstructorFields) {
    Channel channel(7680000, 4500000);
    cvn_helx7100_RxProfile expected{};
    expected.primarySigBandwidth_Hz = 4500000;
    expected.adcType = CVN_HELX7100_ADC_TYPE_HIGH_PERFORMANCE;
    expected.gainTableType = static_cast<cvn_helx7100_RxGainTableType>(3);
    expected.tiaPower = expected.tiaPowerLp = CVN_HELX7100_COMPONENT_POWER_LEVEL_DEFAULT;
    expected.filterOrder = expected.filterOrderLp = 1;
    expected.rxDpProfile.rxSincHBTop.sincGainMux = CVN_HELX7100_RX_SINC_GAIN_MUX_DEFAULT;
    expected.rxDpProfile.rxSincHBTop.hbMux = CVN_HELX7100_RX_HB_MUX_HB2;
    std::fill(std::begin(expected.rxDpProfile.rxSincHBTop.gainComp9GainI),
              std::end(expected.rxDpProfile.rxSincHBTop.gainComp9GainI), 16384);
    expected.rxDpProfile.rxNbDem.gsOutMuxSel = CVN_HELX7100_RX_GS_OUT_MUX_DEFAULT;
    EXPECT_EQ(json(channel.profile()), json(expected));

    EXPECT_EQ(channel.analogBandwidth_kHz, 40000u);
    EXPECT_EQ(channel.samplingRate_Hz, 7680000u);
    // This is the clock a channel holds until Initialize stores the one it is given.
    EXPECT_EQ(channel.systemClock_Hz, 184320000u);
    EXPECT_EQ(channel.signalSetup, 0);
    EXPECT_FALSE(channel.configured);
    EXPECT_FALSE(channel.frequencyOffsetCorrectionEnable);
    EXPECT_FALSE(channel.dataPath.isDesigned());
    EXPECT_EQ(channel.dataPath.preprocessorInterpolationApplied, 0);
    for (uint8_t stage : channel.dataPath.stages) EXPECT_EQ(stage, 0);
}

// The half-band mux changes at 1 MHz: 999999 gives code 4 and 1000000 gives code 2.
// AnalogFilterOrder_1 gives order 1, while the unknown values 7 and 0 are not refused and give
// order 2, like AnalogFilterOrder_2.
TEST(RxChannelConstruction, FilterOrderAndHalfBandMux) {
    struct Case {
        uint32_t rate;
        AnalogFilterOrder order;
        int filterOrder;
        int hbMux;
    };
    const Case cases[] = {
        {999999, AnalogFilterOrder_1, 1, 4},
        {1000000, AnalogFilterOrder_2, 2, 2},
        {20834, static_cast<AnalogFilterOrder>(7), 2, 4},
        {67584000, static_cast<AnalogFilterOrder>(0), 2, 2},
    };
    for (const Case& c : cases) {
        // For the 20834 Hz case the bandwidth of 100000 Hz is larger than the sampling rate, and
        // the constructor still accepts it.
        Channel channel(c.rate, 100000, c.order);
        EXPECT_EQ(channel.profile().filterOrder, c.filterOrder) << c.rate;
        EXPECT_EQ(channel.profile().filterOrderLp, c.filterOrder) << c.rate;
        EXPECT_EQ(channel.profile().rxDpProfile.rxSincHBTop.hbMux, c.hbMux) << c.rate;
    }
}

// Both limits are inclusive: 20834 and 67584000 construct a channel, while one less and one more
// throw. A thrown error is counted among the exceptions and leaves the message list empty, unlike
// the refusals of the setters, which record a message and return -1.
TEST(RxChannelConstruction, SamplingRateLimits) {
    MessageLog log;
    EXPECT_EQ(errorText([] { Channel(20833, 10000); }),
              thrown(34, "The specified sampling rate cannot be less than 20834 MSPS."));
    EXPECT_EQ(errorText([] { Channel(67584001, 10000); }),
              thrown(39, "The specified sampling rate cannot be greater than 67584000 MSPS."));
    EXPECT_EQ(errorText([] { Channel(0, 0); }),
              thrown(34, "The specified sampling rate cannot be less than 20834 MSPS."));
    EXPECT_EQ(log.exceptions(), 3u);
    EXPECT_EQ(errorText([] { Channel(20834, 10000); }), "no error");
    EXPECT_EQ(errorText([] { Channel(67584000, 10000); }), "no error");
    EXPECT_EQ(log.exceptions(), 3u);
    EXPECT_TRUE(log.lines().empty());
}

// The first two cases have the same ratio of bandwidth to rate, 24000 / 48000 = 12000 / 24000 =
// 0.5, and get the same filter 0. Lowering the bandwidth at 48000 Hz to 20000 moves the choice to
// filter 23.
TEST(RxChannelConstruction, ChoosesTheChannelFilterOfItsRateAndBandwidth) {
    struct Case {
        uint32_t rate, bandwidth;
        int select;
    };
    for (const Case& c : {Case{48000, 24000, 0}, Case{24000, 12000, 0}, Case{48000, 20000, 23},
                          Case{61440000, 38000000, 7}, Case{936000, 7813, 17}}) {
        Channel channel(c.rate, c.bandwidth);
        const ChannelFilter expected = ChannelFiltersLut::Lookup(ChannelFilterSelect{c.select});
        EXPECT_TRUE(std::equal(std::begin(channel.channelFilter.coefficients),
                               std::end(channel.channelFilter.coefficients), std::begin(expected.coefficients)))
            << c.rate << "/" << c.bandwidth;
        EXPECT_EQ(channel.channelFilter.numCoeff, 128);
        EXPECT_EQ(channel.channelFilter.tapsSel, 3);
        // The protected calculation must give the same coefficients when called directly, which
        // shows that the constructor stores its result without changing it.
        const ChannelFilter calculated = channel.ChannelFilter_Calculate(c.rate, c.bandwidth);
        EXPECT_TRUE(std::equal(std::begin(calculated.coefficients), std::end(calculated.coefficients),
                               std::begin(expected.coefficients)));
    }
}

// The reference follows the live profile, so each group of checks sees what the latest call wrote.
// Frequency deviation and IQ have to set the signaling, output select and round mode together.
TEST(RxChannelSignalType, IqAndFrequencyDeviation) {
    Channel channel;
    const auto& dem = channel.profile().rxDpProfile.rxNbDem;
    EXPECT_EQ(channel.SignalType_Set(CVN_HELX7100_RX_SIGNAL_TYPE_FREQ_DEV, RxChannelSignalSetup{2}), 0);
    EXPECT_EQ(channel.profile().outputSignaling, 1);
    EXPECT_EQ(channel.signalSetup, 2);
    EXPECT_EQ(dem.rxOutSel, 2);
    EXPECT_EQ(dem.rxRoundMode, 1);

    // IQ drops the setup whatever it is given.
    EXPECT_EQ(channel.SignalType_Set(CVN_HELX7100_RX_SIGNAL_TYPE_IQ, RxChannelSignalSetup{1}), 0);
    EXPECT_EQ(channel.profile().outputSignaling, 0);
    EXPECT_EQ(channel.signalSetup, 0);
    EXPECT_EQ(dem.rxOutSel, 0);
    EXPECT_EQ(dem.rxRoundMode, 0);

    // The setup is stored unchecked; the pulse-shaping choice refuses it later.
    EXPECT_EQ(channel.SignalTypeFrequencyDeviation_Set(RxChannelSignalSetup{9}), 0);
    EXPECT_EQ(channel.signalSetup, 9);
    // Switching to IQ is also the way out of an unsupported setup: the stored 9 is back to 0
    // afterwards.
    EXPECT_EQ(channel.SignalTypeIq_Set(), 0);
    EXPECT_EQ(channel.signalSetup, 0);
}

// The channel is first put into frequency deviation with setup 1, which differs both from a new
// channel and from the offered setup 2. A refused call that resets the channel or stores part of
// its input is therefore visible.
TEST(RxChannelSignalType, RefusedTypesChangeNothing) {
    struct Case {
        int type;
        int line;
        const char* text;
    };
    const Case cases[] = {
        {2, 130, "Rx channel signal type for FM symbols is not supported"},
        {3, 132, "Unrecognized Rx channel signal type"},
        {-1, 132, "Unrecognized Rx channel signal type"},
    };
    for (const Case& c : cases) {
        Channel channel;
        ASSERT_EQ(channel.SignalType_Set(CVN_HELX7100_RX_SIGNAL_TYPE_FREQ_DEV, RxChannelSignalSetup{1}), 0);
        const nlohmann::ordered_json before = json(channel.profile());
        // The log starts after the accepted call, so it holds just what the refused one records.
        MessageLog log;
        EXPECT_EQ(channel.SignalType_Set(static_cast<cvn_helx7100_RxSignalType>(c.type), RxChannelSignalSetup{2}), -1);
        EXPECT_EQ(log.lines(), std::vector<std::string>{error(c.line, c.text)});
        EXPECT_EQ(json(channel.profile()), before);
        EXPECT_EQ(channel.signalSetup, 1);
    }
}

// The conversion from Hz to kHz is an integer division, which drops the fraction on both sides of
// zero: -2500 gives -2 and not -3, and 999 gives 0. INT32_MIN, -2147483648, gives -2147483. The
// offset is stored whether or not the NCO is enabled.
TEST(RxChannelSetters, IntermediateFrequencyTruncatesTowardZero) {
    struct Case {
        bool nco;
        int32_t hz;
        int32_t khz;
    };
    for (const Case& c : {Case{true, 2500, 2}, Case{true, -2500, -2}, Case{false, -1500, -1}, Case{true, 999, 0},
                          Case{false, INT32_MIN, -2147483}}) {
        Channel channel;
        EXPECT_EQ(channel.IntermediateFrequency_Set(c.nco, c.hz), 0);
        EXPECT_EQ(channel.profile().rxNcoEnable, c.nco);
        EXPECT_EQ(channel.profile().rxOffsetLo_kHz, c.khz) << c.hz;
    }
}

TEST(RxChannelSetters, FrequencyOffsetCorrectionAndOwnChannelFilter) {
    Channel channel;
    EXPECT_EQ(channel.FrequencyOffsetCorrectionEnable_Set(true), 0);
    EXPECT_TRUE(channel.frequencyOffsetCorrectionEnable);
    EXPECT_EQ(channel.FrequencyOffsetCorrectionEnable_Set(false), 0);
    EXPECT_FALSE(channel.frequencyOffsetCorrectionEnable);

    int32_t coefficients[128];
    // The values run from -64 to 63, all different and not symmetric, so a copy that is reversed,
    // shifted or cut short does not match.
    std::iota(std::begin(coefficients), std::end(coefficients), -64);
    EXPECT_EQ(channel.ChannelFilter_Set(coefficients), 0);
    const ChannelFilter& f = channel.channelFilter;
    EXPECT_TRUE(std::equal(std::begin(f.coefficients), std::end(f.coefficients), std::begin(coefficients)));
    // The caller hands over nothing but coefficients; the count and the three selectors are filled
    // in by ChannelFilter_Set.
    EXPECT_EQ(f.numCoeff, 128);
    EXPECT_EQ(f.symmetricSel, 0);
    EXPECT_EQ(f.tapsSel, 3);
    EXPECT_EQ(f.gainSel, 2);
}

// The test library builds a new fixture for each test, so settings made in one do not reach the
// next. The plain integer parameters let a test pass codes outside the enums, and the defaults
// describe a CMOS interface that is accepted.
class RxChannelSsi : public testing::Test {
protected:
    int8_t configure(uint32_t interfaceRate, int dataRate, int type = 1, int format = 4, int lanes = 0) {
        return channel.Ssi_Configure(static_cast<cvn_helx7100_SsiType>(type),
                                     static_cast<cvn_helx7100_SsiDataFormat>(format), interfaceRate,
                                     static_cast<cvn_helx7100_SsiNumLane>(lanes), SsiDataRate{dataRate},
                                     static_cast<cvn_helx7100_SsiStrobeType>(1));
    }
    const cvn_helx7100_SsiConfig& ssi() { return channel.profile().rxSsiConfig; }

    // The sampling rate given here is what the interface rate is compared with when the strobe
    // mask is chosen.
    Channel channel{7680000, 4500000};
};

// The fields are set to non-zero values first, so that clearing them can be seen; on a new channel
// they would already be zero. The expected record starts from zero and lists just what the call
// stores, plus the one field it leaves alone.
TEST_F(RxChannelSsi, StoresTheInterfaceAndClearsTheRest) {
    cvn_helx7100_SsiConfig& s = channel.profile().rxSsiConfig;
    s.lsbFirst = s.qFirst = 1;
    s.txRefClockPin = static_cast<cvn_helx7100_SsiTxRefClockPin>(1);
    s.lvdsIBitInversion = s.lvdsQBitInversion = s.lvdsStrobeBitInversion = s.lvdsRxClkInversionEn = true;
    s.lvdsUseLsbIn12bitMode = 1;
    s.cmosDdrPosClkEn = s.cmosClkInversionEn = true;

    ASSERT_EQ(configure(7680000, 1), 0);
    cvn_helx7100_SsiConfig expected{};
    expected.ssiType = CVN_HELX7100_SSI_TYPE_CMOS;
    expected.ssiDataFormatSel = static_cast<cvn_helx7100_SsiDataFormat>(4);
    expected.strobeType = static_cast<cvn_helx7100_SsiStrobeType>(1);
    expected.cmosClkInversionEn = true;  // not the interface's to set
    expected.ddrEn = true;
    EXPECT_EQ(nlohmann::ordered_json(ssi()), nlohmann::ordered_json(expected));
    EXPECT_EQ(channel.profile().rxInterfaceSampleRate_Hz, 7680000u);
}

// The strobe is masked when the interface rate is above the channel's 7680000 Hz: an equal rate
// and 0 leave it unmasked, 7680001 masks it. Data rate 1 turns on ddrEn, and the other codes
// tried, including 2 and -1, are accepted and leave it off.
TEST_F(RxChannelSsi, StrobeMaskAndDataRate) {
    struct Case {
        uint32_t interfaceRate;
        int dataRate;
        bool mask, ddr;
    };
    for (const Case& c : {Case{7680000, 0, false, false}, Case{7680001, 1, true, true}, Case{0, 2, false, false},
                          Case{61440000, -1, true, false}}) {
        ASSERT_EQ(configure(c.interfaceRate, c.dataRate), 0);
        EXPECT_EQ(ssi().rxMaskStrobeEn, c.mask) << c.interfaceRate;
        EXPECT_EQ(ssi().ddrEn, c.ddr) << c.dataRate;
        EXPECT_EQ(channel.profile().rxInterfaceSampleRate_Hz, c.interfaceRate);
    }
}

// An accepted LVDS interface is stored first. The refused call then differs in data format, data
// rate and interface rate, and would also turn on the strobe mask, so the format has to be checked
// before the first field is written.
TEST_F(RxChannelSsi, RefusedInterfaceStoresNothing) {
    ASSERT_EQ(configure(7680000, 0, 2, 4, 1), 0);
    const nlohmann::ordered_json before = json(channel.profile());
    MessageLog log;
    EXPECT_EQ(configure(15360000, 1, 2, 2, 1), -1);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"ERROR: In src/velmora/Utilities on line 171: LVDS must have "
                                                    "a data format of 16-bit or 12-bit I/Q data."});
    EXPECT_EQ(json(channel.profile()), before);
}

// Each slot has its own bit as channel type, and ChannelToMask gives back that bit. Slots count
// two for each port, channel 1 before channel 2: ELB is the fourth port, so its channel 2 has slot
// 3 * 2 + 1 = 7. The bank is 0 or 2 on RX and 1 or 3 on the other ports, the higher one for
// channel 2.
TEST(RxChannelPlacement, EveryReceiveSlot) {
    struct Case {
        cvn_common_Port port;
        cvn_common_ChannelNumber channel;
        uint32_t type;
        int bank, slot;
    };
    const Case cases[] = {
        {CVN_COMMON_PORT_RX, CVN_COMMON_CH1, 1, 0, 0},    {CVN_COMMON_PORT_RX, CVN_COMMON_CH2, 2, 2, 1},
        {CVN_COMMON_PORT_ORX, CVN_COMMON_CH1, 16, 1, 2},  {CVN_COMMON_PORT_ORX, CVN_COMMON_CH2, 32, 3, 3},
        {CVN_COMMON_PORT_ILB, CVN_COMMON_CH1, 64, 1, 4},  {CVN_COMMON_PORT_ILB, CVN_COMMON_CH2, 128, 3, 5},
        {CVN_COMMON_PORT_ELB, CVN_COMMON_CH1, 256, 1, 6}, {CVN_COMMON_PORT_ELB, CVN_COMMON_CH2, 512, 3, 7},
    };
    for (const Case& c : cases) {
        Channel channel;
        EXPECT_EQ(channel.ChannelType_Set(c.port, c.channel), 0);
        EXPECT_TRUE(channel.configured);
        EXPECT_EQ(channel.profile().channelType, c.type);
        EXPECT_EQ(channel.profile().rxDpProfile.rxNbDem.rxWbNbCompPFir.bankSel, c.bank) << c.type;
        EXPECT_EQ(channel.port(), c.port);
        EXPECT_EQ(channel.channelNumber(), c.channel);
        EXPECT_EQ(Decode::ChannelToIndex(channel), c.slot);
        // The slot found from the stored type must agree with the one found from port and number,
        // since both are used to address the same channel.
        EXPECT_EQ(Decode::ChannelToIndex(channel), Decode::PortChannelToIndex(c.port, c.channel));
        EXPECT_EQ(Decode::ChannelToMask(channel), c.type);
    }
}

// An unknown pair is not reported: the call returns 0 and records nothing. It clears the
// configured flag but keeps the earlier type and bank, here those of ORX channel 2, so a caller
// has to look at the flag to learn that the placement failed.
TEST(RxChannelPlacement, UnknownPortOrChannelLeavesTheChannelUnplaced) {
    struct Case {
        int port, channel;
    };
    for (const Case& c : {Case{1, 1}, Case{1, 2}, Case{5, 1}, Case{-1, 2}, Case{0, 0}, Case{2, 3}}) {
        Channel channel;
        ASSERT_EQ(channel.ChannelType_Set(CVN_COMMON_PORT_ORX, CVN_COMMON_CH2), 0);
        const nlohmann::ordered_json before = json(channel.profile());
        MessageLog log;
        EXPECT_EQ(channel.ChannelType_Set(static_cast<cvn_common_Port>(c.port),
                                          static_cast<cvn_common_ChannelNumber>(c.channel)),
                  0);
        EXPECT_FALSE(channel.configured) << c.port << "/" << c.channel;
        EXPECT_EQ(json(channel.profile()), before);
        EXPECT_TRUE(log.lines().empty());
    }
}

// A new channel has type 0. The port and number getters answer RX and channel 1 for it, while
// ChannelToIndex throws, so the getters alone cannot tell an unplaced channel from one placed at
// RX channel 1.
TEST(RxChannelPlacement, UnplacedAndUnknownTypes) {
    Channel channel;
    EXPECT_EQ(channel.port(), CVN_COMMON_PORT_RX);
    EXPECT_EQ(channel.channelNumber(), CVN_COMMON_CH1);
    EXPECT_EQ(Decode::ChannelToMask(channel), 0u);
    EXPECT_EQ(errorText([&] { Decode::ChannelToIndex(channel); }),
              thrown(80, "Channel type not recognized", "Utilities"));

    // The values are two slot bits at once (3 = 1 + 2), the two bits between RX and ORX that
    // belong to no slot, the bit above the highest slot, and all bits set. Both getters and the
    // index lookup throw for them, but the mask is returned unchecked.
    for (uint32_t type : {3u, 4u, 8u, 1024u, 0xFFFFFFFFu}) {
        channel.profile().channelType = type;
        MessageLog log;
        EXPECT_EQ(errorText([&] { channel.port(); }), thrown(220, "Unrecognized channelType")) << type;
        EXPECT_EQ(errorText([&] { channel.channelNumber(); }), thrown(241, "Unrecognized channelType"));
        EXPECT_EQ(errorText([&] { Decode::ChannelToIndex(channel); }),
                  thrown(80, "Channel type not recognized", "Utilities"));
        EXPECT_EQ(Decode::ChannelToMask(channel), type);
        EXPECT_EQ(log.exceptions(), 3u);
    }
}

// The source gets values that differ from a new channel's, and the target is built with another
// rate, bandwidth, corner, ADC type and order. A member skipped by the assignment then keeps a
// visibly different value. A member added to RxChannel needs its own setting and check here.
TEST(RxChannelCopy, CopiesEveryMember) {
    Channel source;
    source.ChannelType_Set(CVN_COMMON_PORT_ELB, CVN_COMMON_CH2);
    source.FrequencyOffsetCorrectionEnable_Set(true);
    source.dataPath.stages[RxStage::kDecimateBy3Block15] = 3;
    source.dataPath.preprocessorInterpolationApplied = 1;
    source.systemClock_Hz = 160000000;
    source.signalSetup = RxChannelSignalSetup{2};
    source.channelFilter.coefficients[5] = 77;
    source.pulseShapeFilter.coefficients[6] = 88;

    RxChannel copy(24000, 12000, CVN_HELX7100_ADC_TYPE_LOW_POWER, 1, AnalogFilterOrder_2,
                   cvn_helx7100_RxGainTableType{});
    // The target is a plain RxChannel; the test class adds functions but no data, so assigning
    // from it loses nothing. It also means the profile must be reached through channelConfig
    // below.
    copy = source;
    EXPECT_EQ(json(copy.channelConfig.profile), json(source.profile()));
    EXPECT_TRUE(copy.configured);
    EXPECT_TRUE(copy.frequencyOffsetCorrectionEnable);
    EXPECT_EQ(copy.dataPath.stages, source.dataPath.stages);
    EXPECT_EQ(copy.dataPath.preprocessorInterpolationApplied, 1);
    EXPECT_EQ(copy.analogBandwidth_kHz, 40000u);
    EXPECT_EQ(copy.samplingRate_Hz, 7680000u);
    EXPECT_EQ(copy.systemClock_Hz, 160000000u);
    EXPECT_EQ(copy.signalSetup, 2);
    EXPECT_EQ(copy.channelFilter.coefficients[5], 77);
    EXPECT_EQ(copy.pulseShapeFilter.coefficients[6], 88);
}

}  // namespace
