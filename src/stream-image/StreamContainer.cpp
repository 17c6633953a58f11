/*
 * Builds one stream's instruction memory (opcodes) and data memory (operand bytes), either from
 * source lines or from a binary image. Both directions decode one instruction at a time, append
 * it, and then react to loops: LDLC records the count and where the body starts, and LOOP or LOOPI
 * closes it. Assembling appends further copies of the body's operand bytes, while disassembling
 * steps the data cursor over those copies. Both memories are zero-padded to whole words once the
 * last instruction is in.
 */
#include "quillet/StreamContainer.h"

#include "quillet/Utils.h"

#include <stdexcept>

namespace Corvane::Quillet {

using Utilities::Utils;

namespace {

// Ends disassembly of a stream.
constexpr uint8_t kReturnOpCode = 0xC6;

// Keyword test on a line's first word, so that a line indented by blanks that the instruction
// parser skips is classified as what it assembled to.
bool startsWithKeyword(const std::string& text, const std::string& keyword) {
    return Utils::startsWith(Utils::trimStart(text, Utils::kBlanks), keyword, false);
}

bool isLoopCount(const StreamInstruction& instruction) {
    return startsWithKeyword(instruction.instructionString(), "LDLC");
}

// True for LOOP and LOOPI.
bool isLoop(const StreamInstruction& instruction) { return startsWithKeyword(instruction.instructionString(), "LOOP"); }

// Rounds up to a multiple of four: 5 bytes become 8, while 8 and 0 stay as they are.
void padToWords(std::vector<uint8_t>& memory) { memory.resize((memory.size() + 3) / 4 * 4, 0x00); }

}  // namespace

LoopInfo::LoopInfo(uint16_t loopCount, uint16_t startInstrIndex)
    : loopCount_(loopCount), startInstrIndex_(startInstrIndex) {}

// Collects the operand bytes from the instruction after LDLC up to the first LOOP or LOOPI, whose
// own data is left out. The loop instruction must already be in the stream, or the scan runs into
// the last instruction and throws.
std::vector<uint8_t> LoopInfo::scanBody(const StreamContainer& stream) {
    const std::vector<std::shared_ptr<StreamInstruction>> instructions = stream.instructions();
    std::vector<uint8_t> body;
    for (std::size_t index = startInstrIndex_; index < instructions.size(); ++index) {
        const StreamInstruction& instruction = *instructions[index];
        if (isLoop(instruction)) {
            break;
        }
        if (index + 1 == instructions.size()) {
            throw std::invalid_argument("Error: Reached last instruction with LDLC but no LOOP or LOOPI command");
        }
        const std::vector<uint8_t> data = instruction.data();
        numDataBytes_ = static_cast<uint16_t>(numDataBytes_ + data.size());
        body.insert(body.end(), data.begin(), data.end());
    }
    return body;
}

void LoopInfo::addLoopedDataMem(StreamContainer* stream) {
    const std::vector<uint8_t> body = scanBody(*stream);
    if (body.empty()) {
        return;
    }
    // The body's first pass is already in data memory, so these copies come on top: a count of 3
    // with a 2-byte body adds 6 bytes to the 2 present.
    for (uint32_t copy = 0; copy < loopCount_; ++copy) {
        stream->insertDataMem(body);
    }
}

uint16_t LoopInfo::loopedDataMemNumBytes(const StreamContainer* stream) {
    // Sized by this scan alone: a second loop instruction after one LDLC repeats the same body once.
    const uint64_t replicaBytes = uint64_t{loopCount_} * scanBody(*stream).size();
    // Checked on the 64-bit product, before narrowing: 1000 copies of 100 bytes are 100000, which
    // 16 bits would turn into 34464.
    if (replicaBytes > StreamContainer::kMaxDataMemBytes) {
        throw std::invalid_argument("Loop data of " + std::to_string(replicaBytes) +
                                    " bytes cannot fit in the data memory of a stream");
    }
    return static_cast<uint16_t>(replicaBytes);
}

StreamContainer::StreamContainer(const SpiRegsNameToAddress& nameToAddress, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        auto instruction = std::make_shared<StreamInstruction>(nameToAddress, line);
        // A stream line only sets the id; it adds no opcode and no data.
        if (startsWithKeyword(line, "stream")) {
            streamId_ = instruction->streamId();
            continue;
        }
        // Appending comes before the loop handling: startLoop takes the instruction count as the
        // body's start, and the body scan needs to find the closing LOOP.
        addInstruction(instruction);
        insertDataMem(instruction->data());
        if (isLoopCount(*instruction)) {
            startLoop(*instruction);
        }
        if (isLoop(*instruction)) {
            currentLoop().addLoopedDataMem(this);
        }
    }
    padMemories();
}

