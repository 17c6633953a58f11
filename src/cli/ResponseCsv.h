// A response as CSV text, formatted on several threads.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "LargeMemory.h"
#include "ResponseFigures.h"

namespace Corvane::Helx7100::Cli {

/// The processors this process may run on, at least 1.
std::size_t availableProcessors();

/// The header line "frequency_Hz,magnitude_dB", then one line for every k-th axis point from the
/// first, k = response.points / lines (lines divides the points), numbers in their shortest form
/// that reads back to the same double. The lines are formatted in pieces of linesPerPiece
/// consecutive lines, each taken by whichever of up to `threads` threads is free; the pieces in
/// order are the text.
class ResponseCsv {
public:
    static constexpr std::size_t kLinesPerPiece = std::size_t{1} << 17;

    ResponseCsv(const ResponseView& response, std::size_t lines, std::size_t threads,
                std::size_t linesPerPiece = kLinesPerPiece);

    const std::vector<std::string_view>& pieces() const { return pieces_; }

private:
    std::vector<std::unique_ptr<LargeBlock>> blocks_;
    std::vector<std::string_view> pieces_;
};

}  // namespace Corvane::Helx7100::Cli
