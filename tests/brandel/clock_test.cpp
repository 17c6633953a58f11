// Clock determination: chosen clocks and stage tables against the chip model, fixed
// corrections of the design engine, refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "Chain.h"
#include "Requests.h"

namespace {

using namespace brandel_test;

using Corrections = std::vector<std::pair<int, uint8_t>>;
const Corrections k96kList = {{5, 1}, {10, 10}, {14, 1}, {17, 2}};
const Corrections k144kList = {{5, 1}, {10, 10}, {14, 2}, {16, 1}};
const Corrections k9600List = {{2, 1}, {3, 2}, {4, 2}, {8, 2}, {9, 2}, {16, 1}, {17, 1}};

template <std::size_t N>
void apply(std::array<uint8_t, N>& t, const Corrections& list) {
    for (auto [index, value] : list) t[index] = value;
}

/// The designed receive table decimates the ADC clock (2 x sinc code x S) down to the rate, and
/// the chain it describes holds the signal band. Half-bands 3 to 6 run behind the first
/// half-band (at S) and the first factor entry; the narrow half-bands 4 and 6 (pass edge 10 %)
/// are chosen wherever their stage is in use and they hold the band, the wide ones 3 and 5
/// otherwise.
void expectReceiveChain(const RxTable& t, double s, uint32_t rate, uint32_t bandwidth) {
    EXPECT_EQ(t[RxStage::kSinc], 6);
    EXPECT_EQ(t[RxStage::kHalfBand012], 2);
    EXPECT_EQ(t[RxStage::kSincCode], 6);
    EXPECT_EQ(t[RxStage::kHalfBand012Variant], 1);
    const double edge = bandwidth / 2.0, rateAt3 = s / t[RxStage::kDecimateBy3Block15],
                 rateAt4 = rateAt3 / t[RxStage::kHalfBand34];
    const uint8_t hb34 = t[RxStage::kHalfBand34Variant], hb56 = t[RxStage::kHalfBand56Variant];
    EXPECT_EQ(hb34, t[RxStage::kHalfBand34] == 2 && edge <= 0.1 * rateAt3 ? 4 : 3);
    EXPECT_EQ(hb56, t[RxStage::kHalfBand56] == 2 && edge <= 0.1 * rateAt4 ? 6 : 5);
    EXPECT_EQ(t[RxStage::kWidebandFilterSelect], 1);
    EXPECT_EQ(static_cast<double>(stageProduct(t) * rate), s);
    brandel::RxChainRequest request;
    request.adcClock_Hz = 12.0 * s;
    request.stages = t.data();
    request.halfBand34 = hb34;
    request.halfBand56 = hb56;
    const auto chain = brandel::buildRxChain(request);
    ASSERT_TRUE(chain);
    EXPECT_DOUBLE_EQ(chain->rateAt(chain->stages.size()), rate);
    EXPECT_TRUE(brandel::holdsPassBand(*chain, bandwidth / 2.0, 0.2));
}

TEST(ClockDetermination, StandardRequestsReachTheirRatesFromOneClock) {
    for (const StandardRequest& q : standardRequests()) {
        SCOPED_TRACE(testing::Message() << q.rate << " Hz, " << q.bandwidth << " Hz");
        const ChannelConfig pair = pairConfig({true, q.rate, q.bandwidth}, {true, q.rate, q.bandwidth});
        const ChannelConfig off = pairConfig({}, {});
        const ClockResult r = determine(pair, off, criteria());
        ASSERT_EQ(r.status, 0);
        const double s = r.clockA[0];
        EXPECT_GE(s, 160e6);
        EXPECT_LE(s, 200e6);
        EXPECT_EQ(static_cast<uint64_t>(s) % 5, 0u);
        EXPECT_EQ(r.clockB[0], 12.0 * s);
        EXPECT_EQ(r.clockA[1], s);
        expectReceiveChain(r.rx[0], s, q.rate, q.bandwidth);
        EXPECT_EQ(static_cast<double>(stageProduct(r.tx[0]) * q.rate), s);
        EXPECT_EQ(r.tx[0][TxStage::kLastStage], q.bandwidth >= 1000000 ? 3 : 1);
        EXPECT_EQ(r.tx[0][TxStage::kLastStageVariant], q.bandwidth >= 1000000 ? 2 : 0);
        EXPECT_EQ(r.tx[0][TxStage::kWidebandFilterSelect], 1);
        EXPECT_EQ(r.tx[0][TxStage::kDirectFmFsk], 0);
        // The transmitter's loop-back receivers decimate through its stages.
        RxTable loopBack{};
        loopBack[RxStage::kSinc] = 6;
        loopBack[RxStage::kHalfBand012] = 2;
        std::copy(r.tx[0].begin() + kFirstFactorStage, r.tx[0].begin() + RxStage::kUnused + 1,
                  loopBack.begin() + kFirstFactorStage);
        loopBack[RxStage::kSincCode] = 6;
        loopBack[RxStage::kHalfBand012Variant] = 2;
        loopBack[RxStage::kHalfBand34Variant] = 3;
        loopBack[RxStage::kHalfBand56Variant] = 5;
        loopBack[RxStage::kWidebandFilterSelect] = 1;
        brandel::RxChainRequest request;
        request.adcClock_Hz = 12.0 * s;
        request.stages = loopBack.data();
        request.halfBand012 = 2;
        const auto chain = brandel::buildRxChain(request);
        ASSERT_TRUE(chain);
        EXPECT_TRUE(brandel::holdsPassBand(*chain, q.bandwidth / 2.0, 0.2));
        EXPECT_EQ(r.rx[1], RxTable{});
        EXPECT_EQ(r.tx[1], TxTable{});
    }
}

TEST(ClockDetermination, PrefersNoScicThenTheHighestClock) {
    // 24 kHz takes all 13 factor-2 stages (2^13 = 8192); the narrow-band rates have a fixed SCIC.
    const struct {
        uint32_t rate;
        double clock;
        uint8_t scic;
    } cases[] = {{61440000, 184320000, 1}, {20000000, 180000000, 1}, {42666000, 170664000, 1},
                 {24000, 196608000, 1},    {96000, 184320000, 10},   {144000, 184320000, 10}};
    for (const auto& c : cases) {
        const ClockResult r = determine(pairConfig({true, c.rate, c.rate / 4}, {}), pairConfig({}, {}), criteria());
        ASSERT_EQ(r.status, 0) << c.rate;
        EXPECT_EQ(r.clockA[0], c.clock) << c.rate;
        EXPECT_EQ(r.rx[0][RxStage::kScicBlock23], c.scic) << c.rate;
    }

    // Nothing enabled: the highest clock, no table designed.
    const ClockResult none = determine(pairConfig({}, {}), pairConfig({}, {}), criteria(160000000, 199999999));
    ASSERT_EQ(none.status, 0);
    EXPECT_EQ(none.clockA[0], 199999995);
    EXPECT_EQ(none.rx[0][kFirstFactorStage], 0);
    EXPECT_EQ(none.tx[1][kFirstFactorStage], 0);
}

TEST(ClockDetermination, TheClockStaysWithinTheBoundsGiven) {
    // Both bounds are allowed clocks. 20 MHz reaches 160 MHz and 180 MHz without an SCIC (and
    // nothing between); 96 kHz and a direct FM/FSK transmitter have one fixed clock each.
    ChannelConfig directFm = pairConfig({}, {true, 24000, 12000});
    directFm.txDirectFmFsk = 1;
    const struct {
        const char* what;
        ChannelConfig pair;
        uint32_t minClock, maxClock;
        int8_t status;
        double clock;
    } cases[] = {
        {"20 MHz, both bounds at 180 MHz", pairConfig({true, 20000000, 5000000}, {}), 180000000, 180000000, 0,
         180000000},
        {"20 MHz, upper bound just below 180 MHz", pairConfig({true, 20000000, 5000000}, {}), 160000000, 179999999, 0,
         160000000},
        {"20 MHz, between its clocks", pairConfig({true, 20000000, 5000000}, {}), 160000001, 179999999, -2, 0},
        {"96 kHz at its clock", pairConfig({true, 96000, 50000}, {}), 184320000, 184320000, 0, 184320000},
        {"96 kHz, lower bound just above", pairConfig({true, 96000, 50000}, {}), 184320001, 200000000, -2, 0},
        {"96 kHz, upper bound just below", pairConfig({true, 96000, 50000}, {}), 160000000, 184319999, -2, 0},
        {"direct FM/FSK at its clock", directFm, 46080000, 46080000, 0, 46080000},
        {"direct FM/FSK, lower bound just above", directFm, 46080001, 200000000, -2, 0},
        {"nothing enabled, lower bound at the highest clock", pairConfig({}, {}), 199999995, 199999999, 0, 199999995},
        {"nothing enabled, lower bound just above it", pairConfig({}, {}), 199999996, 199999999, -2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ClockResult r = determine(c.pair, pairConfig({}, {}), criteria(c.minClock, c.maxClock));
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.clockA[0], c.clock);
    }
}

TEST(ClockDetermination, StageCountsAndTheScicRangeBoundTheArrangement) {
    // Entries 2 and 16 take at most two factors of 3, thirteen entries one factor of 2 each and
    // the SCIC one factor of 2 to 32; a clock that needs an SCIC of 2 loses to one without. At
    // 20 MHz from 180 MHz the last decimate-by-3 (pass edge 11 % of its 60 MHz input) holds a
    // band edge up to 6.6 MHz.
    struct Case {
        const char* what;
        uint32_t rate, bandwidth, minClock, maxClock;
        int8_t status;
        double clock;
        uint8_t scic;
    };
    const Case cases[] = {
        {"2^13 beside an SCIC of 32", 750, 200, 196608000, 196608000, 0, 196608000, 32},
        {"2^14 beside an SCIC of 32", 375, 100, 196608000, 196608000, -2, 0, 0},
        {"3^2 x 2^13 beside an SCIC of 11", 200, 50, 162201600, 162201600, 0, 162201600, 11},
        {"3^3 x 2^13 beside an SCIC of 11", 70, 20, 170311680, 170311680, -2, 0, 0},
        {"3 x 2^12 without an SCIC before 2^14 with one of 2", 12000, 4000, 147456000, 196608000, 0, 147456000, 1},
        {"band edge at the pass edge", 20000000, 13200000, 180000000, 180000000, 0, 180000000, 1},
        {"band edge just beyond it", 20000000, 13200001, 180000000, 180000000, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ClockResult r = determine(pairConfig({true, c.rate, c.bandwidth}, {}), pairConfig({}, {}),
                                        criteria(c.minClock, c.maxClock));
        ASSERT_EQ(r.status, c.status);
        EXPECT_EQ(r.clockA[0], c.clock);
        EXPECT_EQ(r.rx[0][RxStage::kScicBlock23], c.scic);
        if (c.status != 0) continue;
        EXPECT_EQ(static_cast<double>(stageProduct(r.rx[0]) * c.rate), c.clock);
    }
}

TEST(ClockDetermination, InterfaceRulesSteerTheClock) {
    // LVDS, 32-bit samples on two lanes at 20 MHz: a 320 MHz interface clock, which divides
    // 24 x 160 MHz but not 24 x 180 MHz.
    ChannelConfig pair = pairConfig({true, 20000000, 9200000}, {});
    pair.rxBlueprint.ssiType = CVN_HELX7100_SSI_TYPE_LVDS;
    pair.rxBlueprint.ssiDataFormat = CVN_HELX7100_SSI_FORMAT_16_BIT_IQ;
    pair.rxBlueprint.ssiNumLane = CVN_HELX7100_SSI_TWO_LANES;
    pair.rxBlueprint.ssiDataRate = Corvane::Helx7100::Native::SsiDataRate_Double;
    pair.rxBlueprint.ssiInterfaceRate_Hz = 20000000;
    EXPECT_EQ(determine(pair, pairConfig({}, {}), criteria()).clockA[0], 160000000);
}

/// One enabled receiver or transmitter on a one-lane interface; the format gives the bits per
/// sample.
struct InterfaceRequest {
    bool rx;
    Channel channel;
    cvn_helx7100_SsiType type;
    int format, dataRate;
    uint32_t interfaceRate;
};

ChannelConfig withInterface(const InterfaceRequest& q) {
    ChannelConfig pair = q.rx ? pairConfig(q.channel, {}) : pairConfig({}, q.channel);
    using Corvane::Helx7100::Native::ChannelBlueprint;
    ChannelBlueprint& b = q.rx ? static_cast<ChannelBlueprint&>(pair.rxBlueprint) : pair.txBlueprint;
    b.ssiType = q.type;
    b.ssiDataFormat = static_cast<cvn_helx7100_SsiDataFormat>(q.format);
    b.ssiNumLane = CVN_HELX7100_SSI_ONE_LANE;
    b.ssiDataRate = static_cast<Corvane::Helx7100::Native::SsiDataRate>(q.dataRate);
    b.ssiInterfaceRate_Hz = q.interfaceRate;
    return pair;
}

TEST(ClockDetermination, TheLvdsRateLimitSteersTheClock) {
    // An LVDS channel's sampling and interface rates may reach S / 3 with double data rate and
    // S / 6 with single data rate. Where no clock meets every interface rule, the choice falls
    // back to no SCIC, then the highest clock.
    //
    // At 12 MHz with 60 MHz on the interface (8-bit samples: a 480 MHz clock) between 180 and
    // 192 MHz: 180 MHz (factor 15, an SCIC of 5) puts the interface rate exactly at S / 3, and
    // 24 x 180 MHz is 9 x 480 MHz; 192 MHz (factor 16) fails the VCO rule (9.6 x 480 MHz).
    // At 6 MHz with 30 MHz (240 MHz clock), 180 MHz (factor 30, SCIC 5) puts the interface rate
    // exactly at S / 6; 186 MHz (factor 31) and 192 MHz (factor 32) fail the VCO rule.
    // At 25 MHz with 12.5 MHz (16-bit samples, 200 MHz clock) between 150 and 175 MHz: 150 MHz
    // (factor 6) puts the sampling rate exactly at S / 6; 175 MHz (factor 7, SCIC 7) meets every
    // rule too but needs the SCIC.
    // At 30 MHz with 32-bit samples (960 MHz clock) between 100 and 200 MHz: only 120 MHz
    // (factor 4) meets the VCO rule (3 x 960 MHz), and its S / 6 is 20 MHz, below the rate.
    struct Case {
        const char* what;
        bool rx;
        uint32_t rate, bandwidth;
        int format, dataRate;
        uint32_t interfaceRate, minClock, maxClock;
        double clock;
    };
    const Case cases[] = {
        {"Rx interface rate at S / 3", true, 12000000, 5000000, 1, 1, 60000000, 180000000, 192000000, 180000000},
        {"Rx S / 6 below the interface rate", true, 12000000, 5000000, 1, 0, 60000000, 180000000, 192000000, 192000000},
        {"Tx interface rate at S / 3", false, 12000000, 5000000, 1, 1, 60000000, 180000000, 192000000, 180000000},
        {"Tx S / 6 below the interface rate", false, 12000000, 5000000, 1, 0, 60000000, 180000000, 192000000,
         192000000},
        {"Rx interface rate at S / 6", true, 6000000, 2000000, 1, 0, 30000000, 180000000, 192000000, 180000000},
        {"Tx interface rate at S / 6", false, 6000000, 2000000, 1, 0, 30000000, 180000000, 192000000, 180000000},
        {"Rx sampling rate at S / 6", true, 25000000, 4000000, 2, 0, 12500000, 150000000, 175000000, 150000000},
        {"Rx S / 3 above the rate", true, 30000000, 18000000, 4, 1, 30000000, 100000000, 200000000, 120000000},
        {"Rx S / 6 below the rate", true, 30000000, 18000000, 4, 0, 30000000, 100000000, 200000000, 180000000},
        {"Tx S / 6 below the rate", false, 30000000, 18000000, 4, 0, 30000000, 100000000, 200000000, 180000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ChannelConfig pair = withInterface(
            {c.rx, {true, c.rate, c.bandwidth}, CVN_HELX7100_SSI_TYPE_LVDS, c.format, c.dataRate, c.interfaceRate});
        const ClockResult r = determine(pair, pairConfig({}, {}), criteria(c.minClock, c.maxClock));
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(r.clockA[0], c.clock);
    }
}

TEST(ClockDetermination, TheCmosClockMustDivideTheConverterSide) {
    // 20 MHz with a 2 MHz one-lane CMOS interface: 160 MHz and 180 MHz need no SCIC, 180 MHz
    // is the choice unless only 160 MHz meets the interface rules. The interface clock (32-bit
    // samples: 64 MHz, halved with double data rate; 24-bit: 48 MHz) must divide 2 x S on a
    // receiver and the DAC rate times S on a transmitter.
    struct Case {
        const char* what;
        bool rx;
        int format, dataRate, dacRate;
        double clock;
    };
    const Case cases[] = {
        {"Rx: 64 MHz divides 2 x 160 MHz, not 2 x 180 MHz", true, 4, 0, 3, 160000000},
        {"Tx: 64 MHz divides neither S", false, 4, 0, 1, 180000000},
        {"Tx: 32 MHz divides 160 MHz", false, 4, 1, 1, 160000000},
        {"Tx: 48 MHz divides 3 x 160 MHz, not 3 x 180 MHz", false, 3, 0, 3, 160000000},
        {"Tx: 48 MHz divides neither S", false, 3, 0, 1, 180000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChannelConfig pair =
            withInterface({c.rx, {true, 20000000, 9200000}, CVN_HELX7100_SSI_TYPE_CMOS, c.format, c.dataRate, 2000000});
        pair.txBlueprint.dacRate = static_cast<Corvane::Helx7100::Native::DacRate>(c.dacRate);
        const ClockResult r = determine(pair, pairConfig({}, {}), criteria());
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(r.clockA[0], c.clock);
    }
}

TEST(ClockDetermination, LowRateCorrectionsKeepTablesConsistent) {
    // Rx1 at 96 kHz beside Rx2 at 144 kHz: the engine describes Rx2 at 96 kHz, then applies its
    // 96 kHz list to Rx1 and its 144 kHz list to Rx2.
    const ChannelConfig first = pairConfig({true, 96000, 50000}, {true, 96000, 50000});
    const ChannelConfig second = pairConfig({true, 96000, 50000}, {});
    ClockResult r = determine(first, second, criteria());
    ASSERT_EQ(r.status, 0);
    const uint64_t s = static_cast<uint64_t>(r.clockA[0]);
    ASSERT_NE(r.rx[0][RxStage::kDecimateBy3Block45], 1);  // the engine's 96 kHz list applies
    apply(r.rx[0], k96kList);
    apply(r.tx[0], k96kList);
    apply(r.rx[1], k144kList);
    EXPECT_EQ(stageProduct(r.rx[0]) * 96000, s);
    EXPECT_EQ(stageProduct(r.tx[0]) * 96000, s);
    EXPECT_EQ(stageProduct(r.rx[1]) * 144000, s);

    // A lone 144 kHz channel keeps its clock through the 144 kHz list.
    r = determine(pairConfig({true, 144000, 25000}, {true, 144000, 25000}), pairConfig({}, {}), criteria());
    ASSERT_EQ(r.status, 0);
    apply(r.rx[0], k144kList);
    apply(r.tx[0], k144kList);
    EXPECT_EQ(static_cast<double>(stageProduct(r.rx[0]) * 144000), r.clockA[0]);
    EXPECT_EQ(static_cast<double>(stageProduct(r.tx[0]) * 144000), r.clockA[0]);
}

TEST(ClockDetermination, The9600kPairOnFourCmosLanesRunsAt153600kHz) {
    ChannelConfig pair = pairConfig({true, 9600000, 5000000}, {true, 9600000, 5000000});
    using Corvane::Helx7100::Native::ChannelBlueprint;
    for (ChannelBlueprint* b :
         {static_cast<ChannelBlueprint*>(&pair.rxBlueprint), static_cast<ChannelBlueprint*>(&pair.txBlueprint)}) {
        b->ssiType = CVN_HELX7100_SSI_TYPE_CMOS;
        b->ssiNumLane = CVN_HELX7100_SSI_FOUR_LANES;
        b->ssiInterfaceRate_Hz = 9600000;
    }
    for (uint32_t minClock : {160000000u, 150000000u}) {
        ClockResult r = determine(pair, pairConfig({}, {}), criteria(minClock));
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(r.clockA[0], 153600000);
        const auto rx = r.rx[0];
        apply(r.rx[0], k9600List);
        apply(r.tx[0], k9600List);
        EXPECT_EQ(r.rx[0], rx);
        EXPECT_EQ(stageProduct(r.rx[0]) * 9600000, 153600000u);
        EXPECT_EQ(stageProduct(r.tx[0]) * 9600000, 153600000u);
    }
    EXPECT_EQ(determine(pair, pairConfig({}, {}), criteria(150000000, 150000000)).status, -2);
    pair.txPreprocessorInterpolation = 2;  // its corrections fix the whole product
    EXPECT_EQ(determine(pair, pairConfig({}, {}), criteria()).status, -3);
}

TEST(ClockDetermination, DirectFmAndPreprocessorInterpolation) {
    ChannelConfig fm = pairConfig({}, {true, 24000, 12000});
    fm.txDirectFmFsk = 1;
    ClockResult r = determine(fm, pairConfig({}, {}), criteria(40000000));
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.clockA[0], 46080000);
    EXPECT_EQ(r.tx[0][TxStage::kDirectFmFsk], 1);
    EXPECT_EQ(stageProduct(r.tx[0]), 1920u);

    for (uint8_t k : {2, 3, 5}) {
        ChannelConfig pre = pairConfig({}, {true, 1920000, 1008000});
        pre.txPreprocessorInterpolation = k;
        r = determine(pre, pairConfig({}, {}), criteria());
        ASSERT_EQ(r.status, 0) << int(k);
        bool found = false;
        for (std::size_t i = kLastFactorStage; i >= TxStage::kInterpolateBy2Block30 && !found; --i)
            found = r.tx[0][i] == k;
        EXPECT_TRUE(found) << int(k);
    }
}

TEST(ClockDetermination, APreprocessorAboveThreeTakesTheScic) {
    // The SCIC divides by 2 to 32, so 32 is the largest preprocessor interpolation a chain can
    // place; anything larger is an input no clock can serve.
    for (uint8_t k : {4, 31, 32}) {
        SCOPED_TRACE(int{k});
        ChannelConfig pre = pairConfig({}, {true, 1920000, 1008000});
        pre.txPreprocessorInterpolation = k;
        const ClockResult r = determine(pre, pairConfig({}, {}), criteria(150000000));
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(r.tx[0][TxStage::kScicBlock32], k);
        EXPECT_EQ(static_cast<double>(stageProduct(r.tx[0]) * 1920000), r.clockA[0]);
    }
    for (uint8_t k : {33, 255}) {
        SCOPED_TRACE(int{k});
        ChannelConfig pre = pairConfig({}, {true, 1920000, 1008000});
        pre.txPreprocessorInterpolation = k;
        EXPECT_EQ(determine(pre, pairConfig({}, {}), criteria(150000000)).status, -3);
    }
}

/// The engine's preprocessor step: the highest factor entry from block 30 on with the factor
/// hands it to the preprocessor.
bool takePreprocessor(TxTable& t, uint8_t k) {
    t[TxStage::kPreprocessorInterpolation] = k;
    for (std::size_t i = kLastFactorStage; i >= TxStage::kInterpolateBy2Block30; --i)
        if (t[i] == k) return t[i] = 1, true;
    return k == 1;
}

TEST(ClockDetermination, PreprocessorSurvivesTheLowRateCorrections) {
    for (auto [rate, k] :
         {std::pair{96000u, uint8_t{2}}, std::pair{96000u, uint8_t{3}}, std::pair{144000u, uint8_t{2}}}) {
        SCOPED_TRACE(testing::Message() << rate << " Hz, k = " << int(k));
        ChannelConfig pair = pairConfig({}, {true, rate, 25000});
        pair.txPreprocessorInterpolation = k;
        ClockResult r = determine(pair, pairConfig({}, {}), criteria());
        ASSERT_EQ(r.status, 0);
        ASSERT_TRUE(takePreprocessor(r.tx[0], k));
        if (rate == 144000)
            apply(r.tx[0], k144kList);
        else if (r.tx[0][TxStage::kInterpolateBy3Block10] != 1)
            apply(r.tx[0], k96kList);
        EXPECT_EQ(static_cast<double>(stageProduct(r.tx[0]) * r.tx[0][TxStage::kPreprocessorInterpolation] * rate),
                  r.clockA[0]);
    }
    ChannelConfig pair = pairConfig({}, {true, 144000, 25000});
    pair.txPreprocessorInterpolation = 3;  // 1280 has no factor 3
    EXPECT_EQ(determine(pair, pairConfig({}, {}), criteria()).status, -3);
}

TEST(ClockDetermination, BothPairsShareTheClock) {
    const ClockResult r = determine(pairConfig({true, 30720000, 18000000}, {true, 61440000, 38000000}),
                                    pairConfig({true, 7680000, 4500000}, {true, 15360000, 9000000}), criteria());
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.clockA[0], 184320000);
    EXPECT_EQ(stageProduct(r.rx[0]) * 30720000, 184320000u);
    EXPECT_EQ(stageProduct(r.tx[0]) * 61440000, 184320000u);
    EXPECT_EQ(stageProduct(r.rx[1]) * 7680000, 184320000u);
    EXPECT_EQ(stageProduct(r.tx[1]) * 15360000, 184320000u);
}

TEST(ClockDetermination, VariantCodesWithinTheirRanges) {
    // Receive first half-band variants 0 to 2; transmit last stage 0 to 2, where 2 is the
    // third-band FIR and 1 the sinc3, which cannot reject the folding band of a 38 MHz signal
    // band by 80 dB.
    struct Case {
        const char* what;
        bool rx;
        uint32_t rate, bandwidth;
        uint8_t variant;
        int8_t status;
    };
    const Case cases[] = {
        {"first half-band variant 2", true, 20000000, 9200000, 2, 0},
        {"first half-band variant 3", true, 20000000, 9200000, 3, -3},
        {"last stage 2 on a wide band", false, 61440000, 38000000, 2, 0},
        {"last stage 3", false, 61440000, 38000000, 3, -3},
        {"last stage 1 on a wide band", false, 61440000, 38000000, 1, -1},
        {"last stage 1 on a narrow band", false, 61440000, 2000000, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Channel channel{true, c.rate, c.bandwidth};
        ChannelConfig pair = c.rx ? pairConfig(channel, {}) : pairConfig({}, channel);
        (c.rx ? pair.rxHalfBandVariant : pair.txLastStageVariant) = c.variant;
        const ClockResult r = determine(pair, pairConfig({}, {}), criteria());
        ASSERT_EQ(r.status, c.status);
        if (c.status != 0) continue;
        if (c.rx)
            EXPECT_EQ(r.rx[0][RxStage::kHalfBand012Variant], c.variant);
        else
            EXPECT_EQ(r.tx[0][TxStage::kLastStageVariant], c.variant);
    }
}

TEST(ClockDetermination, TheRippleBudgetIncludesItsLimit) {
    // 92.16 MHz from 184.32 MHz: the first half-band and entry 17 are the FIR stages.
    const ChannelConfig pair = pairConfig({true, 92160000, 20000000}, {});
    const ClockResult designed = determine(pair, pairConfig({}, {}), criteria(184320000, 184320000));
    ASSERT_EQ(designed.status, 0);
    brandel::RxChainRequest request;
    request.adcClock_Hz = 12.0 * designed.clockA[0];
    request.stages = designed.rx[0].data();
    const auto chain = brandel::buildRxChain(request);
    ASSERT_TRUE(chain);
    double ripple = 0.0;
    int firs = 0;
    for (const brandel::PlacedStage& p : chain->stages)
        if (!p.stage.isCic()) ripple += p.stage.ripple_dB, ++firs;
    ASSERT_EQ(firs, 2);
    for (auto [budget, status] : {std::pair{ripple, int8_t{0}}, std::pair{std::nextafter(ripple, 0.0), int8_t{-1}}}) {
        DesignCriteria crit = criteria(184320000, 184320000);
        crit.designValue = budget;
        EXPECT_EQ(determine(pair, pairConfig({}, {}), crit).status, status) << budget;
    }
}

TEST(ClockDetermination, RefusesWhatTheChainCannotServe) {
    const ChannelConfig off = pairConfig({}, {});
    const struct {
        const char* what;
        ChannelConfig first, second;
        DesignCriteria crit;
        int8_t status;
    } cases[] = {
        {"rate 0", pairConfig({true, 0, 0}, {}), off, criteria(), -3},
        {"bandwidth at the rate", pairConfig({true, 20000000, 20000000}, {}), off, criteria(), -3},
        {"bandwidth just below the rate", pairConfig({true, 20000000, 19999999}, {}), off, criteria(), -1},
        {"no clock for 70 MHz", pairConfig({true, 70000000, 20000000}, {}), off, criteria(), -2},
        {"no clock for 7 Hz", pairConfig({}, {true, 7, 1}), off, criteria(), -2},
        {"inverted bounds", pairConfig({true, 20000000, 9200000}, {}), off, criteria(200000000, 160000000), -2},
        {"pairs disagree", pairConfig({true, 61440000, 38000000}, {}), pairConfig({true, 20000000, 9200000}, {}),
         criteria(), -4},
        {"band beyond the pass edges", pairConfig({true, 61440000, 58000000}, {}), off, criteria(), -1},
    };
    for (const auto& c : cases) {
        ClockResult r = determine(c.first, c.second, c.crit);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.clockA[0], 0.0) << c.what;  // nothing written on failure
    }

    ChannelConfig sinc = pairConfig({true, 20000000, 9200000}, {});
    sinc.rxSincCode = 5;
    EXPECT_EQ(determine(sinc, off, criteria()).status, -3);
    DesignCriteria noBudget = criteria();
    noBudget.designValue = 0.0;
    EXPECT_EQ(determine(pairConfig({true, 20000000, 9200000}, {}), off, noBudget).status, -3);
    noBudget.designValue = 1e-9;
    EXPECT_EQ(determine(pairConfig({true, 20000000, 9200000}, {}), off, noBudget).status, -1);

    ChannelConfig lowIf = pairConfig({true, 144000, 50000}, {});
    lowIf.rxLowIf = 1;
    lowIf.rxBlueprint.intermediateFrequency_Hz = -60000;
    EXPECT_EQ(determine(lowIf, off, criteria()).status, -5);
    lowIf.rxBlueprint.intermediateFrequency_Hz = -20000;
    EXPECT_EQ(determine(lowIf, off, criteria()).status, 0);

    // A loaded profile's channel: enabled, everything else zero.
    ChannelConfig zero;
    std::memset(static_cast<void*>(&zero), 0, sizeof zero);
    zero.rxEnabled = 1;
    EXPECT_EQ(determine(zero, off, criteria()).status, -3);
    ClockResult r;
    EXPECT_EQ(helx7200_determine_clocks_rxtx(nullptr, &off, nullptr, r.rx[0].data(), r.tx[0].data(), r.rx[1].data(),
                                             r.tx[1].data(), &r.clockA[0], &r.clockB[0], &r.clockA[1], &r.clockB[1],
                                             &r.hb34[0], &r.hb56[0], &r.hb34[1], &r.hb56[1], &r.rxWb[0], &r.rxWb[1],
                                             &r.txWb[0], &r.txWb[1]),
              -3);
}

}  // namespace
