#include <nlohmann/json.hpp>

#include <charconv>
#include <iostream>
#include <memory>

#include "Commands.h"
#include "Common.h"
#include "LargeMemory.h"
#include "ResponseCsv.h"
#include "ResponseFigures.h"
#include "ResponseSvg.h"

namespace Corvane::Helx7100::Cli {

namespace {

constexpr std::size_t kAllPoints = kBrandelResponsePoints;
constexpr std::size_t kDefaultPoints = 4096;

struct Channel {
    const char* name;
    cvn_common_Port port;
    cvn_common_ChannelNumber number;
};

constexpr Channel kChannels[] = {{"Rx1", CVN_COMMON_PORT_RX, CVN_COMMON_CH1},
                                 {"Rx2", CVN_COMMON_PORT_RX, CVN_COMMON_CH2},
                                 {"Tx1", CVN_COMMON_PORT_TX, CVN_COMMON_CH1},
                                 {"Tx2", CVN_COMMON_PORT_TX, CVN_COMMON_CH2}};

const Channel& channelNamed(const Arguments& arguments) {
    if (!arguments.has("--channel")) throw UsageError("missing --channel (Rx1, Rx2, Tx1 or Tx2)");
    const std::string name = arguments.value("--channel", "");
    for (const Channel& channel : kChannels)
        if (name == channel.name) return channel;
    throw UsageError("unknown channel '" + name + "' (use Rx1, Rx2, Tx1 or Tx2)");
}

std::size_t pointsWanted(const Arguments& arguments) {
    const std::string text = arguments.value("--points", std::to_string(kDefaultPoints));
    if (text == "all") return kAllPoints;
    std::size_t points = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), points);
    const bool powerOfTwo = points >= 2 && points <= kAllPoints && (points & (points - 1)) == 0;
    if (error != std::errc() || end != text.data() + text.size() || !powerOfTwo)
        throw UsageError("--points must be a power of two from 2 to 4194304, or all, not '" + text + "'");
    return points;
}

void printSummary(const ResponseView& response, const Native::ChannelBlueprint& requested,
                  const ResponseFigures& figures, bool json) {
    if (json) {
        const nlohmann::ordered_json summary = {{"channel", response.channel},
                                                {"samplingRate_Hz", requested.samplingRate_Hz},
                                                {"rfChannelBandwidth_Hz", requested.rfChannelBandwidth_Hz},
                                                {"passbandRipple_dB", figures.passbandRipple_dB},
                                                {"edgeMagnitude_dB", figures.edgeMagnitude_dB},
                                                {"aliasRejection_dB", figures.aliasRejection_dB},
                                                {"points", response.points}};
        std::cout << summary.dump(2) << "\n";
        return;
    }
    std::cout << response.channel << " response, " << response.points << " points\n"
              << "sampling rate fs: " << requested.samplingRate_Hz << " Hz\n"
              << "bandwidth bw: " << requested.rfChannelBandwidth_Hz << " Hz\n"
              << "pass-band ripple: " << formatFigure(figures.passbandRipple_dB) << " dB (at or below bw/2)\n"
              << "edge magnitude: " << formatFigure(figures.edgeMagnitude_dB) << " dB (last point at or below bw/2)\n"
              << "alias rejection: " << formatFigure(figures.aliasRejection_dB) << " dB (at or above fs - bw/2)\n";
}

}  // namespace

int runResponse(const Arguments& arguments) {
    const Channel& channel = channelNamed(arguments);
    const std::size_t points = pointsWanted(arguments);
    const std::string& path = arguments.operands[0];

    const Native::Helx7100Blueprint blueprint = loadBlueprint(path);
    Development development = develop(path, blueprint, false);
    for (const std::string& warning : development.warnings) std::cerr << warning << "\n";

    // Every value is written by the library: the array is left unfilled.
    const auto response = makeLarge<Native::FrequencyResponseArray>();
    double first_Hz = 0.0, step_Hz = 0.0;
    const int status = onFile(path, [&] {
        return development.profile.FrequencyResponse_Get(response, first_Hz, step_Hz, channel.port, channel.number);
    });
    if (status != 0) {
        std::vector<std::string> messages = std::move(Native::ErrorHandler::messages_);
        clearMessageStores();
        throw Failure(fileName(path),
                      std::string("no response for ") + channel.name + " (status " + std::to_string(status) + ")",
                      std::move(messages));
    }

    const int index = channel.number == CVN_COMMON_CH1 ? 0 : 1;
    const Native::ChannelBlueprint& requested =
        channel.port == CVN_COMMON_PORT_RX ? static_cast<const Native::ChannelBlueprint&>(blueprint.rxChannel[index])
                                           : blueprint.txChannel[index];
    const ResponseView view{channel.name,
                            static_cast<double>(requested.samplingRate_Hz),
                            static_cast<double>(requested.rfChannelBandwidth_Hz),
                            response->data(),
                            response->size(),
                            first_Hz,
                            step_Hz};
    const ResponseFigures figures = responseFigures(view);

    std::string svg;
    std::unique_ptr<ResponseCsv> csv;
    std::vector<Output> files;
    if (arguments.has("--svg")) {
        svg = responseSvg(view, figures);
        files.push_back({arguments.value("--svg", ""), svg});
    }
    if (arguments.has("--csv")) {
        csv = std::make_unique<ResponseCsv>(view, points, availableProcessors());
        files.push_back({arguments.value("--csv", ""), csv->pieces()});
    }
    writeOutputs(files);

    printSummary(view, requested, figures, arguments.has("--json"));
    if (!arguments.has("--json"))
        for (const Output& file : files) std::cout << "wrote " << file.path << "\n";
    return 0;
}

}  // namespace Corvane::Helx7100::Cli
