/*
 * Checks the translation between one line of stream source and one instruction, made of an opcode
 * and its operand bytes, in both directions. Assembling takes a name table and a line.
 * Disassembling takes an address table, an image, the position of the opcode, a cursor for the
 * operand bytes and a slice, and it moves the cursor past the bytes it used. Opcode and operands
 * have separate positions because an image keeps them in separate areas. One test joins the
 * directions by turning all 256 opcode values into text and back, and the failure tests also check
 * that the cursor stays where it was.
 */
#include "ErrorText.h"

#include <quillet/StreamInstruction.h>
#include <quillet/Utils.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using TestSupport::errorText;
using namespace Corvane::Quillet;
using Bytes = std::vector<uint8_t>;

namespace {

// BC is both a name and a hexadecimal number, to show which reading LD prefers: LD R2 BC loads
// 0x00BC and not 0x7777. The long name starts with the hexadecimal digits ADD but isn't wholly a
// number, so LD looks it up.
const SpiRegsNameToAddress kNames = {
    {"N", 0x1234},
    {"ADDR_SPI_CORE_1_SOFTWARE_SPARE_REGISTERS_SOFTWARE_SPARE_5", 0x0105},
    {"BC", 0x7777},
};

// Address 0x0010 has a name for each of two slices, so its text depends on the slice passed.
// decode asks for _CORE_ and gets X_CORE_0010.
const SpiRegsAddressToNames kAddresses = {
    {0x1234, {"N"}},
    {0x0010, {"X_TX_0010", "X_CORE_0010"}},
};

// A source line with its expected opcode and operand bytes. Two-byte operands are stored low byte
// first, so N, 0x1234, gives 34 12.
struct Encoding {
    std::string line;
    uint8_t opCode;
    Bytes data;
};

struct Decoding {
    Bytes bytes;  // the opcode, then its operand bytes
    std::string text;
};

// Decodes `bytes` placed in an image away from its start, checking the cursor.
std::string decode(const Bytes& bytes, const SpiRegsAddressToNames& addresses = kAddresses) {
    // The opcode goes to index 2 and the operands start at 4, with 0xEE elsewhere. C0 34 12 0B
    // becomes EE EE C0 EE 34 12 0B, so reading operands right behind the opcode would pick up the
    // filler at index 3.
    Bytes image(bytes.size() + 3, 0xEE);
    image[2] = bytes.front();
    std::copy(bytes.begin() + 1, bytes.end(), image.begin() + 4);
    uint32_t cursor = 4;
    const StreamInstruction instruction(addresses, image, 2, cursor, "_CORE_");
    EXPECT_EQ(instruction.opCode(), bytes.front());
    EXPECT_EQ(instruction.data(), Bytes(bytes.begin() + 1, bytes.end()));
    // The cursor reaching the end shows that exactly the given operand bytes were used. An
    // instruction without operands starts and ends at 4.
    EXPECT_EQ(cursor, image.size());
    EXPECT_EQ(instruction.streamId(), 0);
    return instruction.instructionString();
}

}  // namespace

