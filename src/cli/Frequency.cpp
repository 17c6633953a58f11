/*
 * Converts between frequency words and whole Hz using integers alone, so no rounding creeps in.
 * Both directions share one unit table, which makes a written word readable again.
 */
#include "Frequency.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <limits>

#include "Common.h"

namespace Corvane::Helx7100::Cli {

namespace {

struct Unit {
    const char* suffix;
    uint64_t hz;
    std::size_t digits;  ///< decimal places one Hz takes in this unit
};

// Largest first, as frequencyWord picks the first a frequency reaches.
constexpr Unit kUnits[] = {{"G", 1000000000, 9}, {"M", 1000000, 6}, {"k", 1000, 3}, {"", 1, 0}};

// Held in 64 bits so that sums can exceed it and be refused before the result is narrowed.
constexpr uint64_t kLargest = std::numeric_limits<uint32_t>::max();

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

uint32_t frequencyOf(const std::string& word, const std::string& option) {
    const auto refused = [&](const std::string& why) { return UsageError(option + ": '" + word + "' " + why); };
    std::size_t at = 0;
    uint64_t whole = 0;
    for (; at < word.size() && isDigit(word[at]); ++at) {
        whole = whole * 10 + static_cast<uint64_t>(word[at] - '0');
        // Testing after each digit keeps whole small enough that neither the next step nor the
        // later multiplication by the unit can overflow.
        if (whole > kLargest) throw refused("is more than " + std::to_string(kLargest) + " Hz");
    }
    const bool hasWhole = at > 0;
    std::string fraction;
    const bool hasPoint = at < word.size() && word[at] == '.';
    if (hasPoint)
        for (++at; at < word.size() && isDigit(word[at]); ++at) fraction += word[at];
    const std::string suffix = word.substr(at);
    // The whole remainder must match, case included: "M" and "MHz" pass, while "m" or "M " finds
    // no unit.
    const auto unit = std::find_if(std::begin(kUnits), std::end(kUnits), [&](const Unit& candidate) {
        return suffix == candidate.suffix || suffix == std::string(candidate.suffix) + "Hz";
    });
    if (!hasWhole || (hasPoint && fraction.empty()) || unit == std::end(kUnits))
        throw refused("is not a frequency: give a number with an optional unit Hz, k, M or G, such as 30.72M");

    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    // Trailing zeros are gone by now, so 1.5000k is accepted as 1500 Hz, while 1.2345k keeps four
    // digits against the three that k allows.
    if (fraction.size() > unit->digits) throw refused("is not a whole number of Hz");
    uint64_t part = 0;
    for (const char digit : fraction) part = part * 10 + static_cast<uint64_t>(digit - '0');
    // Pads the fraction to the unit's full width: in 30.72M, 72 becomes 720000, which added to 30
    // * 1000000 gives 30720000.
    for (std::size_t place = fraction.size(); place < unit->digits; ++place) part *= 10;
    const uint64_t hz = whole * unit->hz + part;
    if (hz > kLargest) throw refused("is more than " + std::to_string(kLargest) + " Hz");
    if (hz == 0) throw refused("is no frequency: it must be more than 0 Hz");
    return static_cast<uint32_t>(hz);
}

// For 30720000 the unit is M and the remainder 720000. Adding 1000000 gives "1720000", whose first
// digit is dropped to keep any leading zeros; trimming leaves "72" and the result is "30.72M".
std::string frequencyWord(uint32_t hz) {
    // The entry of 1 Hz is accepted unconditionally, so the search finds a unit even for 0 and the
    // dereference is valid.
    const Unit& unit = *std::find_if(std::begin(kUnits), std::end(kUnits),
                                     [&](const Unit& candidate) { return hz >= candidate.hz || candidate.hz == 1; });
    // The remainder's digits with their leading zeros, for the places after the point.
    std::string fraction = std::to_string(hz % unit.hz + unit.hz).substr(1);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    return std::to_string(hz / unit.hz) + (fraction.empty() ? "" : "." + fraction) + unit.suffix;
}

}  // namespace Corvane::Helx7100::Cli
