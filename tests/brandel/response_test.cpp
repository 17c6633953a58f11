// Complete responses: flat pass band after compensation, folding bands rejected, the tabulated
// response equal to the chain evaluated point by point, the same response for callers on several
// threads at once, defined output for bad requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <random>
#include <thread>

#include "MagComp.h"
#include "Requests.h"

namespace {

using namespace brandel_test;

constexpr std::size_t kPoints = kBrandelResponsePoints;

// The tests share one response buffer and one axis buffer, allocated once for the suite. Each test
// overwrites them, so a test must generate a response before it reads them.
class Response : public testing::Test {
protected:
    static void SetUpTestSuite() {
        response_ = new std::vector<double>(kPoints);
        axis_ = new std::vector<double>(kPoints);
    }
    static void TearDownTestSuite() {
        delete response_;
        delete axis_;
    }
    double* response() { return response_->data(); }
    double* axis() { return axis_->data(); }

    /// Checks a response of a chain whose output runs at `rate` against the pass-band and
    /// folding-band promises.
    void expectPromisesKept(double converterClock, double rate, double bandwidth) {
        const double* r = response();
        const double* a = axis();
        EXPECT_EQ(a[0], 0.0);
        // The axis runs from zero in kPoints equal steps towards half the converter clock, and its
        // last point lies one step below that.
        EXPECT_DOUBLE_EQ(a[1] - a[0], converterClock / (2.0 * kPoints));
        EXPECT_NEAR(r[0], 0.0, 1e-9);
        const double edge = bandwidth / 2.0;
        // The start values lie outside any real level, so the first point replaces them. If no
        // point folds into the band, worstAlias keeps its value and the rejection check holds.
        double lo = 1e300, hi = -1e300, worstAlias = -1e300;
        for (std::size_t k = 0; k < kPoints; ++k) {
            const double f = a[k];
            // Points between the band edge and rate - edge are skipped, because after sampling at
            // the output rate they still fall outside the band.
            if (f <= edge) {
                lo = std::min(lo, r[k]);
                hi = std::max(hi, r[k]);
            } else if (f >= rate - edge) {
                // The distance to the nearest multiple of the rate is where a frequency lands
                // after folding. With a 20 MHz rate and a 4.6 MHz edge, 38 MHz gives d = 18 and
                // lands at 2 MHz, so it counts; 30 MHz lands at 10 MHz and does not.
                const double d = std::fmod(f, rate);
                if (std::min(d, rate - d) <= edge) worstAlias = std::max(worstAlias, r[k]);
            }
        }
        // The pass band may vary by 0.1 dB from its lowest to its highest point, and whatever
        // folds into it must lie at least 80 dB down.
        EXPECT_LE(hi - lo, 0.1);
        EXPECT_LE(worstAlias, -80.0);
    }