TEST(StreamInstructionAssemble, EveryMnemonicAndSourceForm) {
    // Register numbers sit in the low bits of the opcode: WRD R3 is 0x40 + 3, and WRAD R1 R2 is 1
    // * 8 + 2 = 0x0A. LOOPI keeps the low three bits of its number, so 9 gives 0xB8 + 1 and 8
    // gives 0xB8. Numbers wider than their operand are cut, so 1FF becomes FF in a byte and -1
    // becomes FFFF in two. Keywords and registers may be in either case, the = of a move may be
    // left out, and the word after RETURN is ignored.
    const std::vector<Encoding> cases = {
        {"wr N 01", 0xC0, {0x34, 0x12, 0x01}},
        {"WR 0010 AA", 0xC0, {0x10, 0x00, 0xAA}},
        {"WR 0x10 1FF", 0xC0, {0x10, 0x00, 0xFF}},
        {"WRD R3 1FF", 0x43, {0xFF}},
        {"WRA r7 N", 0x4F, {0x34, 0x12}},
        {"WRAD R1 R2", 0x0A, {}},
        {"WRAD R7 R7", 0x3F, {}},
        {"WRMASK 0010 2 12", 0xC1, {0x10, 0x00, 0x02, 0x12}},
        {"RDWAIT 0010 7 7", 0xC2, {0x10, 0x00, 0x07, 0x07}},
        {"RD R2 N", 0x9A, {0x34, 0x12}},
        {"RD0 R5", 0xDD, {}},
        {"AND R0 R1", 0x81, {}},
        {"OR r0 R2", 0x8A, {}},
        {"XOR R0 R3", 0x93, {}},
        {"ADD R0 R4", 0x6C, {}},
        {"SUB R0 R5", 0x75, {}},
        {"MUL R0 R6", 0x7E, {}},
        {"NEG R0", 0xC7, {}},
        {"R0 = R3", 0xA3, {}},
        {"R0 R3", 0xA3, {}},
        {"R0 = R0", 0xA0, {}},
        {"r0 = r7", 0xA7, {}},
        {"R1 = R0", 0xA9, {}},
        {"R2 = R0", 0xAA, {}},
        {"r2 r0", 0xAA, {}},
        {"R2 = r0", 0xAA, {}},
        {"R7 R0", 0xAF, {}},
        {"SHIFT R0 FC", 0xC8, {0xFC}},
        {"SHIFT FC", 0xC8, {0xFC}},
        {"LD R2 BC", 0x52, {0xBC, 0x00}},
        {"LD R1 ADDR_SPI_CORE_1_SOFTWARE_SPARE_REGISTERS_SOFTWARE_SPARE_5", 0x51, {0x05, 0x01}},
        {"LD R1 add", 0x51, {0xDD, 0x0A}},
        {"LD R1 0x10", 0x51, {0x10, 0x00}},
        {"LD R0 N", 0x50, {0x34, 0x12}},
        {"LD R7 12345", 0x57, {0x45, 0x23}},
        {"LDLC 2", 0xC3, {0x02, 0x00}},
        {"ldlc FFFF", 0xC3, {0xFF, 0xFF}},
        {"LOOP R0", 0xB0, {}},
        {"LOOPI 9", 0xB9, {}},
        {"LOOPI 8", 0xB8, {}},
        {"LOOPI 7", 0xBF, {}},
        {"INC R1", 0x59, {}},
        {"DEC R6", 0x66, {}},
        {"CALL 30", 0xC4, {0x30}},
        {"CONDCALL 30", 0xC5, {0x30}},
        {"RETURN", 0xC6, {}},
        {"RETURN now", 0xC6, {}},
        {"Return", 0xC6, {}},
        {"CHECKEQ 1234 5678", 0xC9, {0x34, 0x12, 0x78, 0x56}},
        {"CHECKNEQ 1 2", 0xCA, {0x01, 0x00, 0x02, 0x00}},
        {"CHECKLT FFFF 0", 0xCB, {0xFF, 0xFF, 0x00, 0x00}},
        {"CHECKGT 10 -1", 0xCC, {0x10, 0x00, 0xFF, 0xFF}},
        {"WAIT 1FFFF", 0xCD, {0xFF, 0xFF}},
        {"  wait\t\t 0x0F  ", 0xCD, {0x0F, 0x00}},
        {"TIMEOUT FFFF", 0xCE, {0xFF, 0xFF}},
        {"INTERRUPT 1", 0xCF, {0x01}},
        {"SEMLOCK 3 4", 0xD0, {0x03, 0x04}},
        {"SEMUNLOCK 5", 0xD1, {0x05}},
    };
    for (const Encoding& c : cases) {
        SCOPED_TRACE(c.line);
        const StreamInstruction instruction(kNames, c.line);
        EXPECT_EQ(instruction.opCode(), c.opCode);
        EXPECT_EQ(instruction.data(), c.data);
        // An assembled instruction keeps its line as written, with its spacing, case and extra
        // words. The uniform spelling comes from disassembling.
        EXPECT_EQ(instruction.instructionString(), c.line);
        EXPECT_EQ(instruction.streamId(), 0);
    }
}

TEST(StreamInstructionAssemble, StreamLineSetsOnlyTheStreamId) {
    // The id keeps the low byte of the hexadecimal number, so 13D gives 0x3D. The opcode stays 0,
    // which is also a valid opcode, so a value of 0 doesn't identify a STREAM line.
    const StreamInstruction instruction(kNames, "STREAM 13D");
    EXPECT_EQ(instruction.streamId(), 0x3D);
    EXPECT_EQ(instruction.opCode(), 0);
    EXPECT_TRUE(instruction.data().empty());
    EXPECT_EQ(instruction.instructionString(), "STREAM 13D");
}

