// Magnitude-compensation designs: quantised filters that flatten the modelled chains, neutral
// filters for requests that cannot be served.
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

#include "Requests.h"

namespace {

using namespace brandel_test;

// This is 2^23, a gain of exactly 1.0 in Q23, which both the unity check and the neutral check
// compare against.
constexpr int32_t kOne = 8388608;

// The taps must add up to exactly kOne, a gain of one at DC, and mirror around the centre tap,
// which makes the phase linear. A neutral filter passes both checks too, so callers also have to
// check the status or isNeutral.
template <std::size_t N>
void expectUnityAndSymmetric(const std::array<int32_t, N>& taps) {
    // The int64_t start value makes accumulate add in 64 bits, so large taps cannot overflow on
    // the way to the total.
    EXPECT_EQ(std::accumulate(taps.begin(), taps.end(), int64_t{0}), kOne);
    for (std::size_t i = 0; i < N / 2; ++i) EXPECT_EQ(taps[i], taps[N - 1 - i]);
}

// Neutral means kOne at the centre tap, index 10 of 21 or 6 of 13, and zero elsewhere: samples
// pass unchanged apart from a delay.
template <std::size_t N>
bool isNeutral(const std::array<int32_t, N>& taps) {
    for (std::size_t i = 0; i < N; ++i)
        if (taps[i] != (i == N / 2 ? kOne : 0)) return false;
    return true;
}

struct Taps {
    std::array<int32_t, 21> t21;
    std::array<int32_t, 13> t13;
    // The fill value is neither 0 nor kOne, so taps that a design call leaves unwritten cannot
    // look neutral. They also fail the unity check: 21 taps of -7 add up to -147.
    Taps() { t21.fill(-7), t13.fill(-7); }
};

TEST(Compensation, StandardRequestsAreFlattened) {
    for (const StandardRequest& q : standardRequests()) {
        SCOPED_TRACE(testing::Message() << q.rate << " Hz, " << q.bandwidth << " Hz");
        DesignedPair d = designPair(q);
        ASSERT_EQ(d.clocks.status, 0);
        // The three designs of a receive channel: fixed corner at S, own corner at S, own corner
        // at the low-rate slot; each for both ADC types.
        for (auto [select, code] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{2, 2}})
            for (bool hp : {true, false}) {
                // Each pair holds the corner selection and the clock divisor code, in the order of
                // the three designs named above.
                d.configure(select, hp, static_cast<uint8_t>(code));
                Taps t;
                // The status has to be checked first, because the neutral filters of a refused
                // request would pass the two checks below.
                ASSERT_EQ(helx7200_generate_rx_compmag_filter(&d.rx, t.t21.data(), t.t13.data()), 0)
                    << select << hp << code;
                expectUnityAndSymmetric(t.t21);
                expectUnityAndSymmetric(t.t13);
            }
        // A fresh set of taps keeps the receive results from standing in for the transmit ones.
        Taps t;
        EXPECT_EQ(helx7200_generate_tx_compmag_filter(&d.tx, t.t21.data(), t.t13.data()), 0);
        expectUnityAndSymmetric(t.t21);
        expectUnityAndSymmetric(t.t13);
    }
}

// Success with neutral taps would satisfy the unity and symmetry checks, so a band that reaches 19
// MHz at a 61.44 MHz rate must give a 21-tap filter that differs from neutral.
TEST(Compensation, WideBandsNeedRealCorrection) {
    DesignedPair d = designPair({61440000, 38000000});
    d.configure(2, true, 1);
    Taps t;
    ASSERT_EQ(helx7200_generate_rx_compmag_filter(&d.rx, t.t21.data(), t.t13.data()), 0);
    EXPECT_FALSE(isNeutral(t.t21));
    ASSERT_EQ(helx7200_generate_tx_compmag_filter(&d.tx, t.t21.data(), t.t13.data()), 0);
    EXPECT_FALSE(isNeutral(t.t21));  // the sinc2 and the hold droop by about 1 dB at 19 MHz
}

