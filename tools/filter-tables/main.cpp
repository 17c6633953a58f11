// Designs the built-in channel and pulse-shaping filter tables and writes them as C++ source.
//
//   filter-tables <output .cpp>
//
// Channel filters are Parks-McClellan low-pass designs (liquid-dsp); pulse-shaping filters are
// Kaiser-windowed root-raised-cosine pulses. Each table is scaled to unity gain at zero
// frequency, rounded to the fixed point (8388608 = 1.0) and checked against its stated figures;
// the figures are printed and written beside each table. Exit status 1 when a table misses them.
#include "FilterDesigns.h"
#include "FilterMeasures.h"

#include <liquid/liquid.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using FilterDesigns::Centre;
using FilterDesigns::Extent;
using FilterMeasures::Table;

// Builds one C++ source holding an array of tables and two lookup arrays that turn a select into a
// table position. Each design gives a floating-point prototype, which quantize turns into integer
// taps; the figures are then measured on those rounded taps, so they describe what is written. A
// Generated carries taps, description and verdict from the design functions to the writers. main
// notes the next position in the lookup arrays before it appends a table, so the two steps must
// stay together and in that order. A missed figure does not stop the run; it shows in the printed
// line and the exit status.
struct Generated {
    Table taps{};
    std::string comment;
    // Starts true so that the unit impulse, which is not measured, counts as passing.
    bool meetsFigures = true;
};

// Places a symmetric prototype in its extent, scales it to unity gain at zero frequency and
// rounds it; the centre tap (or pair) takes up what rounding leaves of the unity sum.
Table quantize(std::vector<double> prototype, const Extent& extent) {
    const std::size_t length = prototype.size();
    // Averaging each mirrored pair removes small differences between the two halves, so both round
    // to the same integers. With an odd length the middle value is its own mirror and is left
    // alone.
    for (std::size_t i = 0; i < length / 2; ++i) {
        const double mean = 0.5 * (prototype[i] + prototype[length - 1 - i]);
        prototype[i] = prototype[length - 1 - i] = mean;
    }
    double sum = 0.0;
    for (double value : prototype) sum += value;

    Table taps{};
    for (std::size_t i = 0; i < length; ++i) {
        taps[extent.first + i] = static_cast<int32_t>(std::lround(prototype[i] / sum * FilterMeasures::unity));
    }
    // Must come before the total is taken, so that the value lost with tap 127 is made up at the
    // centre too.
    if (extent.centre == Centre::Taps63And64LastDropped) taps[127] = 0;

    int64_t total = 0;
    for (int32_t value : taps) total += value;
    // Each tap is rounded on its own, so the sum can drift by some units: a total of 8388602
    // leaves a rest of 6.
    const int64_t rest = static_cast<int64_t>(FilterMeasures::unity) - total;
    if (extent.centre == Centre::Tap63) {
        taps[63] += static_cast<int32_t>(rest);
    } else {
        // Both centre taps get the same share to stay equal; a rest of 6 adds 3 to each.
        taps[63] += static_cast<int32_t>(rest / 2);
        taps[64] += static_cast<int32_t>(rest / 2);
    }
    return taps;
}

std::string joinSelects(const std::vector<int>& selects) {
    std::string text;
    for (int select : selects) text += (text.empty() ? "" : ", ") + std::to_string(select);
    return text;
}

std::string fixed(double value, int decimals) {
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(decimals);
    out << value;
    return out.str();
}

