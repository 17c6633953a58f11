/*
 * Designs two symmetric FIR filters that flatten a chain's pass band: a 21-tap one at the chain's
 * compensation slot and a 13-tap one at its output. Each is a weighted least-squares fit to the
 * inverse of the chain's magnitude, scaled to unit gain at zero frequency and rounded to Q23
 * integers. The first filter is rounded and inserted before the second is fitted, so the second
 * also corrects what the first leaves over. The finished chain is then measured for ripple and
 * out-of-band gain.
 */
#include "Compensation.h"

#include <algorithm>
#include <cmath>

namespace brandel {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kPassGrid = 96;
constexpr int kStopGrid = 48;
// Kept small so that the region above the band steers the fit only lightly and the pass band
// dominates.
constexpr double kStopWeight = 0.02;

/// Solves the symmetric system a x = b (n x n, row major) by Gaussian elimination with partial pivoting.
std::vector<double> solve(std::vector<double> a, std::vector<double> b) {
    const std::size_t n = b.size();
    for (std::size_t col = 0; col < n; ++col) {
        std::size_t pivot = col;
        for (std::size_t r = col + 1; r < n; ++r)
            if (std::fabs(a[r * n + col]) > std::fabs(a[pivot * n + col])) pivot = r;
        if (pivot != col) {
            for (std::size_t c = 0; c < n; ++c) std::swap(a[col * n + c], a[pivot * n + c]);
            std::swap(b[col], b[pivot]);
        }
        const double d = a[col * n + col];
        // A column without a usable pivot is skipped, and back substitution then sets its unknown
        // to 0 instead of dividing by zero.
        if (d == 0.0) continue;
        for (std::size_t r = col + 1; r < n; ++r) {
            const double f = a[r * n + col] / d;
            for (std::size_t c = col; c < n; ++c) a[r * n + c] -= f * a[col * n + c];
            b[r] -= f * b[col];
        }
    }
    std::vector<double> x(n, 0.0);
    for (std::size_t i = n; i-- > 0;) {
        double s = b[i];
        for (std::size_t c = i + 1; c < n; ++c) s -= a[i * n + c] * x[c];
        x[i] = a[i * n + i] != 0.0 ? s / a[i * n + i] : 0.0;
    }
    return x;
}

}  // namespace

// Fits cosine coefficients rather than taps, since symmetry leaves only half of them free: 21 taps
// give m = 10 and n = 11 unknowns. The result has 2 m + 1 taps, so the count must be odd.
std::vector<double> fitInverse(const Chain& chain, std::size_t to, double rate, double bandEdge, int taps) {
    const std::size_t m = static_cast<std::size_t>(taps / 2);
    const std::size_t n = m + 1;
    std::vector<double> a(n * n, 0.0), b(n, 0.0), basis(n);
    auto accumulate = [&](double f, double target, double weight) {
        // cos(k theta) by its three-term recurrence: one cos per grid point.
        basis[0] = 1.0;
        if (n > 1) basis[1] = std::cos(2.0 * kPi * f / rate);
        for (std::size_t k = 2; k < n; ++k) basis[k] = 2.0 * basis[1] * basis[k - 1] - basis[k - 2];
        for (std::size_t r = 0; r < n; ++r) {
            b[r] += weight * target * basis[r];
            for (std::size_t c = 0; c < n; ++c) a[r * n + c] += weight * basis[r] * basis[c];
        }
    };
    const double edgeDroop = std::max(chain.magnitude(bandEdge, 0, to, true), 1e-6);
    const double passStep = bandEdge / (kPassGrid - 1);
    double droop[kPassGrid];
    chain.magnitudes(0.0, passStep, kPassGrid, 0, to, true, droop);  // the whole grid at once
    for (int i = 0; i < kPassGrid; ++i) {
        const double d = std::max(droop[i], 1e-6);
        // Weighting by d squared turns the error against 1 / d into (d A - 1) squared, the
        // deviation of the compensated response from 1. The floor on d keeps the target finite.
        accumulate(passStep * i, 1.0 / d, d * d);
    }
    // Leaves a gap of a tenth of the way to half the rate: an edge of 20000 Hz at 96000 Hz starts
    // this region at 22800 Hz. The target there is the inverse at the band edge, which discourages
    // gain from climbing further.
    const double stopFrom = bandEdge + 0.1 * (0.5 * rate - bandEdge);
    for (int i = 0; i < kStopGrid; ++i) {
        const double f = stopFrom + (0.5 * rate - stopFrom) * i / (kStopGrid - 1);
        accumulate(f, 1.0 / edgeDroop, kStopWeight * edgeDroop * edgeDroop * kPassGrid / kStopGrid);
    }
    double trace = 0.0;
    for (std::size_t k = 0; k < n; ++k) trace += a[k * n + k];
    // A tiny diagonal term, scaled to the matrix, keeps a nearly singular system solvable.
    for (std::size_t k = 0; k < n; ++k) a[k * n + k] += 1e-12 * trace;
    std::vector<double> x = solve(a, b);  // amplitude = sum x[k] cos(2 pi k f / rate)
    double dc = 0.0;
    for (double v : x) dc += v;
    // If the gain at zero frequency vanishes or is not finite, the fit is replaced by a plain
    // pass-through.
    if (!(std::fabs(dc) > 1e-12) || !std::isfinite(dc)) x.assign(n, 0.0), x[0] = dc = 1.0;
    std::vector<double> h(2 * m + 1);
    h[m] = x[0] / dc;
    // Each cosine coefficient is split over two mirrored taps, so the taps sum to exactly x[0]
    // plus the rest over dc, that is 1 up to rounding.
    for (std::size_t k = 1; k <= m; ++k) h[m - k] = h[m + k] = x[k] / (2.0 * dc);
    return h;
}

