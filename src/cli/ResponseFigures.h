// A channel's complete frequency response as the command reads it: the summary figures and the
// number forms the summary, the CSV and the plot share.
#pragma once

#include <cstddef>
#include <string>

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
};

struct ResponseFigures {
    double passbandRipple_dB = 0.0;   ///< largest minus smallest magnitude at or below bw/2
    double edgeMagnitude_dB = 0.0;    ///< magnitude at the last axis point at or below bw/2
    double aliasRejection_dB = 0.0;   ///< minus the largest magnitude at or above fs - bw/2
};

ResponseFigures responseFigures(const ResponseView& response);

}  // namespace Corvane::Helx7100::Cli
