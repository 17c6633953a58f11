// Frequencies as a user writes them on the command line: a number with an optional unit.
#pragma once

#include <cstdint>
#include <string>

namespace Corvane::Helx7100::Cli {

/// The frequency in Hz that word gives: digits with an optional decimal fraction, then an optional
/// unit Hz, k, M or G (also kHz, MHz, GHz), such as 30.72M, 1920k or 96000. A UsageError naming
/// option and word when it is no such number, not a whole number of Hz, 0, or more than 2^32 - 1 Hz.
uint32_t frequencyOf(const std::string& word, const std::string& option);

/// The shortest word frequencyOf reads back as hz, in the largest unit it reaches: 30.72M, 96k, 500.
std::string frequencyWord(uint32_t hz);

}  // namespace Corvane::Helx7100::Cli
