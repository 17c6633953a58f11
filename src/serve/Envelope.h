// A response reduced to pixel columns: the smallest and largest value under each, so that a plot at
// any zoom keeps every single-point peak and notch.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <vector>

#include "ResponseFigures.h"

namespace Corvane::Helx7100::Serve {

/// The most columns an envelope has.
inline constexpr std::size_t kMostColumns = 8192;

struct Envelope {
    double from_Hz = 0.0;
    double to_Hz = 0.0;
    /// Per column; empty for a column that holds no axis point.
    std::vector<std::optional<double>> min_dB, max_dB;
};

/// Column i of `columns` over [from, to] holds the axis points whose frequency f has
/// from + i*w <= f < from + (i+1)*w, w = (to - from) / columns; the last column runs on up to and
/// including f = to.
Envelope envelopeOf(const Cli::ResponseView& response, double from_Hz, double to_Hz, std::size_t columns);

/// {"from_Hz", "to_Hz", "columns", "min_dB", "max_dB"}, null for an empty column.
nlohmann::ordered_json envelopeJson(const Envelope& envelope);

}  // namespace Corvane::Helx7100::Serve