TEST(Compensation, UnservableReceiveRequestsGiveNeutralFilters) {
    DesignedPair d = designPair({20000000, 9200000});
    const rx_mag_comp_filter_config good = d.rx;
    RxTable zeroTable{}, badFactor = d.clocks.rx[0];
    badFactor[RxStage::kDecimateBy2Block25] = 4;
    const struct {
        const char* what;
        void (*change)(rx_mag_comp_filter_config&, const uint8_t*, const uint8_t*);
        int8_t status;
    } cases[] = {
        {"zero clock", [](auto& c, auto, auto) { c.adcClock_Hz = 0; }, -4},
        {"zero analog bandwidth", [](auto& c, auto, auto) { c.analogBandwidth_Hz = 0; }, -4},
        {"no stage table", [](auto& c, auto, auto) { c.dataPath = nullptr; }, -4},
        {"all-zero stage table", [](auto& c, auto zero, auto) { c.dataPath = zero; }, -4},
        {"factor outside its set", [](auto& c, auto, auto bad) { c.dataPath = bad; }, -4},
        {"half-band variant", [](auto& c, auto, auto) { c.halfBand012Variant = 7; }, -4},
        {"half-band variant just past 2", [](auto& c, auto, auto) { c.halfBand012Variant = 3; }, -4},
        {"divisor code", [](auto& c, auto, auto) { c.clockDivisorCode = 3; }, -4},
        {"absurd bandwidth", [](auto& c, auto, auto) { c.signalBandwidth_Hz = 4000000000u; }, -4},
        {"analog above the low-rate slot",
         [](auto& c, auto, auto) {
             c.clockDivisorCode = 2;
             c.analogBandwidth_Hz = 4000000000u;
         },
         -3},
    };
    for (const auto& c : cases) {
        rx_mag_comp_filter_config config = good;
        c.change(config, zeroTable.data(), badFactor.data());
        Taps t;
        EXPECT_EQ(helx7200_generate_rx_compmag_filter(&config, t.t21.data(), t.t13.data()), c.status) << c.what;
        EXPECT_TRUE(isNeutral(t.t21) && isNeutral(t.t13)) << c.what;
    }
    Taps t;
    EXPECT_EQ(helx7200_generate_rx_compmag_filter(nullptr, t.t21.data(), t.t13.data()), -4);
    EXPECT_TRUE(isNeutral(t.t21) && isNeutral(t.t13));
    EXPECT_EQ(helx7200_generate_rx_compmag_filter(&good, nullptr, nullptr), -4);
}

