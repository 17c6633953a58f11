// The response as CSV text formatted in pieces on several threads: the same text whatever the
// pieces and threads, numbers at their longest included.
#include "ResponseCsv.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace Corvane::Helx7100::Cli {
namespace {

constexpr std::size_t kPoints = 4096;

/// A response whose numbers take every length up to the longest a double has: the first point's
/// frequency and magnitude are 24 characters long, and its neighbours vary.
struct Synthetic {
    std::vector<double> magnitude = std::vector<double>(kPoints);
    ResponseView view;

    Synthetic() {
        for (std::size_t k = 0; k < kPoints; ++k)
            magnitude[k] = k % 3 == 0 ? -2.2250738585072014e-308 * (1 + static_cast<double>(k) * 1e-15)
                                      : -300.0 + std::sin(static_cast<double>(k)) / 3;
        view = {"Rx1", 0, 0, magnitude.data(), kPoints, -2.2250738585072014e-308, 1e-3 / 7};
    }
};

std::string joined(const ResponseCsv& csv) {
    std::string text;
    for (const std::string_view piece : csv.pieces()) text += piece;
    return text;
}

/// The text line by line, each number by itself in its shortest round-trip form.
std::string expected(const ResponseView& response, std::size_t lines) {
    std::string text = "frequency_Hz,magnitude_dB\n";
    const auto append = [&](double value) {
        char number[32];
        text.append(number, std::to_chars(number, number + sizeof number, value).ptr);
    };
    for (std::size_t k = 0; k < response.points; k += response.points / lines) {
        append(response.frequency(k));
        text += ',';
        append(response.magnitude_dB[k]);
        text += '\n';
    }
    return text;
}

TEST(ResponseCsv, PiecesOnTwoThreadsOrMoreMakeTheTextOfOne) {
    const Synthetic response;
    const struct {
        std::size_t lines, threads, linesPerPiece;
    } cases[] = {
        {kPoints, 1, kPoints},  // one piece on one thread
        {kPoints, 2, 1024},     // pieces that divide the lines
        {kPoints, 3, 1000},     // a short last piece
        {kPoints, 8, 1},        // a line per piece, more pieces than threads
        {kPoints, 64, 2048},    // more threads than pieces
        {kPoints, 2, 1 << 20},  // a piece larger than the text
        {512, 4, 100},          // every 8th point
        {2, 2, 1},              // the fewest lines
    };
    for (const auto& c : cases) {
        const ResponseCsv csv(response.view, c.lines, c.threads, c.linesPerPiece);
        EXPECT_EQ(csv.pieces().size(), 1 + (c.lines + c.linesPerPiece - 1) / c.linesPerPiece) << c.lines;
        EXPECT_EQ(joined(csv), expected(response.view, c.lines))
            << c.lines << " lines, " << c.threads << " threads, " << c.linesPerPiece << " per piece";
    }
}

TEST(ResponseCsv, LinesAtTheLongestFillTheirBound) {
    const Synthetic response;
    const ResponseCsv csv(response.view, kPoints, 1, kPoints);
    // Point 0: two numbers of 24 characters, a comma and a line end.
    EXPECT_EQ(csv.pieces()[1].substr(0, 50), "-2.2250738585072014e-308,-2.2250738585072014e-308\n");
}

}  // namespace
}  // namespace Corvane::Helx7100::Cli
