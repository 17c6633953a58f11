// A placed receive channel completed from a data path that the filter-design library designs, its
// magnitude-compensation designs and its frequency response.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "ErrorText.h"
#include "Requests.h"
#include "RxChannelTesting.h"

namespace {

using namespace rxchannel_test;
using TestSupport::errorText;

// The unit is a parameter because warnings are expected from both RxChannel and FilterDesigner.
std::string warning(const std::string& unit, int line, const std::string& text) {
    return "WARNING: In src/velmora/" + unit + " on line " + std::to_string(line) + ": " + text;
}

// Follows designed paths through Initialize into the enable flags of the three decimator groups.
// At 7680000 Hz the blocks 41, 43, 45 and 47 run, 2 * 2 * 3 * 2 = 24, which is 184320000 /
// 7680000. At 144000 Hz the divider of 10, six narrow-band halvings and one wide-band halving give
// 10 * 64 * 2 = 1280 = 184320000 / 144000.
TEST(RxChannelInitialize, MapsDesignedDataPathsOntoTheDecimators) {
    // Flags in record order: rxNbDecTop (scic, 35, 37, 39, 41, 43, 45, 47), rxWbDecTop (25, 27, 29,
    // 31, 33, 33p1), rxDecTop (15, hb3, hb4, hb5, hb6).
    struct Case {
        uint32_t rate, bandwidth;
        int sincMux, hbMux, scicDivFactor;
        std::vector<int> narrowBand, wideBand, top;
    };
    const Case cases[] = {
        {7680000, 4500000, 4, 4, 1, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
        {144000, 25000, 4, 4, 10, {1, 1, 1, 1, 1, 1, 0, 1}, {0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 0}},
        {24000, 12000, 4, 4, 1, {0, 1, 1, 1, 1, 1, 0, 1}, {1, 1, 1, 1, 1, 0}, {0, 0, 1, 0, 1}},
        {20000000, 5400000, 4, 4, 1, {0, 0, 0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz");
        // The design and the channel must be made for the same rate and bandwidth, because
        // Initialize takes the path as given and reports the channel's own rate as output rate.
        const Design d = design(c.rate, c.bandwidth);
        Channel channel(c.rate, c.bandwidth);
        channel.ChannelType_Set(CVN_COMMON_PORT_RX, CVN_COMMON_CH2);
        MessageLog log;
        ASSERT_EQ(channel.Initialize(d.systemClock_Hz, AdcRate_SystemClockX12, kPower, d.path), 0);
        EXPECT_TRUE(log.lines().empty());

        const cvn_helx7100_RxDpProfile& dp = channel.profile().rxDpProfile;
        EXPECT_EQ(dp.rxSincHBTop.sincMux, c.sincMux);
        EXPECT_EQ(dp.rxSincHBTop.hbMux, c.hbMux);
        const cvn_helx7100_RxNbDecTop& nb = dp.rxNbDecTop;
        EXPECT_EQ(nb.scicBlk23DivFactor, c.scicDivFactor);
        // Collecting the flags into one list compares a whole group at once, and a failure prints
        // which block differs. The order must match the one given for the cases.
        EXPECT_EQ(std::vector<int>({nb.scicBlk23En, nb.decBy2Blk35En, nb.decBy2Blk37En, nb.decBy2Blk39En,
                                    nb.decBy2Blk41En, nb.decBy2Blk43En, nb.decBy3Blk45En, nb.decBy2Blk47En}),
                  c.narrowBand);
        const cvn_helx7100_RxWbDecTop& wb = dp.rxWbDecTop;
        EXPECT_EQ(std::vector<int>({wb.decBy2Blk25En, wb.decBy2Blk27En, wb.decBy2Blk29En, wb.decBy2Blk31En,
                                    wb.decBy2Blk33En, wb.wbLpfBlk33p1En}),
                  c.wideBand);
        const cvn_helx7100_RxDecTop& top = dp.rxDecTop;
        EXPECT_EQ(std::vector<int>({top.decBy3Blk15En, top.decBy2Hb3Blk17p1En, top.decBy2Hb4Blk17p2En,
                                    top.decBy2Hb5Blk19p1En, top.decBy2Hb6Blk19p2En}),
                  c.top);

        EXPECT_EQ(channel.dataPath.stages, d.path.stages);
        EXPECT_EQ(channel.systemClock_Hz, d.systemClock_Hz);
        // The product is formed in 64 bits: at a system clock of 400000000 Hz it would be
        // 4800000000, more than 32 bits hold.
        EXPECT_EQ(channel.profile().adcClk_kHz, static_cast<uint32_t>(uint64_t{d.systemClock_Hz} * 12 / 1000));
        EXPECT_EQ(channel.profile().rxOutputRate_Hz, c.rate);
        EXPECT_EQ(channel.profile().tiaPower, kPower);
        EXPECT_EQ(channel.profile().tiaPowerLp, kPower);
        // The channel sits on RX but has neither frequency deviation nor offset correction
        // switched on, so the narrow-band NCO stays off.
        EXPECT_EQ(channel.profile().rxDpProfile.rxNbDem.rxNbNco.rxNbNcoEn, 0);
    }
}

// The codes 1, 2 and 3 multiply the system clock by 6, 8 and 12: 184320 kHz gives 1105920, 1474560
// and 2211840 kHz. The last case needs a 64-bit product, since 400000000 * 12 does not fit in 32
// bits before the division by 1000.
TEST(RxChannelInitialize, AdcClockOfEachAdcRate) {
    const Design d = design(7680000, 4500000);
    struct Case {
        int rate;
        uint32_t adcClk_kHz;
        uint32_t systemClock;
    };
    for (const Case& c : {Case{1, 1105920, kSystemClock}, Case{2, 1474560, kSystemClock},
                          Case{3, 2211840, kSystemClock}, Case{3, 4800000, 400000000}}) {
        // The channel is not placed in a slot, and Initialize completes it all the same.
        Channel channel;
        ASSERT_EQ(channel.Initialize(c.systemClock, static_cast<AdcRate>(c.rate), kPower, d.path), 0);
        EXPECT_EQ(channel.profile().adcClk_kHz, c.adcClk_kHz) << c.rate;
    }
}

// Initialize stores the path and system clock before it looks at the ADC rate. After the refusal
// the channel therefore holds the new path and clock next to an ADC clock, sinc mux and output
// rate that are still zero; a caller must not treat it as unchanged.
TEST(RxChannelInitialize, UnknownAdcRateStopsAfterStoringThePath) {
    const Design d = design(7680000, 4500000);
    for (int rate : {0, 4, -1}) {
        Channel channel;
        MessageLog log;
        // 170000000 differs from the clock a new channel starts with, so finding it afterwards
        // proves that it was stored.
        EXPECT_EQ(channel.Initialize(170000000, static_cast<AdcRate>(rate), kPower, d.path), -1);
        EXPECT_EQ(log.lines(), std::vector<std::string>{error(184, "Unrecognized AdcRate")});
        EXPECT_EQ(channel.dataPath.stages, d.path.stages);
        EXPECT_EQ(channel.systemClock_Hz, 170000000u);
        EXPECT_EQ(channel.profile().adcClk_kHz, 0u);
        EXPECT_EQ(channel.profile().rxDpProfile.rxSincHBTop.sincMux, 0);
        EXPECT_EQ(channel.profile().rxOutputRate_Hz, 0u);
    }
}

// Initialize picks the pulse-shaping filter from the setup stored earlier: setups 0, 1 and 2
// select filters 4, 1 and 3 of the table. The signal type must be frequency deviation here,
// because choosing IQ would reset the setup to 0 and each case would get the same filter.
TEST(RxChannelInitialize, PulseShapingFilterOfTheSignalSetup) {
    const Design d = design(48000, 12000);
    struct Case {
        int setup;
        int select;
    };
    for (const Case& c : {Case{0, 4}, Case{1, 1}, Case{2, 3}}) {
        Channel channel(48000, 12000);
        channel.SignalType_Set(CVN_HELX7100_RX_SIGNAL_TYPE_FREQ_DEV, RxChannelSignalSetup{c.setup});
        ASSERT_EQ(channel.Initialize(kSystemClock, AdcRate_SystemClockX12, kPower, d.path), 0);
        const PulseShapeFilter expected = PulseShapeFiltersLut::Lookup(PulseShapeFilterSelect{c.select});
        EXPECT_TRUE(std::equal(std::begin(channel.pulseShapeFilter.coefficients),
                               std::end(channel.pulseShapeFilter.coefficients), std::begin(expected.coefficients)))
            << c.setup;
        EXPECT_EQ(channel.pulseShapeFilter.taps, 128);
    }
}

// These setups throw instead of returning -1, and they do so inside Initialize, since the setter
// takes them unchecked. The path and system clock are already stored by then, but the ADC clock is
// not, so the filter choice comes before the ADC clock is worked out.
TEST(RxChannelInitialize, UnsupportedSignalSetupsThrow) {
    const Design d = design(7680000, 4500000);
    struct Case {
        int setup;
        int line;
        const char* text;
    };
    for (const Case& c :
         {Case{3, 502, "P25 pulse shape filter not supported yet."}, Case{4, 507, "Unrecognized Rx signal setup."},
          Case{-1, 507, "Unrecognized Rx signal setup."}}) {
        Channel channel;
        channel.SignalTypeFrequencyDeviation_Set(RxChannelSignalSetup{c.setup});
        EXPECT_EQ(errorText([&] { channel.Initialize(170000000, AdcRate_SystemClockX12, kPower, d.path); }),
                  thrown(c.line, c.text));
        EXPECT_EQ(channel.dataPath.stages, d.path.stages);
        EXPECT_EQ(channel.systemClock_Hz, 170000000u);
        EXPECT_EQ(channel.profile().adcClk_kHz, 0u);
        // Calling the choice directly with another rate and bandwidth gives the same error, so the
        // refusal comes from the setup and not from the designed path.
        EXPECT_EQ(errorText([&] { channel.PulseShapeFilter_Calculate(24000, 12000, RxChannelSignalSetup{c.setup}); }),
                  thrown(c.line, c.text));
    }
}

// The NCO runs for a channel placed on RX with frequency deviation or offset correction, either
// one being enough. ORX, ILB and ELB leave it off even when asked for. In the last case the
// placement fails and the type stays 0; port() would answer RX for that, yet the NCO stays off.
TEST(RxChannelInitialize, NarrowBandNcoOnlyForTheMainReceivers) {
    const Design d = design(7680000, 4500000);
    struct Case {
        cvn_common_Port port;
        cvn_common_ChannelNumber number;
        bool fm, foc, nco;
    };
    const Case cases[] = {
        {CVN_COMMON_PORT_RX, CVN_COMMON_CH1, false, false, false},
        {CVN_COMMON_PORT_RX, CVN_COMMON_CH1, true, false, true},
        {CVN_COMMON_PORT_RX, CVN_COMMON_CH2, false, true, true},
        {CVN_COMMON_PORT_ORX, CVN_COMMON_CH1, true, true, false},
        {CVN_COMMON_PORT_ILB, CVN_COMMON_CH2, false, true, false},
        {CVN_COMMON_PORT_ELB, CVN_COMMON_CH1, true, false, false},
        {static_cast<cvn_common_Port>(1), CVN_COMMON_CH1, true, true, false},  // never placed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.port << "/" << c.number << " fm " << c.fm << " foc " << c.foc);
        Channel channel;
        channel.ChannelType_Set(c.port, c.number);
        // Setup 0 is a supported one, so the pulse-shaping choice inside Initialize does not throw
        // for the frequency deviation cases.
        channel.SignalType_Set(c.fm ? CVN_HELX7100_RX_SIGNAL_TYPE_FREQ_DEV : CVN_HELX7100_RX_SIGNAL_TYPE_IQ,
                               RxChannelSignalSetup{0});
        channel.FrequencyOffsetCorrectionEnable_Set(c.foc);
        cvn_helx7100_RxNbNcoConfig& nco = channel.profile().rxDpProfile.rxNbDem.rxNbNco;
        // The NCO fields are filled with leftovers to show which of them Initialize writes. The
        // enable flag and frequency are overwritten in each case, so old values do not survive.
        // The sample frequency is set to the channel's 7680000 Hz when the NCO runs and keeps its
        // 11 otherwise.
        nco.rxNbNcoEn = 1;
        nco.rxNbNcoConfig.freq = -5;
        nco.rxNbNcoConfig.sampleFreq = 11;
        ASSERT_EQ(channel.Initialize(kSystemClock, AdcRate_SystemClockX12, kPower, d.path), 0);
        EXPECT_EQ(nco.rxNbNcoEn, c.nco ? 1 : 0);
        EXPECT_EQ(nco.rxNbNcoConfig.freq, 0);
        EXPECT_EQ(nco.rxNbNcoConfig.sampleFreq, c.nco ? 7680000u : 11u);
    }
}

// DataPath_Set writes as it goes and does not undo: sinc mux, half-band mux, the divide-by-3
// block, the pair hb3 and hb4, the pair hb5 and hb6, then the wide-band blocks. A bad hb34 variant
// leaves hb4 at 0 instead of 9, so a pair is cleared before its variant is examined. With a bad
// hb56 variant hb4 is already 1 while hb6 is 0.
TEST(RxChannelDataPath, RefusesTheFirstUnknownCodeKeepingWhatCameBefore) {
    const Design d = design(24000, 12000);  // both half-band pairs in use
    // What each field holds after the refusal: 9 where nothing was written.
    struct Case {
        const char* what;
        std::size_t stage;
        uint8_t value;
        int line;
        const char* text;
        int sincMux, hbMux, decBy3, hb4, hb6;
    };
    const Case cases[] = {
        {"sinc factor", RxStage::kSinc, 5, 537, "Unrecognized sincMux value", 9, 9, 9, 9, 9},
        {"hb012 variant", RxStage::kHalfBand012Variant, 3, 555, "Unrecognized hb012 value", 4, 9, 9, 9, 9},
        {"hb34 variant", RxStage::kHalfBand34Variant, 5, 578, "Unrecognized hb34 value", 4, 4, 0, 0, 9},
        {"hb56 variant", RxStage::kHalfBand56Variant, 4, 595, "Unrecognized hb56 value", 4, 4, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Channel channel;
        cvn_helx7100_RxDpProfile& dp = channel.profile().rxDpProfile;
        // 9 is a marker that none of the expected writes produce, which separates a field that was
        // set to 0 from one that was not reached.
        dp.rxSincHBTop.sincMux = static_cast<cvn_helx7100_RxSincMux5Output>(9);
        dp.rxSincHBTop.hbMux = static_cast<cvn_helx7100_RxHBMuxOutput>(9);
        dp.rxDecTop.decBy3Blk15En = 9;
        dp.rxDecTop.decBy2Hb4Blk17p2En = 9;
        dp.rxDecTop.decBy2Hb6Blk19p2En = 9;
        dp.rxWbDecTop.decBy2Blk25En = 9;
        // A copy of the designed path with one stage spoiled; the other stages stay valid, so the
        // refusal can come from that stage alone.
        RxDataPath<unsigned char> path = d.path;
        path.stages[c.stage] = c.value;
        MessageLog log;
        EXPECT_EQ(channel.DataPath_Set(path), -1);
        EXPECT_EQ(log.lines(), std::vector<std::string>{error(c.line, c.text)});
        EXPECT_EQ(dp.rxSincHBTop.sincMux, c.sincMux);
        EXPECT_EQ(dp.rxSincHBTop.hbMux, c.hbMux);
        EXPECT_EQ(dp.rxDecTop.decBy3Blk15En, c.decBy3);
        EXPECT_EQ(dp.rxDecTop.decBy2Hb4Blk17p2En, c.hb4);
        EXPECT_EQ(dp.rxDecTop.decBy2Hb6Blk19p2En, c.hb6);
        // The wide-band blocks come after all four refusals, so this marker survives in each case.
        EXPECT_EQ(dp.rxWbDecTop.decBy2Blk25En, 9);

        // Initialize passes the refusal on and leaves the later fields alone.
        Channel initialized;
        MessageLog initLog;
        EXPECT_EQ(initialized.Initialize(kSystemClock, AdcRate_SystemClockX12, kPower, path), -1);
        EXPECT_EQ(initLog.lines(), std::vector<std::string>{error(c.line, c.text)});
        EXPECT_EQ(initialized.profile().rxOutputRate_Hz, 0u);
        // The ADC clock is stored before the data path is applied and the output rate after it, so
        // a refused path leaves the first at 2211840 kHz and the second at 0.
        EXPECT_EQ(initialized.profile().adcClk_kHz, 2211840u);
    }
}

// A variant is looked at only when its half-band stage is in use. The value 77 would be refused
// otherwise, as the preceding test shows for 3, 5 and 4, but here the call returns 0 and records
// nothing.
TEST(RxChannelDataPath, SelectorsOutsideTheirStagesAreNotRead) {
    RxDataPath<unsigned char> path;
    // Sinc 3, the first half-band bypassed, block 33 decimating, unknown variants.
    path.stages = {3, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 77, 77, 77, 0};
    Channel channel;
    MessageLog log;
    EXPECT_EQ(channel.DataPath_Set(path), 0);
    EXPECT_TRUE(log.lines().empty());
    const cvn_helx7100_RxDpProfile& dp = channel.profile().rxDpProfile;
    EXPECT_EQ(dp.rxSincHBTop.sincMux, 1);
    EXPECT_EQ(dp.rxSincHBTop.hbMux, 0);  // first half-band bypassed
    EXPECT_EQ(dp.rxDecTop.decBy2Hb3Blk17p1En + dp.rxDecTop.decBy2Hb4Blk17p2En, 0);
    EXPECT_EQ(dp.rxDecTop.decBy2Hb5Blk19p1En + dp.rxDecTop.decBy2Hb6Blk19p2En, 0);
    // Block 33 decimates but the wide-band select names neither form: neither runs.
    EXPECT_EQ(dp.rxWbDecTop.decBy2Blk33En, 0);
    EXPECT_EQ(dp.rxWbDecTop.wbLpfBlk33p1En, 0);

    // With select 2 the low-pass form of block 33 runs in place of the plain one. The first
    // half-band now decimates, so its variant is read, and it has to be replaced by a known value
    // before the path is applied again.
    path.stages[RxStage::kWidebandFilterSelect] = 2;
    path.stages[RxStage::kHalfBand012] = 2;
    path.stages[RxStage::kHalfBand012Variant] = 0;
    // The same channel is used again, so this also shows that a second path replaces the half-band
    // mux left by the first: 0 becomes 1.
    ASSERT_EQ(channel.DataPath_Set(path), 0);
    EXPECT_EQ(dp.rxWbDecTop.wbLpfBlk33p1En, 1);
    EXPECT_EQ(dp.rxWbDecTop.decBy2Blk33En, 0);
    EXPECT_EQ(dp.rxSincHBTop.hbMux, 1);
}

// Selects 1 and 0 ignore the channel's corner and give a fixed one, 100000 kHz for order 1 and
// 70710 kHz for order 2. Select 2 takes the channel's corner but limits it to 40000 kHz for order
// 1 and 28200 kHz for order 2. The limit itself passes silently, 40001 is cut to 40000 with a
// warning, and a corner of 0 is returned as it is.
TEST(RxChannelAnalogCorner, FixedOrClampedToTheFilterOrder) {
    struct Case {
        AnalogFilterOrder order;
        uint32_t corner;
        int select;
        uint32_t result;
        bool clamped;
    };
    const Case cases[] = {
        {AnalogFilterOrder_1, 30000, 1, 100000, false}, {AnalogFilterOrder_2, 30000, 1, 70710, false},
        {AnalogFilterOrder_1, 30000, 0, 100000, false}, {AnalogFilterOrder_2, 30000, 2, 28200, true},
        {AnalogFilterOrder_2, 20000, 2, 20000, false},  {AnalogFilterOrder_1, 40000, 2, 40000, false},
        {AnalogFilterOrder_1, 40001, 2, 40000, true},   {AnalogFilterOrder_1, 0, 2, 0, false},
    };
    for (const Case& c : cases) {
        Channel channel(7680000, 4500000, c.order, c.corner);
        MessageLog log;
        EXPECT_EQ(channel.AnalogFilterCorner_kHz_Calculate(static_cast<AnalogFilterBandwidth>(c.select)), c.result)
            << c.order << "/" << c.corner << "/" << c.select;
        // A clamp is reported as a warning and the limited value is still returned, so the log is
        // what tells a caller that the corner was changed.
        const std::vector<std::string> expected =
            c.clamped ? std::vector<std::string>{warning("RxChannel", 87, "Analog filter bandwidth clamped.")}
                      : std::vector<std::string>{};
        EXPECT_EQ(log.lines(), expected);
    }
}

// The record mixes three sources: the analog corner, order and ADC type come from the arguments,
// the signal bandwidth and ADC clock from the channel, and the variants from its designed path.
// The fixed analog bandwidth forces first half-band variant 2, as does the unknown value 0; the
// channel's bandwidth uses the designed variant.
TEST(RxFilterDesignerConfig, FillsTheLibraryRecordFromTheChannel) {
    Channel channel = designedChannel(24000, 12000);
    const auto& s = channel.dataPath.stages;
    struct Case {
        SystemClockDivisor divisor;
        AnalogFilterBandwidth bandwidth;
        AnalogFilterOrder order;
        cvn_helx7100_AdcType adc;
        uint32_t analog_kHz;
        int hb012, divisorCode;
    };
    // Divisors 1 and 2 both give code 2, while 0 and the unknown 3 give code 1. The last case uses
    // an ADC type of 2, which counts as not high performance, and a corner of 1 kHz, which becomes
    // 1000 Hz although the channel has a different one.
    const Case cases[] = {
        {SystemClockDivisor_0, AnalogFilterBandwidth_Fixed, AnalogFilterOrder_2, CVN_HELX7100_ADC_TYPE_HIGH_PERFORMANCE,
         70710, 2, 1},
        {SystemClockDivisor_1, AnalogFilterBandwidth_Channel, AnalogFilterOrder_1, CVN_HELX7100_ADC_TYPE_LOW_POWER,
         40000, s[RxStage::kHalfBand012Variant], 2},
        {SystemClockDivisor_2, AnalogFilterBandwidth_Channel, AnalogFilterOrder_2, CVN_HELX7100_ADC_TYPE_LOW_POWER,
         28200, s[RxStage::kHalfBand012Variant], 2},
        {static_cast<SystemClockDivisor>(3), static_cast<AnalogFilterBandwidth>(0), AnalogFilterOrder_1,
         static_cast<cvn_helx7100_AdcType>(2), 1, 2, 1},
    };
    for (const Case& c : cases) {
        rx_mag_comp_filter_config config{};
        // A system clock of 1 is passed on purpose: the expected ADC clock comes from the profile,
        // so this argument must not influence it.
        EXPECT_EQ(channel.filterDesigner.MagnitudeCompensationFilterConfig_Calculate(
                      config, &channel, HbSelect_2, c.divisor, c.bandwidth, c.analog_kHz, c.order, 1, c.adc),
                  0);
        EXPECT_EQ(config.analogBandwidth_Hz, c.analog_kHz * 1000);
        EXPECT_EQ(config.signalBandwidth_Hz, 12000u);
        EXPECT_EQ(config.adcClock_Hz, channel.profile().adcClk_kHz * 1000);
        EXPECT_EQ(config.highPerformanceAdc, c.adc == CVN_HELX7100_ADC_TYPE_HIGH_PERFORMANCE);
        EXPECT_EQ(config.firstOrderAnalogFilter, c.order == AnalogFilterOrder_1);
        // The record points into the channel's own stages and holds no copy, so the channel has to
        // outlive the record and must not change while it is in use.
        EXPECT_EQ(config.dataPath, s.data());
        EXPECT_EQ(config.halfBand012Variant, c.hb012);
        EXPECT_EQ(config.halfBand34Variant, s[RxStage::kHalfBand34Variant]);
        EXPECT_EQ(config.halfBand56Variant, s[RxStage::kHalfBand56Variant]);
        EXPECT_EQ(config.widebandLowPass, 0);
        EXPECT_EQ(config.clockDivisorCode, c.divisorCode);
    }
    // Wide-band select 2 is the value for which DataPath_Set runs the low-pass form of block 33,
    // and the filter design has to be told the same.
    channel.dataPath.stages[RxStage::kWidebandFilterSelect] = 2;
    rx_mag_comp_filter_config config{};
    channel.filterDesigner.MagnitudeCompensationFilterConfig_Calculate(
        config, &channel, HbSelect_1, SystemClockDivisor_0, AnalogFilterBandwidth_Fixed, 100000, AnalogFilterOrder_1,
        kSystemClock, CVN_HELX7100_ADC_TYPE_HIGH_PERFORMANCE);
    EXPECT_EQ(config.widebandLowPass, 1);
}

// A pair of compensation filters prepared the way a caller hands them over, with their lengths
// set. The coefficients start at -7, so a design that leaves them untouched sums to -147 or -91
// and cannot pass for a result.
struct Buffers {
    cvn_helx7100_PfirMag21Buffer mag21{};
    cvn_helx7100_PfirMag13Buffer_t mag13{};
    Buffers() {
        mag21.numCoeff = 21;
        mag13.numCoeff = 13;
        std::fill(std::begin(mag21.coefficients), std::end(mag21.coefficients), -7);
        std::fill(std::begin(mag13.coefficients), std::end(mag13.coefficients), -7);
    }
    // The start value decides the type in which accumulate adds, so the 64-bit zero keeps large
    // coefficients from overflowing the sum.
    int64_t sum21() const {
        return std::accumulate(std::begin(mag21.coefficients), std::end(mag21.coefficients), int64_t{0});
    }
    int64_t sum13() const {
        return std::accumulate(std::begin(mag13.coefficients), std::end(mag13.coefficients), int64_t{0});
    }
};

// Runs each pairing of half-band select, clock divisor and analog bandwidth with both ADC types,
// on one channel that the const design call leaves unchanged.
TEST(RxChannelCompensation, DesignsThroughTheLibrary) {
    // The three designs a programmable FIR set asks of a receive channel, for both ADC types.
    struct Case {
        HbSelect hb;
        SystemClockDivisor divisor;
        AnalogFilterBandwidth bandwidth;
    };
    const Case cases[] = {{HbSelect_1, SystemClockDivisor_0, AnalogFilterBandwidth_Fixed},
                          {HbSelect_2, SystemClockDivisor_0, AnalogFilterBandwidth_Channel},
                          {HbSelect_3, SystemClockDivisor_1, AnalogFilterBandwidth_Channel}};
    const Channel channel = designedChannel(61440000, 38000000);
    for (const Case& c : cases) {
        for (cvn_helx7100_AdcType adc : {CVN_HELX7100_ADC_TYPE_HIGH_PERFORMANCE, CVN_HELX7100_ADC_TYPE_LOW_POWER}) {
            SCOPED_TRACE(testing::Message() << c.hb << " adc " << adc);
            Buffers b;
            MessageLog log;
            EXPECT_EQ(channel.MagnitudeCompensation_Design(b.mag21, b.mag13, c.hb, c.divisor, c.bandwidth, adc), 0);
            EXPECT_TRUE(log.lines().empty());
            // The sum of the coefficients is the gain of a FIR filter at zero frequency. It must
            // be 8388608 = 2^23, the value a neutral filter carries in its single centre
            // coefficient, so compensation does not change the level there.
            EXPECT_EQ(b.sum21(), 8388608);
            EXPECT_EQ(b.sum13(), 8388608);
            EXPECT_EQ(b.mag21.numCoeff, 21);
            EXPECT_EQ(b.mag13.numCoeff, 13);
        }
    }
}

// The library's status is returned unchanged, and -1 to -4 each have their own warning text. The
// inputs provoke them one by one: a corner of 100 kHz or 2000 kHz for a 9 MHz signal, the second
// clock divisor at a low rate, and a channel that has no data path or ADC clock yet.
TEST(RxChannelCompensation, EveryLibraryWarningIsRecordedOnce) {
    struct Case {
        const char* what;
        uint32_t rate, bandwidth, corner_kHz;
        bool initialize;
        SystemClockDivisor divisor;
        AnalogFilterBandwidth bandwidthSelect;
        int status, line;
        const char* text;
    };
    const Case cases[] = {
        {"ripple", 15360000, 9000000, 100, true, SystemClockDivisor_0, AnalogFilterBandwidth_Channel, -1, 675,
         "filter design failed, where target ripple does not meet 0.1 dB"},
        {"out-of-band gain", 15360000, 9000000, 2000, true, SystemClockDivisor_0, AnalogFilterBandwidth_Channel, -2,
         677, "Generated filter has large out of band gain"},
        {"low-rate slot", 24000, 12000, 40000, true, SystemClockDivisor_1, AnalogFilterBandwidth_Fixed, -3, 679,
         "When designing the low rate filter(102X), the analog filter bandwidth exceeds 86% sample rate at the low "
         "rate filter position."},
        {"never initialised", 7680000, 4500000, 40000, false, SystemClockDivisor_0, AnalogFilterBandwidth_Fixed, -4,
         681, "Unsupported mode, Biquad cannot be used when low rate magcomp is enabled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Channel channel =
            c.initialize ? designedChannel(c.rate, c.bandwidth, CVN_COMMON_PORT_RX, CVN_COMMON_CH1, c.corner_kHz)
                         : Channel(c.rate, c.bandwidth);
        Buffers b;
        // The log starts once the channel is complete, so its one line must come from the design
        // call.
        MessageLog log;
        EXPECT_EQ(channel.MagnitudeCompensation_Design(b.mag21, b.mag13, HbSelect_2, c.divisor, c.bandwidthSelect,
                                                       CVN_HELX7100_ADC_TYPE_HIGH_PERFORMANCE),
                  c.status);
        EXPECT_EQ(log.lines(), std::vector<std::string>{warning("FilterDesigner", c.line, c.text)});
        // The library leaves the neutral filter behind.
        EXPECT_EQ(b.mag21.coefficients[10], 8388608);
        // Index 10 is the middle of 21 coefficients and index 6 the middle of 13. A caller that
        // ignores the status still gets a filter of normal gain, but one without compensation.
        EXPECT_EQ(b.mag13.coefficients[6], 8388608);
        EXPECT_EQ(b.mag21.numCoeff, 21);
    }
}

// The corner of 30000 kHz exceeds the 28200 kHz allowed for order 2. The clamp is recorded, the
// design goes on with the lower corner and still returns 0, so success does not mean that the log
// is empty.
TEST(RxChannelCompensation, ClampWarningComesBeforeTheDesign) {
    const Channel channel =
        designedChannel(7680000, 4500000, CVN_COMMON_PORT_RX, CVN_COMMON_CH1, 30000, AnalogFilterOrder_2);
    Buffers b;
    MessageLog log;
    EXPECT_EQ(channel.MagnitudeCompensation_Design(b.mag21, b.mag13, HbSelect_2, SystemClockDivisor_0,
                                                   AnalogFilterBandwidth_Channel, CVN_HELX7100_ADC_TYPE_LOW_POWER),
              0);
    EXPECT_EQ(log.lines(), std::vector<std::string>{warning("RxChannel", 87, "Analog filter bandwidth clamped.")});
}

// The response array is allocated once for the whole group of tests and released after the last.
// Each test overwrites it, so its values count only after that test's own successful call.
class RxChannelResponse : public testing::Test {
protected:
    static void SetUpTestSuite() { response_ = std::make_shared<FrequencyResponseArray>(); }
    static void TearDownTestSuite() { response_.reset(); }

    static std::shared_ptr<FrequencyResponseArray> response_;
};

std::shared_ptr<FrequencyResponseArray> RxChannelResponse::response_;

// The points run from 0 Hz to half the ADC clock in equal steps, which is why the step is the
// clock divided by twice the number of points. The start values of -1 make sure that both outputs
// are really written.
TEST_F(RxChannelResponse, FlatOverTheSignalBand) {
    const Channel channel = designedChannel(7680000, 4500000);
    double first = -1, step = -1;
    MessageLog log;
    ASSERT_EQ(channel.FrequencyResponse_Get(response_, first, step), 0);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(first, 0.0);
    EXPECT_DOUBLE_EQ(step, channel.channelConfig.profile.adcClk_kHz * 1000.0 / (2.0 * kBrandelResponsePoints));
    const FrequencyResponseArray& r = *response_;
    EXPECT_NEAR(r[0], 0.0, 1e-6);
    double lo = 1e300, hi = -1e300;
    // 2250000 Hz is half of the 4500000 Hz signal bandwidth, since the band lies on both sides of
    // zero and the response covers the positive side. Within it the highest and lowest values may
    // differ by 0.1.
    for (std::size_t k = 0; first + k * step <= 2250000.0; ++k) {
        lo = std::min(lo, r[k]);
        hi = std::max(hi, r[k]);
    }
    EXPECT_LE(hi - lo, 0.1);
    // Far beyond the output rate the chain rejects.
    EXPECT_LT(r[static_cast<std::size_t>(20000000.0 / step)], -60.0);
}

// The response is computed for the fixed corner of order 2, 70710 kHz, and first half-band variant
// 2, whatever the channel and its path say. The channel's own corner of 40000 kHz would have been
// clamped to 28200 kHz, so using it by mistake would give a different curve.
TEST_F(RxChannelResponse, ModelsTheFixedAnalogCornerAndTheWideFirstHalfBand) {
    const Channel channel =
        designedChannel(7680000, 4500000, CVN_COMMON_PORT_RX, CVN_COMMON_CH1, 40000, AnalogFilterOrder_2);
    double first = -1, step = -1;
    ASSERT_EQ(channel.FrequencyResponse_Get(response_, first, step), 0);

    const auto& s = channel.dataPath.stages;
    rx_mag_comp_filter_config expected{};
    expected.analogBandwidth_Hz = 70710000;
    expected.signalBandwidth_Hz = 4500000;
    expected.adcClock_Hz = channel.channelConfig.profile.adcClk_kHz * 1000;
    expected.highPerformanceAdc = 1;
    expected.firstOrderAnalogFilter = 0;
    expected.dataPath = s.data();
    expected.halfBand012Variant = 2;
    expected.halfBand34Variant = s[RxStage::kHalfBand34Variant];
    expected.halfBand56Variant = s[RxStage::kHalfBand56Variant];
    expected.widebandLowPass = 0;
    expected.clockDivisorCode = 1;
    // The library receives bare pointers without a length, so both buffers must already hold the
    // full number of points.
    std::vector<double> response(kBrandelResponsePoints), axis(kBrandelResponsePoints);
    ASSERT_EQ(helx7200_generate_rx_complete_response(&expected, response.data(), axis.data()), 0);
    // The same library function with the same inputs gives the same doubles, so the curves are
    // compared exactly and not within a tolerance. The stages that the record points to belong to
    // the channel, which stays alive until then.
    EXPECT_TRUE(std::equal(response.begin(), response.end(), response_->begin()));
    EXPECT_EQ(first, axis[0]);
    EXPECT_EQ(step, axis[1] - axis[0]);
}

// Two separate causes are tried: a channel that was not initialised with a good array, then a
// complete channel without an array. Each returns -1 with its own message, and both leave the
// first frequency and step as they were, so a caller must check the status before using them.
TEST_F(RxChannelResponse, RefusesWhatCannotBeComputed) {
    // Both are faults that would otherwise report a meaningless response as a success.
    const Channel unset(7680000, 4500000);  // no data path, no ADC clock
    double first = -1, step = -1;
    MessageLog log;
    EXPECT_EQ(unset.FrequencyResponse_Get(response_, first, step), -1);
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{error(702, "The frequency response of the channel cannot be computed.")});
    EXPECT_EQ(first, -1.0);
    EXPECT_EQ(step, -1.0);

    const Channel channel = designedChannel(7680000, 4500000);
    // A new log is started so that the message of the first refusal is not counted again.
    MessageLog nullLog;
    EXPECT_EQ(channel.FrequencyResponse_Get(nullptr, first, step), -1);
    EXPECT_EQ(nullLog.lines(), std::vector<std::string>{error(700, "No array for the frequency response was given.")});
    EXPECT_EQ(first, -1.0);
}

}  // namespace