Generated designChannel(const FilterDesigns::ChannelDesign& design) {
    const int length = design.extent.length();
    const double passEdge = design.passEdge();
    const double stopEdge = design.stopEdge();
    // Weights trade the two stated figures against each other.
    const double passDeviation = std::pow(10.0, FilterDesigns::channelMaxRipple_dB / 40.0) - 1.0;
    // The divisor 40 above takes half the ripple in dB, for an error that swings to both sides of
    // unity. The divisor 20 here takes the whole attenuation as an amplitude ratio, so 60 dB would
    // be 0.001.
    const double stopDeviation = std::pow(10.0, -FilterDesigns::channelMinAttenuation_dB / 20.0);

    // Edges are fractions of the sample rate, with 0.5 as half the rate. The gap between passEdge
    // and stopEdge belongs to no band and is left free for the transition.
    float bands[] = {0.0f, static_cast<float>(passEdge), static_cast<float>(stopEdge), 0.5f};
    float desired[] = {1.0f, 0.0f};
    // The design evens out the weighted error, so this ratio lets both bands reach their limits
    // together. Limits of 0.1 dB and 60 dB would give deviations of about 0.0058 and 0.001, and a
    // stop band weight near 5.8.
    float weights[] = {1.0f, static_cast<float>(passDeviation / stopDeviation)};
    liquid_firdespm_wtype weighting[] = {LIQUID_FIRDESPM_FLATWEIGHT, LIQUID_FIRDESPM_FLATWEIGHT};
    std::vector<float> designed(length);
    Generated out;
    if (firdespm_run(length, 2, bands, desired, weights, weighting, LIQUID_FIRDESPM_BANDPASS, designed.data()) != 0) {
        out.meetsFigures = false;
    }
    out.taps = quantize(std::vector<double>(designed.begin(), designed.end()), design.extent);

    const double ripple = FilterMeasures::ripple_dB(out.taps, 0.0, passEdge);
    const double attenuation = FilterMeasures::attenuation_dB(out.taps, stopEdge);
    // Keeps the earlier verdict in the condition, so a failed design run cannot be turned back
    // into a pass by the measurements.
    out.meetsFigures = out.meetsFigures && ripple <= FilterDesigns::channelMaxRipple_dB &&
                       attenuation >= FilterDesigns::channelMinAttenuation_dB;
    out.comment = "channel filter select " + joinSelects(design.selects) + ": " + std::to_string(length) +
                  "-tap low pass, pass band to " + fixed(passEdge, 4) + " x rate, ripple " + fixed(ripple, 4) +
                  " dB; stop band from " + fixed(stopEdge, 4) + " x rate, attenuation " + fixed(attenuation, 1) + " dB";
    return out;
}

// Root-raised-cosine pulse at t symbol periods.
double rootRaisedCosine(double t, double rollOff) {
    // The general formula is 0/0 at t = 0, so its limit is returned instead.
    if (std::abs(t) < 1e-12) return 1.0 - rollOff + 4.0 * rollOff / M_PI;
    // Here 1 - x * x in the general formula becomes zero, so the limit is used again. With a
    // roll-off of 0.25 this happens at t = 1 and t = -1, where the value is about -0.064. A
    // roll-off of 0 never gets here, so the division by it is not reached.
    if (std::abs(std::abs(4.0 * rollOff * t) - 1.0) < 1e-12) {
        const double angle = M_PI / (4.0 * rollOff);
        return rollOff / std::sqrt(2.0) * ((1.0 + 2.0 / M_PI) * std::sin(angle) + (1.0 - 2.0 / M_PI) * std::cos(angle));
    }
    const double x = 4.0 * rollOff * t;
    return (std::sin(M_PI * t * (1.0 - rollOff)) + x * std::cos(M_PI * t * (1.0 + rollOff))) /
           (M_PI * t * (1.0 - x * x));
}

Generated designPulse(const FilterDesigns::PulseDesign& design) {
    const int length = design.extent.length();
    // Falls between two taps for an even length: 128 taps give 63.5, 127 taps give 63.
    const double middle = (length - 1) / 2.0;
    std::vector<double> prototype(length);
    for (int i = 0; i < length; ++i) {
        const double window = liquid_kaiser(i, length, static_cast<float>(design.kaiserBeta));
        // Converts the tap position to symbol periods: with 127 taps and 8 samples per symbol, i =
        // 71 is (71 - 63) / 8 = 1 period after the middle.
        prototype[i] = rootRaisedCosine((i - middle) / design.samplesPerSymbol, design.rollOff) * window;
    }
    Generated out;
    out.taps = quantize(prototype, design.extent);

    const double ripple = FilterMeasures::ripple_dB(out.taps, 0.0, design.passEdge());
    const double attenuation = FilterMeasures::attenuation_dB(out.taps, design.stopEdge());
    const double interference = FilterMeasures::intersymbolInterference_dB(out.taps, design.samplesPerSymbol);
    out.meetsFigures = ripple <= design.maxRipple_dB && attenuation >= design.minAttenuation_dB &&
                       interference <= design.maxIntersymbolInterference_dB;
    out.comment = "pulse-shaping filter select " + std::to_string(design.select) + ": " + std::to_string(length) +
                  "-tap root raised cosine, roll-off " + fixed(design.rollOff, 2) + ", " +
                  std::to_string(design.samplesPerSymbol) + " samples per symbol, Kaiser beta " +
                  fixed(design.kaiserBeta, 1) + "; ripple " + fixed(ripple, 4) + " dB to " +
                  fixed(design.passEdge(), 4) + " x rate, attenuation " + fixed(attenuation, 1) + " dB from " +
                  fixed(design.stopEdge(), 4) + " x rate, intersymbol interference " + fixed(interference, 1) + " dB";
    return out;
}

