/*
 * Computes the frequency response of one channel of a blueprint and delivers it as an SVG, a CSV
 * and a summary on standard output, in text or JSON. runResponse settles the options first, so a
 * usage error is raised before the blueprint is loaded. It then develops the blueprint and has
 * channelResponse fetch the magnitudes from the library. The resulting ChannelResponse feeds every
 * output. Its view points into its magnitude array rather than holding a copy, so the response has
 * to outlive whatever reads the view.
 */
#include <charconv>
#include <cmath>
#include <iostream>
#include <memory>
#include <optional>

#include "ChannelResponse.h"
#include "Commands.h"
#include "Common.h"
#include "LargeMemory.h"
#include "ResponseCsv.h"
#include "ResponseFigures.h"
#include "ResponseSvg.h"

namespace Corvane::Helx7100::Cli {

namespace {

const RequestChannel& channelNamed(const Arguments& arguments) {
    if (!arguments.has("--channel")) throw UsageError("missing --channel (Rx1, Rx2, Tx1 or Tx2)");
    const std::string name = arguments.value("--channel", "");
    if (const RequestChannel* channel = requestChannelNamed(name)) return *channel;
    throw UsageError(unknownChannel(name));
}

/// The k of "every k-th point": 4194304 / N for --points N; by default every point of a range and
/// every k-th for 4096 over the whole axis.
std::size_t strideWanted(const Arguments& arguments, bool ranged) {
    // The default goes through the same parser as a given value, so csvStride has to accept "all"
    // and the default count too. A count of 4096 gives k = 4194304 / 4096 = 1024.
    const std::string text = arguments.value("--points", ranged ? "all" : std::to_string(kDefaultCsvPoints));
    if (const auto stride = csvStride(text)) return stride->k;
    throw UsageError(std::string("--points must be ") + kCsvPointsRule + ", not '" + text + "'");
}

double frequencyGiven(const Arguments& arguments, const char* option) {
    const std::string text = arguments.value(option, "");
    double hertz = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), hertz);
    // from_chars stops at the first character it cannot use: "10k" yields 10 with end before the
    // k, and the end test refuses it. "inf" and "nan" parse whole, so only isfinite stops them.
    // Empty text comes back as an error code.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(hertz) || hertz < 0)
        throw UsageError(std::string(option) + " must be a frequency in Hz, 0 or more, not '" + text + "'");
    return hertz;
}

/// The range --from and --to give, when they give one.
std::optional<FrequencyRange> rangeWanted(const Arguments& arguments) {
    if (arguments.has("--from") != arguments.has("--to"))
        throw UsageError("--from and --to go together: give both or neither");
    if (!arguments.has("--from")) return std::nullopt;
    // Braces evaluate left to right, so when both values are bad the message is about --from.
    const FrequencyRange range{frequencyGiven(arguments, "--from"), frequencyGiven(arguments, "--to")};
    // Equal ends are refused too: 1000 to 1000 is an error, not a range of one point.
    if (!(range.from_Hz < range.to_Hz)) throw UsageError("--from must be below --to");
    return range;
}

void printSummary(const ChannelResponse& response) {
    const ResponseFigures& figures = response.figures;
    std::cout << response.view.channel << " response, " << response.view.points << " points\n"
              << "sampling rate fs: " << response.samplingRate_Hz << " Hz\n"
              << "bandwidth bw: " << response.rfChannelBandwidth_Hz << " Hz\n"
              << "pass-band ripple: " << formatFigure(figures.passbandRipple_dB) << " dB (at or below bw/2)\n"
              << "edge magnitude: " << formatFigure(figures.edgeMagnitude_dB) << " dB (last point at or below bw/2)\n"
              << rejectionName(response.view.channel) << ": " << formatFigure(figures.aliasRejection_dB)
              << " dB (at or above fs - bw/2)\n";
}

}  // namespace

