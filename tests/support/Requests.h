// Clock-determination requests as the design engine builds them, and their outcome.
#pragma once

#include <brandel/brandel.h>

#include <array>
#include <cstdint>
#include <vector>

namespace brandel_test {

using Corvane::Helx7100::Native::ChannelConfig;
using Corvane::Helx7100::Native::DesignCriteria;
using Corvane::Helx7100::Native::kFirstFactorStage;
using Corvane::Helx7100::Native::kLastFactorStage;
namespace RxStage = Corvane::Helx7100::Native::RxStage;
namespace TxStage = Corvane::Helx7100::Native::TxStage;

using RxTable = std::array<uint8_t, RxStage::kCount>;
using TxTable = std::array<uint8_t, TxStage::kCount>;

// The defaults describe an absent channel, so pairConfig({}, {}) gives a disabled pair with zero
// rates and bandwidths.
struct Channel {
    bool enabled = false;
    uint32_t rate = 0, bandwidth = 0;
};

/// One channel pair, filled the way the engine fills it (ADC rate 3, default interface).
inline ChannelConfig pairConfig(Channel rx, Channel tx) {
    ChannelConfig c;
    c.rxEnabled = rx.enabled;
    c.txEnabled = tx.enabled;
    c.rxFixedValue = c.txFixedValue = 100000000;
    c.rxBandwidth_Hz = rx.bandwidth;
    c.txBandwidth_Hz = tx.bandwidth;
    c.rxSamplingRate_Hz = rx.rate;
    c.txSamplingRate_Hz = tx.rate;
    c.rxSincCode = 6;
    c.rxHalfBandVariant = 1;
    // The bandwidth decides here, not the sampling rate: 4500000 Hz gives 2, while 500000 Hz gives
    // 0 even at a rate of 1 MHz.
    c.txLastStageVariant = tx.bandwidth >= 1000000 ? 2 : 0;
    c.txStage20Set = 0;
    c.txDirectFmFsk = 0;
    c.rxLowIf = 0;
    c.fixedCodeA = c.fixedCodeB = 2;
    c.txSignalType = 0;
    // The nested blueprints repeat the enable flag, rate and bandwidth of the flat fields, so a
    // change to one set must be made in the other too.
    c.rxBlueprint.enabled = rx.enabled;
    c.rxBlueprint.samplingRate_Hz = rx.rate;
    c.rxBlueprint.rfChannelBandwidth_Hz = rx.bandwidth;
    c.txBlueprint.enabled = tx.enabled;
    c.txBlueprint.samplingRate_Hz = tx.rate;
    c.txBlueprint.rfChannelBandwidth_Hz = tx.bandwidth;
    c.txPreprocessorInterpolation = 1;
    return c;
}

// Value initialisation leaves the options not named here at zero. The clock window defaults to 160
// to 200 MHz; designPair lowers the bottom to 150 MHz.
inline DesignCriteria criteria(uint32_t minClock = 160000000, uint32_t maxClock = 200000000) {
    DesignCriteria d{};
    d.designOption2 = d.designOption3 = d.designOption4 = d.designOption7 = 1;
    d.systemClockMin_Hz = minClock;
    d.systemClockMax_Hz = maxClock;
    d.designValue = 0.2;
    return d;
}

/// Everything one clock determination writes; index 0 is the first pair handed over.
struct ClockResult {
    // 99 stands until determine() stores the returned status, so an unfilled result does not look
    // like the success value 0.
    int8_t status = 99;
    std::array<RxTable, 2> rx{};
    std::array<TxTable, 2> tx{};
    double clockA[2] = {0, 0}, clockB[2] = {0, 0};
    uint8_t hb34[2] = {0, 0}, hb56[2] = {0, 0}, rxWb[2] = {0, 0}, txWb[2] = {0, 0};
};

// The order of the output arguments changes along the list. Tables, clocks and half-band variants
// come pair by pair, but the wideband flags come as both receive flags, then both transmit flags.
// Many of these pointers share the type uint8_t*, so the compiler would accept a swap.
inline ClockResult determine(const ChannelConfig& first, const ChannelConfig& second, const DesignCriteria& crit) {
    ClockResult r;
    r.status = helx7200_determine_clocks_rxtx(&first, &second, &crit, r.rx[0].data(), r.tx[0].data(), r.rx[1].data(),
                                              r.tx[1].data(), &r.clockA[0], &r.clockB[0], &r.clockA[1], &r.clockB[1],
                                              &r.hb34[0], &r.hb56[0], &r.hb34[1], &r.hb56[1], &r.rxWb[0], &r.rxWb[1],
                                              &r.txWb[0], &r.txWb[1]);
    return r;
}

/// Product of the rate-change entries.
template <std::size_t N>
uint64_t stageProduct(const std::array<uint8_t, N>& t) {
    // The product is kept in 64 bits because several 8-bit factors can outgrow 32 bits. Both end
    // stages are included, and a single zero entry makes the whole product 0.
    uint64_t p = 1;
    for (std::size_t i = kFirstFactorStage; i <= kLastFactorStage; ++i) p *= t[i];
    return p;
}

struct StandardRequest {
    uint32_t rate, bandwidth;
};

/// Every receive rate of the channel-filter table with its bandwidth.
inline const std::vector<StandardRequest>& standardRequests() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. A rate can occur with several bandwidths, as 936000 does with five, so the rate alone
    // does not identify a request.
    static const std::vector<StandardRequest> kRequests = {
        {24000, 12000},      {48000, 12000},      {48000, 24000},       {144000, 25000},      {144000, 50000},
        {936000, 7813},      {936000, 31250},     {936000, 62500},      {936000, 156250},     {936000, 312500},
        {1920000, 1008000},  {3840000, 2700000},  {7680000, 4500000},   {15360000, 9000000},  {20000000, 5400000},
        {20000000, 7300000}, {20000000, 9200000}, {30720000, 18000000}, {42666000, 20000000}, {61440000, 38000000},
        {96000, 50000},      {9600000, 5000000},
    };
    return kRequests;
}

}  // namespace brandel_test