Generated unitImpulse() {
    Generated out;
    // A single tap of 1.0 passes the signal unchanged apart from its delay.
    out.taps[63] = static_cast<int32_t>(FilterMeasures::unity);
    // The select numbers are plain text here, while main uses the named constants; change both
    // together.
    out.comment = "unit impulse: channel filter select 23, pulse-shaping filter select 4";
    return out;
}

void writeTable(std::ostream& out, const Generated& table) {
    out << "    // " << table.comment << "\n    {{";
    for (std::size_t i = 0; i < table.taps.size(); ++i) {
        out << (i % 8 == 0 ? "\n        " : " ") << table.taps[i] << ",";
    }
    out << "\n    }},\n";
}

void writeIndex(std::ostream& out, const char* name, const std::vector<int>& index) {
    out << "const uint8_t " << name << "[" << index.size() << "] = {";
    for (std::size_t i = 0; i < index.size(); ++i) out << (i == 0 ? "" : ", ") << index[i];
    out << "};\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: filter-tables <output .cpp>\n";
        return 2;
    }

    std::vector<Generated> tables;
    // One entry per select, so selects must lie in 0 to 23 and 0 to 4. The -1 marks a select
    // without a table; written into a braced uint8_t array it is a narrowing error, so a gap stops
    // the generated source from compiling.
    std::vector<int> channelIndex(24, -1), pulseIndex(5, -1);
    for (const auto& design : FilterDesigns::channelDesigns) {
        // The current size is the position the table takes when it is appended below. Several
        // selects may share one table.
        for (int select : design.selects) channelIndex[select] = static_cast<int>(tables.size());
        tables.push_back(designChannel(design));
    }
    for (const auto& design : FilterDesigns::pulseDesigns) {
        pulseIndex[design.select] = static_cast<int>(tables.size());
        tables.push_back(designPulse(design));
    }
    // Both lookup arrays point to the same final entry, so the impulse is stored once.
    channelIndex[Corvane::Helx7100::Native::ChannelFilterSelect_UnitImpulse] = static_cast<int>(tables.size());
    pulseIndex[Corvane::Helx7100::Native::PulseShapeFilterSelect_UnitImpulse] = static_cast<int>(tables.size());
    tables.push_back(unitImpulse());

    std::ostringstream source;
    source << "// Generated by tools/filter-tables; regenerate with the target filter-tables-update.\n"
              "// clang-format off\n"
              "#include \"channels/FilterTables.h\"\n\n"
              "namespace Corvane::Helx7100::Native::FilterTables {\n\n"
              "const Table tables[] = {\n";
    bool allMet = true;
    for (const auto& table : tables) {
        writeTable(source, table);
        std::cout << (table.meetsFigures ? "" : "MISSES ITS FIGURES: ") << table.comment << "\n";
        allMet = allMet && table.meetsFigures;
    }
    source << "};\n\n";
    writeIndex(source, "channelFilterTable", channelIndex);
    writeIndex(source, "pulseShapeFilterTable", pulseIndex);
    source << "\n}  // namespace Corvane::Helx7100::Native::FilterTables\n";

    // Binary mode keeps the line ends as LF on every platform, so the output does not differ
    // between them.
    std::ofstream file(argv[1], std::ios::binary);
    file << source.str();
    if (!file) {
        std::cerr << "cannot write " << argv[1] << "\n";
        return 2;
    }
    // The file is already written at this point, so tables that miss their figures can still be
    // inspected.
    return allMet ? 0 : 1;
}