TEST(Compensation, RequestLimitsIncludeTheirEdges) {
    // 20 MHz from 180 MHz: the signal band may reach 45 % of the 20 MHz output (an 18 MHz
    // bandwidth, which the fit cannot flatten: only the ripple warning); with clockDivisorCode 2
    // the 21-tap filter runs behind the decimate-by-3 at 60 MHz, and the analog corner may reach
    // 86 % of that, 51.6 MHz. An empty band needs no correction.
    const DesignedPair designed = designPair({20000000, 9200000});
    ASSERT_EQ(designed.clocks.clockA[0], 180000000.0);
    ASSERT_EQ(designed.clocks.rx[0][2], 3);
    const struct {
        const char* what;
        uint32_t bandwidth, analog;
        uint8_t divisorCode;
        int8_t rx;
        int32_t tx;
    } cases[] = {
        {"band at 45 %", 18000000, 100000000, 1, -1, -1},
        {"band just beyond", 18000001, 100000000, 1, -4, 1},
        {"analog corner at 86 %", 9200000, 51600000, 2, 0, 0},
        {"analog corner just above", 9200000, 51600001, 2, -3, 0},
        {"no signal band", 0, 100000000, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DesignedPair d = designed;
        d.configure(2, true, c.divisorCode);
        d.rx.signalBandwidth_Hz = d.tx.signalBandwidth_Hz = c.bandwidth;
        d.rx.analogBandwidth_Hz = c.analog;
        Taps t;
        EXPECT_EQ(helx7200_generate_rx_compmag_filter(&d.rx, t.t21.data(), t.t13.data()), c.rx);
        EXPECT_EQ(helx7200_generate_tx_compmag_filter(&d.tx, t.t21.data(), t.t13.data()), c.tx);
    }
}

/// A designed request without a signal band: nothing to flatten, so only the clock and the
/// stage table decide the result.
DesignedPair withoutSignalBand() {
    DesignedPair d = designPair({20000000, 9200000});
    d.rx.signalBandwidth_Hz = d.tx.signalBandwidth_Hz = 0;
    return d;
}

TEST(Compensation, AnyPositiveConverterClockIsServed) {
    DesignedPair d = withoutSignalBand();
    const struct {
        uint32_t clock;
        int8_t rx;
        int32_t tx;
    } cases[] = {{0, -4, 1}, {1, 0, 0}};
    for (const auto& c : cases) {
        d.rx.adcClock_Hz = d.tx.dacClock_Hz = c.clock;
        Taps t;
        EXPECT_EQ(helx7200_generate_rx_compmag_filter(&d.rx, t.t21.data(), t.t13.data()), c.rx) << c.clock;
        EXPECT_EQ(helx7200_generate_tx_compmag_filter(&d.tx, t.t21.data(), t.t13.data()), c.tx) << c.clock;
    }
}

TEST(Compensation, FactorEntriesTakeOnlyTheirFactors) {
    // Entries 2 to 17 of either table: 1 bypasses a stage, its factor puts it in, anything else
    // is outside the chip; the SCIC (entry 10) divides by 2 to 32.
    constexpr uint8_t kFactor[] = {0, 0, 3, 2, 2, 2, 2, 2, 2, 2, 0, 2, 2, 2, 2, 2, 3, 2};  // 0: the SCIC
    RxTable rx{};
    rx.fill(1);
    rx[RxStage::kSinc] = rx[RxStage::kSincCode] = 6;
    rx[RxStage::kHalfBand012] = 2;
    TxTable tx{};
    tx.fill(1);
    tx[TxStage::kLastStage] = 3;
    tx[TxStage::kSinc2Block42] = 2;
    DesignedPair d = withoutSignalBand();
    for (std::size_t entry = kFirstFactorStage; entry <= kLastFactorStage; ++entry)
        for (uint8_t value : {0, 1, 2, 3, 4, 32, 33, 255}) {
            SCOPED_TRACE(testing::Message() << "entry " << entry << " = " << int{value});
            const bool inSet = kFactor[entry] == 0 ? value >= 1 && value <= 32 : value == 1 || value == kFactor[entry];
            RxTable r = rx;
            TxTable t = tx;
            r[entry] = t[entry] = value;
            d.rx.dataPath = r.data();
            d.tx.dataPath = t.data();
            Taps taps;
            EXPECT_EQ(helx7200_generate_rx_compmag_filter(&d.rx, taps.t21.data(), taps.t13.data()), inSet ? 0 : -4);
            EXPECT_EQ(helx7200_generate_tx_compmag_filter(&d.tx, taps.t21.data(), taps.t13.data()), inSet ? 0 : 1);
        }
}

TEST(Compensation, UnservableTransmitRequestsFail) {
    DesignedPair d = designPair({7680000, 4500000});
    TxTable zeroTable{};
    for (int what = 0; what < 4; ++what) {
        tx_mag_comp_filter_config config = d.tx;
        if (what == 0) config.dacClock_Hz = 0;
        if (what == 1) config.dataPath = zeroTable.data();
        if (what == 2) config.dataPath = nullptr;
        // The band edge of 50 MHz lies far beyond 45 % of the 7.68 MHz rate, which is about 3.5
        // MHz.
        if (what == 3) config.signalBandwidth_Hz = 100000000;
        Taps t;
        // Transmit reports a refusal as a positive status and a warning as a negative one, so a
        // mere warning fails this check.
        EXPECT_GT(helx7200_generate_tx_compmag_filter(&config, t.t21.data(), t.t13.data()), 0) << what;
        EXPECT_TRUE(isNeutral(t.t21) && isNeutral(t.t13)) << what;
    }
    Taps t;
    EXPECT_GT(helx7200_generate_tx_compmag_filter(nullptr, t.t21.data(), t.t13.data()), 0);
}

TEST(Compensation, DroopBeyondReachGivesWarningsAndNeutralFilters) {
    // An analog corner far inside a 38 MHz signal band: the fit either keeps the band flat only
    // by boosting the gain out of band, or cannot keep it flat at all.
    const struct {
        uint32_t analog_Hz;
        int8_t rx;
        int32_t tx;
    } cases[] = {{20000000, 0, 0}, {10000000, -2, -1}, {2000000, -1, -1}};
    for (const auto& c : cases) {
        DesignedPair d = designPair({61440000, 38000000});
        d.rx.analogBandwidth_Hz = d.tx.analogBandwidth_Hz = c.analog_Hz;
        Taps t;
        EXPECT_EQ(helx7200_generate_rx_compmag_filter(&d.rx, t.t21.data(), t.t13.data()), c.rx) << c.analog_Hz;
        // The comparison works both ways: a warning must come with two neutral filters, and status
        // 0 with at least one real correction.
        EXPECT_EQ(isNeutral(t.t21) && isNeutral(t.t13), c.rx != 0) << c.analog_Hz;
        EXPECT_EQ(helx7200_generate_tx_compmag_filter(&d.tx, t.t21.data(), t.t13.data()), c.tx) << c.analog_Hz;
        EXPECT_EQ(isNeutral(t.t21) && isNeutral(t.t13), c.tx != 0) << c.analog_Hz;
    }
}

}  // namespace
