// One stream processor instruction: its opcode byte and its operand bytes.
#pragma once

#include "quillet/SpiRegs.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane::Quillet {

class StreamInstruction {
public:
    /// Assembles one source line (comments stripped, tokens replaced, trimmed).
    StreamInstruction(const SpiRegsNameToAddress& nameToAddress, const std::string& line);

    /// Decodes the opcode at `opIndex` of the image; its operand bytes are read from `dataIndex`
    /// onwards, which is left past them.
    StreamInstruction(const SpiRegsAddressToNames& addressToNames, const std::vector<uint8_t>& image, uint32_t opIndex,
                      uint32_t& dataIndex, const std::string& sliceId);

    uint8_t opCode() const { return opCode_; }
    std::vector<uint8_t> data() const { return data_; }
    std::string instructionString() const { return instructionString_; }
    /// Set only by a STREAM line.
    uint8_t streamId() const { return streamId_; }

private:
    void parseInstruction(const SpiRegsNameToAddress& nameToAddress, const std::string& line);
    static uint32_t getProcReg(const std::string& token);

    uint8_t opCode_ = 0;
    std::vector<uint8_t> data_;
    std::string instructionString_;
    uint8_t streamId_ = 0;
};

}  // namespace Corvane::Quillet
