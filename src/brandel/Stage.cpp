#include "Stage.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace brandel {

namespace {

constexpr double kPi = 3.14159265358979323846;

double besselI0(double x) {
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 200 && term > 1e-17 * sum; ++k) {
        const double r = x / (2.0 * k);
        term *= r * r;
        sum += term;
    }
    return sum;
}

/// Right half of a Kaiser-windowed ideal low-pass with cutoff fc (cycles per sample).
std::vector<double> kaiserLowPass(int halfLength, double fc, double beta) {
    std::vector<double> half(halfLength + 1);
    const double norm = besselI0(beta);
    for (int n = 0; n <= halfLength; ++n) {
        const double cycles = 2.0 * fc * n;  // exact zeros where the ideal response has them
        const double ideal = n == 0                         ? 2.0 * fc
                             : cycles == std::floor(cycles) ? 0.0
                                                            : std::sin(kPi * cycles) / (kPi * n);
        const double r = static_cast<double>(n) / (halfLength + 1);
        half[n] = ideal * besselI0(beta * std::sqrt(1.0 - r * r)) / norm;
    }
    return half;
}

double worstStopBand_dB(const Stage& s, double from, double to) {
    double worst = 0.0;
    constexpr int kGrid = 2048;
    for (int i = 0; i <= kGrid; ++i) worst = std::max(worst, s.magnitudeAt(from + (to - from) * i / kGrid));
    return 20.0 * std::log10(std::max(worst, 1e-300));
}

double passRipple_dB(const Stage& s, double edge) {
    double lo = 1e300, hi = 0.0;
    constexpr int kGrid = 512;
    for (int i = 0; i <= kGrid; ++i) {
        const double m = s.magnitudeAt(edge * i / kGrid);
        lo = std::min(lo, m);
        hi = std::max(hi, m);
    }
    return 20.0 * std::log10(hi / lo);
}

/// Kaiser design of a 1/M-band low-pass (M = 2 or 3) with pass edge fp: the shortest length
/// (half-bands: 4k + 3 taps, keeping every other tap zero) whose stop band from 1/M - fp to 0.5
/// reaches kFixedStopBand_dB.
Stage designBand(int bands, double fp) {
    const double stopEdge = 1.0 / bands - fp;
    const double beta = 0.1102 * (kFixedStopBand_dB + 1.0 - 8.7);
    const double width = stopEdge - fp;
    int halfLength = static_cast<int>((kFixedStopBand_dB - 7.95) / (2.285 * 2.0 * kPi * width) / 2.0);
    const int step = bands == 2 ? 2 : 1;
    if (bands == 2) halfLength |= 1;
    for (;; halfLength += step) {
        Stage s = Stage::fir(kaiserLowPass(halfLength, 0.5 / bands, beta), bands);
        if (worstStopBand_dB(s, stopEdge, 0.5) <= -kFixedStopBand_dB) {
            s.passEdge = fp;
            s.ripple_dB = passRipple_dB(s, fp);
            return s;
        }
    }
}

}  // namespace

Stage Stage::fir(const std::vector<double>& half, int factor) {
    Stage s;
    s.factor_ = factor;
    double dc = half.empty() ? 0.0 : half[0];
    for (std::size_t n = 1; n < half.size(); ++n) dc += 2.0 * half[n];
    if (dc == 0.0) dc = 1.0;
    s.chebyshev_.resize(std::max<std::size_t>(half.size(), 1));
    for (std::size_t n = 0; n < half.size(); ++n) s.chebyshev_[n] = (n == 0 ? half[0] : 2.0 * half[n]) / dc;
    bool halfBand = half.size() >= 4;
    for (std::size_t n = 2; n < half.size() && halfBand; n += 2) halfBand = half[n] == 0.0;
    if (halfBand)
        for (std::size_t n = 1; n < half.size(); n += 2) s.odd_.push_back(s.chebyshev_[n]);
    return s;
}

Stage Stage::cic(int order, int ratio, int factor) {
    Stage s;
    s.unitSeries_.assign(static_cast<std::size_t>(std::max(ratio, 1)), 0.0);
    s.unitSeries_.back() = 1.0;
    s.order_ = order;
    s.ratio_ = ratio;
    s.factor_ = factor;
    return s;
}

