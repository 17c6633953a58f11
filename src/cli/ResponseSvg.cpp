#include "ResponseSvg.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Corvane::Helx7100::Cli {

namespace {

constexpr int kWidth = 980;
constexpr int kPlotLeft = 90;    // room for the dB labels
constexpr int kPlotWidth = 860;  // one curve column per pixel
constexpr int kPlotHeight = 250;
constexpr int kHeaderHeight = 84;
constexpr int kPlotTop = 34;                    // the heading above the plot
constexpr int kPanelHeight = kPlotHeight + 84;  // heading above the plot, tick labels below
constexpr int kCoordinateDecimals = 1;
constexpr double kPassBandReach = 1.2;   // the pass-band panel runs to this multiple of bw/2
constexpr int kEndDigits = 6;            // significant digits of a panel's ends
constexpr int kRateDigits = 10;          // every digit of a rate in whole hertz
constexpr double kFinestSpan_dB = 1e-4;  // a ripple magnified further shows only rounding

// Text boxes are estimated from the font size: this share of it per character (wider than the
// average sans-serif glyph, so an estimate covers the text), from this share above the baseline
// to the rest below it.
constexpr double kCharacterWidth = 0.65;
constexpr double kAscent = 0.8;

struct TextClass {
    const char* name;
    double size;
    const char* rules;
};

const TextClass kTextClasses[] = {
    {"title", 18, "font-weight:bold"},
    {"figures", 14, ""},
    {"heading", 14, "font-weight:bold"},
    {"tick", 12, ""},
    {"unit", 12, ""},
    {"note", 12, "font-style:italic;fill:#555"},
    {"marklabel", 11, "fill:#c0392b;stroke:#fff;stroke-width:3px;paint-order:stroke"},
};

const char* const kShapeStyle =
    ".frame{fill:none;stroke:#444}"
    ".grid{fill:none;stroke:#ddd}"
    ".mark{fill:none;stroke:#c0392b;stroke-dasharray:4 3}"
    ".curve{fill:none;stroke:#1f5fbf;stroke-width:1.2;stroke-linejoin:round;stroke-linecap:round}";

std::string styleSheet() {
    std::string style = "text{font-family:sans-serif;font-size:12px;fill:#222}";
    for (const TextClass& text : kTextClasses) {
        style += std::string(".") + text.name + "{font-size:" + formatFixed(text.size, 0) + "px";
        if (*text.rules != '\0') style += std::string(";") + text.rules;
        style += "}";
    }
    return style + kShapeStyle;
}

double fontSize(const char* name) {
    for (const TextClass& text : kTextClasses)
        if (std::string(name) == text.name) return text.size;
    return 12;
}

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

/// value to the given significant digits, without trailing zeros.
std::string significant(double value, int digits) {
    const int magnitude = value != 0 ? static_cast<int>(std::floor(std::log10(std::fabs(value)))) : 0;
    std::string text = formatFixed(value, std::clamp(digits - 1 - magnitude, 0, 12));
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
    }
    return text;
}

struct FrequencyUnit {
    double hertz;
    const char* name;
};

/// The unit that writes frequencies up to this size with few digits before the point.
FrequencyUnit unitFor(double hertz) {
    const double size = std::fabs(hertz);
    return size >= 1e6 ? FrequencyUnit{1e6, "MHz"} : size >= 1e3 ? FrequencyUnit{1e3, "kHz"} : FrequencyUnit{1, "Hz"};
}

std::string frequencyText(double hertz, int digits) {
    const FrequencyUnit unit = unitFor(hertz);
    return significant(hertz / unit.hertz, digits) + " " + unit.name;
}

/// "0 to 1105.92 MHz": both ends in the unit of the larger.
std::string rangeText(double from_Hz, double to_Hz) {
    const FrequencyUnit unit = unitFor(std::max(std::fabs(from_Hz), std::fabs(to_Hz)));
    return significant(from_Hz / unit.hertz, kEndDigits) + " to " + significant(to_Hz / unit.hertz, kEndDigits) + " " +
           unit.name;
}

/// A map from values to pixels, linear or logarithmic.
struct Scale {
    double from = 0;
    double to = 0;
    double pixelFrom = 0;
    double pixelTo = 0;
    bool logarithmic = false;

