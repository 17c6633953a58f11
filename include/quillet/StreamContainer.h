// One stream (a program of a stream processor) with its instruction and data memories.
#pragma once

#include "quillet/SpiRegs.h"
#include "quillet/StreamInstruction.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::Quillet {

class StreamContainer;

/// A loop of a stream: the LDLC count and where the loop body begins. The assembler writes the
/// body's operand bytes loop-count more times after the loop instruction.
class LoopInfo {
public:
    LoopInfo(uint16_t loopCount, uint16_t startInstrIndex);

    /// Appends the loop replicas to the stream's data memory.
    void addLoopedDataMem(StreamContainer* stream);
    /// Bytes of replicas that the assembler wrote for the loop instruction just reached.
    uint16_t loopedDataMemNumBytes(const StreamContainer* stream);

    uint16_t loopCount() const { return loopCount_; }
    void loopCount(uint16_t value) { loopCount_ = value; }
    uint16_t startInstrIndex() const { return startInstrIndex_; }
    void startInstrIndex(uint16_t value) { startInstrIndex_ = value; }
    /// Operand bytes of the body, summed over every scan of it.
    uint16_t numDataBytes() const { return numDataBytes_; }
    void numDataBytes(uint16_t value) { numDataBytes_ = value; }

private:
    std::vector<uint8_t> scanBody(const StreamContainer& stream);

    uint16_t loopCount_;
    uint16_t startInstrIndex_;
    uint16_t numDataBytes_ = 0;
};

class StreamContainer {
public:
    /// Largest data memory of one stream.
    static constexpr std::size_t kMaxDataMemBytes = 65535;

    StreamContainer() = default;
    /// Assembles the lines from a STREAM line up to its RETURN line.
    StreamContainer(const SpiRegsNameToAddress& nameToAddress, const std::vector<std::string>& lines);
    virtual ~StreamContainer() = default;

    /// Decodes the stream whose first opcode is at `instrIndex` and first operand byte at `dataIndex`.
    void disassemble(const SpiRegsAddressToNames& addressToNames, uint8_t streamId, const std::vector<uint8_t>& image,
                     uint32_t instrIndex, uint32_t dataIndex, const std::string& sliceId);

    /// "STREAM <id>", one line per instruction, then an empty line.
    std::string toString() const;

    uint8_t streamId() const { return streamId_; }
    std::vector<std::shared_ptr<StreamInstruction>> instructions() const { return instructions_; }
    std::shared_ptr<StreamInstruction> instruction(uint32_t index) const;
    std::vector<uint8_t> instructionMem() const { return instructionMem_; }
    uint8_t instructionMem(uint32_t index) const;
    std::vector<uint8_t> dataMem() const { return dataMem_; }
    /// Appends to the data memory; fails with std::out_of_range past kMaxDataMemBytes.
    void insertDataMem(const std::vector<uint8_t>& bytes);

private:
    void addInstruction(const std::shared_ptr<StreamInstruction>& instruction);
    /// A loop record for the LDLC instruction just added; it replaces any earlier one.
    void startLoop(const StreamInstruction& loopCount);
    LoopInfo& currentLoop();
    void padMemories();

    uint8_t streamId_ = 0;
    std::vector<std::shared_ptr<StreamInstruction>> instructions_;
    std::vector<uint8_t> instructionMem_;
    std::vector<uint8_t> dataMem_;
    std::shared_ptr<LoopInfo> loop_;
};

}  // namespace Corvane::Quillet
