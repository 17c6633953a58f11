// What each built-in filter table is designed for. Read by the generator, which designs the
// tables, and by the tests, which check the committed tables against the same figures.
#pragma once

#include "../../src/velmora/channels/FilterChoiceRules.h"

#include <algorithm>
#include <vector>

namespace FilterDesigns {

/// Where the taps that hold values sit in the 128-tap array.
enum class Centre {
    Tap63,                   // odd length, symmetric about tap 63, tap 127 zero
    Taps63And64,             // even length, symmetric about the middle of taps 63 and 64
    Taps63And64LastDropped,  // 128 taps as above, then tap 127 set to zero (tap 0 keeps its value)
};

struct Extent {
    int first;  // first tap holding a value
    int last;   // last tap holding a value
    Centre centre;
    int length() const { return centre == Centre::Taps63And64LastDropped ? 128 : last - first + 1; }
};

/// Stated figures of every channel filter: peak-to-peak pass-band ripple at most, stop-band
/// attenuation at least, with the stop band starting `transitionBins` / length of the rate
/// above the pass-band edge.
inline constexpr double channelMaxRipple_dB = 0.01;
inline constexpr double channelMinAttenuation_dB = 75.0;
inline constexpr double transitionBins = 5.0;

/// A low-pass channel filter. Its pass band reaches the highest bandwidth / 2 / rate of the
/// pairs its selects are chosen for; selects that no rule chooses take `passEdgeUnchosen`.
struct ChannelDesign {
    std::vector<int> selects;
    Extent extent;
    double passEdgeUnchosen = 0.0;

    double passEdge() const {
        double edge = 0.0;
        for (const auto& rule : Corvane::Helx7100::Native::FilterChoice::channelFilterRules) {
            if (std::find(selects.begin(), selects.end(), rule.select) != selects.end()) {
                edge = std::max(edge, 0.5 * rule.rfBandwidth_Hz / rule.samplingRate_Hz);
            }
        }
        return edge > 0.0 ? edge : passEdgeUnchosen;
    }
    double stopEdge() const { return passEdge() + transitionBins / extent.length(); }
};

inline const std::vector<ChannelDesign> channelDesigns = {
    {{0}, {0, 126, Centre::Tap63}},
    {{1}, {0, 126, Centre::Tap63}},
    {{2}, {32, 95, Centre::Taps63And64}},
    {{3}, {0, 126, Centre::Taps63And64LastDropped}},
    {{4, 5, 6, 7}, {0, 126, Centre::Taps63And64LastDropped}},
    {{8}, {0, 126, Centre::Tap63}, 0.40},  // wide band: 80 % of the rate
    {{9}, {0, 126, Centre::Tap63}},
    {{10, 11}, {1, 125, Centre::Tap63}},
    {{12}, {0, 126, Centre::Tap63}, 0.30},  // 60 % of the rate
    {{13}, {2, 124, Centre::Tap63}, 0.10},  // narrow band: 20 % of the rate
    {{14}, {0, 127, Centre::Taps63And64}},
    {{15}, {0, 127, Centre::Taps63And64}},
    {{16}, {0, 127, Centre::Taps63And64}},
    {{17}, {0, 127, Centre::Taps63And64}},
    {{18}, {0, 127, Centre::Taps63And64}},
    {{19}, {0, 127, Centre::Taps63And64}},
    {{20}, {0, 127, Centre::Taps63And64}},
    {{21}, {0, 127, Centre::Taps63And64}},
    {{22}, {0, 126, Centre::Tap63}},
};

/// Root-raised-cosine receive filter for 4FSK narrow-band voice, windowed by a Kaiser window.
/// Signal setup 1 is the DMR family (4800 symbols/s in a 12 kHz bandwidth, symbol rate 0.4 x
/// bandwidth), setup 2 the dPMR / NXDN 6.25 kHz family (2400 symbols/s, 0.2 x bandwidth); both
/// standards specify a roll-off of 0.2. Pass band: the flat top up to (1 - roll-off) / 2
/// symbol rates; stop band from 0.75 symbol rates (a quarter beyond the roll-off edge).
struct PulseDesign {
    int select;
    Extent extent;
    int samplesPerSymbol;
    double kaiserBeta;
    double maxRipple_dB;
    double minAttenuation_dB;
    double maxIntersymbolInterference_dB;  // of the filter convolved with itself

    double passEdge() const { return (1.0 - rollOff) / 2.0 / samplesPerSymbol; }
    double stopEdge() const { return 0.75 / samplesPerSymbol; }
    static constexpr double rollOff = 0.2;
};

inline const std::vector<PulseDesign> pulseDesigns = {
    {0, {3, 123, Centre::Tap63}, 5, 3.0, 0.07, 65.0, -45.0},
    {1, {3, 123, Centre::Tap63}, 10, 1.5, 0.20, 45.0, -40.0},
    {2, {1, 125, Centre::Tap63}, 10, 1.5, 0.20, 45.0, -40.0},
    // 2400 symbols/s at 48000 Hz: 123 taps span only +-3 symbols, hence a light window and
    // loose figures.
    {3, {2, 124, Centre::Tap63}, 20, 2.0, 0.75, 33.0, -29.0},
};

}  // namespace FilterDesigns
