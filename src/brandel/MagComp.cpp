/*
 * Turns a receive or transmit configuration into a modelled chain, has the compensation filters
 * designed for it and reduces the result to a status. Both directions end in one grading step, and
 * a request that cannot be modelled reaches it as an empty chain. Filters are kept only with
 * status 0; writeTaps gives neutral ones otherwise.
 */
#include "MagComp.h"

#include <algorithm>

namespace brandel {

namespace {

// Unsupported is negative for receive but positive for transmit, so a test for status < 0 does not
// cover both.
constexpr int32_t kRxRipple = -1, kRxOutOfBand = -2, kRxAnalogAboveLowRate = -3, kRxUnsupported = -4;
constexpr int32_t kTxRipple = -1, kTxOutOfBand = -2, kTxUnsupported = 1;
/// The analog corner may reach this fraction of the rate at a low-rate 21-tap slot.
constexpr double kLowRateAnalogLimit = 0.86;

/// Designs the filters of a modelled chain and grades them.
MagCompOutcome grade(std::optional<Chain> chain, double bandEdge, int32_t unsupported, int32_t ripple,
                     int32_t outOfBand) {
    MagCompOutcome o;
    // Stored before the design is tried, so the chain stays available to finalChain when grading
    // fails.
    o.chain = std::move(chain);
    if (!o.chain) {
        o.status = unsupported;
        return o;
    }
    std::optional<Compensation> c = designCompensation(*o.chain, bandEdge);
    // The order decides which failure is reported: 0.12 dB of ripple with a gain of 2.3 gives the
    // ripple status. Values exactly at a limit pass.
    if (!c)
        o.status = unsupported;
    else if (c->ripple_dB > kFlatness_dB)
        o.status = ripple;
    else if (c->outOfBandGain > kOutOfBandGain)
        o.status = outOfBand;
    else
        o.compensation = std::move(c);
    return o;
}

}  // namespace

// The pointer refers into this outcome, and is null if no chain was built.
const Chain* MagCompOutcome::finalChain() const {
    if (compensation) return &compensation->compensated;
    return chain ? &*chain : nullptr;
}

MagCompOutcome designRx(const rx_mag_comp_filter_config& config) {
    std::optional<Chain> chain;
    // A zero corner or another divisor code leaves the chain empty, which grade reports as
    // kRxUnsupported.
    if (config.analogBandwidth_Hz != 0 && (config.clockDivisorCode == 1 || config.clockDivisorCode == 2)) {
        RxChainRequest request;
        request.adcClock_Hz = config.adcClock_Hz;
        request.analogCorner_Hz = config.analogBandwidth_Hz;
        request.firstOrderAnalog = config.firstOrderAnalogFilter != 0;
        request.highPerformanceAdc = config.highPerformanceAdc != 0;
        request.stages = config.dataPath;
        request.halfBand012 = config.halfBand012Variant;
        request.halfBand34 = config.halfBand34Variant;
        request.halfBand56 = config.halfBand56Variant;
        request.widebandLowPass = config.widebandLowPass != 0;
        request.clockDivisorCode = config.clockDivisorCode;
        chain = buildRxChain(request);
    }
    // Must run before grade, which takes the chain away. With a slot rate of 100 MHz the limit is
    // 86 MHz, so a 90 MHz corner is refused without a design.
    if (chain && config.clockDivisorCode == 2 &&
        config.analogBandwidth_Hz > kLowRateAnalogLimit * chain->rateAt(chain->compensationSlot)) {
        MagCompOutcome o;
        o.status = kRxAnalogAboveLowRate;
        o.chain = std::move(chain);
        return o;
    }
    // The band edge is half the signal bandwidth: 40 MHz gives 20 MHz.
    return grade(std::move(chain), config.signalBandwidth_Hz / 2.0, kRxUnsupported, kRxRipple, kRxOutOfBand);
}

MagCompOutcome designTx(const tx_mag_comp_filter_config& config) {
    std::optional<Chain> chain;
    if (config.analogBandwidth_Hz != 0) {
        TxChainRequest request;
        request.dacClock_Hz = config.dacClock_Hz;
        request.analogCorner_Hz = config.analogBandwidth_Hz;
        request.stages = config.dataPath;
        request.lastStageThirdBand = config.lastStageInterpolateBy3 != 0;
        request.widebandLowPass = config.widebandLowPass != 0;
        chain = buildTxChain(request);
    }
    return grade(std::move(chain), config.signalBandwidth_Hz / 2.0, kTxUnsupported, kTxRipple, kTxOutOfBand);
}

void writeTaps(const MagCompOutcome& outcome, int32_t* taps21, int32_t* taps13) {
    if (outcome.status == 0 && outcome.compensation) {
        // The caller's arrays must hold kTaps21 and kTaps13 values; both are written whatever the
        // status.
        std::copy(outcome.compensation->taps21.begin(), outcome.compensation->taps21.end(), taps21);
        std::copy(outcome.compensation->taps13.begin(), outcome.compensation->taps13.end(), taps13);
    } else {
        writeNeutral(taps21, kTaps21);
        writeNeutral(taps13, kTaps13);
    }
}

}  // namespace brandel
