/*
 * Checks that source lines become the instruction and data memories of a stream, that an image of
 * these memories decodes back, and that the decoded texts assemble to the same memories. imageOf
 * joins the two memories, disassembled decodes them from the recorded indexes, and texts yields
 * lines that can be assembled again. The loop tests rest on one asymmetry: assembling writes the
 * operand bytes of a loop body again for the loop count, while decoding steps over these replicas
 * and keeps the bytes once. LoopInfo is also called directly, to reach counts and start positions
 * that are awkward to reach through source lines.
 */
#include "ErrorText.h"

#include <quillet/StreamContainer.h>

#include <gtest/gtest.h>

using TestSupport::errorText;
using namespace Corvane::Quillet;
using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

namespace {

// Both maps hold the same single pair, so a line written with 0010 decodes to R_CORE_10 and that
// name assembles back to 0x0010.
const SpiRegsNameToAddress kNames = {{"R_CORE_10", 0x0010}};
const SpiRegsAddressToNames kAddresses = {{0x0010, {"R_CORE_10"}}};

// The stream's memories laid out as in a processor image: opcodes, then operand bytes.
struct Image {
    Bytes bytes;
    // Both indexes are offsets into bytes, so a prefix shifts them alike.
    uint32_t instrIndex;
    uint32_t dataIndex;
};

Image imageOf(const StreamContainer& stream, const Bytes& prefix = {}) {
    Image image{prefix, static_cast<uint32_t>(prefix.size()), 0};
    const Bytes code = stream.instructionMem();
    const Bytes data = stream.dataMem();
    image.bytes.insert(image.bytes.end(), code.begin(), code.end());
    // Has to be taken between the two inserts, when the size is the offset of the first operand
    // byte. The code is already padded: a 4-byte prefix and 2 opcodes give 4 + 4 = 8.
    image.dataIndex = static_cast<uint32_t>(image.bytes.size());
    image.bytes.insert(image.bytes.end(), data.begin(), data.end());
    return image;
}

// The image doesn't carry the stream id, so the caller supplies it.
StreamContainer disassembled(const Image& image, uint8_t streamId = 1) {
    StreamContainer stream;
    stream.disassemble(kAddresses, streamId, image.bytes, image.instrIndex, image.dataIndex, "_CORE_");
    return stream;
}

// The STREAM line isn't among the instructions, so a caller that assembles the result has to put
// one in front.
Lines texts(const StreamContainer& stream) {
    Lines result;
    for (const auto& instruction : stream.instructions()) {
        result.push_back(instruction->instructionString());
    }
    return result;
}

}  // namespace

TEST(StreamContainerAssemble, MemoriesArePaddedToWords) {
    const Lines lines = {"STREAM 5", "LD R1 10", "RETURN"};
    const StreamContainer stream(kNames, lines);
    EXPECT_EQ(stream.streamId(), 5);
    // LD R1 is 0x51 and RETURN is 0xC6, and two zero bytes fill the word. The operand 10 is stored
    // low byte first and padded in the same way.
    EXPECT_EQ(stream.instructionMem(), (Bytes{0x51, 0xC6, 0x00, 0x00}));
    EXPECT_EQ(stream.dataMem(), (Bytes{0x10, 0x00, 0x00, 0x00}));
    EXPECT_EQ(stream.toString(), "STREAM 5\nLD R1 10\nRETURN\n\n");
    ASSERT_EQ(stream.instructions().size(), 2u);
    EXPECT_EQ(stream.instruction(1)->opCode(), 0xC6);
    // An index into the instruction memory counts padding bytes, so 3 is valid here and 4 is not.
    // An index into the instruction list stops at the 2 real instructions.
    EXPECT_EQ(stream.instructionMem(1), 0xC6);
    EXPECT_EQ(stream.instructionMem(3), 0x00);
    EXPECT_EQ(errorText([&] { stream.instructionMem(4); }), "No such instruction");
    EXPECT_EQ(errorText([&] { stream.instruction(2); }), "No such instruction");
    EXPECT_THROW(stream.instruction(2), std::invalid_argument);

    const StreamContainer empty(kNames, Lines{"stream 2", "RETURN"});
    EXPECT_EQ(empty.instructionMem(), (Bytes{0xC6, 0x00, 0x00, 0x00}));
    // RETURN has no operands, and an empty data memory stays empty instead of being padded to a
    // word.
    EXPECT_TRUE(empty.dataMem().empty());
    // The id is read and printed as hexadecimal, and a stream without instructions is accepted.
    EXPECT_EQ(StreamContainer(kNames, Lines{"STREAM 2A"}).toString(), "STREAM 2A\n\n");
}

