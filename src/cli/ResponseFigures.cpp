/*
 * Finds where frequency limits fall on a rising axis and derives the summary figures from the
 * magnitudes there. Binary searches count the leading points up to a limit, and those counts
 * become a narrowed view or an inclusive index range, over which ripple, edge magnitude and
 * rejection are taken. The number formatting at the end works on plain values and needs no
 * response.
 */
#include "ResponseFigures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Corvane::Helx7100::Cli {

namespace {

/// The number of leading axis points whose frequency satisfies inRange, which holds for a prefix of
/// the rising axis.
template <typename InRange>
std::size_t leadingPoints(const ResponseView& response, InRange inRange) {
    // Points before low satisfy inRange and points from high on do not; the two meet at the count.
    // It is 0 when none satisfies it and response.points when all do.
    std::size_t low = 0, high = response.points;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (inRange(response.frequency(middle)))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

}  // namespace

std::size_t pointsBelow(const ResponseView& response, double frequency_Hz) {
    return leadingPoints(response, [frequency_Hz](double f) { return f < frequency_Hz; });
}

std::size_t pointsAtOrBelow(const ResponseView& response, double frequency_Hz) {
    return leadingPoints(response, [frequency_Hz](double f) { return f <= frequency_Hz; });
}

ResponseView pointsIn(const ResponseView& response, const FrequencyRange& range) {
    // The min keeps the subtraction below from wrapping when the range is reversed. On an axis 0,
    // 10, 20, 30, a range from 25 to 5 gives counts 3 and 1, so first is 1 and the part has 0
    // points.
    const std::size_t first = std::min(pointsBelow(response, range.from_Hz), pointsAtOrBelow(response, range.to_Hz));
    ResponseView part = response;
    part.magnitude_dB += first;
    part.points = pointsAtOrBelow(response, range.to_Hz) - first;
    part.firstFrequency_Hz = response.frequency(first);
    return part;
}

PointRange passBandPoints(const ResponseView& response) {
    const std::size_t count = pointsAtOrBelow(response, response.rfChannelBandwidth_Hz / 2);
    return {0, count > 0 ? count - 1 : 0};
}

PointRange aliasPoints(const ResponseView& response) {
    if (response.points == 0) return {};
    const std::size_t last = response.points - 1;
    // This equals response.points when the axis ends too early, one past the last valid index,
    // hence the min with last.
    const std::size_t below = pointsBelow(response, response.samplingRate_Hz - response.rfChannelBandwidth_Hz / 2);
    return {std::min(below, last), last};
}

ResponseFigures responseFigures(const ResponseView& response) {
    if (response.points == 0) return {};
    const double* magnitude = response.magnitude_dB;
    const PointRange pass = passBandPoints(response);
    const PointRange alias = aliasPoints(response);
    // The ranges include their last point, while the algorithms stop before their end pointer,
    // hence the + 1.
    const auto [smallest, largest] = std::minmax_element(magnitude + pass.first, magnitude + pass.last + 1);
    ResponseFigures figures;
    figures.passbandRipple_dB = *largest - *smallest;
    figures.edgeMagnitude_dB = magnitude[pass.last];
    figures.aliasRejection_dB = -*std::max_element(magnitude + alias.first, magnitude + alias.last + 1);
    return figures;
}

std::string_view rejectionName(std::string_view channel) {
    return channel.rfind("Tx", 0) == 0 ? "image rejection" : "alias rejection";
}

std::string formatFixed(double value, int decimals) {
    char text[400];  // room for the largest double in fixed notation
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    const std::string written = text;
    // Judged on the written text, after rounding: -0.0004 at 3 decimals is written "-0.000", holds
    // no other digit, and loses its sign.
    const bool roundsToZero = written.find_first_not_of("-0.") == std::string::npos;
    return roundsToZero && written[0] == '-' ? written.substr(1) : written;
}

std::string formatFigure(double value_dB) {
    // A ripple of a ten-thousandth of a dB is the figure of a good pass band: show small values to
    // three significant digits rather than as 0.000.
    constexpr int kDecimals = 3, kMostDecimals = 9;
    const double size = std::fabs(value_dB);
    // Counts the zeros between the point and the first significant digit: 0.00012345 has 3, so it
    // gets 6 decimals and reads 0.000123. Zero is kept away from the logarithm.
    const int leadingZeros = size > 0 && size < 1 ? static_cast<int>(std::floor(-std::log10(size))) : 0;
    return formatFixed(value_dB, std::min(kDecimals + leadingZeros, kMostDecimals));
}

}  // namespace Corvane::Helx7100::Cli