    static std::vector<double>* response_;
    static std::vector<double>* axis_;
};

std::vector<double>* Response::response_ = nullptr;
std::vector<double>* Response::axis_ = nullptr;

TEST_F(Response, StandardRequestsAreFlatAndRejectFoldingBands) {
    for (const StandardRequest& q : standardRequests()) {
        SCOPED_TRACE(testing::Message() << q.rate << " Hz, " << q.bandwidth << " Hz");
        DesignedPair d = designPair(q);
        ASSERT_EQ(d.clocks.status, 0);
        {
            SCOPED_TRACE("receive");
            EXPECT_EQ(helx7200_generate_rx_complete_response(&d.rx, response(), axis()), 0);
            expectPromisesKept(d.rx.adcClock_Hz, q.rate, q.bandwidth);
        }
        {
            SCOPED_TRACE("transmit");
            EXPECT_EQ(helx7200_generate_tx_complete_response(&d.tx, response(), axis()), 0);
            expectPromisesKept(d.tx.dacClock_Hz, q.rate, q.bandwidth);
        }
    }
}

TEST_F(Response, TabulationMatchesThePointwiseChain) {
    // Sinc code 3 puts an odd factor right behind the ADC; the transmit chain starts with one.
    DesignedPair d = designPair({20000000, 9200000});
    RxTable table = d.clocks.rx[0];
    table[RxStage::kSinc] = table[RxStage::kSincCode] = 3;
    d.rx.dataPath = table.data();
    d.rx.adcClock_Hz = static_cast<uint32_t>(d.clocks.clockA[0] * 6);
    d.rx.highPerformanceAdc = 0;
    // The fixed seed makes each run draw the same points, so a failure can be repeated.
    std::mt19937 random(7);
    for (bool receive : {true, false}) {
        // The design is run here as well to get at its chain, which is then evaluated directly at
        // single frequencies as the reference for the tabulated response.
        const brandel::MagCompOutcome o = receive ? brandel::designRx(d.rx) : brandel::designTx(d.tx);
        ASSERT_EQ(o.status, 0);
        if (receive)
            helx7200_generate_rx_complete_response(&d.rx, response(), axis());
        else
            helx7200_generate_tx_complete_response(&d.tx, response(), axis());
        const brandel::Chain& chain = *o.finalChain();
        std::uniform_int_distribution<std::size_t> pick(0, kPoints - 1);
        for (int i = 0; i < 3000; ++i) {
            // The first 16 points are always checked, and the other 2984 are drawn at random,
            // possibly with repeats.
            const std::size_t k = i < 16 ? static_cast<std::size_t>(i) : pick(random);
            const double direct = 20.0 * std::log10(chain.magnitude(axis()[k], 0, chain.stages.size(), true));
            // The tolerance grows with depth: 1e-6 dB near 0 dB, but 1e-4 dB at -100 dB. In the
            // nulls below -250 dB rounding dominates, and the direct value may even be minus
            // infinity, so the table only has to be very low there too.
            if (direct > -250.0)
                ASSERT_NEAR(response()[k], direct, 1e-6 * std::max(1.0, -direct)) << k;
            else
                ASSERT_LE(response()[k], -240.0) << k;
        }
    }
}

TEST_F(Response, CallersOnTwoThreadsAtOnceGetTheResponsesOfOneCallerAlone) {
    // Two receive responses (both use the level tables), then receive beside transmit.
    const DesignedPair pairs[] = {designPair({61440000, 38000000}), designPair({1920000, 1008000})};
    const bool receiving[][2] = {{true, true}, {true, false}, {false, true}};
    auto respond = [](const DesignedPair& d, bool receive, double* r, double* a) {
        return receive ? helx7200_generate_rx_complete_response(&d.rx, r, a)
                       : helx7200_generate_tx_complete_response(&d.tx, r, a);
    };
    // Each thread writes to its own buffers, so any difference must come from state inside the
    // library.
    std::vector<double> responses[2] = {std::vector<double>(kPoints), std::vector<double>(kPoints)};
    std::vector<double> axes[2] = {std::vector<double>(kPoints), std::vector<double>(kPoints)};
    for (const auto& receive : receiving) {
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int c = 0; c < 2; ++c)
            threads.emplace_back([&, c] {
                // Each thread reports in and then waits for the other, so that the two calls
                // overlap instead of running one after the other.
                ready.fetch_add(1);
                while (ready.load() < 2) std::this_thread::yield();
                EXPECT_EQ(respond(pairs[c], receive[c], responses[c].data(), axes[c].data()), 0);
            });
        // The threads hold references to ready and to the buffers, so both must finish before the
        // results are read and ready goes out of scope.
        for (std::thread& t : threads) t.join();
        for (int c = 0; c < 2; ++c) {
            // The same request is now run alone as the reference, and the comparison is byte for
            // byte, without any tolerance.
            ASSERT_EQ(respond(pairs[c], receive[c], response(), axis()), 0);
            EXPECT_EQ(std::memcmp(responses[c].data(), response(), kPoints * sizeof(double)), 0) << c << receive[c];
            EXPECT_EQ(std::memcmp(axes[c].data(), axis(), kPoints * sizeof(double)), 0) << c << receive[c];
        }
    }
}

TEST_F(Response, BadRequestsGiveTheFloor) {
    // A refused request must still fill both arrays: -300 dB at each point, and an axis with the
    // given step.
    auto expectFloor = [&](double step) {
        EXPECT_TRUE(std::all_of(response(), response() + kPoints, [](double v) { return v == -300.0; }));
        EXPECT_EQ(axis()[0], 0.0);
        EXPECT_DOUBLE_EQ(axis()[kPoints - 1], step * (kPoints - 1));
    };
    // Without a request there is no converter clock to scale the axis, so it falls back to steps
    // of 1.0.
    EXPECT_EQ(helx7200_generate_rx_complete_response(nullptr, response(), axis()), 1);
    expectFloor(1.0);
    EXPECT_EQ(helx7200_generate_tx_complete_response(nullptr, response(), axis()), 1);
    expectFloor(1.0);

    DesignedPair d = designPair({7680000, 4500000});
    RxTable zeroRx{};
    rx_mag_comp_filter_config rx = d.rx;
    rx.dataPath = zeroRx.data();
    EXPECT_EQ(helx7200_generate_rx_complete_response(&rx, response(), axis()), 1);
    // Only the stage table is bad here. The clock is still usable, so the axis keeps its normal
    // step.
    expectFloor(rx.adcClock_Hz / (2.0 * kPoints));
    tx_mag_comp_filter_config tx = d.tx;
    tx.dacClock_Hz = 0;
    EXPECT_EQ(helx7200_generate_tx_complete_response(&tx, response(), axis()), 1);
    expectFloor(1.0);
    // The request is valid this time, and the missing response array has its own status, -1
    // instead of 1.
    EXPECT_EQ(helx7200_generate_rx_complete_response(&d.rx, nullptr, axis()), -1);
}

}  // namespace