TEST(StreamContainerAssemble, InstructionErrorsPassUnchanged) {
    // The message is the one StreamInstruction gives for the line, with nothing added by the
    // container.
    EXPECT_EQ(errorText([] {
                  StreamContainer(kNames, Lines{"STREAM 1", "JUMP 3", "RETURN"});
              }),
              "Failed to parse instruction: JUMP 3");
}

// One source and the memories expected from it. In this table the two data members differ exactly
// where replicas are written, so they are equal for a zero count and for an empty body.
struct LoopCase {
    std::string name;
    Lines lines;
    Bytes instructionMem;
    Bytes dataMem;           // as assembled, replicas included
    Bytes disassembledData;  // operand bytes once each
};

// GoogleTest finds this overload by argument type and prints the case name in its messages instead
// of the raw bytes of the struct.
void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class StreamLoops : public ::testing::TestWithParam<LoopCase> {};

TEST_P(StreamLoops, ReplicasAreWrittenAndSkipped) {
    const LoopCase& c = GetParam();
    const StreamContainer stream(kNames, c.lines);
    EXPECT_EQ(stream.instructionMem(), c.instructionMem);
    EXPECT_EQ(stream.dataMem(), c.dataMem);

    // Decoding from an image in which other bytes precede the stream.
    const Image image = imageOf(stream, {0xEE, 0xEE, 0xEE, 0xEE});
    const StreamContainer decoded = disassembled(image, stream.streamId());
    // The code memory survives decoding whole, but the data memory comes back shorter because the
    // replicas are left out.
    EXPECT_EQ(decoded.instructionMem(), c.instructionMem);
    EXPECT_EQ(decoded.dataMem(), c.disassembledData);
    EXPECT_EQ(decoded.instructions().size(), stream.instructions().size());

    // The canonical texts assemble to the same memories.
    Lines source = {"STREAM " + std::to_string(stream.streamId())};
    const Lines canonical = texts(decoded);
    source.insert(source.end(), canonical.begin(), canonical.end());
    const StreamContainer reassembled(kNames, source);
    EXPECT_EQ(reassembled.instructionMem(), c.instructionMem);
    // Assembling writes the replicas again, so the full data memory is expected here and not the
    // shorter one that decoding gave.
    EXPECT_EQ(reassembled.dataMem(), c.dataMem);
}

