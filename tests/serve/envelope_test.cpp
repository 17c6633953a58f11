// Envelopes hold the exact smallest and largest value of the points under each column, whatever
// the zoom: compared with the whole array, on a made-up one with a one-point spike and on the
// channel's complete response as the API computes it.
#include "ServeTesting.h"

#include <ChannelResponse.h>
#include <Envelope.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace serve_test {
namespace {

namespace Cli = Corvane::Helx7100::Cli;

/// The envelope by its definition, point by point over the whole array (each point tried against
/// the column its frequency falls in by division and both neighbours).
Serve::Envelope definedEnvelope(const Cli::ResponseView& view, double from, double to, std::size_t columns) {
    Serve::Envelope envelope{from, to, std::vector<std::optional<double>>(columns), {}};
    envelope.max_dB = envelope.min_dB;
    const double width = (to - from) / static_cast<double>(columns);
    for (std::size_t k = 0; k < view.points; ++k) {
        const double f = view.frequency(k);
        const double near = std::clamp(std::floor((f - from) / width), -1.0, static_cast<double>(columns));
        for (double column = near - 1; column <= near + 1; ++column) {
            if (column < 0 || column >= static_cast<double>(columns)) continue;
            const auto i = static_cast<std::size_t>(column);
            const bool inside =
                (from + column * width <= f && f < from + (column + 1) * width) || (i + 1 == columns && f == to);
            if (!inside) continue;
            const double value = view.magnitude_dB[k];
            envelope.min_dB[i] = std::min(envelope.min_dB[i].value_or(value), value);
            envelope.max_dB[i] = std::max(envelope.max_dB[i].value_or(value), value);
        }
    }
    return envelope;
}

void expectSame(const Serve::Envelope& got, const Serve::Envelope& expected) {
    ASSERT_EQ(got.min_dB.size(), expected.min_dB.size());
    for (std::size_t i = 0; i < got.min_dB.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got.min_dB[i], expected.min_dB[i]);
        EXPECT_EQ(got.max_dB[i], expected.max_dB[i]);
    }
}

struct MadeUpResponse {
    std::vector<double> magnitude;
    Cli::ResponseView view;

    /// 1000 points, 0 to 999 kHz, flat at -1 dB but for a spike of +30 dB at point 537 and a
    /// notch of -90 dB at point 540.
    MadeUpResponse() : magnitude(1000, -1.0) {
        magnitude[537] = 30.0;
        magnitude[540] = -90.0;
        view = {"Rx1", 2e6, 1e6, magnitude.data(), magnitude.size(), 0.0, 1000.0};
    }
};

TEST(ServeEnvelope, KeepsAOnePointSpikeAtAZoomOfTenColumns) {
    const MadeUpResponse response;
    const Serve::Envelope envelope = Serve::envelopeOf(response.view, 500000.0, 600000.0, 10);
    expectSame(envelope, definedEnvelope(response.view, 500000.0, 600000.0, 10));
    // Column 3 holds 530 to 539 kHz.
    EXPECT_EQ(envelope.max_dB[3], 30.0);
    EXPECT_EQ(envelope.min_dB[3], -1.0);
    EXPECT_EQ(envelope.min_dB[4], -90.0);
    EXPECT_EQ(envelope.max_dB[2], -1.0);
}

TEST(ServeEnvelope, MatchesTheDefinitionOnEveryKindOfRange) {
    const MadeUpResponse response;
    struct Range {
        double from, to;
        std::size_t columns;
    };
    const Range ranges[] = {
        {0, 999000, 1},         // the whole axis, the last point on the upper edge
        {0, 999000, 7},         // edges between points
        {536500, 537500, 3},    // more columns than points: empty ones
        {537000, 537000.5, 2},  // narrower than a step
        {-5e5, 2e6, 13},        // beyond both ends of the axis
        {2e6, 3e6, 4},          // above the axis: every column empty
        {1000.25, 998999.75, 8192},
    };
    for (const Range& range : ranges) {
        SCOPED_TRACE(std::to_string(range.from) + " " + std::to_string(range.to) + " " + std::to_string(range.columns));
        expectSame(Serve::envelopeOf(response.view, range.from, range.to, range.columns),
                   definedEnvelope(response.view, range.from, range.to, range.columns));
    }
}

TEST(ServeEnvelope, WritesNullForAnEmptyColumn) {
    const MadeUpResponse response;
    const nlohmann::ordered_json json = Serve::envelopeJson(Serve::envelopeOf(response.view, 536500, 537500, 3));
    EXPECT_EQ(
        json.dump(),
        R"({"from_Hz":536500.0,"to_Hz":537500.0,"columns":3,"min_dB":[null,30.0,null],"max_dB":[null,30.0,null]})");
}

/// The API's envelope of the example's complete response against the array computed in process.
TEST(ServeEnvelope, AnswersTheCompleteResponsesExactMinimaAndMaxima) {
    const Serve::Api api(settings());
    const std::string document = exampleText();
    Native::Helx7100Blueprint blueprint = Cli::blueprintFromText("example", document);
    Cli::Development development = Cli::develop("example", blueprint, false);
    const Cli::ChannelResponse response =
        Cli::channelResponse("example", development, blueprint, *Cli::requestChannelNamed("Rx1"));
    const double fs = response.view.samplingRate_Hz;
    struct Zoom {
        double from, to;
        std::size_t columns;
    };
    for (const Zoom& zoom : {Zoom{0, fs, 800}, Zoom{0.49 * fs, 0.51 * fs, 10}, Zoom{-fs, 2 * fs, 8192}}) {
        SCOPED_TRACE(std::to_string(zoom.from) + " " + std::to_string(zoom.to));
        const Serve::HttpAnswer answer = api.answer(request("POST", "/api/response/envelope", document,
                                                            {{"channel", "Rx1"},
                                                             {"from_Hz", nlohmann::json(zoom.from).dump()},
                                                             {"to_Hz", nlohmann::json(zoom.to).dump()},
                                                             {"columns", std::to_string(zoom.columns)}}));
        ASSERT_EQ(answer.status, 200) << answer.body();
        const nlohmann::json json = jsonOf(answer);
        EXPECT_EQ(json.at("columns"), zoom.columns);
        EXPECT_EQ(json.at("from_Hz"), zoom.from);
        const Serve::Envelope expected = Serve::envelopeOf(response.view, zoom.from, zoom.to, zoom.columns);
        // The numbers read back to the very doubles.
        EXPECT_EQ(json.dump(), nlohmann::json::parse(Serve::envelopeJson(expected).dump()).dump());
        expectSame(expected, definedEnvelope(response.view, zoom.from, zoom.to, zoom.columns));
    }
}

}  // namespace
}  // namespace serve_test
