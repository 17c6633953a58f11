// The response drawn as a picture: a self-contained SVG document with three panels.
#pragma once

#include <string>

#include "ResponseFigures.h"

namespace Corvane::Helx7100::Cli {

/// The SVG document of a response: the whole axis, 0 to fs, and the pass band magnified to its
/// ripple, in MHz and dB, with bw/2, fs/2 and fs - bw/2 marked, a title naming the channel and its
/// rates, and the figures written out. Each curve joins the smallest and largest value of the
/// points on every pixel column, so no single-point peak or notch is lost. Nothing outside the
/// document is referred to (no script, link, image or font), and the same response gives the same
/// bytes. The response needs at least two points and a positive fs and bw.
std::string responseSvg(const ResponseView& response, const ResponseFigures& figures);

}  // namespace Corvane::Helx7100::Cli
