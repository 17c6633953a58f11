// Reading a response plot back: its elements, and per panel the curve's pixel rows, the dB grid
// and the marks.
#pragma once

#include <tinyxml2.h>

#include <cstdlib>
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
        }
    }
    for (std::size_t i = 0; i < levels.size() && i < rows.size(); ++i) reading.dBGrid.emplace_back(levels[i], rows[i]);
    return reading;
}

}  // namespace ResponsePlot
