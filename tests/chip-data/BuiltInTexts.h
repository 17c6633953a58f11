// The built-in texts as the tests see them, and the facts each stream source must satisfy.
#pragma once

#include <quillet/SpiRegs.h>
#include <quillet/StreamSettings.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace ChipData {

std::string text(const unsigned char* data, std::uint32_t length);

// The lines of a text whose every line ends with CR LF, without their line ends.
std::vector<std::string> crlfLines(const std::string& text);

// Where a text breaks the line-end rule (a lone CR or LF, a missing final CR LF, a non-ASCII
// or zero byte); empty when it keeps it.
std::string lineEndFault(const std::string& text);

// The built-in register map, loaded once.
const Corvane::Quillet::SpiRegsNameToAddress& registerNames();
const Corvane::Quillet::SpiRegsAddressToNames& registerAddresses();

// A flag of the chip settings, by the name of its setter.
struct Flag {
    std::string name;
    void (Corvane::Quillet::Helx7100Settings::*set)(bool);
};

struct StreamSource {
    std::string processor;
    std::string fileName;
    std::string text;
    std::string banner;
    std::uint16_t sizeInBytes;
    std::uint32_t binaryBase;
    std::string sliceId;
    std::uint16_t headerLength;
    std::vector<std::string> flagTokens;
    std::vector<std::string> valueTokens;
    std::vector<Flag> flags;
    std::vector<std::string> registerPrefixes;  // the blocks of its own channel
};

// In the order of the chip device: main, tx1, tx2, rx1, rx2.
const std::vector<StreamSource>& streamSources();

inline std::ostream& operator<<(std::ostream& out, const StreamSource& source) { return out << source.processor; }

// One instruction line of a stream source, as written (before token replacement).
struct SourceLine {
    std::size_t number;
    std::string flag;                 // the flag token the line starts with, if any
    std::vector<std::string> tokens;  // mnemonic and operands, comment removed
};

std::vector<SourceLine> instructionLines(const std::string& source);

}  // namespace ChipData
