// A response as CSV text, formatted on several threads.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "LargeMemory.h"
#include "ResponseFigures.h"

namespace Corvane::Helx7100::Cli {

/// The processors this process may run on, at least 1.
std::size_t availableProcessors();

/// Every k-th axis point from the first.
struct EveryKth {
    std::size_t k;
};

/// The points a CSV of the whole axis holds unless it is asked for others.
inline constexpr std::size_t kDefaultCsvPoints = 4096;
/// What a CSV's number of points may be, as the command and the design page say it.
inline constexpr const char* kCsvPointsRule = "a power of two from 2 to 4194304, or all";
/// The k of "every k-th point" for a number of points written as kCsvPointsRule says (4194304 / N,
/// or 1 for all), or nullopt for any other text.
std::optional<EveryKth> csvStride(const std::string& points);

/// The header line "frequency_Hz,magnitude_dB", then one line for every k-th axis point from the
/// first, numbers in their shortest form that reads back to the same double. The lines are
/// formatted in pieces of linesPerPiece consecutive lines, each taken by whichever of up to
/// `threads` threads is free; the pieces in order are the text.
class ResponseCsv {
public:
    static constexpr std::size_t kLinesPerPiece = std::size_t{1} << 17;

    ResponseCsv(const ResponseView& response, EveryKth stride, std::size_t threads,
                std::size_t linesPerPiece = kLinesPerPiece);
    /// `lines` lines, k = response.points / lines (lines divides the points).
    ResponseCsv(const ResponseView& response, std::size_t lines, std::size_t threads,
                std::size_t linesPerPiece = kLinesPerPiece);

    const std::vector<std::string_view>& pieces() const { return pieces_; }

private:
    std::vector<std::unique_ptr<LargeBlock>> blocks_;
    std::vector<std::string_view> pieces_;
};

}  // namespace Corvane::Helx7100::Cli