void StreamContainer::disassemble(const SpiRegsAddressToNames& addressToNames, uint8_t streamId,
                                  const std::vector<uint8_t>& image, uint32_t instrIndex, uint32_t dataIndex,
                                  const std::string& sliceId) {
    streamId_ = streamId;
    // Operand bytes start where the opcodes end; decoding each instruction moves this cursor past
    // its operands.
    uint32_t cursor = dataIndex;
    for (uint32_t position = instrIndex; position < dataIndex; ++position) {
        auto instruction = std::make_shared<StreamInstruction>(addressToNames, image, position, cursor, sliceId);
        addInstruction(instruction);
        const std::vector<uint8_t> data = instruction->data();
        dataMem_.insert(dataMem_.end(), data.begin(), data.end());
        if (isLoopCount(*instruction)) {
            startLoop(*instruction);
        }
        if (isLoop(*instruction)) {
            const uint16_t replicaBytes = currentLoop().loopedDataMemNumBytes(this);
            // Added in 64 bits so the sum cannot wrap. With the cursor at 40 and 6 replica bytes,
            // decoding resumes at 46; the replicas are skipped, not stored in dataMem_.
            if (uint64_t{cursor} + replicaBytes > image.size()) {
                throw std::invalid_argument("Cannot disassemble: the loop data of stream 0x" +
                                            Utils::toStringHex(streamId, 0, true) + " runs past the end of the image");
            }
            cursor += replicaBytes;
        }
        // Stops before the zero padding behind the last opcode, since 0x00 would itself decode as
        // a WRAD.
        if (image[position] == kReturnOpCode) {
            break;
        }
    }
    padMemories();
}

std::string StreamContainer::toString() const {
    std::string text = "STREAM " + Utils::toStringHex(streamId_, 0, true) + "\n";
    for (const auto& instruction : instructions_) {
        text += instruction->instructionString() + "\n";
    }
    return text + "\n";
}

std::shared_ptr<StreamInstruction> StreamContainer::instruction(uint32_t index) const {
    if (index >= instructions_.size()) {
        throw std::invalid_argument("No such instruction");
    }
    return instructions_[index];
}

// Indexes the padded memory, so with 5 instructions the indexes 5 to 7 yield 0x00 here, whereas
// instruction() throws for them.
uint8_t StreamContainer::instructionMem(uint32_t index) const {
    if (index >= instructionMem_.size()) {
        throw std::invalid_argument("No such instruction");
    }
    return instructionMem_[index];
}

void StreamContainer::insertDataMem(const std::vector<uint8_t>& bytes) {
    // Data that exactly fills the remaining room is accepted; one byte more throws before anything
    // is appended.
    if (bytes.size() > kMaxDataMemBytes - dataMem_.size()) {
        throw std::out_of_range("Stream image size is too small to fit all streams in ARM memory");
    }
    dataMem_.insert(dataMem_.end(), bytes.begin(), bytes.end());
}

void StreamContainer::addInstruction(const std::shared_ptr<StreamInstruction>& instruction) {
    instructions_.push_back(instruction);
    instructionMem_.push_back(instruction->opCode());
}

void StreamContainer::startLoop(const StreamInstruction& loopCount) {
    const std::vector<uint8_t> count = loopCount.data();
    // The count is stored low byte first: 0x10, 0x01 gives 0x0110, or 272. A new LDLC replaces the
    // previous loop, so loops do not nest.
    loop_ = std::make_shared<LoopInfo>(static_cast<uint16_t>(count.at(0) | (count.at(1) << 8)),
                                       static_cast<uint16_t>(instructions_.size()));
}

LoopInfo& StreamContainer::currentLoop() {
    // Null only until the first LDLC; the loop is kept after its LOOP, so a later LOOP uses it
    // again.
    if (!loop_) {
        throw std::invalid_argument("LOOP or LOOPI command without a preceding LDLC command in stream 0x" +
                                    Utils::toStringHex(streamId_, 0, true));
    }
    return *loop_;
}

void StreamContainer::padMemories() {
    padToWords(instructionMem_);
    padToWords(dataMem_);
}

}  // namespace Corvane::Quillet