// development must come from the same blueprint: the magnitudes are taken from the one, the
// sampling rate and bandwidth from the other.
ChannelResponse channelResponse(const std::string& file, Development& development,
                                const Native::Helx7100Blueprint& blueprint, const RequestChannel& channel) {
    ChannelResponse response;

    // Every value is written by the library: the array is left unfilled.
    response.magnitude = onFile(file, [] { return makeLarge<Native::FrequencyResponseArray>(); });
    double first_Hz = 0.0, step_Hz = 0.0;
    const int status = onFile(file, [&] {
        return development.profile.FrequencyResponse_Get(response.magnitude, first_Hz, step_Hz, channel.port,
                                                         channel.number);
    });
    if (status != 0) {
        // The messages are moved out before the stores are cleared, so that they travel with the
        // Failure.
        std::vector<std::string> messages = std::move(Native::ErrorHandler::messages_);
        clearMessageStores();
        throw Failure(fileName(file),
                      std::string("no response for ") + channel.name + " (status " + std::to_string(status) + ")",
                      std::move(messages));
    }

    const Native::ChannelBlueprint& requested = channelOf(blueprint, channel);
    response.samplingRate_Hz = requested.samplingRate_Hz;
    response.rfChannelBandwidth_Hz = requested.rfChannelBandwidth_Hz;
    // Built only after the library call, which sets first_Hz and step_Hz; before it both are still
    // 0.
    response.view = {channel.name,
                     static_cast<double>(requested.samplingRate_Hz),
                     static_cast<double>(requested.rfChannelBandwidth_Hz),
                     response.magnitude->data(),
                     response.magnitude->size(),
                     first_Hz,
                     step_Hz};
    // Taken over the whole view, so --from and --to narrow the files but leave these figures
    // unchanged.
    response.figures = responseFigures(response.view);
    return response;
}

nlohmann::ordered_json responseSummaryJson(const ChannelResponse& response) {
    // Each inner pair starts with a string, so the list becomes an object, and ordered_json keeps
    // the keys in this order.
    return {{"channel", response.view.channel},
            {"samplingRate_Hz", response.samplingRate_Hz},
            {"rfChannelBandwidth_Hz", response.rfChannelBandwidth_Hz},
            {"passbandRipple_dB", response.figures.passbandRipple_dB},
            {"edgeMagnitude_dB", response.figures.edgeMagnitude_dB},
            {"aliasRejection_dB", response.figures.aliasRejection_dB},
            {"points", response.view.points}};
}

int runResponse(const Arguments& arguments) {
    const RequestChannel& channel = channelNamed(arguments);
    const std::optional<FrequencyRange> range = rangeWanted(arguments);
    const std::size_t stride = strideWanted(arguments, range.has_value());
    // The caller must have made sure that there is at least one operand.
    const std::string& path = arguments.operands[0];

    const Native::Helx7100Blueprint blueprint = loadBlueprint(path);
    Development development = develop(path, blueprint, false);
    // Warnings go to standard error, which keeps the standard output of --json parseable.
    for (const std::string& warning : development.warnings) std::cerr << warning << "\n";
    const ChannelResponse response = channelResponse(path, development, blueprint, channel);

    // svg and csv are declared out here because the entries of files hold only views of their
    // bytes. Inside the if blocks they would be destroyed before writeOutputs reads them.
    std::string svg;
    std::unique_ptr<ResponseCsv> csv;
    std::vector<Output> files;
    if (arguments.has("--svg")) {
        svg = responseSvg(response.view, response.figures, range);
        files.push_back({arguments.value("--svg", ""), svg});
    }
    if (arguments.has("--csv")) {
        csv = onFile(path, [&] {
            return std::make_unique<ResponseCsv>(range ? pointsIn(response.view, *range) : response.view,
                                                 EveryKth{stride}, availableProcessors());
        });
        files.push_back({arguments.value("--csv", ""), csv->pieces()});
    }
    // One call for both files, so a failure on either leaves neither replaced. With no file asked
    // for, the list is empty and nothing is written.
    writeOutputs(files);

    // Reached only once the files are in place, since writeOutputs throws on failure; a printed
    // summary therefore implies that they were written.
    if (arguments.has("--json")) {
        std::cout << responseSummaryJson(response).dump(2) << "\n";
        return 0;
    }
    printSummary(response);
    for (const Output& file : files) std::cout << "wrote " << file.path << "\n";
    return 0;
}

}  // namespace Corvane::Helx7100::Cli