TEST(StreamInstructionAssemble, Failures) {
    struct Failure {
        std::string line;
        std::string text;
        bool outOfRange = false;
    };
    // This prefix serves both for a line that fits no form and for a known form with an unreadable
    // number, such as WAIT G.
    const std::string noForm = "Failed to parse instruction: ";
    const std::string badRegister = "Could not interpret Stream Processor R0-R7 register: ";
    const std::string missing = "Missing operand in instruction: ";
    const auto unknownName = [](const std::string& name) {
        return "SPI Register name " + name + " was not found in SPI Address look up table";
    };
    // Operands are checked from left to right, so WRAD R9 G reports R9, and WR XYZ G reports the
    // name and not the G. AND R1 R2 fits no form because the first register has to be R0, while
    // AND R0 R9 fits and fails on R9. A move needs R0 on one side, and its message joins the words
    // again with one space after each, which is why it ends in a space.
    const std::vector<Failure> cases = {
        {"", "Can't parse and create empty Stream Instruction."},
        {" \t  \t", "Can't parse and create empty Stream Instruction."},
        {"NOP", noForm + "NOP"},
        {"WRX 1", noForm + "WRX 1"},
        {"R2=R0", noForm + "R2=R0"},
        {"R8 = R0", noForm + "R8 = R0"},
        {"AND R1 R2", noForm + "AND R1 R2"},
        {"NEG R1", noForm + "NEG R1"},
        {"AND R0 R9", badRegister + "R9"},
        {"INC R8", badRegister + "R8"},
        {"WRD R01 5", badRegister + "R01"},
        {"INC r", badRegister + "r"},
        {"R0 = = R3", badRegister + "="},
        {"WRAD R9 G", badRegister + "R9"},
        {"R2 = R1", "Incorrectly formatted command: R2 = R1 "},
        {"R2  R3 x", "Incorrectly formatted command: R2 R3 x "},
        {"STREAM XY", noForm + "STREAM XY"},
        {"WAIT G", noForm + "WAIT G"},
        {"WAIT 80000000", noForm + "WAIT 80000000"},
        {"WRD R1 zz", noForm + "WRD R1 zz"},
        {"WR N G", noForm + "WR N G"},
        {"LOOPI X", noForm + "LOOPI X"},
        {"SEMLOCK 1 -", noForm + "SEMLOCK 1 -"},
        {"WR XYZ 01", unknownName("XYZ")},
        {"WR XYZ G", unknownName("XYZ")},
        {"WR ADDR_NONE 01", unknownName("ADDR_NONE")},
        {"WRA R1 1F_X", unknownName("1F_X")},
        {"RD R1 n", unknownName("n")},
        {"LD R1 NOPE", unknownName("NOPE")},
        {"LD R1 FFFFFFFF", "stoi argument out of range", true},
        {"WR", missing + "WR"},
        {"WR N", missing + "WR N"},
        {"STREAM", missing + "STREAM"},
        {"R0", missing + "R0"},
        {"R0 =", missing + "R0 ="},
        {"R2 =", missing + "R2 ="},
        {"NEG", missing + "NEG"},
        {"AND R0", missing + "AND R0"},
        {"SHIFT R0", missing + "SHIFT R0"},
        {"SHIFT", missing + "SHIFT"},
        {"CHECKEQ 1", missing + "CHECKEQ 1"},
    };
    for (const Failure& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(errorText([&] { StreamInstruction(kNames, c.line); }), c.text);
        // LD takes FFFFFFFF as a number because it is wholly hexadecimal, and doesn't go on to try
        // it as a name when it is too large. The conversion error comes out as std::out_of_range,
        // whereas WAIT 80000000 gives the general parse error.
        if (c.outOfRange) {
            EXPECT_THROW(StreamInstruction(kNames, c.line), std::out_of_range);
        } else {
            EXPECT_THROW(StreamInstruction(kNames, c.line), std::invalid_argument);
        }
    }
}

