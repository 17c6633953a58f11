#include "ResponseSvg.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Corvane::Helx7100::Cli {

namespace {

constexpr int kWidth = 960;
constexpr int kPlotLeft = 76;
constexpr int kPlotWidth = 860;  // one curve column per pixel
constexpr int kPlotHeight = 250;
constexpr int kHeaderHeight = 84;
constexpr int kPanelHeight = kPlotHeight + 84;  // heading above the plot, tick labels below
constexpr int kHeight = kHeaderHeight + 3 * kPanelHeight;
constexpr int kCoordinateDecimals = 1;
constexpr double kPassBandReach = 1.2;  // the pass-band panel runs to this multiple of bw/2

const char* const kStyle =
    "text{font-family:sans-serif;font-size:12px;fill:#222}"
    ".title{font-size:18px;font-weight:bold}"
    ".figures{font-size:14px}"
    ".heading{font-size:14px;font-weight:bold}"
    ".frame{fill:none;stroke:#444}"
    ".grid{fill:none;stroke:#ddd}"
    ".mark{fill:none;stroke:#c0392b;stroke-dasharray:4 3}"
    ".marklabel{fill:#c0392b;font-size:11px}"
    ".curve{fill:none;stroke:#1f5fbf;stroke-width:1.2;stroke-linejoin:round}";

std::string coordinate(double pixel) { return formatFixed(pixel, kCoordinateDecimals); }

std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

/// A rate in MHz with as many decimals as it needs, up to whole hertz.
std::string megahertz(double hertz) {
    std::string text = formatFixed(hertz / 1e6, 6);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

/// Grid values: the multiples of a step of 1, 2 or 5 times a power of ten of the unit, and the
/// decimals that write them in that unit.
struct Ticks {
    double step;
    int decimals;
    double unit;
};

Ticks ticksFor(double span, double unit) {
    constexpr int kLines = 5;  // about this many grid lines across a range
    const double raw = span / unit / kLines;
    int exponent = static_cast<int>(std::floor(std::log10(raw)));
    const double mantissa = raw / std::pow(10.0, exponent);
    int factor = mantissa <= 1 ? 1 : mantissa <= 2 ? 2 : mantissa <= 5 ? 5 : 10;
    if (factor == 10) factor = 1, ++exponent;
    return {factor * std::pow(10.0, exponent) * unit, std::max(0, -exponent), unit};
}

/// A linear map from values to pixels, with its grid.
struct Scale {
    double from;
    double to;
    double pixelFrom;
    double pixelTo;
    Ticks ticks;

    double at(double value) const { return pixelFrom + (value - from) / (to - from) * (pixelTo - pixelFrom); }
    bool contains(double value) const { return value >= from && value <= to; }
    std::vector<double> gridValues() const {
        std::vector<double> values;
        for (double k = std::ceil(from / ticks.step); k * ticks.step <= to; ++k) values.push_back(k * ticks.step);
        return values;
    }
    std::string label(double value) const { return formatFixed(value / ticks.unit, ticks.decimals); }
};

Scale frequencyScale(double from_Hz, double to_Hz) {
    return {from_Hz, to_Hz, kPlotLeft, kPlotLeft + kPlotWidth, ticksFor(to_Hz - from_Hz, 1e6)};
}

/// The dB scale over [low, high] widened to whole grid steps; a flat range is given 1 dB. An end
/// within a millionth of a step past a grid line stops at that line (it is drawn on the edge).
Scale decibelScale(double low, double high, double pixelTop) {
    if (!(high > low)) low -= 0.5, high += 0.5;
    constexpr double kOnLine = 1e-6;
    const Ticks ticks = ticksFor(high - low, 1.0);
    const double from = std::floor(low / ticks.step + kOnLine) * ticks.step;
    const double to = std::ceil(high / ticks.step - kOnLine) * ticks.step;
    return {from, to, pixelTop + kPlotHeight, pixelTop, ticks};
}

/// The points that fall on one pixel column: their smallest and largest value and where each is.
struct Column {
    bool used = false;
    double low = 0;
    double high = 0;
    std::size_t lowAt = 0;
    std::size_t highAt = 0;
};

std::vector<Column> columnsOf(const ResponseView& response, const Scale& x) {
    std::vector<Column> columns(kPlotWidth);
    const std::size_t end = pointsAtOrBelow(response, x.to);
    for (std::size_t k = pointsBelow(response, x.from); k < end; ++k) {
        const double share = (response.frequency(k) - x.from) / (x.to - x.from);
        Column& column = columns[std::min(kPlotWidth - 1, static_cast<int>(share * kPlotWidth))];
        const double value = response.magnitude_dB[k];
        if (!column.used) {
            column = {true, value, value, k, k};
        } else if (value < column.low) {
            column.low = value, column.lowAt = k;
        } else if (value > column.high) {
            column.high = value, column.highAt = k;
        }
    }
    return columns;
}

/// The dB scale of a panel that shows all of its points, with a twentieth of their range free
/// above and below, so that no stretch of the curve (a flat pass band at 0 dB) runs along the frame.
Scale scaleOfColumns(const std::vector<Column>& columns, double pixelTop) {
    double low = 0, high = 0;
    bool any = false;
    for (const Column& column : columns) {
        if (!column.used) continue;
        low = any ? std::min(low, column.low) : column.low;
        high = any ? std::max(high, column.high) : column.high;
        any = true;
    }
    const double margin = 0.05 * (high - low);
    return decibelScale(low - margin, high + margin, pixelTop);
}

/// The dB scale that shows the pass band's ripple: its range with a quarter of it free above and
/// below.
Scale scaleOfPassBand(const ResponseView& response, double pixelTop) {
    const PointRange pass = passBandPoints(response);
    const auto [low, high] =
        std::minmax_element(response.magnitude_dB + pass.first, response.magnitude_dB + pass.last + 1);
    const double margin = 0.25 * (*high - *low);
    return decibelScale(*low - margin, *high + margin, pixelTop);
}

/// The curve through each column's extremes in the order the axis reaches them; a column wholly
/// outside the dB range leaves a gap, and one partly outside is cut at the plot's edge. Where the
/// axis has fewer points than the panel has columns, the line runs on over the empty columns.
std::string curvePath(const std::vector<Column>& columns, const Scale& y) {
    const auto rowOf = [&y](double value) { return coordinate(y.at(std::clamp(value, y.from, y.to))); };
    std::string path;
    bool drawing = false;
    for (int c = 0; c < kPlotWidth; ++c) {
        const Column& column = columns[c];
        if (!column.used) continue;
        if (column.high < y.from || column.low > y.to) {
            drawing = false;
            continue;
        }
        const bool lowFirst = column.lowAt <= column.highAt;
        const std::string x = coordinate(kPlotLeft + c + 0.5);
        const std::string firstRow = rowOf(lowFirst ? column.low : column.high);
        const std::string secondRow = rowOf(lowFirst ? column.high : column.low);
        path += (drawing ? " " : path.empty() ? "M" : " M") + x + "," + firstRow;
        if (secondRow != firstRow) path += " " + x + "," + secondRow;
        drawing = true;
    }
    return path;
}

struct Mark {
    const char* label;
    double frequency_Hz;
};

std::string textElement(const char* cls, double x, double y, const std::string& text, const char* anchor = nullptr) {
    std::string out =
        std::string("<text class=\"") + cls + "\" x=\"" + coordinate(x) + "\" y=\"" + coordinate(y) + "\"";
    if (anchor) out += std::string(" text-anchor=\"") + anchor + "\"";
    return out + ">" + escaped(text) + "</text>\n";
}

std::string pathElement(const char* cls, const std::string& d) {
    return std::string("<path class=\"") + cls + "\" d=\"" + d + "\"/>\n";
}

/// One panel: heading, grid and labels, the marks that fall inside it, the curve and the frame.
std::string panelSvg(int index, const std::string& heading, const Scale& x, const Scale& y,
                     const std::vector<Column>& columns, const std::vector<Mark>& marks) {
    const double top = y.pixelTo, bottom = y.pixelFrom, left = x.pixelFrom, right = x.pixelTo;
    std::string svg = "<g id=\"panel-" + std::to_string(index) + "\">\n";
    svg += textElement("heading", left, top - 12, heading);

    std::string grid;
    for (const double f : x.gridValues()) {
        grid += "M" + coordinate(x.at(f)) + "," + coordinate(top) + "V" + coordinate(bottom);
        svg += textElement("tick", x.at(f), bottom + 16, x.label(f), "middle");
    }
    for (const double level : y.gridValues()) {
        grid += "M" + coordinate(left) + "," + coordinate(y.at(level)) + "H" + coordinate(right);
        svg += textElement("tick", left - 6, y.at(level) + 4, y.label(level), "end");
    }
    svg += pathElement("grid", grid);
    svg += textElement("unit", right, bottom + 32, "MHz", "end");
    const std::string unitX = coordinate(left - 56), unitY = coordinate((top + bottom) / 2);
    svg += "<text class=\"unit\" transform=\"rotate(-90 " + unitX + " " + unitY + ")\" x=\"" + unitX + "\" y=\"" +
           unitY + "\" text-anchor=\"middle\">dB</text>\n";

    // A label close to the one before steps down a line, so none covers another.
    double lastLabel = -kWidth;
    int row = 0;
    for (const Mark& mark : marks) {
        if (!x.contains(mark.frequency_Hz)) continue;
        const double at = x.at(mark.frequency_Hz);
        row = at - lastLabel < 70 ? row + 1 : 0;
        lastLabel = at;
        svg += pathElement("mark", "M" + coordinate(at) + "," + coordinate(top) + "V" + coordinate(bottom));
        svg += textElement("marklabel", at + 4, top + 14 + 13 * row, mark.label);
    }

    svg += pathElement("curve", curvePath(columns, y));
    svg += "<rect class=\"frame\" x=\"" + coordinate(left) + "\" y=\"" + coordinate(top) + "\" width=\"" +
           coordinate(right - left) + "\" height=\"" + coordinate(bottom - top) + "\"/>\n";
    return svg + "</g>\n";
}

}  // namespace

std::string responseSvg(const ResponseView& response, const ResponseFigures& figures) {
    const double fs = response.samplingRate_Hz, bw = response.rfChannelBandwidth_Hz;
    const double first = response.firstFrequency_Hz, last = response.frequency(response.points - 1);
    const std::vector<Mark> marks = {{"bw/2", bw / 2}, {"fs/2", fs / 2}, {"fs - bw/2", fs - bw / 2}};
    const std::string title =
        response.channel + " frequency response: fs " + megahertz(fs) + " MHz, bw " + megahertz(bw) + " MHz";
    const std::string size = "width=\"" + std::to_string(kWidth) + "\" height=\"" + std::to_string(kHeight) + "\"";

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" " + size + " viewBox=\"0 0 " + std::to_string(kWidth) + " " +
           std::to_string(kHeight) + "\">\n";
    svg += "<title>" + escaped(title) + "</title>\n";
    svg += std::string("<style>") + kStyle + "</style>\n";
    svg += "<rect " + size + " fill=\"#fff\"/>\n";
    svg += textElement("title", kPlotLeft, 30, title);
    const std::string written[] = {"Pass-band ripple " + formatFigure(figures.passbandRipple_dB) + " dB",
                                   "Edge magnitude " + formatFigure(figures.edgeMagnitude_dB) + " dB",
                                   "Alias rejection " + formatFigure(figures.aliasRejection_dB) + " dB"};
    for (int i = 0; i < 3; ++i) svg += textElement("figures", kPlotLeft + i * kPlotWidth / 3.0, 56, written[i]);

    const struct {
        std::string heading;
        Scale x;
    } panels[] = {
        {"Whole axis, " + megahertz(first) + " to " + megahertz(last) + " MHz", frequencyScale(first, last)},
        {"0 to fs", frequencyScale(0, fs)},
        {"Pass band, magnified to its ripple", frequencyScale(0, kPassBandReach * bw / 2)},
    };
    for (int i = 0; i < 3; ++i) {
        const double top = kHeaderHeight + i * kPanelHeight + 34;
        const std::vector<Column> columns = columnsOf(response, panels[i].x);
        const Scale y = i < 2 ? scaleOfColumns(columns, top) : scaleOfPassBand(response, top);
        svg += panelSvg(i + 1, panels[i].heading, panels[i].x, y, columns, marks);
    }
    return svg + "</svg>\n";
}

}  // namespace Corvane::Helx7100::Cli