// In OneLoop the count takes 2 bytes and WR takes 3, then LOOP adds the 3 bytes twice: 2 + 3 + 6 =
// 11, padded to 12. The replicas come on top of the original, so a count of 2 leaves three copies.
// In TwoLoopsAfterOneCount the body ends at the first LOOP, so the second LOOP writes 07 07 again
// but not the 09 between the loops.
INSTANTIATE_TEST_SUITE_P(
    Table, StreamLoops,
    ::testing::Values(
        LoopCase{"OneLoop",
                 {"STREAM 1", "LDLC 2", "WR 0010 AA", "LOOP R0", "RETURN"},
                 {0xC3, 0xC0, 0xB0, 0xC6},
                 {0x02, 0x00, 0x10, 0x00, 0xAA, 0x10, 0x00, 0xAA, 0x10, 0x00, 0xAA, 0x00},
                 {0x02, 0x00, 0x10, 0x00, 0xAA, 0x00, 0x00, 0x00}},
        LoopCase{"LowerCaseKeywords",
                 {"stream 1", "ldlc 1", "wait 5", "loopi 1", "return"},
                 {0xC3, 0xCD, 0xB9, 0xC6},
                 {0x01, 0x00, 0x05, 0x00, 0x05, 0x00, 0x00, 0x00},
                 {0x01, 0x00, 0x05, 0x00}},
        LoopCase{"IndentedLines",
                 {"  STREAM 1", "\tLDLC 1", " WAIT 5", "\t LOOP R0", "RETURN"},
                 {0xC3, 0xCD, 0xB0, 0xC6},
                 {0x01, 0x00, 0x05, 0x00, 0x05, 0x00, 0x00, 0x00},
                 {0x01, 0x00, 0x05, 0x00}},
        LoopCase{"CountZero",
                 {"STREAM 1", "LDLC 0", "WAIT 5", "LOOP R1", "RETURN"},
                 {0xC3, 0xCD, 0xB1, 0xC6},
                 {0x00, 0x00, 0x05, 0x00},
                 {0x00, 0x00, 0x05, 0x00}},
        LoopCase{"EmptyBody",
                 {"STREAM 1", "LDLC 3", "LOOP R1", "WAIT 5", "RETURN"},
                 {0xC3, 0xB1, 0xCD, 0xC6},
                 {0x03, 0x00, 0x05, 0x00},
                 {0x03, 0x00, 0x05, 0x00}},
        // The second loop instruction repeats the first body once more.
        LoopCase{"TwoLoopsAfterOneCount",
                 {"STREAM 1", "LDLC 2", "INTERRUPT 7", "LOOP R0", "SEMUNLOCK 9", "LOOP R0", "WAIT 1", "RETURN"},
                 {0xC3, 0xCF, 0xB0, 0xD1, 0xB0, 0xCD, 0xC6, 0x00},
                 {0x02, 0x00, 0x07, 0x07, 0x07, 0x09, 0x07, 0x07, 0x01, 0x00, 0x00, 0x00},
                 {0x02, 0x00, 0x07, 0x09, 0x01, 0x00, 0x00, 0x00}},
        LoopCase{"TwoCounts",
                 {"STREAM 1", "LDLC 1", "INTERRUPT 7", "LOOP R0", "LDLC 2", "SEMUNLOCK 9", "LOOPI 0", "RETURN"},
                 {0xC3, 0xCF, 0xB0, 0xC3, 0xD1, 0xB8, 0xC6, 0x00},
                 {0x01, 0x00, 0x07, 0x07, 0x02, 0x00, 0x09, 0x09, 0x09, 0x00, 0x00, 0x00},
                 {0x01, 0x00, 0x07, 0x02, 0x00, 0x09, 0x00, 0x00}}),
    [](const ::testing::TestParamInfo<LoopCase>& param) { return param.param.name; });

TEST(StreamLoopRecord, CountsEveryScanAndSizesFromTheLatest) {
    const Lines lines = {"STREAM 1", "LDLC 2", "INTERRUPT 7", "WAIT 3", "LOOP R0", "LOOP R1", "RETURN"};
    const StreamContainer stream(kNames, lines);
    // LDLC, INTERRUPT and WAIT once, the 3-byte body twice for each loop instruction, then padding.
    EXPECT_EQ(stream.dataMem().size(), 2u + 1u + 2u + 2u * 2u * 3u + 3u);

    // A count of 2 and a body that starts at instruction 1, INTERRUPT. The scan adds operand bytes
    // up to the first loop instruction: 1 + 2 = 3 bytes, times 2 is 6.
    LoopInfo loop(2, 1);
    EXPECT_EQ(loop.loopedDataMemNumBytes(&stream), 6);
    // A second scan starts from zero, so the size doesn't build up, and numDataBytes gives the
    // result of the latest scan.
    EXPECT_EQ(loop.loopedDataMemNumBytes(&stream), 6);
    EXPECT_EQ(loop.numDataBytes(), 6);
    // The count is read at the time of the scan, so a new count takes effect without a new record.
    loop.loopCount(0);
    EXPECT_EQ(loop.loopedDataMemNumBytes(&stream), 0);
    loop.startInstrIndex(4);
    EXPECT_EQ(loop.startInstrIndex(), 4);
    loop.numDataBytes(1);
    EXPECT_EQ(loop.numDataBytes(), 1);
}

