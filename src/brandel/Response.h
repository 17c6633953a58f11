// The complete response of a chain on a fine uniform grid.
#pragma once

#include <cstddef>

#include "Chain.h"

namespace brandel {

/// Lowest level a response reports, dB.
inline constexpr double kResponseFloor_dB = -300.0;

/// response[k] = |H(k step)| in dB with step = converterClock / (2 points), axis[k] = k step.
/// `points` must be a power of two. Each group of stages at an even divisor is tabulated once over
/// its own period on the grid (half a period, by symmetry), tables are chained from the output
/// back to the converter as products of magnitudes, and one pass over the points evaluates the
/// groups at odd divisors (whose period is the whole grid) and adds the front end and the log.
/// The work runs on the library's worker threads; calls from several threads take turns.
void tabulateResponse(const Chain& chain, std::size_t points, double* response, double* axis);

/// A response at the floor everywhere, with a valid axis.
void writeFloorResponse(std::size_t points, double step, double* response, double* axis);

}  // namespace brandel
