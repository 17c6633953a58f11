#include "Response.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "WorkerPool.h"

namespace brandel {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kPowerTo_dB = 4.3429448190325182765;  // 10 / ln 10
/// Points a thread takes at a time: whole batches, so that every batch starts at the same point
/// whatever the threads, and small enough to even out a shared machine.
constexpr std::size_t kChunk = 32 * Stage::kBatch;

/// Mantissa in [1, 2) of a positive normal v, with its exponent, by bit operations only.
inline double splitExponent(double v, double& exponent) {
    constexpr double kTwo52 = 4503599627370496.0;
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // The biased exponent as a double: its bits ORed into the mantissa of 2^52.
    const uint64_t exponentBits = (bits >> 52) | 0x4330000000000000ULL;
    std::memcpy(&exponent, &exponentBits, sizeof exponent);
    exponent -= kTwo52 + 1023.0;
    const uint64_t mantissaBits = (bits & 0x000fffffffffffffULL) | 0x3ff0000000000000ULL;
    double m;
    std::memcpy(&m, &mantissaBits, sizeof m);
    return m;
}

/// 10 log10(numerator / denominator), floored, with the point's one division: both split into
/// mantissa and exponent (so the loop vectorises), the mantissas' ratio brought into
/// [sqrt(1/2), sqrt(2)), and its ln by the atanh series to s^17, good to a few parts in 1e16.
inline double decibels(double numerator, double denominator) {
    constexpr double kFloorPower = 1e-30;  // kResponseFloor_dB
    constexpr double kLn2 = 0.69314718055994530942, kSqrt2 = 1.41421356237309504880;
    const bool audible = numerator > kFloorPower * denominator;  // also false for NaN
    double numeratorExponent, denominatorExponent;
    double a = splitExponent(audible ? numerator : 1.0, numeratorExponent);
    double b = splitExponent(audible ? denominator : 1.0, denominatorExponent);
    const bool high = a > kSqrt2 * b, low = b > kSqrt2 * a;
    b = high ? 2.0 * b : b;
    a = low ? 2.0 * a : a;
    const double exponent = numeratorExponent - denominatorExponent + (high ? 1.0 : 0.0) - (low ? 1.0 : 0.0);
    const double s = (a - b) / (a + b), s2 = s * s;
    const double series =
        1.0 +
        s2 * (1.0 / 3 +
              s2 * (1.0 / 5 +
                    s2 * (1.0 / 7 +
                          s2 * (1.0 / 9 + s2 * (1.0 / 11 + s2 * (1.0 / 13 + s2 * (1.0 / 15 + s2 * (1.0 / 17))))))));
    return audible ? (exponent * kLn2 + 2.0 * s * series) * kPowerTo_dB : kResponseFloor_dB;
}

BRANDEL_VECTOR_CLONES void toDecibels(const double* numerator, const double* denominator, double* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out[i] = decibels(numerator[i], denominator[i]);
}

/// f[i] = (k0 + i) step, the axis exactly (both sums of whole numbers are exact).
BRANDEL_VECTOR_CLONES void fillAxis(std::size_t k0, std::size_t n, double step, double* f) {
    const double first = static_cast<double>(k0);
    // i through int: AVX2 converts packed 32-bit integers, not 64-bit ones.
    for (std::size_t i = 0; i < n; ++i) f[i] = (first + static_cast<double>(static_cast<int>(i))) * step;
}

/// The power at f[i] as a fraction: m[i]^2 times the front end's numerator, over its denominator.
BRANDEL_VECTOR_CLONES void frontPowers(const FrontEnd& front, const double* f, std::size_t n, double thetaPerHertz,
                                       const double* sinTheta, const double* m, double* numerator,
                                       double* denominator) {
    const FrontEnd local = front;  // the outputs cannot alias a local, so the loop vectorises
    for (std::size_t i = 0; i < n; ++i) {
        double frontNumerator, frontDenominator;
        local.power(f[i], thetaPerHertz * f[i], sinTheta[i], frontNumerator, frontDenominator);
        numerator[i] = m[i] * m[i] * frontNumerator;
        denominator[i] = frontDenominator;
    }
}

/// Copies to the output arrays with stores that go around the cache: 64 MB written once should
/// neither evict the tables nor be read for ownership first. finishStreaming() orders them.
void storeStreaming(double* to, const double* from, std::size_t n) {
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i < n && reinterpret_cast<uintptr_t>(to + i) % 16 != 0; ++i) to[i] = from[i];
    for (; i + 2 <= n; i += 2) _mm_stream_pd(to + i, _mm_loadu_pd(from + i));
#endif
    for (; i < n; ++i) to[i] = from[i];
}