std::vector<int32_t> quantise(const std::vector<double>& taps) {
    std::vector<int32_t> q(taps.size());
    int64_t sum = 0;
    for (std::size_t i = 0; i < taps.size(); ++i) {
        const double v = std::clamp(std::round(taps[i] * kQ23One), -2147483647.0, 2147483647.0);
        q[i] = static_cast<int32_t>(v);
        sum += q[i];
    }
    const std::size_t centre = taps.size() / 2;
    // The centre tap absorbs the rounding error so that the sum is again kQ23One, unless clamping
    // steps in. Changing only the centre keeps the taps symmetric.
    q[centre] = static_cast<int32_t>(std::clamp<int64_t>(q[centre] + (kQ23One - sum), INT32_MIN, INT32_MAX));
    return q;
}

Stage stageFromQ23(const std::vector<int32_t>& taps) {
    const std::size_t m = taps.size() / 2;
    std::vector<double> half(m + 1);
    // Reads the centre and upper half only, so the taps must be symmetric.
    for (std::size_t k = 0; k <= m; ++k) half[k] = static_cast<double>(taps[m + k]) / kQ23One;
    return Stage::fir(half, 1);
}

void writeNeutral(int32_t* taps, int count) {
    std::fill(taps, taps + count, 0);
    taps[count / 2] = kQ23One;
}

std::optional<Compensation> designCompensation(const Chain& chain, double bandEdge_Hz) {
    const std::size_t slot = chain.compensationSlot;
    const double rate21 = chain.rateAt(slot);
    const double rateOut = chain.rateAt(chain.stages.size());
    // The negated comparison also refuses a NaN band edge.
    if (!(bandEdge_Hz >= 0.0) || bandEdge_Hz > kMaxBandFraction * rateOut) return std::nullopt;

    Compensation c;
    c.compensated = chain;
    if (bandEdge_Hz == 0.0) {  // nothing to flatten
        c.taps21.assign(kTaps21, 0);
        c.taps21[kTaps21 / 2] = kQ23One;
        c.taps13.assign(kTaps13, 0);
        c.taps13[kTaps13 / 2] = kQ23One;
        c.ripple_dB = 0.0;
        c.outOfBandGain = 1.0;
        return c;
    }
    Chain& work = c.compensated;
    c.taps21 = quantise(fitInverse(chain, slot, rate21, bandEdge_Hz, kTaps21));
    work.insert(slot, stageFromQ23(c.taps21));
    const std::size_t end = work.stages.size();
    // The end index is taken after the first insertion, which lengthened the stage list.
    c.taps13 = quantise(fitInverse(work, end, rateOut, bandEdge_Hz, kTaps13));
    work.insert(end, stageFromQ23(c.taps13));

    constexpr int kCheckGrid = 1024;
    std::vector<double> m(kCheckGrid + 1);
    work.magnitudes(0.0, bandEdge_Hz / kCheckGrid, m.size(), 0, work.stages.size(), true, m.data());
    const auto [lo, hi] = std::minmax_element(m.begin(), m.end());
    // Must be computed before the buffer is refilled below, because lo and hi point into it. A
    // zero minimum would make the logarithm infinite, so a huge ripple is reported instead.
    c.ripple_dB = *lo > 0.0 ? 20.0 * std::log10(*hi / *lo) : 1e9;
    // The 21-tap filter alone above the band, up to half its rate.
    std::fill(m.begin(), m.end(), 1.0);
    // Frequencies are fractions of the filter's rate: an edge at a quarter of it runs from 0.25 to
    // 0.5 in 1024 steps.
    work.stages[slot].stage.applyAlong(bandEdge_Hz / rate21, (0.5 - bandEdge_Hz / rate21) / kCheckGrid, m.size(),
                                       m.data());
    c.outOfBandGain = *std::max_element(m.begin(), m.end());
    return c;
}

}  // namespace brandel
