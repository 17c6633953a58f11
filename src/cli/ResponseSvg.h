// The response drawn as a picture: a self-contained SVG document of three or four panels.
#pragma once

#include <optional>
#include <string>

#include "ResponseFigures.h"

namespace Corvane::Helx7100::Cli {

/// The SVG document of a response: the whole axis on a logarithmic frequency scale from its first
/// point above 0 Hz, 0 to fs, the pass band magnified to its ripple and, when a range is given, a
/// fourth panel over that range; bw/2, fs/2 and fs - bw/2 marked, a title naming the channel and its
/// rates, and the figures written out. Each curve joins the smallest and largest value of the points
/// under every pixel column, so no single-point peak or notch is lost. A panel over no frequencies,
/// or over fewer than two axis points, says so. Labels are placed so that none covers another or
/// leaves its panel. Nothing outside the document is referred to (no script, link, image or font),
/// and the same response gives the same bytes.
std::string responseSvg(const ResponseView& response, const ResponseFigures& figures,
                        const std::optional<FrequencyRange>& range = std::nullopt);

}  // namespace Corvane::Helx7100::Cli