TEST(StreamLoopRecord, BodyWithoutLoopInstructionFails) {
    // Assembling accepts a count without a loop instruction. The error comes when LoopInfo looks
    // for the end of the body.
    StreamContainer stream(kNames, Lines{"STREAM 1", "LDLC 2", "WR 0010 AA", "RETURN"});
    LoopInfo loop(2, 1);
    const std::string text = "Error: Reached last instruction with LDLC but no LOOP or LOOPI command";
    EXPECT_EQ(errorText([&] { loop.addLoopedDataMem(&stream); }), text);
    EXPECT_EQ(errorText([&] { loop.loopedDataMemNumBytes(&stream); }), text);
    // The failed call added nothing: the 2 + 3 operand bytes are still padded to 8.
    EXPECT_EQ(stream.dataMem().size(), 8u);
}

TEST(StreamLoopRecord, ABodyScanStartsInsideTheInstructionList) {
    // LDLC, INTERRUPT, LOOP, RETURN: the last index is RETURN, no loop instruction follows it.
    StreamContainer stream(kNames, Lines{"STREAM 1", "LDLC 0", "INTERRUPT 7", "LOOP R0", "RETURN"});
    const Bytes data = stream.dataMem();
    EXPECT_EQ(errorText([&] { LoopInfo(2, 3).loopedDataMemNumBytes(&stream); }),
              "Error: Reached last instruction with LDLC but no LOOP or LOOPI command");
    // Index 4 is one past RETURN, so there is no instruction to scan. That gives a size of 0 and
    // adds no bytes, where index 3 gave an error.
    LoopInfo past(2, 4);
    EXPECT_EQ(past.loopedDataMemNumBytes(&stream), 0);
    past.addLoopedDataMem(&stream);
    EXPECT_EQ(stream.dataMem(), data);
}

TEST(StreamLoopRecord, ReplicasAreSizedUpTo64KiB) {
    // The count of 0 keeps replicas out of the container itself. The count under test is the one
    // passed to LoopInfo.
    const StreamContainer oneByte(kNames, Lines{"STREAM 1", "LDLC 0", "INTERRUPT 7", "LOOP R0", "RETURN"});
    EXPECT_EQ(LoopInfo(0xFFFF, 1).loopedDataMemNumBytes(&oneByte), 0xFFFF);
    const StreamContainer twoBytes(kNames, Lines{"STREAM 1", "LDLC 0", "WAIT 5", "LOOP R0", "RETURN"});
    // Two bytes 0x7FFF times make 0xFFFE, and once more makes 0x10000, the first size that is
    // refused.
    EXPECT_EQ(LoopInfo(0x7FFF, 1).loopedDataMemNumBytes(&twoBytes), 0xFFFE);
    EXPECT_EQ(errorText([&] { LoopInfo(0x8000, 1).loopedDataMemNumBytes(&twoBytes); }),
              "Loop data of 65536 bytes cannot fit in the data memory of a stream");
}

TEST(StreamLoopRecord, LoopWithoutCountIsRejected) {
    const Lines lines = {"STREAM 1", "WAIT 1", "LOOPI 1", "RETURN"};
    EXPECT_THROW(StreamContainer(kNames, lines), std::invalid_argument);
    // WAIT, LOOPI 1 and RETURN with one padding byte, then the operand of WAIT. Decoding refuses a
    // loop without an earlier LDLC just as assembling does.
    const Image image{{0xCD, 0xB9, 0xC6, 0x00, 0x01, 0x00}, 0, 4};
    EXPECT_THROW(disassembled(image), std::invalid_argument);
}

TEST(StreamLoopRecord, DataMemoryCannotGrowPast64KiB) {
    // 2 + 3 + 3 * 0x5553 = 65534 bytes fit; one more replica does not.
    const StreamContainer fits(kNames, Lines{"STREAM 1", "LDLC 5553", "WR 0010 AA", "LOOP R0", "RETURN"});
    // The 64 KiB limit applies to the bytes before padding: 65534 are accepted and then padded to
    // 65536.
    EXPECT_EQ(fits.dataMem().size(), 65536u);
    // Decoding drops the replicas, which leaves 2 + 3 = 5 bytes, padded to 8.
    EXPECT_EQ(disassembled(imageOf(fits)).dataMem().size(), 8u);

    // 0x5554 replicas need 5 + 65532 = 65537 bytes. Both counts fail at the data memory with
    // std::out_of_range, a different type and message from those of the size check in LoopInfo.
    for (const std::string count : {"5554", "FFFF"}) {
        const Lines lines = {"STREAM 1", "LDLC " + count, "WR 0010 AA", "LOOP R0", "LOOP R0", "RETURN"};
        EXPECT_EQ(errorText([&] { StreamContainer(kNames, lines); }),
                  "Stream image size is too small to fit all streams in ARM memory");
        EXPECT_THROW(StreamContainer(kNames, lines), std::out_of_range);
    }
    StreamContainer stream;
    // insertDataMem doesn't pad, so 65535 bytes stay 65535. One byte more is refused and the
    // memory keeps its contents.
    stream.insertDataMem(Bytes(65535, 0x01));
    EXPECT_THROW(stream.insertDataMem(Bytes{0x02}), std::out_of_range);
    EXPECT_EQ(stream.dataMem().size(), 65535u);
}

