/*
 * Turns column edges into index runs over the response's magnitudes, keeps each run's extremes,
 * and writes the result as JSON.
 */
#include "Envelope.h"

#include <algorithm>

namespace Corvane::Helx7100::Serve {

Envelope envelopeOf(const Cli::ResponseView& response, double from_Hz, double to_Hz, std::size_t columns) {
    Envelope envelope{from_Hz, to_Hz, std::vector<std::optional<double>>(columns), {}};
    // Copies the list of empty values, so both lists have one entry per column and can be indexed
    // by i.
    envelope.max_dB = envelope.min_dB;
    // From 0 to 100 Hz in 4 columns the width is 25, so column 1 takes 25 <= f < 50.
    const double width = (to_Hz - from_Hz) / static_cast<double>(columns);
    // The axis rises with k, so each column is one run of points, found from the column's edges.
    std::size_t first = Cli::pointsBelow(response, from_Hz);
    for (std::size_t i = 0; i < columns; ++i) {
        const double upper_Hz = from_Hz + static_cast<double>(i + 1) * width;
        std::size_t end = Cli::pointsBelow(response, upper_Hz);
        // pointsBelow leaves out a point exactly at to_Hz, and the computed last edge can round
        // below it; the larger end keeps that point.
        if (i + 1 == columns) end = std::max(end, Cli::pointsAtOrBelow(response, to_Hz));
        if (end > first) {
            const auto [smallest, largest] =
                std::minmax_element(response.magnitude_dB + first, response.magnitude_dB + end);
            envelope.min_dB[i] = *smallest;
            envelope.max_dB[i] = *largest;
        }
        // The next run starts where this one ended, so no point is counted in two columns.
        first = std::max(first, end);
    }
    return envelope;
}

nlohmann::ordered_json envelopeJson(const Envelope& envelope) {
    const auto values = [](const std::vector<std::optional<double>>& column) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const std::optional<double>& value : column)
            list.push_back(value ? nlohmann::ordered_json(*value) : nullptr);
        return list;
    };
    return {{"from_Hz", envelope.from_Hz},
            {"to_Hz", envelope.to_Hz},
            {"columns", envelope.min_dB.size()},
            {"min_dB", values(envelope.min_dB)},
            {"max_dB", values(envelope.max_dB)}};
}

}  // namespace Corvane::Helx7100::Serve