namespace {

/// Four points, one AVX2 register (two in the baseline clone); a block of kLanes is kQuads of them.
typedef double Quad __attribute__((vector_size(4 * sizeof(double))));
/// The same at any double's address, for loads and stores straight from the caller's arrays.
typedef double QuadAt __attribute__((vector_size(4 * sizeof(double)), aligned(alignof(double)), may_alias));
constexpr std::size_t kQuads = kLanes / 4;

inline void loadBlock(const double* from, Quad* block) {
    for (std::size_t q = 0; q < kQuads; ++q) block[q] = *reinterpret_cast<const QuadAt*>(from + 4 * q);
}

inline void storeBlock(const Quad* block, double* to) {
    for (std::size_t q = 0; q < kQuads; ++q) *reinterpret_cast<QuadAt*>(to + 4 * q) = block[q];
}

/// values *= |block|: amplitudes become magnitudes.
inline void applyMagnitudes(const Quad* block, double* values) {
    for (std::size_t q = 0; q < kQuads; ++q)
        *reinterpret_cast<QuadAt*>(values + 4 * q) *= block[q] < 0.0 ? -block[q] : block[q];
}

/// 2 v^2 - 1 for each point: cos(2 theta) from cos(theta).
inline void doubleAngle(const Quad* v, Quad* to) {
    for (std::size_t q = 0; q < kQuads; ++q) to[q] = 2.0 * v[q] * v[q] - 1.0;
}

/// Clenshaw over one block for a series in polynomials p_k with p_{k+1} = 2 t p_k - p_{k-1}, from
/// the top coefficient down to `lowest`: leaves b_lowest in `lead` and b_{lowest+1} in `trail`.
/// The block's recurrences stay in registers.
inline void clenshawBlock(const std::vector<double>& a, std::size_t lowest, const Quad* t, Quad* lead, Quad* trail) {
    Quad b1[kQuads] = {}, b2[kQuads] = {}, twoT[kQuads];
    for (std::size_t q = 0; q < kQuads; ++q) twoT[q] = t[q] + t[q];
    for (std::size_t k = a.size(); k-- > lowest;) {
        const double ak = a[k];
        for (std::size_t q = 0; q < kQuads; ++q) {
            const Quad b0 = (ak - b2[q]) + twoT[q] * b1[q];  // one multiply-add on the critical path
            b2[q] = b1[q];
            b1[q] = b0;
        }
    }
    for (std::size_t q = 0; q < kQuads; ++q) lead[q] = b1[q], trail[q] = b2[q];
}

/// values *= (U_{R-1}(c) / R)^order, U_{R-1} summed by Clenshaw from its unit series; n a multiple
/// of kLanes (so are the next two).
BRANDEL_VECTOR_CLONES void cicMagnitudes(const std::vector<double>& unitSeries, int order, const double* c,
                                         double* values, std::size_t n) {
    const double inv = 1.0 / static_cast<double>(unitSeries.size());
    for (std::size_t i = 0; i < n; i += kLanes) {
        Quad cb[kQuads], lead[kQuads], trail[kQuads];
        loadBlock(c + i, cb);
        clenshawBlock(unitSeries, 0, cb, lead, trail);
        for (std::size_t q = 0; q < kQuads; ++q) {
            const Quad a = lead[q] * inv;
            Quad m = a;
            for (int k = 1; k < order; ++k) m *= a;
            lead[q] = m;
        }
        applyMagnitudes(lead, values + i);
    }
}

/// values *= |a0 + sum_{k>=1} a_k T_k(x)|, x = 2c^2 - 1.
BRANDEL_VECTOR_CLONES void chebyshevMagnitudes(const std::vector<double>& a, const double* c, double* values,
                                               std::size_t n) {
    for (std::size_t i = 0; i < n; i += kLanes) {
        Quad cb[kQuads], x[kQuads], lead[kQuads], trail[kQuads];
        loadBlock(c + i, cb);
        doubleAngle(cb, x);
        clenshawBlock(a, 1, x, lead, trail);
        for (std::size_t q = 0; q < kQuads; ++q) lead[q] = a[0] + x[q] * lead[q] - trail[q];
        applyMagnitudes(lead, values + i);
    }
}

/// values *= |a0 + x sum_m odd_m V_m(2x^2 - 1)|, x = 2c^2 - 1.
BRANDEL_VECTOR_CLONES void halfBandMagnitudes(double a0, const std::vector<double>& odd, const double* c,
                                              double* values, std::size_t n) {
    for (std::size_t i = 0; i < n; i += kLanes) {
        Quad cb[kQuads], x[kQuads], y[kQuads], lead[kQuads], trail[kQuads];
        loadBlock(c + i, cb);
        doubleAngle(cb, x);
        doubleAngle(x, y);
        clenshawBlock(odd, 0, y, lead, trail);
        for (std::size_t q = 0; q < kQuads; ++q) lead[q] = a0 + x[q] * (lead[q] - trail[q]);
        applyMagnitudes(lead, values + i);
    }
}

/// The sweep's rows: lane l starts at the angle of (c0, s0) turned by l steps, and each row turns
/// every lane by kLanes steps; n points are written, rounded up to whole rows.
BRANDEL_VECTOR_CLONES void sweepRows(const double* laneCos, const double* laneSin, double c0, double s0,
                                     double strideCos, double strideSin, std::size_t n, double* c, double* s) {
    Quad lc[kQuads], ls[kQuads], turnCos[kQuads], turnSin[kQuads];
    loadBlock(laneCos, turnCos);
    loadBlock(laneSin, turnSin);
    for (std::size_t q = 0; q < kQuads; ++q) {
        lc[q] = c0 * turnCos[q] - s0 * turnSin[q];
        ls[q] = s0 * turnCos[q] + c0 * turnSin[q];
    }
    for (std::size_t j = 0; j < n; j += kLanes) {
        storeBlock(lc, c + j);
        storeBlock(ls, s + j);
        for (std::size_t q = 0; q < kQuads; ++q) {
            const Quad nc = lc[q] * strideCos - ls[q] * strideSin;
            ls[q] = ls[q] * strideCos + lc[q] * strideSin;
            lc[q] = nc;
        }
    }
}

}  // namespace

