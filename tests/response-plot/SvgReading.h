// Reading a response plot back: its elements, and per panel the curve's pixel rows, the dB grid
// and the marks.
#pragma once

#include <tinyxml2.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace ResponsePlot {

/// Every element under (and with) root, in document order.
inline void collectElements(const tinyxml2::XMLElement* root, std::vector<const tinyxml2::XMLElement*>& out) {
    out.push_back(root);
    for (const auto* child = root->FirstChildElement(); child; child = child->NextSiblingElement())
        collectElements(child, out);
}

inline std::vector<const tinyxml2::XMLElement*> elementsOf(const tinyxml2::XMLElement* root) {
    std::vector<const tinyxml2::XMLElement*> out;
    collectElements(root, out);
    return out;
}

/// The (x, y) pairs of a path's data, in order.
inline std::vector<std::pair<double, double>> pathPoints(const char* d) {
    std::vector<std::pair<double, double>> points;
    const std::string text = d ? d : "";
    const std::regex pair(R"((-?[0-9.]+),(-?[0-9.]+))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pair); it != std::sregex_iterator(); ++it)
        points.emplace_back(std::atof((*it)[1].str().c_str()), std::atof((*it)[2].str().c_str()));
    return points;
}

inline bool hasClass(const tinyxml2::XMLElement* e, const char* cls) {
    const char* value = e->Attribute("class");
    return value && std::string(value) == cls;
}

struct PanelReading {
    std::vector<double> curveRows;                  ///< pixel y of every curve point
    std::vector<std::pair<double, double>> dBGrid;  ///< (dB, pixel y) of each labelled grid row
    std::vector<std::string> marks;                 ///< labels of the marks, in order
    std::string heading;
    double frameTop = 0, frameBottom = 0;  ///< pixel rows of the plot's frame

    /// The dB value at a pixel row, from the outermost grid rows.
    double dBAt(double row) const {
        const auto& [v0, p0] = dBGrid.front();
        const auto& [v1, p1] = dBGrid.back();
        return v0 + (row - p0) * (v1 - v0) / (p1 - p0);
    }
};

/// The grid's horizontal lines ("M x,y H x") pair in order with the labels at the plot's left
/// (the tick texts anchored at their end).
inline PanelReading readPanel(const tinyxml2::XMLElement* panel) {
    PanelReading reading;
    std::vector<double> levels, rows;
    for (const auto* e : elementsOf(panel)) {
        const std::string name = e->Name();
        if (name == "path" && hasClass(e, "curve")) {
            for (const auto& point : pathPoints(e->Attribute("d"))) reading.curveRows.push_back(point.second);
        } else if (name == "path" && hasClass(e, "grid")) {
            const std::string d = e->Attribute("d");
            const std::regex line(R"(M[0-9.]+,([0-9.]+)H)");
            for (auto it = std::sregex_iterator(d.begin(), d.end(), line); it != std::sregex_iterator(); ++it)
                rows.push_back(std::atof((*it)[1].str().c_str()));
        } else if (name == "text" && hasClass(e, "tick") && e->Attribute("text-anchor", "end") && e->GetText()) {
            levels.push_back(std::atof(e->GetText()));
        } else if (name == "text" && hasClass(e, "marklabel")) {
            reading.marks.push_back(e->GetText());
        } else if (name == "text" && hasClass(e, "heading")) {
            reading.heading = e->GetText();
        } else if (name == "rect" && hasClass(e, "frame")) {
            reading.frameTop = e->DoubleAttribute("y");
            reading.frameBottom = reading.frameTop + e->DoubleAttribute("height");
        }
    }
    for (std::size_t i = 0; i < levels.size() && i < rows.size(); ++i) reading.dBGrid.emplace_back(levels[i], rows[i]);
    return reading;
}

/// Where a text is estimated to lie: 0.65 of its font size per character (wider than the average
/// sans-serif glyph), from 0.8 of the size above its baseline to 0.2 below, placed by its anchor.
struct TextBox {
    std::string cls, text;
    double left, top, right, bottom;

    bool meets(const TextBox& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

/// The font size of each text class from the document's style sheet; "" is that of all text.
inline std::map<std::string, double> fontSizes(const tinyxml2::XMLElement* root) {
    std::map<std::string, double> sizes;
    const tinyxml2::XMLElement* style = root->FirstChildElement("style");
    const std::string sheet = style && style->GetText() ? style->GetText() : "";
    const std::regex rule(R"((?:^|\})(text|\.([a-z]+))\{[^}]*font-size:([0-9.]+)px)");
    for (auto it = std::sregex_iterator(sheet.begin(), sheet.end(), rule); it != std::sregex_iterator(); ++it)
        sizes[(*it)[2].str()] = std::atof((*it)[3].str().c_str());
    return sizes;
}

/// The boxes of the texts under element, in document order.
inline std::vector<TextBox> textBoxes(const tinyxml2::XMLElement* element, const std::map<std::string, double>& sizes) {
    std::vector<TextBox> boxes;
    for (const auto* e : elementsOf(element)) {
        if (std::string(e->Name()) != "text" || !e->GetText()) continue;
        const std::string cls = e->Attribute("class") ? e->Attribute("class") : "";
        const double size = sizes.count(cls) ? sizes.at(cls) : sizes.at("");
        const std::string text = e->GetText();
        const double width = 0.65 * size * static_cast<double>(text.size());
        const std::string anchor = e->Attribute("text-anchor") ? e->Attribute("text-anchor") : "start";
        const double x = e->DoubleAttribute("x"), y = e->DoubleAttribute("y");
        const double left = anchor == "middle" ? x - width / 2 : anchor == "end" ? x - width : x;
        boxes.push_back({cls, text, left, y - 0.8 * size, left + width, y + 0.2 * size});
    }
    return boxes;
}

}  // namespace ResponsePlot
