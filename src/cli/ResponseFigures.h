// A channel's complete frequency response as the command reads it: the summary figures and the
// number forms the summary, the CSV and the plot share.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Corvane::Helx7100::Cli {

/// One response on its axis, with the channel's rates from the blueprint.
struct ResponseView {
    std::string channel;  ///< "Rx1", "Rx2", "Tx1" or "Tx2"
    double samplingRate_Hz = 0.0;
    double rfChannelBandwidth_Hz = 0.0;
    const double* magnitude_dB = nullptr;
    std::size_t points = 0;
    double firstFrequency_Hz = 0.0;
    double frequencyStep_Hz = 0.0;

    /// Axis point k: firstFrequency + k * step.
    double frequency(std::size_t k) const { return firstFrequency_Hz + static_cast<double>(k) * frequencyStep_Hz; }
};

/// The number of leading axis points below frequency_Hz (the axis rises with k).
std::size_t pointsBelow(const ResponseView& response, double frequency_Hz);
/// The number of leading axis points at or below frequency_Hz.
std::size_t pointsAtOrBelow(const ResponseView& response, double frequency_Hz);

/// Axis points first to last, both included.
struct PointRange {
    std::size_t first = 0;
    std::size_t last = 0;
};

/// Frequencies from_Hz to to_Hz, both included.
struct FrequencyRange {
    double from_Hz = 0.0;
    double to_Hz = 0.0;
};

/// The response at the axis points that lie in the range alone (none when it holds none).
ResponseView pointsIn(const ResponseView& response, const FrequencyRange& range);

/// The axis points at or below bw/2: the pass band. When the axis starts above bw/2 it is the
/// first point alone, the point nearest to the range. A view without points gives {0, 0} here and
/// below.
PointRange passBandPoints(const ResponseView& response);
/// The axis points at or above fs - bw/2: what folds into the pass band. When the axis ends below
/// fs - bw/2 it is the last point alone, the nearest one: what lies past the axis is folded by the
/// converter itself, so the axis's end is the closest evidence the response holds.
PointRange aliasPoints(const ResponseView& response);

struct ResponseFigures {
    double passbandRipple_dB = 0.0;  ///< largest minus smallest magnitude at or below bw/2
    double edgeMagnitude_dB = 0.0;   ///< magnitude at the last axis point at or below bw/2
    double aliasRejection_dB = 0.0;  ///< minus the largest magnitude at or above fs - bw/2
};

/// What that last figure is called for the channel: a receiver's "alias rejection", a
/// transmitter's "image rejection" (the copy of its band that the converter makes at fs - bw/2).
std::string_view rejectionName(std::string_view channel);

/// The figures over passBandPoints and aliasPoints, so always finite for a finite response; a
/// view without points gives all three as 0.
ResponseFigures responseFigures(const ResponseView& response);

/// value in fixed notation with the given decimals; a value that rounds to zero reads as zero,
/// without a minus sign.
std::string formatFixed(double value, int decimals);
/// The one written form of a figure in dB: fixed, 3 decimals, or as many as show a value below 1
/// to three significant digits (at most 9); no unit.
std::string formatFigure(double value_dB);

}  // namespace Corvane::Helx7100::Cli