    bool empty() const { return !(to > from); }
    double share(double value) const {
        return logarithmic ? std::log(value / from) / std::log(to / from) : (value - from) / (to - from);
    }
    double valueAt(double share) const {
        return logarithmic ? from * std::pow(to / from, share) : from + (to - from) * share;
    }
    double at(double value) const { return pixelFrom + share(value) * (pixelTo - pixelFrom); }
    bool contains(double value) const { return value >= from && value <= to; }
};

Scale frequencyScale(double from_Hz, double to_Hz, bool logarithmic = false) {
    return {from_Hz, to_Hz, kPlotLeft, kPlotLeft + kPlotWidth, logarithmic};
}

/// A grid line, labelled or not.
struct Tick {
    double value;
    std::string label;
};

/// The multiples of a step of 1, 2 or 5 times a power of ten of the unit inside the scale, about
/// five of them, written in that unit with the decimals the step needs.
std::vector<Tick> linearTicks(const Scale& scale, double unit) {
    constexpr int kLines = 5;
    const double raw = (scale.to - scale.from) / unit / kLines;
    int exponent = static_cast<int>(std::floor(std::log10(raw)));
    const double mantissa = raw / std::pow(10.0, exponent);
    int factor = mantissa <= 1 ? 1 : mantissa <= 2 ? 2 : mantissa <= 5 ? 5 : 10;
    if (factor == 10) factor = 1, ++exponent;
    const double step = factor * std::pow(10.0, exponent);
    std::vector<Tick> ticks;
    for (double k = std::ceil(scale.from / unit / step); k * step * unit <= scale.to; ++k)
        ticks.push_back({k * step * unit, formatFixed(k * step, std::max(0, -exponent))});
    return ticks;
}

/// Every decade labelled, and its multiples 2 to 9 as lines alone.
std::vector<Tick> logarithmicTicks(const Scale& scale) {
    std::vector<Tick> ticks;
    const int lowest = static_cast<int>(std::floor(std::log10(scale.from)));
    const int highest = static_cast<int>(std::ceil(std::log10(scale.to)));
    for (int exponent = lowest; exponent <= highest; ++exponent) {
        for (int multiple = 1; multiple <= 9; ++multiple) {
            const double value = multiple * std::pow(10.0, exponent);
            if (scale.contains(value)) ticks.push_back({value, multiple == 1 ? frequencyText(value, kEndDigits) : ""});
        }
    }
    return ticks;
}

/// The dB scale over [low, high] with `margin` of the range free above and below; a flat range
/// is shown as 1 dB, and no range finer than kFinestSpan_dB.
Scale decibelScale(double low, double high, double margin, double pixelTop) {
    const double middle = (low + high) / 2;
    const double half = high > low ? std::max(high - low, kFinestSpan_dB) * (0.5 + margin) : 0.5;
    return {middle - half, middle + half, pixelTop + kPlotHeight, pixelTop};
}

/// The points that fall on one pixel column: their smallest and largest value and where each is.
struct Column {
    bool used = false;
    double low = 0;
    double high = 0;
    std::size_t lowAt = 0;
    std::size_t highAt = 0;
};

