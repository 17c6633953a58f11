#include "Response.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace brandel {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr std::size_t kRotationBlock = 256;
constexpr std::size_t kParallelFrom = 1u << 16;

/// Runs body(begin, end) over [0, count) on a few threads when the work is large.
template <typename Body>
void parallelFor(std::size_t count, Body body) {
    const std::size_t threads =
        count < kParallelFrom ? 1 : std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
    if (threads == 1) {
        body(std::size_t{0}, count);
        return;
    }
    std::vector<std::thread> pool;
    const std::size_t chunk = (count + threads - 1) / threads;
    for (std::size_t t = 1; t < threads; ++t) {
        const std::size_t b = std::min(count, t * chunk), e = std::min(count, b + chunk);
        pool.emplace_back([=] { body(b, e); });
    }
    body(0, std::min(count, chunk));
    for (std::thread& th : pool) th.join();
}

/// Calls f(j, cos(pi j / period), sin(pi j / period)) for j in [begin, end), by rotation,
/// resynchronised every block.
template <typename F>
void forEachAngle(std::size_t begin, std::size_t end, double period, F f) {
    const double step = kPi / period;
    const double cd = std::cos(step), sd = std::sin(step);
    for (std::size_t b = begin; b < end; b += kRotationBlock) {
        double c = std::cos(step * static_cast<double>(b)), s = std::sin(step * static_cast<double>(b));
        const std::size_t e = std::min(end, b + kRotationBlock);
        for (std::size_t j = b; j < e; ++j) {
            f(j, c, s);
            const double nc = c * cd - s * sd;
            s = s * cd + c * sd;
            c = nc;
        }
    }
}

/// One stage's tail table: magnitudes of the stage and everything after it at nu = j / period,
/// for j in [0, period / 2] (the rest mirrors).
struct Level {
    uint64_t period = 1;
    uint64_t oddFactor = 1;  // odd part of the factor that leads to the next level
    std::vector<double> half;

    double at(uint64_t j) const {
        j &= period - 1;
        return half[j > period / 2 ? period - j : j];
    }
};

int trailingZeros(uint64_t v) {
    int n = 0;
    while (v != 0 && (v & 1) == 0) v >>= 1, ++n;
    return n;
}

uint64_t periodFor(uint64_t divisor, uint64_t fullPeriod) {
    const int shift = trailingZeros(divisor);
    return shift >= 63 ? 1 : std::max<uint64_t>(1, fullPeriod >> shift);
}

}  // namespace

void tabulateResponse(const Chain& chain, std::size_t points, double* response, double* axis) {
    const uint64_t fullPeriod = 2 * static_cast<uint64_t>(points);
    const std::size_t n = chain.stages.size();
    // levels[i] covers stages i..n-1 for i >= 1; stage 0 runs at the converter clock and is
    // folded into the final pass.
    std::vector<Level> levels(n + 1);
    for (std::size_t i = n; i-- > 1;) {
        Level& level = levels[i];
        const uint64_t divisor = chain.stages[i].divisor;
        level.period = periodFor(divisor, fullPeriod);
        const uint64_t factor = static_cast<uint64_t>(chain.stages[i].stage.factor());
        level.oddFactor = factor >> trailingZeros(factor);
        level.half.resize(level.period / 2 + 1);
        const Stage& stage = chain.stages[i].stage;
        const Level* next = i + 1 < n ? &levels[i + 1] : nullptr;
        const uint64_t q = level.oddFactor;
        parallelFor(level.half.size(), [&](std::size_t b, std::size_t e) {
            forEachAngle(b, e, static_cast<double>(level.period), [&](std::size_t j, double c, double) {
                level.half[j] = stage.magnitude(c) * (next ? next->at(j * q) : 1.0);
            });
        });
    }

    const double clock = chain.converterClock;
    const double step = clock / static_cast<double>(fullPeriod);
    const Stage* first = n > 0 ? &chain.stages[0].stage : nullptr;
    const Level* tail = n > 1 ? &levels[1] : nullptr;
    uint64_t q0 = 1;
    if (first) q0 = static_cast<uint64_t>(first->factor()) >> trailingZeros(static_cast<uint64_t>(first->factor()));
    parallelFor(points, [&](std::size_t b, std::size_t e) {
        forEachAngle(b, e, static_cast<double>(fullPeriod), [&](std::size_t k, double c, double s) {
            const double f = static_cast<double>(k) * step;
            const double theta = kPi * static_cast<double>(k) / static_cast<double>(fullPeriod);
            double m = chain.front.magnitude(f, theta, s, clock);
            if (first) m *= first->magnitude(c);
            if (tail) m *= tail->at(k * q0);
            response[k] = std::max(20.0 * std::log10(m), kResponseFloor_dB);
            axis[k] = f;
        });
    });
}

void writeFloorResponse(std::size_t points, double step, double* response, double* axis) {
    for (std::size_t k = 0; k < points; ++k) {
        response[k] = kResponseFloor_dB;
        axis[k] = static_cast<double>(k) * step;
    }
}

}  // namespace brandel