namespace brandel_test {

/// A standard request designed for one Rx/Tx pair, with the compensation records the receive
/// and transmit channels would fill from it.
struct DesignedPair {
    StandardRequest request;
    ClockResult clocks;
    rx_mag_comp_filter_config rx{};
    tx_mag_comp_filter_config tx{};

    /// bandwidthSelect 1: the fixed analog corner and the 21-tap filter at S; 2: the channel's
    /// corner (40 MHz) and `divisorCode` as given.
    void configure(int bandwidthSelect, bool highPerformanceAdc, uint8_t divisorCode) {
        // The clock arrives as a double; the conversion drops any fraction of a hertz.
        const uint64_t s = static_cast<uint64_t>(clocks.clockA[0]);
        const auto& r = clocks.rx[0];
        rx.analogBandwidth_Hz = bandwidthSelect == 2 ? 40000000 : 100000000;
        rx.signalBandwidth_Hz = request.bandwidth;
        // Multiplies first, then rounds down to whole kilohertz: a clock of 152999808 Hz gives
        // 1835997696, stored as 1835997000.
        rx.adcClock_Hz = static_cast<uint32_t>(s * 12 / 1000 * 1000);
        rx.highPerformanceAdc = highPerformanceAdc;
        rx.firstOrderAnalogFilter = 1;
        // Both records point into the tables held in clocks instead of copying them, so clocks
        // must outlive every use of rx and tx and stay in place.
        rx.dataPath = r.data();
        // Only select 2 takes the variant from the designed table; otherwise it is fixed at 2.
        rx.halfBand012Variant = bandwidthSelect == 2 ? r[RxStage::kHalfBand012Variant] : 2;
        rx.halfBand34Variant = r[RxStage::kHalfBand34Variant];
        rx.halfBand56Variant = r[RxStage::kHalfBand56Variant];
        rx.widebandLowPass = r[RxStage::kWidebandFilterSelect] == 2;
        rx.clockDivisorCode = divisorCode;

        const auto& t = clocks.tx[0];
        // The sampling rate decides here, unlike the bandwidth test in pairConfig: 936000 Hz takes
        // the 33 MHz corner and the low-rate flag, 1920000 Hz takes 50 MHz.
        const bool wide = request.rate >= 1000000;
        tx.analogBandwidth_Hz = wide ? 50000000 : 33000000;
        tx.signalBandwidth_Hz = request.bandwidth;
        // Rounds to whole kilohertz before tripling, the reverse of the ADC clock above: 152999808
        // Hz with variant 2 gives 152999 * 3 * 1000 = 458997000, where tripling first would give
        // 458999000.
        tx.dacClock_Hz = static_cast<uint32_t>(s / 1000 * (t[TxStage::kLastStageVariant] == 2 ? 3 : 1) * 1000);
        tx.dataPath = t.data();
        tx.lastStageInterpolateBy3 = t[TxStage::kLastStageVariant] >= 2;
        tx.widebandLowPass = t[TxStage::kWidebandFilterSelect] == 2;
        tx.fixedOne = 1;
        tx.lowRate = !wide;
    }
};

// The second pair is disabled, so the results of interest are at index 0. The status is not
// checked here; it stays in clocks.status for the caller.
inline DesignedPair designPair(const StandardRequest& q) {
    DesignedPair d;
    d.request = q;
    d.clocks = determine(pairConfig({true, q.rate, q.bandwidth}, {true, q.rate, q.bandwidth}), pairConfig({}, {}),
                         criteria(150000000));
    // Must come last, since it reads both the request and the designed clocks.
    d.configure(1, true, 1);
    return d;
}

}  // namespace brandel_test
