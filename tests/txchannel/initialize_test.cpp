// Initialising a transmit channel: clocks, record fields, interpolator stages and the IQ DM / DUC block.
#include <gtest/gtest.h>

#include <cstring>

#include "TxTestSupport.h"

namespace {

using namespace txchannel_test;

// Runs Initialize on transmit channels set up by hand or by the path designer, then compares the
// clocks, the interpolator enables and the IQDM/DUC settings with worked values. A system clock, a
// DAC rate and a stage table go in, and the results are read back from the channel and its
// txProfile record. The two failure tests pin the order of the steps: the data path is copied
// before the DAC rate is judged, while the record fields and clocks are written before the signal
// type is judged. Setters whose effect Initialize reads or must keep run before it.
constexpr uint32_t kSystemClock = 184320000;
constexpr auto kPower = static_cast<cvn_helx7100_ComponentPowerLevel_e>(3);

// Takes the DAC rate as a plain int so that a test can also pass values Initialize does not
// recognise.
int8_t initialize(TxChannel& c, int dacRate, const TxDataPath<unsigned char>& path, uint32_t clock = kSystemClock) {
    return c.Initialize(clock, static_cast<DacRate>(dacRate), kPower, path);
}

TEST(TxChannelInitialize, DacRateGivesTheDacAndIqdmClocks) {
    // The IQDM clock is the system clock in Hz divided by 4 at DAC rate 3 and by 3 at DAC rate 1.
    // In the third case 153600999 Hz becomes 153600 kHz, times 3 is 460800, while 153600999 / 4
    // keeps the odd hertz and gives 38400249. Deriving the IQDM clock from the truncated kHz
    // figure would give 38400000 instead.
    const struct {
        uint32_t clock;
        int dacRate;
        uint32_t dac_kHz, iqdm_Hz;
    } cases[] = {
        {184320000, 3, 552960, 46080000},
        {184320000, 1, 184320, 61440000},
        {153600999, 3, 460800, 38400249},  // kHz truncated before the multiplication
        {0, 1, 0, 0},
    };
    for (const auto& k : cases) {
        TxChannel c(30720000, 18000000);
        ASSERT_EQ(initialize(c, k.dacRate, stageTable({}), k.clock), 0);
        EXPECT_EQ(c.dacClock_kHz, k.dac_kHz) << k.clock << " x" << k.dacRate;
        EXPECT_EQ(c.iqdmClock_Hz, k.iqdm_Hz) << k.clock << " x" << k.dacRate;
        // The NCO has its own copy of the IQDM clock, and the two must agree.
        EXPECT_EQ(c.txProfile.txDpProfile.txIqdmDuc.iqdmNco.sampleFreq, k.iqdm_Hz);
    }
}

TEST(TxChannelInitialize, UnknownDacRateFailsAfterTakingTheDataPath) {
    // These values lie around the accepted rates 1 and 3.
    for (int rate : {0, 2, 4}) {
        TxChannel c(30720000, 18000000);
        const std::string before = documentOf(c.txProfile);
        TxDataPath<unsigned char> path =
            stageTable({{TxStage::kInterpolateBy3Block40, 3}, {TxStage::kPreprocessorInterpolation, 1}});
        // A new channel holds 0 here and in its stages, so a nonzero flag and table make the copy
        // visible.
        path.preprocessorInterpolationApplied = 1;
        MessageWatch watch;
        EXPECT_EQ(initialize(c, rate, path), -1);
        EXPECT_EQ(watch.lines(),
                  std::vector<std::string>{"ERROR: In src/velmora/TxChannel on line 191: Unrecognized DAC rate"});
        // The path has already replaced the old one when the rate is refused, so a caller that
        // gets -1 does not have its former data path back.
        EXPECT_EQ(c.dataPath.stages, path.stages);
        EXPECT_EQ(c.dataPath.preprocessorInterpolationApplied, 1);
        // The record, unlike the data path, is still untouched at this point.
        EXPECT_EQ(documentOf(c.txProfile), before);
    }
}

TEST(TxChannelInitialize, WritesTheRecordFields) {
    TxChannel c(7680000, 4500000);
    // Nonzero values go in first, so the zeros expected below must have been written by Initialize
    // and cannot be left over from construction.
    c.txProfile.validDataDelay = 9;
    c.txProfile.txPdGainEnable = 1;
    c.txProfile.txExtLoopBackForInitCal = 1;
    // Stores -20 dBm as -200 tenths of a decibel. Initialize must leave that figure alone although
    // it clears txExtLoopBackForInitCal.
    c.Loopback_Set(ElbType_1, -20);
    ASSERT_EQ(initialize(c, 3, stageTable({})), 0);
    const cvn_helx7100_TxProfile& p = c.txProfile;
    EXPECT_EQ(p.txInputRate_Hz, 7680000u);
    EXPECT_EQ(p.validDataDelay, 0u);
    EXPECT_EQ(p.txPdBiasCurrent, 1);
    EXPECT_EQ(p.txPdGainEnable, 0);
    EXPECT_EQ(p.txPrePdRealPole_kHz, 1000000u);
    EXPECT_EQ(p.txPostPdRealPole_kHz, 530000u);
    EXPECT_EQ(p.txBbfPower, kPower);
    EXPECT_EQ(p.txExtLoopBackForInitCal, 0);
    // Fields of the earlier steps stay.
    EXPECT_EQ(p.txPeakLoopBackPower, -200);
    EXPECT_EQ(p.primarySigBandwidth_Hz, 4500000u);
    EXPECT_EQ(p.txBbf3dBCorner_kHz, 50000u);
}

// The three interpolator records, byte by byte (their fields are all one byte).
struct Stages {
    // Each array follows the order in which the record declares its fields, and the expected
    // values and factor tables below rely on that order.
    std::array<uint8_t, 6> top, wb;
    std::array<uint8_t, 9> nb;
};

Stages stagesOf(const cvn_helx7100_TxDpProfile& dp) {
    Stages s;
    // The copies below use fixed byte counts, so a record that gains a field or padding must stop
    // the build here.
    static_assert(sizeof(dp.txIntTop) == 6 && sizeof(dp.txWbIntTop) == 6 && sizeof(dp.txNbIntTop) == 9);
    std::memcpy(s.top.data(), &dp.txIntTop, 6);
    std::memcpy(s.wb.data(), &dp.txWbIntTop, 6);
    std::memcpy(s.nb.data(), &dp.txNbIntTop, 9);
    return s;
}

TEST(TxChannelInitialize, StageTableMapsOntoTheInterpolatorEnables) {
    using namespace TxStage;
    struct Case {
        const char* what;
        TxDataPath<unsigned char> path;
        Stages
            expected;  // top: 44p1, sinc3, sinc2, 40, 38, 36; wb: 30, 28, 26, 24, 22, 22p1; nb: 20 .. 8, SCIC en, div
    };
    // A table entry of 1 means bypassed, and an ordinary stage is enabled by any other value,
    // which is why the all-zero path switches those stages on. The last stage and block 22 each
    // have two alternatives and also need a known variant: 2 picks 44p1 or 22p1, 1 picks sinc3 or
    // 22, and 0 or 7 picks neither. The SCIC entry is also copied as its division factor, so 10
    // gives enable 1 and factor 10.
    const Case cases[] = {
        {"all bypassed", stageTable({}), {{0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 1}}},
        {"interpolate-by-3 last stage, wide-band low-pass",
         stageTable({{kLastStage, 3},
                     {kSinc2Block42, 2},
                     {kLastStageVariant, 2},
                     {kInterpolateBy3Block40, 3},
                     {kInterpolateBy2Block36, 2},
                     {kBlock22, 2},
                     {kWidebandFilterSelect, 2},
                     {kInterpolateBy2Block28, 2}}),
         {{1, 0, 1, 1, 0, 1}, {0, 1, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 1}}},
        {"sinc3 last stage, block 22",
         stageTable({{kLastStage, 3},
                     {kSinc2Block42, 1},
                     {kLastStageVariant, 1},
                     {kBlock22, 2},
                     {kWidebandFilterSelect, 1},
                     {kInterpolateBy2Block38, 2},
                     {kInterpolateBy2Block24, 2}}),
         {{0, 1, 0, 0, 1, 0}, {0, 0, 0, 1, 1, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 1}}},
        {"variants without their stage",
         stageTable({{kLastStage, 1}, {kLastStageVariant, 2}, {kBlock22, 1}, {kWidebandFilterSelect, 2}}),
         {{0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 1}}},
        {"stages with unknown variants",
         stageTable({{kLastStage, 3}, {kLastStageVariant, 0}, {kBlock22, 2}, {kWidebandFilterSelect, 7}}),
         {{0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 1}}},
        {"narrow-band chain with the SCIC",
         stageTable({{kScicBlock32, 10},
                     {kInterpolateBy2Block20, 2},
                     {kInterpolateBy2Block18, 2},
                     {kInterpolateBy2Block16, 2},
                     {kInterpolateBy2Block14, 2},
                     {kInterpolateBy2Block12, 2},
                     {kInterpolateBy3Block10, 3},
                     {kInterpolateBy2Block8, 2},
                     {kInterpolateBy2Block30, 2}}),
         {{0, 0, 1, 0, 0, 0}, {1, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1, 10}}},
        {"undesigned (all zero)",
         TxDataPath<unsigned char>{},
         {{0, 0, 1, 1, 1, 1}, {1, 1, 1, 1, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1, 0}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A new channel for each case keeps enables from the previous one out of the comparison.
        TxChannel c(7680000, 4500000);
        ASSERT_EQ(initialize(c, 3, k.path), 0);
        const Stages got = stagesOf(c.txProfile.txDpProfile);
        EXPECT_EQ(got.top, k.expected.top);
        EXPECT_EQ(got.wb, k.expected.wb);
        EXPECT_EQ(got.nb, k.expected.nb);
    }
}

// Factor of every interpolator the record enables between the sampling rate and the system
// clock (entries 2 to 17 of the table).
uint64_t enabledInterpolation(const cvn_helx7100_TxDpProfile& dp) {
    const Stages s = stagesOf(dp);
    // The first three top stages count as 1 because they lie between the system clock and the DAC,
    // outside the span measured here.
    const uint8_t topFactors[6] = {1, 1, 1, 3, 2, 2};
    const uint8_t wbFactors[6] = {2, 2, 2, 2, 2, 2};
    const uint8_t nbFactors[7] = {2, 2, 2, 2, 2, 3, 2};
    uint64_t product = 1;
    for (int i = 0; i < 6; ++i) product *= s.top[i] ? topFactors[i] : 1;
    for (int i = 0; i < 6; ++i) product *= s.wb[i] ? wbFactors[i] : 1;
    for (int i = 0; i < 7; ++i) product *= s.nb[i] ? nbFactors[i] : 1;
    // The SCIC has a variable factor, so it comes from the record and not from a table. For the
    // narrow-band case above, the fixed stages give 192, the SCIC makes it 1920 and block 30 makes
    // it 3840, which takes 48000 Hz to 184320000 Hz.
    if (s.nb[7]) product *= s.nb[8];
    return product;
}

TEST(TxChannelInitialize, DesignedDataPathsReachTheSystemClock) {
    for (const auto& request : brandel_test::standardRequests()) {
        SCOPED_TRACE(std::to_string(request.rate) + " Hz");
        DesignedChannel d(request);
        // A failed clock design would make the comparisons below meaningless, so the test stops
        // here.
        ASSERT_EQ(d.design.clocks.status, 0);
        ASSERT_TRUE(d.dataPath.isDesigned());
        ASSERT_EQ(d.initialize(), 0);
        const TxChannel& c = d.channel;
        EXPECT_EQ(c.dataPath.stages, d.dataPath.stages);
        // The product must match exactly, because one stage wrongly on or off changes it by a
        // whole factor. The product is 64 bits wide, so the multiplication is not done in 32 bits.
        EXPECT_EQ(enabledInterpolation(c.txProfile.txDpProfile) * request.rate, d.systemClock_Hz);
        // From 1 MHz upwards the designed paths use DAC rate 3, below that DAC rate 1, which also
        // selects the IQDM divisor of 4 or 3.
        const bool wide = request.rate >= 1000000;
        EXPECT_EQ(c.dacClock_kHz, d.systemClock_Hz / 1000 * (wide ? 3 : 1));
        EXPECT_EQ(c.iqdmClock_Hz, d.systemClock_Hz / (wide ? 4 : 3));
        // The last stage is the interpolate-by-3 FIR exactly when the DAC runs at three times the clock.
        EXPECT_EQ(c.txProfile.txDpProfile.txIntTop.interpBy3Blk44p1En,
                  wide && d.dataPath.stages[TxStage::kLastStage] == 3);
    }
}

TEST(TxChannelInitialize, IqdmDucFollowsSignalTypeAndOffsetCorrection) {
    // Offset correction selects mode 2 for types 0 and 2, and without it they use mode 0. Type 1
    // uses mode 1 and is the only one with nonzero deviation, scalar and threshold. Type 1 with
    // correction is left out because Initialize refuses it, as the next test shows.
    const struct {
        int type;
        bool correction;
        int mode;
        uint32_t dev, scalar, threshold;
    } cases[] = {
        {0, false, 0, 0, 0, 0}, {0, true, 2, 0, 0, 0}, {1, false, 1, 60397, 32767, 131071},
        {2, false, 0, 0, 0, 0}, {2, true, 2, 0, 0, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE("type " + std::to_string(k.type) + (k.correction ? " with" : " without") + " correction");
        TxChannel c(48000, 12000);
        c.SignalType_Set(static_cast<cvn_helx7100_TxSignalType>(k.type), 12500);
        c.FrequencyOffsetCorrectionEnable_Set(k.correction);
        auto& duc = c.txProfile.txDpProfile.txIqdmDuc;
        // Preset to nonzero so that the zeros checked below prove a write in every mode.
        duc.iqdmDevOffset = 5;
        duc.iqdmNco.freq = 7;
        duc.iqdmNco.phase = 8;
        duc.iqdmNco.realOut = 1;
        ASSERT_EQ(initialize(c, 1, stageTable({})), 0);
        EXPECT_EQ(duc.iqdmDucMode, k.mode);
        EXPECT_EQ(duc.iqdmDev, k.dev);
        EXPECT_EQ(duc.iqdmDevOffset, 0u);
        EXPECT_EQ(duc.iqdmScalar, k.scalar);
        EXPECT_EQ(duc.iqdmThreshold, k.threshold);
        EXPECT_EQ(duc.iqdmNco.freq, 0);
        EXPECT_EQ(duc.iqdmNco.phase, 0);
        EXPECT_EQ(duc.iqdmNco.realOut, 0);
        // DAC rate 1 divides the system clock by 3, giving 61440000 Hz.
        EXPECT_EQ(duc.iqdmNco.sampleFreq, kSystemClock / 3);
    }
}

TEST(TxChannelInitialize, IqFmFskWithOffsetCorrectionIsRefusedAfterTheOtherSteps) {
    TxChannel c(48000, 12000);
    c.SignalType_Set(CVN_HELX7100_TX_SIGNAL_TYPE_IQ_FM_FSK, 12500);
    c.FrequencyOffsetCorrectionEnable_Set(true);
    // A marker value: if it survives, the refusal came before any write to the deviation.
    c.txProfile.txDpProfile.txIqdmDuc.iqdmDev = 77;
    MessageWatch watch;
    EXPECT_EQ(initialize(c, 1, stageTable({{TxStage::kScicBlock32, 10}})), -1);
    EXPECT_EQ(watch.lines(), std::vector<std::string>{
                                 "ERROR: In src/velmora/TxChannel on line 241: Signal type of IQ FM/FSK and Frequency "
                                 "offset correction enabled is not a supported combination."});
    EXPECT_EQ(c.txProfile.txDpProfile.txIqdmDuc.iqdmDev, 77u);
    // The SCIC factor, the input rate and both clocks are already in place although the call
    // returned -1. A failed Initialize can therefore leave a partly updated channel.
    EXPECT_EQ(c.txProfile.txDpProfile.txNbIntTop.txScicBlk32DivFactor, 10);
    EXPECT_EQ(c.txProfile.txInputRate_Hz, 48000u);
    EXPECT_EQ(c.iqdmClock_Hz, kSystemClock / 3);
    EXPECT_EQ(c.dacClock_kHz, kSystemClock / 1000);
}

}  // namespace