TEST(StreamInstructionDisassemble, CanonicalTexts) {
    // Number widths differ by mnemonic and are part of the expected text: WAIT pads to two digits,
    // so 0x0F gives 0F and 0x1F4 gives 1F4, while TIMEOUT gives F. LD shows its operand as a
    // number even when the address has a name, so 0x1234 stays 1234 here, where WR shows N.
    const std::vector<Decoding> cases = {
        {{0xC0, 0x34, 0x12, 0x0B}, "WR N 0B"},
        {{0x43, 0x05}, "WRD R3 5"},
        {{0x4F, 0x34, 0x12}, "WRA R7 N"},
        {{0x05}, "WRAD R0 R5"},
        {{0x3F}, "WRAD R7 R7"},
        {{0xC1, 0x10, 0x00, 0x02, 0x12}, "WRMASK X_CORE_0010 02 12"},
        {{0xC2, 0x10, 0x00, 0x07, 0x07}, "RDWAIT X_CORE_0010 7 7"},
        {{0x9A, 0x34, 0x12}, "RD R2 N"},
        {{0xDD}, "RD0 R5"},
        {{0x81}, "AND R0 R1"},
        {{0x8A}, "OR R0 R2"},
        {{0x93}, "XOR R0 R3"},
        {{0x6C}, "ADD R0 R4"},
        {{0x75}, "SUB R0 R5"},
        {{0x7E}, "MUL R0 R6"},
        {{0xC7}, "NEG R0"},
        {{0xA3}, "R0 = R3"},
        {{0xAA}, "R2 = R0"},
        {{0xA8}, "R0 = R0"},
        {{0xC8, 0xFC}, "SHIFT R0 FC"},
        {{0x52, 0xBC, 0x00}, "LD R2 BC"},
        {{0x50, 0x34, 0x12}, "LD R0 1234"},
        {{0xC3, 0x02, 0x00}, "LDLC 2"},
        {{0xB0}, "LOOP R0"},
        {{0xB9}, "LOOPI 1"},
        {{0x59}, "INC R1"},
        {{0x66}, "DEC R6"},
        {{0xC4, 0x00}, "CALL 0"},
        {{0xC5, 0x30}, "CONDCALL 30"},
        {{0xC6}, "RETURN"},
        {{0xC9, 0x34, 0x12, 0x78, 0x56}, "CHECKEQ 1234 5678"},
        {{0xCA, 0x00, 0x00, 0x0F, 0x00}, "CHECKNEQ 0 F"},
        {{0xCB, 0x01, 0x00, 0x02, 0x00}, "CHECKLT 1 2"},
        {{0xCC, 0xFF, 0xFF, 0x00, 0x01}, "CHECKGT FFFF 100"},
        {{0xCD, 0x00, 0x00}, "WAIT 00"},
        {{0xCD, 0x0F, 0x00}, "WAIT 0F"},
        {{0xCD, 0xF4, 0x01}, "WAIT 1F4"},
        {{0xCE, 0x0F, 0x00}, "TIMEOUT F"},
        {{0xCF, 0x01}, "INTERRUPT 01"},
        {{0xD0, 0x03, 0x04}, "SEMLOCK 3 4"},
        {{0xD1, 0x05}, "SEMUNLOCK 05"},
    };
    for (const Decoding& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(decode(c.bytes), c.text);
    }
}

TEST(StreamInstructionDisassemble, EveryOpcodeRoundTripsThroughItsText) {
    // One name for one address, present in both tables, lets the address bytes 34 12 become N and
    // turn back into the same bytes.
    const SpiRegsAddressToNames addresses = {{0x1234, {"N"}}};
    const SpiRegsNameToAddress names = {{"N", 0x1234}};
    std::set<unsigned> undefined;
    for (unsigned op = 0; op < 256; ++op) {
        SCOPED_TRACE(op);
        // Four operand bytes are enough for the longest instructions, the CHECK group, so a
        // failure here can't come from a short image.
        const Bytes image = {static_cast<uint8_t>(op), 0x34, 0x12, 0x78, 0x56};
        uint32_t cursor = 1;
        try {
            const StreamInstruction decoded(addresses, image, 0, cursor, "_TX_");
            const Bytes data = decoded.data();
            // The number of operand bytes depends on the opcode, so the data is compared with the
            // same number of bytes from the front of the operands.
            EXPECT_EQ(data, Bytes(image.begin() + 1, image.begin() + 1 + static_cast<long>(data.size())));
            EXPECT_EQ(cursor, 1 + data.size());
            const StreamInstruction reassembled(names, decoded.instructionString());
            // R0 = R0 has two opcodes; the source form always gives the first.
            EXPECT_EQ(reassembled.opCode(), op == 0xA8 ? 0xA0 : op) << decoded.instructionString();
            EXPECT_EQ(reassembled.data(), data) << decoded.instructionString();
        } catch (const std::invalid_argument& e) {
            // A text that failed to assemble with std::invalid_argument would land here as well,
            // but its message wouldn't match the one expected below.
            undefined.insert(op);
            EXPECT_EQ(std::string(e.what()),
                      "Cannot disasemble: unknown opcode: 0x" + Corvane::Utilities::Utils::toStringHex(op, 0, true));
            EXPECT_EQ(cursor, 1u);
        }
    }
    // The defined values end at 0xD1, except for 0xD8 to 0xDF, which are RD0 with its eight
    // registers. That leaves 6 + 32 values without an instruction.
    std::set<unsigned> expected = {0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7};
    for (unsigned op = 0xE0; op < 256; ++op) {
        expected.insert(op);
    }
    // Comparing whole sets catches a change both ways: an opcode that is no longer decoded and one
    // that is newly accepted.
    EXPECT_EQ(undefined, expected);
}

