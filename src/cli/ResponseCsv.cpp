/*
 * Turns a frequency response into CSV text held in memory, formatting it on several threads. The
 * number of points asked for becomes a stride, which fixes how many lines and pieces there are,
 * and a block is set aside per piece before any thread starts. Threads then claim piece numbers
 * from a shared counter and write to separate blocks, so they need no lock.
 */
#include "ResponseCsv.h"

#include <brandel/brandel.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <system_error>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace Corvane::Helx7100::Cli {

namespace {

constexpr std::string_view kHeader = "frequency_Hz,magnitude_dB\n";
// The shortest form that reads back to the same double takes at most 24 characters, as in
// -2.2250738585072014e-308.
constexpr std::size_t kLongestLine = 2 * 24 + 2;  // two doubles at their longest, a comma, a line end

/// Lines [first, last) of the text at `at`; returns the end of what it wrote.
char* formatLines(const ResponseView& response, std::size_t stride, std::size_t first, std::size_t last, char* at) {
    char* const limit = at + (last - first) * kLongestLine;
    for (std::size_t k = first * stride; k < last * stride; k += stride) {
        at = std::to_chars(at, limit, response.frequency(k)).ptr;
        *at++ = ',';
        at = std::to_chars(at, limit, response.magnitude_dB[k]).ptr;
        *at++ = '\n';
    }
    return at;
}

}  // namespace

std::optional<EveryKth> csvStride(const std::string& points) {
    constexpr std::size_t kAllPoints = kBrandelResponsePoints;
    if (points == "all") return EveryKth{1};
    std::size_t count = 0;
    const auto [end, error] = std::from_chars(points.data(), points.data() + points.size(), count);
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0, while 6 & 5 is 4
    // and is refused.
    const bool powerOfTwo = count >= 2 && count <= kAllPoints && (count & (count - 1)) == 0;
    if (error != std::errc() || end != points.data() + points.size() || !powerOfTwo) return std::nullopt;
    return EveryKth{kAllPoints / count};
}

std::size_t availableProcessors() {
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<std::size_t>(std::max(1, CPU_COUNT(&set)));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

ResponseCsv::ResponseCsv(const ResponseView& response, std::size_t lines, std::size_t threads,
                         std::size_t linesPerPiece)
    : ResponseCsv(response, EveryKth{response.points / lines}, threads, linesPerPiece) {}

ResponseCsv::ResponseCsv(const ResponseView& response, EveryKth every, std::size_t threads, std::size_t linesPerPiece) {
    const std::size_t stride = every.k;
    // Rounds up because the first point counts: 10 points at stride 4 give 3 lines, for points 0,
    // 4 and 8.
    const std::size_t lines = (response.points + stride - 1) / stride;
    const std::size_t pieces = (lines + linesPerPiece - 1) / linesPerPiece;
    // Every block is mapped here, so that the threads only write; their pages fault in as they do.
    for (std::size_t p = 0; p < pieces; ++p)
        blocks_.push_back(
            std::make_unique<LargeBlock>(std::min(linesPerPiece, lines - p * linesPerPiece) * kLongestLine));
    // Full size before the threads start, so they assign to distinct elements and nothing
    // reallocates. Entry 0 stays the header; piece p goes to entry p + 1.
    pieces_.assign(pieces + 1, kHeader);

    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t p; (p = next.fetch_add(1)) < pieces;) {
            const std::size_t first = p * linesPerPiece, last = std::min(lines, first + linesPerPiece);
            char* const start = blocks_[p]->data();
            pieces_[p + 1] = {start,
                              static_cast<std::size_t>(formatLines(response, stride, first, last, start) - start)};
        }
    };
    std::vector<std::thread> helpers;
    try {
        while (helpers.size() + 1 < std::min(threads, pieces)) helpers.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer threads: the pieces go to those there are.
    }
    // The calling thread takes pieces too, so the text is completed even when no helper could be
    // started.
    work();
    // The helpers use this call's locals by reference, so all must end before it returns.
    for (std::thread& helper : helpers) helper.join();
}

}  // namespace Corvane::Helx7100::Cli