void finishStreaming() {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

/// Consecutive stages running at one rate: their magnitudes multiply point by point.
struct Group {
    std::vector<const Stage*> stages;
    uint64_t divisor = 1;
    uint64_t factor = 1;  // rate change from this group to the next

    /// values[i] *= the group's magnitude at c[i] = cos(pi nu).
    void applyTo(const double* c, double* values, std::size_t n) const {
        for (const Stage* s : stages) s->applyTo(c, values, n);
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

/// One group's tail table: magnitudes of the group and everything after it at nu = j / period,
/// for j in [0, period / 2] (the rest mirrors).
struct Level {
    uint64_t period = 1;
    double* half = nullptr;  // every entry is written, in parallel
    std::size_t size = 0;
};

/// values[i] *= the level's entry at (j0 + i) q. Between a wrap of the period and the fold at its
/// middle the entries are plain strided reads, so each such run is a loop that vectorises.
BRANDEL_VECTOR_CLONES void multiplyByLevel(const Level& level, uint64_t j0, uint64_t q, std::size_t n, double* values) {
    const uint64_t period = level.period, halfPeriod = period / 2;
    uint64_t j = (j0 * q) & (period - 1);
    for (std::size_t i = 0; i < n;) {
        const bool rising = j <= halfPeriod;  // else the mirror image, read backwards
        const std::size_t run =
            static_cast<std::size_t>(std::min<uint64_t>(n - i, ((rising ? halfPeriod : period - 1) - j) / q + 1));
        const double* entry = level.half + (rising ? j : period - j);
        const std::ptrdiff_t stride = rising ? static_cast<std::ptrdiff_t>(q) : -static_cast<std::ptrdiff_t>(q);
        for (std::size_t r = 0; r < run; ++r) values[i + r] *= entry[static_cast<std::ptrdiff_t>(r) * stride];
        i += run;
        j = (j + run * q) & (period - 1);
    }
}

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

/// Memory for the level tables, kept between calls so that its pages are mapped once; one
/// tabulation holds it at a time. It is aligned to 2 MB and marked for huge pages where the system
/// offers them, so that the first tabulation faults it in as a few large pages rather than
/// thousands of small ones.
struct TableMemory {
    struct Release {
        void operator()(double* table) const { std::free(table); }
    };
    static constexpr std::size_t kHugePage = std::size_t{2} << 20;

    std::mutex lock;
    std::unique_ptr<double[], Release> values;
    std::size_t capacity = 0;

    double* reserve(std::size_t size) {
        if (size <= capacity) return values.get();
        const std::size_t bytes = (size * sizeof(double) + kHugePage - 1) / kHugePage * kHugePage;
        void* const memory = std::aligned_alloc(kHugePage, bytes);
        if (!memory) throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
        madvise(memory, bytes, MADV_HUGEPAGE);  // advice only: small pages serve where it is not taken
#endif
        values.reset(static_cast<double*>(memory));
        capacity = bytes / sizeof(double);
        return values.get();
    }
};

TableMemory& tableMemory() {
    static TableMemory memory;
    return memory;
}

/// Writes a zero in every page of values[0, n), each thread taking whole 2 MB spans, before the
/// loops write the values: pages not yet mapped then fault in one thread per span (the unit of
/// a huge page and of a page table), instead of in every thread whose chunks meet there, which
/// would queue on one page-table lock or clear the same huge page several times.
void mapPages(Team& team, double* values, std::size_t n) {
    constexpr uintptr_t kSpan = uintptr_t{2} << 20, kPage = 4096;
    if (n == 0) return;
    const auto begin = reinterpret_cast<uintptr_t>(values), end = begin + n * sizeof(double);
    const uintptr_t firstSpan = begin / kSpan;
    team.share(static_cast<std::size_t>((end - 1) / kSpan - firstSpan + 1), 1, [&](std::size_t from, std::size_t to) {
        const uintptr_t spanEnd = std::min(end, (firstSpan + to) * kSpan);
        for (uintptr_t at = std::max(begin, (firstSpan + from) * kSpan); at < spanEnd; at = (at / kPage + 1) * kPage)
            values[(at - begin) / sizeof(double)] = 0.0;
    });
}

}  // namespace

void tabulateResponse(const Chain& chain, std::size_t points, double* response, double* axis) {
    const uint64_t fullPeriod = 2 * static_cast<uint64_t>(points);
    std::vector<Group> groups = groupByRate(chain);
    if (groups.empty() || groups.front().divisor != 1)  // an empty group at the converter clock
        groups.insert(groups.begin(), Group{{}, 1, groups.empty() ? 1 : groups.front().divisor});
    // A group at an odd divisor has the full period: its table would be as long as the output, so
    // the final pass evaluates such groups directly; tables start at the first even divisor.
    const std::size_t n = groups.size();
    std::size_t tabled = 0;
    while (tabled < n && groups[tabled].divisor % 2 == 1) ++tabled;

    TableMemory& memory = tableMemory();
    std::lock_guard<std::mutex> hold(memory.lock);
    std::vector<Level> levels(n);
    std::size_t total = 0;
    for (std::size_t g = tabled; g < n; ++g) {
        levels[g].period = periodFor(groups[g].divisor, fullPeriod);
        levels[g].size = levels[g].period / 2 + 1;
        total += levels[g].size;
    }
    double* const tables = memory.reserve(total);
    double* table = tables;
    for (std::size_t g = tabled; g < n; ++g) levels[g].half = table, table += levels[g].size;

    // Angles of the output points: group g at divisor d sees nu = k d / fullPeriod.
    const double pointAngle = kPi / static_cast<double>(fullPeriod);
    std::vector<AngleSweep> direct;
    for (std::size_t g = 0; g < tabled; ++g) direct.emplace_back(pointAngle * static_cast<double>(groups[g].divisor));
    const Level* tail = tabled < n ? &levels[tabled] : nullptr;
    const uint64_t tailFactor = tabled < n ? oddPart(groups[tabled].divisor) : 1;
    const double clock = chain.converterClock;
    const double step = clock / static_cast<double>(fullPeriod);

    WorkerPool::shared().run([&](Team& team) {
        mapPages(team, tables, total);
        mapPages(team, response, points);
        mapPages(team, axis, points);
        for (std::size_t g = n; g-- > tabled;) {
            const Level& level = levels[g];
            const Level* next = g + 1 < n ? &levels[g + 1] : nullptr;
            const uint64_t q = oddPart(groups[g].factor);
            const double angle = kPi / static_cast<double>(level.period);
            const AngleSweep sweep(angle);
            team.share(level.size, kChunk, [&](std::size_t begin, std::size_t end) {
                double c[Stage::kBatch], s[Stage::kBatch];
                for (std::size_t j0 = begin; j0 < end; j0 += Stage::kBatch) {
                    const std::size_t count = std::min(Stage::kBatch, end - j0);
                    double* values = level.half + j0;
                    sweep.fill(angle * static_cast<double>(j0), count, c, s);
                    std::fill(values, values + count, 1.0);
                    groups[g].applyTo(c, values, count);
                    if (next) multiplyByLevel(*next, j0, q, count, values);
                }
            });
        }
        team.share(points, kChunk, [&](std::size_t begin, std::size_t end) {
            double c[Stage::kBatch], s[Stage::kBatch], sinTheta[Stage::kBatch], m[Stage::kBatch];
            double f[Stage::kBatch], numerator[Stage::kBatch], denominator[Stage::kBatch];
            for (std::size_t k0 = begin; k0 < end; k0 += Stage::kBatch) {
                const std::size_t count = std::min(Stage::kBatch, end - k0);
                std::fill(m, m + count, 1.0);
                for (std::size_t g = 0; g < tabled; ++g) {
                    // Group 0 runs at the converter clock: its angles are the front end's theta.
                    const double first = pointAngle * static_cast<double>(k0 * groups[g].divisor);
                    direct[g].fill(first, count, c, g == 0 ? sinTheta : s);
                    groups[g].applyTo(c, m, count);
                }
                if (tail) multiplyByLevel(*tail, k0, tailFactor, count, m);
                fillAxis(k0, count, step, f);
                frontPowers(chain.front, f, count, kPi / clock, sinTheta, m, numerator, denominator);
                toDecibels(numerator, denominator, m, count);
                storeStreaming(response + k0, m, count);
                storeStreaming(axis + k0, f, count);
            }
            finishStreaming();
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