TEST(StreamInstructionDisassemble, NeverReadsPastTheImage) {
    // 0xC9 is CHECKEQ, which needs four operand bytes, and three follow it.
    const Bytes image = {0xC9, 0x34, 0x12, 0x78};
    uint32_t cursor = 1;
    EXPECT_THROW(StreamInstruction(kAddresses, image, 0, cursor, "_CORE_"), std::invalid_argument);
    // Three bytes could have been read, yet the cursor hasn't moved: it advances for a complete
    // instruction or not at all.
    EXPECT_EQ(cursor, 1u);
    cursor = 4;
    EXPECT_THROW(StreamInstruction(kAddresses, image, 0, cursor, "_CORE_"), std::invalid_argument);
    // Here the opcode position itself is one past the end, and in the next call the image is
    // empty.
    EXPECT_THROW(StreamInstruction(kAddresses, image, 4, cursor, "_CORE_"), std::invalid_argument);
    EXPECT_THROW(StreamInstruction(kAddresses, Bytes{}, 0, cursor, "_CORE_"), std::invalid_argument);
    EXPECT_EQ(cursor, 4u);
    // In 32 bits UINT32_MAX plus four operand bytes wraps to 3, which lies inside the image. A
    // bounds check made with such a sum would let the read through.
    cursor = UINT32_MAX;
    EXPECT_THROW(StreamInstruction(kAddresses, image, 0, cursor, "_CORE_"), std::invalid_argument);
}

TEST(StreamInstructionDisassemble, ReadsUpToTheLastByteOfTheImage) {
    // The last byte is read as an opcode or as an operand; the position after it as neither.
    const Bytes image = {0xC4, 0xC6, 0x05};
    const struct {
        uint32_t opIndex;
        uint32_t cursor;
        std::string text;  // or the error
    } cases[] = {
        {2, 3, "WRAD R0 R5"},
        {0, 2, "CALL 5"},
        {3, 3, "Cannot disassemble: opcode position 3 is past the end of the image"},
        {0, 3, "Cannot disassemble: operand byte position 3 is past the end of the image"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        uint32_t cursor = c.cursor;
        std::string decoded;
        const std::string error = errorText(
            [&] { decoded = StreamInstruction(kAddresses, image, c.opIndex, cursor, "_CORE_").instructionString(); });
        // errorText gives "no error" when nothing was thrown, so one column of the table can hold
        // either the text or the message.
        EXPECT_EQ(error == "no error" ? decoded : error, c.text);
        // The CALL row moves the cursor from 2 to 3. The other rows start at 3 and must leave it
        // there.
        EXPECT_EQ(cursor, 3u);
    }
}

TEST(StreamInstructionDisassemble, RegisterNameErrorsPassThrough) {
    uint32_t cursor = 1;
    EXPECT_EQ(errorText([&] {
                  StreamInstruction(kAddresses, {0xC0, 0x99, 0x99, 0x00}, 0, cursor, "_CORE_");
              }),
              "SPI address 0x9999 not found in SPI Reg Dictionary");
    // Neither name suits _CORE_, and with two names there is no sole name to fall back on.
    const SpiRegsAddressToNames sliced = {{0x0010, {"X_TX_0010", "X_ORX_0010"}}};
    EXPECT_EQ(errorText([&] {
                  StreamInstruction(sliced, {0x48, 0x10, 0x00}, 0, cursor, "_CORE_");
              }),
              "SPI address 0x10 cannot be mapped to a slice. Incorrect or missing slice ID in reg name.");
    // Both lookups needed the two address bytes, so these had been read by the time of the
    // failure, and still the caller's cursor is unchanged.
    EXPECT_EQ(cursor, 1u);
}
