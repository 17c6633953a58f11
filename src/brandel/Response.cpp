#include "Response.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace brandel {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr std::size_t kParallelFrom = 1u << 16;
constexpr double kPowerTo_dB = 4.3429448190325182765;  // 10 / ln 10

/// Runs body(begin, end) over [0, count) on a few threads when the work is large.
template <typename Body>
void parallelFor(std::size_t count, Body body) {
    const std::size_t threads =
        count < kParallelFrom ? 1 : std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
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

/// 10 log10(power), floored: exponent and mantissa split by bit operations only (so the loop
/// vectorises), then ln of the mantissa, reduced to [sqrt(1/2), sqrt(2)), by the atanh series to
/// s^17, good to a few parts in 1e16.
inline double decibels(double power) {
    constexpr double kFloorPower = 1e-30;  // kResponseFloor_dB
    constexpr double kLn2 = 0.69314718055994530942, kSqrt2 = 1.41421356237309504880;
    constexpr double kTwo52 = 4503599627370496.0;
    const bool audible = power > kFloorPower;  // also false for NaN
    const double p = audible ? power : 1.0;
    uint64_t bits;
    std::memcpy(&bits, &p, sizeof bits);
    // The biased exponent as a double: its bits ORed into the mantissa of 2^52.
    const uint64_t exponentBits = (bits >> 52) | 0x4330000000000000ULL;
    double exponent;
    std::memcpy(&exponent, &exponentBits, sizeof exponent);
    exponent -= kTwo52 + 1023.0;
    const uint64_t mantissaBits = (bits & 0x000fffffffffffffULL) | 0x3ff0000000000000ULL;
    double m;
    std::memcpy(&m, &mantissaBits, sizeof m);
    const bool high = m > kSqrt2;
    m = high ? 0.5 * m : m;
    exponent = high ? exponent + 1.0 : exponent;
    const double s = (m - 1.0) / (m + 1.0), s2 = s * s;
    const double series =
        1.0 + s2 * (1.0 / 3 + s2 * (1.0 / 5 + s2 * (1.0 / 7 + s2 * (1.0 / 9 + s2 * (1.0 / 11 + s2 * (1.0 / 13 +
                  s2 * (1.0 / 15 + s2 * (1.0 / 17))))))));
    return audible ? (exponent * kLn2 + 2.0 * s * series) * kPowerTo_dB : kResponseFloor_dB;
}

BRANDEL_VECTOR_CLONES void toDecibels(const double* power, double* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out[i] = decibels(power[i]);
}

/// power[i] := power[i]^2 |front(f)|^2 at f = (k0 + i) step, sinTheta[i] = sin(pi f / clock).
BRANDEL_VECTOR_CLONES void frontPowers(const FrontEnd& front, std::size_t k0, std::size_t n, double step,
                                       double clock, const double* sinTheta, double* power) {
    const double thetaPerHertz = kPi / clock;
    for (std::size_t i = 0; i < n; ++i) {
        const double f = static_cast<double>(k0 + i) * step;
        power[i] *= power[i] * front.power(f, thetaPerHertz * f, sinTheta[i], clock);
    }
}

/// cos and sin of pi j / period for j in [begin, begin + n), n at most Stage::kBatch: four
/// interleaved rotations from exact starting values.
void fillAngles(std::size_t begin, std::size_t n, double period, double* c, double* s) {
    constexpr std::size_t kLanes = 4;
    const double step = kPi / period;
    const double cd = std::cos(kLanes * step), sd = std::sin(kLanes * step);
    double lc[kLanes], ls[kLanes];
    for (std::size_t l = 0; l < kLanes; ++l) {
        lc[l] = std::cos(step * static_cast<double>(begin + l));
        ls[l] = std::sin(step * static_cast<double>(begin + l));
    }
    for (std::size_t j = 0; j < n; j += kLanes)
        for (std::size_t l = 0; l < kLanes; ++l) {
            if (j + l < n) c[j + l] = lc[l], s[j + l] = ls[l];
            const double nc = lc[l] * cd - ls[l] * sd;
            ls[l] = ls[l] * cd + lc[l] * sd;
            lc[l] = nc;
        }
}

/// Consecutive stages running at one rate: their magnitudes multiply point by point.
struct Group {
    std::vector<const Stage*> stages;
    uint64_t divisor = 1;
    uint64_t factor = 1;  // rate change from this group to the next

    void magnitudes(const double* c, double* m, std::size_t n) const {
        double part[Stage::kBatch];
        std::fill(m, m + n, 1.0);
        for (const Stage* s : stages) {
            s->magnitudes(c, part, n);
            for (std::size_t i = 0; i < n; ++i) m[i] *= part[i];
        }
    }
};

std::vector<Group> groupByRate(const Chain& chain) {
    std::vector<Group> groups;
    for (const PlacedStage& p : chain.stages) {
        if (groups.empty() || groups.back().divisor != p.divisor) groups.push_back({{}, p.divisor, 1});
        groups.back().stages.push_back(&p.stage);
        groups.back().factor *= static_cast<uint64_t>(p.stage.factor());
    }
    return groups;
}

/// Calls block(begin, n, s, m) over [first, last) in batches, with m the group's magnitudes.
template <typename Block>
void forEachBatch(std::size_t first, std::size_t last, double period, const Group& group, Block block) {
    double c[Stage::kBatch], s[Stage::kBatch], m[Stage::kBatch];
    for (std::size_t b = first; b < last; b += Stage::kBatch) {
        const std::size_t n = std::min(Stage::kBatch, last - b);
        fillAngles(b, n, period, c, s);
        group.magnitudes(c, m, n);
        block(b, n, s, m);
    }
}

/// One group's tail table: magnitudes of the group and everything after it at nu = j / period,
/// for j in [0, period / 2] (the rest mirrors).
struct Level {
    uint64_t period = 1;
    uint64_t oddFactor = 1;  // odd part of the factor that leads to the next level
    std::unique_ptr<double[]> half;  // left uninitialised: every entry is written, in parallel
    std::size_t size = 0;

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

uint64_t oddPart(uint64_t v) { return v >> trailingZeros(v); }

uint64_t periodFor(uint64_t divisor, uint64_t fullPeriod) {
    const int shift = trailingZeros(divisor);
    return shift >= 63 ? 1 : std::max<uint64_t>(1, fullPeriod >> shift);
}

}  // namespace

void tabulateResponse(const Chain& chain, std::size_t points, double* response, double* axis) {
    const uint64_t fullPeriod = 2 * static_cast<uint64_t>(points);
    std::vector<Group> groups = groupByRate(chain);
    if (groups.empty() || groups.front().divisor != 1)  // an empty group at the converter clock
        groups.insert(groups.begin(), Group{{}, 1, groups.empty() ? 1 : groups.front().divisor});
    // levels[g] covers groups g.. for g >= 1; group 0 runs at the converter clock and is folded
    // into the final pass.
    const std::size_t n = groups.size();
    std::vector<Level> levels(n);
    for (std::size_t g = n; g-- > 1;) {
        Level& level = levels[g];
        level.period = periodFor(groups[g].divisor, fullPeriod);
        level.oddFactor = oddPart(groups[g].factor);
        level.size = level.period / 2 + 1;
        level.half.reset(new double[level.size]);
        const Level* next = g + 1 < n ? &levels[g + 1] : nullptr;
        const uint64_t q = level.oddFactor;
        parallelFor(level.size, [&](std::size_t b, std::size_t e) {
            forEachBatch(b, e, static_cast<double>(level.period), groups[g],
                         [&](std::size_t j0, std::size_t count, const double*, const double* m) {
                             for (std::size_t i = 0; i < count; ++i)
                                 level.half[j0 + i] = m[i] * (next ? next->at((j0 + i) * q) : 1.0);
                         });
        });
    }

    const double clock = chain.converterClock;
    const double step = clock / static_cast<double>(fullPeriod);
    const Level* tail = n > 1 ? &levels[1] : nullptr;
    const uint64_t q0 = oddPart(groups[0].factor);
    parallelFor(points, [&](std::size_t b, std::size_t e) {
        forEachBatch(b, e, static_cast<double>(fullPeriod), groups[0],
                     [&](std::size_t k0, std::size_t count, const double* s, const double* m) {
                         double power[Stage::kBatch];
                         for (std::size_t i = 0; i < count; ++i)
                             power[i] = tail ? m[i] * tail->at((k0 + i) * q0) : m[i];
                         frontPowers(chain.front, k0, count, step, clock, s, power);
                         for (std::size_t i = 0; i < count; ++i) axis[k0 + i] = static_cast<double>(k0 + i) * step;
                         toDecibels(power, response + k0, count);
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