TEST(StreamContainerDisassemble, StopsAtReturnOrAtTheData) {
    // No RETURN: decoding ends where the operand bytes begin.
    const Image noReturn{{0xCD, 0x59, 0xCD, 0x01, 0x00, 0x02, 0x00}, 0, 3};
    EXPECT_EQ(texts(disassembled(noReturn)), (Lines{"WAIT 01", "INC R1", "WAIT 02"}));
    // The 0xCD after RETURN would be a WAIT, but decoding has already stopped. Its operand isn't
    // taken, so the data memory is empty, and padding stands in its place in the instruction
    // memory.
    const Image image{{0x59, 0xC6, 0xCD, 0x00, 0x01, 0x00}, 0, 4};
    const StreamContainer stream = disassembled(image, 0x3D);
    EXPECT_EQ(stream.streamId(), 0x3D);
    EXPECT_EQ(stream.toString(), "STREAM 3D\nINC R1\nRETURN\n\n");
    EXPECT_EQ(stream.instructionMem(), (Bytes{0x59, 0xC6, 0x00, 0x00}));
    EXPECT_TRUE(stream.dataMem().empty());
}

TEST(StreamContainerDisassemble, LoopReplicasMayEndAtTheEndOfTheImage) {
    const StreamContainer stream(kNames, Lines{"STREAM 1", "LDLC 2", "WR 0010 AA", "LOOP R0", "RETURN"});
    Image image = imageOf(stream);
    // LDLC and WR operands, then two replicas of the 3-byte body.
    image.bytes.resize(image.dataIndex + 11);
    // WR is shown with the register name although the source gave the address 0010.
    EXPECT_EQ(texts(disassembled(image)), (Lines{"LDLC 2", "WR R_CORE_10 AA", "LOOP R0", "RETURN"}));
    // With 10 bytes the last replica is one byte short. Decoding doesn't return the replicas, yet
    // their whole length has to lie inside the image.
    image.bytes.pop_back();
    EXPECT_EQ(errorText([&] { disassembled(image); }),
              "Cannot disassemble: the loop data of stream 0x1 runs past the end of the image");
}

TEST(StreamContainerDisassemble, TruncatedImagesFail) {
    const StreamContainer stream(kNames, Lines{"STREAM 1", "LDLC 2", "WR 0010 AA", "LOOP R0", "RETURN"});
    Image image = imageOf(stream);
    // The replicas are cut: the loop skip would pass the end of the image.
    image.bytes.resize(image.dataIndex + 7);
    // Seven bytes hold the 5 operand bytes and 2 of the 6 replica bytes.
    EXPECT_THROW(disassembled(image), std::invalid_argument);
    // An operand byte beyond the end.
    image.bytes.resize(image.dataIndex + 3);
    // Three bytes hold the count and the first of WR's three operand bytes, so this fails before
    // the loop is reached.
    EXPECT_THROW(disassembled(image), std::invalid_argument);
    // A loop count that no data memory can hold.
    const Image huge{{0xC3, 0xCF, 0xB0, 0xC6, 0xFF, 0xFF, 0x07, 0x00}, 0, 4};
    // The count 0xFFFF with a 1-byte body asks for 65535 replica bytes, and one byte follows the
    // body. The error is std::invalid_argument, not the std::out_of_range of assembling.
    EXPECT_THROW(disassembled(huge), std::invalid_argument);
}