AngleSweep::AngleSweep(double step) {
    for (std::size_t l = 0; l < kLanes; ++l) {
        laneCos_[l] = std::cos(step * static_cast<double>(l));
        laneSin_[l] = std::sin(step * static_cast<double>(l));
    }
    strideCos_ = std::cos(step * kLanes);
    strideSin_ = std::sin(step * kLanes);
}

void AngleSweep::fill(double first, std::size_t n, double* c, double* s) const {
    sweepRows(laneCos_, laneSin_, std::cos(first), std::sin(first), strideCos_, strideSin_, n, c, s);
}

double Stage::magnitude(double c) const {
    double m = 1.0;
    applyTo(&c, &m, 1);
    return m;
}

void Stage::applyTo(const double* c, double* values, std::size_t n) const {
    const auto blocks = [&](const double* from, double* to, std::size_t count) {
        if (order_ > 0)
            cicMagnitudes(unitSeries_, order_, from, to, count);
        else if (!odd_.empty())
            halfBandMagnitudes(chebyshev_[0], odd_, from, to, count);
        else
            chebyshevMagnitudes(chebyshev_, from, to, count);
    };
    const std::size_t whole = n - n % kLanes;
    blocks(c, values, whole);
    if (whole == n) return;
    double cLast[kLanes] = {}, valuesLast[kLanes] = {};  // a short last block runs padded
    std::copy(c + whole, c + n, cLast);
    std::copy(values + whole, values + n, valuesLast);
    blocks(cLast, valuesLast, kLanes);
    std::copy(valuesLast, valuesLast + (n - whole), values + whole);
}

void Stage::applyAlong(double first, double step, std::size_t n, double* values) const {
    const AngleSweep sweep(kPi * step);
    double c[kBatch], s[kBatch];
    for (std::size_t b = 0; b < n; b += kBatch) {
        const std::size_t count = std::min(kBatch, n - b);
        sweep.fill(kPi * (first + static_cast<double>(b) * step), count, c, s);
        applyTo(c, values + b, count);
    }
}

double Stage::magnitudeAt(double nu) const { return magnitude(std::cos(kPi * nu)); }

std::vector<double> Stage::taps() const {
    if (order_ > 0) return {};
    const std::size_t m = chebyshev_.size() - 1;
    std::vector<double> t(2 * m + 1);
    t[m] = chebyshev_[0];
    for (std::size_t n = 1; n <= m; ++n) t[m - n] = t[m + n] = chebyshev_[n] / 2.0;
    return t;
}

const Stage& fixedStage(FixedStage which) {
    struct BandDesign {
        int bands;
        double passEdge;
    };
    static const BandDesign kBandDesigns[] = {
        {2, 0.0625}, {2, 0.09375}, {2, 0.125},  // first half-band, variants 0 to 2
        {2, 0.2},    {2, 0.1},     {2, 0.225},  // wide, narrow, wide-band low-pass
        {3, 0.11},   {3, 0.05},                 // third-bands
    };
    static std::vector<Stage> designs;
    static std::once_flag once;
    std::call_once(once, [] {
        for (const BandDesign& band : kBandDesigns) designs.push_back(designBand(band.bands, band.passEdge));
    });
    return designs[static_cast<std::size_t>(which)];
}

}  // namespace brandel