/// Column c holds the axis points from x.valueAt(c / width) up to, not including, the next
/// column's start; the last one holds those up to x.to as well.
std::vector<Column> columnsOf(const ResponseView& response, const Scale& x) {
    std::vector<Column> columns(kPlotWidth);
    const std::size_t end = pointsAtOrBelow(response, x.to);
    std::size_t k = pointsBelow(response, x.from);
    for (int c = 0; c < kPlotWidth; ++c) {
        const std::size_t stop =
            c + 1 == kPlotWidth
                ? end
                : std::min(end, pointsBelow(response, x.valueAt(static_cast<double>(c + 1) / kPlotWidth)));
        for (Column& column = columns[c]; k < stop; ++k) {
            const double value = response.magnitude_dB[k];
            if (!column.used) {
                column = {true, value, value, k, k};
            } else if (value < column.low) {
                column.low = value, column.lowAt = k;
            } else if (value > column.high) {
                column.high = value, column.highAt = k;
            }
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
    return decibelScale(low, high, 0.05, pixelTop);
}

/// The dB scale that shows the pass band's ripple: its range with a quarter of it free above and
/// below.
Scale scaleOfPassBand(const ResponseView& response, double pixelTop) {
    const PointRange pass = passBandPoints(response);
    const auto [low, high] =
        std::minmax_element(response.magnitude_dB + pass.first, response.magnitude_dB + pass.last + 1);
    return decibelScale(*low, *high, 0.25, pixelTop);
}

/// The curve through each column's extremes in the order the axis reaches them. Where it leaves the
/// dB range it runs to the plot's edge and stops, and it comes back in from the edge. Where the axis
/// has fewer points than the panel has columns, the line runs on over the empty columns. A lone
/// point is drawn as a short dash.
std::string curvePath(const std::vector<Column>& columns, const Scale& y) {
    struct Vertex {
        double x;
        double value;
    };
    // Where the line from a to b meets the edge at `edge` dB.
    const auto crossing = [&y](const Vertex& a, const Vertex& b, double edge) {
        const double t = (edge - a.value) / (b.value - a.value);
        return coordinate(a.x + t * (b.x - a.x)) + "," + coordinate(y.at(edge));
    };
    const auto edgeOf = [&y](double value) { return value > y.to ? y.to : y.from; };
    std::string path;
    std::string lastRow;
    bool drawing = false, started = false;
    int vertices = 0;
    Vertex previous{0, 0};
    const auto visit = [&](const Vertex& here) {
        const bool inside = y.contains(here.value);
        if (inside) {
            const std::string row = coordinate(y.at(here.value));
            if (drawing && row == lastRow && coordinate(here.x) == coordinate(previous.x)) return;
            if (!drawing) {
                path += path.empty() ? "M" : " M";
                if (started) path += crossing(previous, here, edgeOf(previous.value)) + " ";
            } else {
                path += " ";
            }
            path += coordinate(here.x) + "," + row;
            lastRow = row;
            ++vertices;
        } else if (drawing) {
            path += " " + crossing(previous, here, edgeOf(here.value));
        } else if (started && edgeOf(previous.value) != edgeOf(here.value)) {
            // From above the range to below it, or back, between two vertices: across the plot.
            path += (path.empty() ? "M" : " M") + crossing(previous, here, edgeOf(previous.value)) + " " +
                    crossing(previous, here, edgeOf(here.value));
        }
        drawing = inside;
        started = true;
        previous = here;
    };
    for (int c = 0; c < kPlotWidth; ++c) {
        const Column& column = columns[c];
        if (!column.used) continue;
        const bool lowFirst = column.lowAt <= column.highAt;
        const double x = kPlotLeft + c + 0.5;
        visit({x, lowFirst ? column.low : column.high});
        visit({x, lowFirst ? column.high : column.low});
    }
    if (vertices == 1) path += " h3 h-6";
    return path;
}

struct Mark {
    const char* label;
    double frequency_Hz;
};

enum class Anchor { kStart, kMiddle, kEnd };

/// Where a text is estimated to lie.
struct Box {
    double left, top, right, bottom;

    bool meets(const Box& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
    bool within(const Box& other) const {
        return left >= other.left && right <= other.right && top >= other.top && bottom <= other.bottom;
    }
};

/// A text with the box it takes.
struct Text {
    const char* cls;
    double x, y;
    std::string text;
    Anchor anchor = Anchor::kStart;

    Box box() const {
        const double size = fontSize(cls), width = kCharacterWidth * size * static_cast<double>(text.size());
        const double left = anchor == Anchor::kStart ? x : anchor == Anchor::kMiddle ? x - width / 2 : x - width;
        return {left, y - kAscent * size, left + width, y + (1 - kAscent) * size};
    }
    std::string element() const {
        std::string out =
            std::string("<text class=\"") + cls + "\" x=\"" + coordinate(x) + "\" y=\"" + coordinate(y) + "\"";
        if (anchor != Anchor::kStart)
            out += std::string(" text-anchor=\"") + (anchor == Anchor::kMiddle ? "middle" : "end") + "\"";
        return out + ">" + escaped(text) + "</text>\n";
    }
};

/// The texts of one panel, each placed only where it covers none placed before and stays inside
/// the region given.
class Labels {
public:
    bool place(const Text& text, const Box& region, const std::vector<Box>& avoided = {}) {
        const Box box = text.box();
        if (!box.within(region)) return false;
        const auto free = [&box](const std::vector<Box>& boxes) {
            return std::none_of(boxes.begin(), boxes.end(), [&box](const Box& other) { return box.meets(other); });
        };
        if (!free(taken_) || !free(avoided)) return false;
        taken_.push_back(box);
        svg_ += text.element();
        return true;
    }
    const std::string& svg() const { return svg_; }

private:
    std::vector<Box> taken_;
    std::string svg_;
};

std::string pathElement(const char* cls, const std::string& d) {
    return std::string("<path class=\"") + cls + "\" d=\"" + d + "\"/>\n";
}

/// What a panel shows: a frequency range (none when the channel gives it none) with the dB scale
/// fitted to its points, or to the pass band's ripple.
struct Panel {
    std::string heading;
    Scale x;
    bool fitsPassBand = false;
    std::string whenEmpty;  ///< what the panel says when it has no frequencies
};

/// The label of each mark inside the plot: in the first row from the top where it fits right of its
/// line, or else left of it, without covering another label; where it can, without crossing
/// another mark's line either.
void placeMarks(const std::vector<Mark>& marks, const Scale& x, const Box& plot, Labels& labels, std::string& svg) {
    constexpr double kGap = 4, kFirstRow = 14, kRowHeight = 13;
    std::vector<Mark> shown;
    std::vector<double> lines;
    for (const Mark& mark : marks) {
        if (!x.contains(mark.frequency_Hz)) continue;
        const double at = x.at(mark.frequency_Hz);
        svg += pathElement("mark", "M" + coordinate(at) + "," + coordinate(plot.top) + "V" + coordinate(plot.bottom));
        shown.push_back(mark);
        lines.push_back(at);
    }
    std::vector<bool> placed(shown.size(), false);
    for (const bool crossLines : {false, true}) {
        for (std::size_t i = 0; i < shown.size(); ++i) {
            std::vector<Box> avoided;
            for (std::size_t j = 0; j < lines.size() && !crossLines; ++j)
                if (j != i) avoided.push_back({lines[j] - 0.5, plot.top, lines[j] + 0.5, plot.bottom});
            for (double row = plot.top + kFirstRow; !placed[i] && row < plot.bottom; row += kRowHeight)
                placed[i] =
                    labels.place({"marklabel", lines[i] + kGap, row, shown[i].label}, plot, avoided) ||
                    labels.place({"marklabel", lines[i] - kGap, row, shown[i].label, Anchor::kEnd}, plot, avoided);
        }
    }
}

std::string panelSvg(int index, const Panel& panel, const ResponseView& response, const std::vector<Mark>& marks,
                     double panelTop) {
    const double top = panelTop + kPlotTop, bottom = top + kPlotHeight;
    const double left = kPlotLeft, right = kPlotLeft + kPlotWidth;
    const Box plot{left, top, right, bottom}, whole{0, panelTop, kWidth, panelTop + kPanelHeight};
    const Scale& x = panel.x;
    std::string svg = "<g id=\"panel-" + std::to_string(index) + "\">\n";
    Labels labels;
    labels.place({"heading", left, top - 12, panel.heading}, whole);
    const auto frame = [&] {
        return "<rect class=\"frame\" x=\"" + coordinate(left) + "\" y=\"" + coordinate(top) + "\" width=\"" +
               coordinate(right - left) + "\" height=\"" + coordinate(bottom - top) + "\"/>\n";
    };
    const auto note = [&](const std::string& text) {
        labels.place({"note", (left + right) / 2, (top + bottom) / 2, text, Anchor::kMiddle}, plot);
    };
    if (x.empty()) {
        note(panel.whenEmpty);
        return svg + labels.svg() + frame() + "</g>\n";
    }

    const ResponseView inside = pointsIn(response, {x.from, x.to});
    const std::size_t points = inside.points;
    const std::vector<Column> columns = columnsOf(response, x);
    const Scale y = panel.fitsPassBand ? scaleOfPassBand(response, top) : scaleOfColumns(columns, top);
    if (points == 0) note("no point of the axis lies in this range");
    if (points == 1)
        note("one point of the axis lies in this range: " + frequencyText(inside.firstFrequency_Hz, kEndDigits) + ", " +
             formatFigure(inside.magnitude_dB[0]) + " dB");

    std::string grid;
    const FrequencyUnit unit = unitFor(std::max(std::fabs(x.from), std::fabs(x.to)));
    for (const Tick& tick : x.logarithmic ? logarithmicTicks(x) : linearTicks(x, unit.hertz)) {
        grid += "M" + coordinate(x.at(tick.value)) + "," + coordinate(top) + "V" + coordinate(bottom);
        if (!tick.label.empty())
            labels.place({"tick", x.at(tick.value), bottom + 16, tick.label, Anchor::kMiddle}, whole);
    }
    if (points > 0) {
        for (const Tick& tick : linearTicks(y, 1.0)) {
            grid += "M" + coordinate(left) + "," + coordinate(y.at(tick.value)) + "H" + coordinate(right);
            labels.place({"tick", left - 6, y.at(tick.value) + 4, tick.label, Anchor::kEnd}, whole);
        }
        labels.place({"unit", left - 6, top - 12, "dB", Anchor::kEnd}, whole);
    }
    if (!x.logarithmic) labels.place({"unit", right, bottom + 32, unit.name, Anchor::kEnd}, whole);
    svg += pathElement("grid", grid);

    std::string markLines;
    placeMarks(marks, x, plot, labels, markLines);
    svg += markLines + labels.svg();
    if (points > 0) svg += pathElement("curve", curvePath(columns, y));
    return svg + frame() + "</g>\n";
}

}  // namespace

std::string responseSvg(const ResponseView& response, const ResponseFigures& figures,
                        const std::optional<FrequencyRange>& range) {
    const double fs = response.samplingRate_Hz, bw = response.rfChannelBandwidth_Hz;
    const std::vector<Mark> marks = {{"bw/2", bw / 2}, {"fs/2", fs / 2}, {"fs - bw/2", fs - bw / 2}};

    std::vector<Panel> panels;
    if (response.points >= 2) {
        // A logarithmic axis cannot reach 0 Hz: it starts at the first point above it.
        const double first = response.firstFrequency_Hz, last = response.frequency(response.points - 1);
        const double start = response.frequency(pointsAtOrBelow(response, 0));
        panels.push_back(
            {"Whole axis, " + rangeText(first, last) + ", logarithmic from " + frequencyText(start, kEndDigits),
             frequencyScale(start, last, true), false, "the axis holds one point above 0 Hz"});
    } else {
        panels.push_back({"Whole axis", {}, false, "the axis holds fewer than two points"});
    }
    panels.push_back({"0 to fs", frequencyScale(0, fs), false, "fs is 0 Hz: there is no range to draw"});
    panels.push_back({"Pass band, magnified to its ripple", frequencyScale(0, kPassBandReach * bw / 2), true,
                      "bw is 0 Hz: the channel has no pass band"});
    if (range)
        panels.push_back({"From " + rangeText(range->from_Hz, range->to_Hz),
                          frequencyScale(range->from_Hz, range->to_Hz), false, "the range holds no frequencies"});

    const int height = kHeaderHeight + static_cast<int>(panels.size()) * kPanelHeight;
    const std::string title = response.channel + " frequency response: fs " + frequencyText(fs, kRateDigits) + ", bw " +
                              frequencyText(bw, kRateDigits);
    const std::string size = "width=\"" + std::to_string(kWidth) + "\" height=\"" + std::to_string(height) + "\"";

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" " + size + " viewBox=\"0 0 " + std::to_string(kWidth) + " " +
           std::to_string(height) + "\">\n";
    svg += "<title>" + escaped(title) + "</title>\n";
    svg += "<style>" + styleSheet() + "</style>\n";
    svg += "<rect " + size + " fill=\"#fff\"/>\n";
    svg += Text{"title", kPlotLeft, 30, title}.element();
    std::string rejection(rejectionName(response.channel));
    rejection[0] = static_cast<char>(rejection[0] - 'a' + 'A');
    const std::string written[] = {"Pass-band ripple " + formatFigure(figures.passbandRipple_dB) + " dB",
                                   "Edge magnitude " + formatFigure(figures.edgeMagnitude_dB) + " dB",
                                   rejection + " " + formatFigure(figures.aliasRejection_dB) + " dB"};
    for (int i = 0; i < 3; ++i) svg += Text{"figures", kPlotLeft + i * kPlotWidth / 3.0, 56, written[i]}.element();

    for (std::size_t i = 0; i < panels.size(); ++i)
        svg += panelSvg(static_cast<int>(i) + 1, panels[i], response, marks,
                        kHeaderHeight + static_cast<double>(i) * kPanelHeight);
    return svg + "</svg>\n";
}

}  // namespace Corvane::Helx7100::Cli
