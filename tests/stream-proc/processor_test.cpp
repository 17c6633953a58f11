/*
 * Assembles small stream sources with Processor, compares the resulting images with expected
 * bytes, and disassembles images back into text. The ProcessorTest fixture runs both directions
 * with standard output captured, and keeps the printed text of a failed call, so a test can check
 * image, error and console output together. kWorkedSource and kWorkedImage are two sides of one
 * reference example, and the disassembly tests patch that image to reach the limits of what can be
 * read. Expected checksums come from a separate reference function, so the processor's CRC is not
 * compared with itself. Stream ids and operands in the sources are hexadecimal.
 */
#include "ErrorText.h"
#include "ImageBytes.h"
#include "TestFiles.h"

#include <quillet/Processor.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using Corvane::Quillet::Helx7100Settings;
using Corvane::Quillet::Processor;
using Corvane::Quillet::SpiRegsAddressToNames;
using Corvane::Quillet::SpiRegsNameToAddress;
using Corvane::Quillet::StreamSettings;
using TestSupport::Bytes;
using TestSupport::errorText;
using TestSupport::le32;
using TestSupport::referenceCrc;

namespace {

const std::string kWorkedSource = "STREAM 1\nLD R1 10\nRETURN\n";

// Depends on kWorkedSource and on the arguments of small(): another base address, size or stream
// count changes the header and with it the CRC in the last four bytes. Space between the memories
// and the CRC is filled with 0xFF.
const Bytes kWorkedImage = {
    0x00, 0x10, 0x00, 0x00, 0x10, 0x10, 0x00, 0x00, 0x02, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00,  // header
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x10, 0x00, 0x00, 0x24, 0x10, 0x00, 0x00,  // jump table
    0x51, 0xC6, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00,                                                  // memories
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xE7, 0xE6, 0x91, 0xD3,
};

// The image with one little-endian word replaced.
Bytes withWord(Bytes image, std::size_t at, std::uint32_t value) {
    // Lowest byte first: 0x1040 at offset 24 is stored as 40 10 00 00. Nothing checks the range,
    // so at + 3 must lie inside the image.
    for (std::size_t i = 0; i < 4; ++i) image[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return image;
}

// GoogleTest builds a new fixture for each test, so settings and captured text never carry over
// from one test to the next.
class ProcessorTest : public testing::Test {
protected:
    // Assembles the text on the processor; returns what it printed.
    std::string assemble(Processor& processor, const std::string& text, Bytes header = {}) {
        // The stream selects the overload that reads source text; a std::string argument would be
        // taken as a file path, as RegenerateAndPathForm does.
        std::stringstream source(text);
        testing::internal::CaptureStdout();
        try {
            processor.assembleStreamProcessorFile(source, names_, settings_, std::move(header));
        } catch (...) {
            // The capture has to end on the failing path too, because GoogleTest allows one stdout
            // capture at a time and the next assemble or disassemble call starts another.
            printed_ = testing::internal::GetCapturedStdout();
            // Rethrown unchanged, so the caller can still check the exception's type and message.
            throw;
        }
        return testing::internal::GetCapturedStdout();
    }

    // headerLength is the number of bytes that preceded the image in memory and were cut off
    // before the call; addresses in the image still count them.
    std::string disassemble(Processor& processor, const Bytes& image, std::uint16_t headerLength = 0) {
        testing::internal::CaptureStdout();
        try {
            processor.disassembleStreamImageFile(image, addresses_, headerLength);
        } catch (...) {
            printed_ = testing::internal::GetCapturedStdout();
            throw;
        }
        return testing::internal::GetCapturedStdout();
    }

    // The defaults match kWorkedImage: 64 bytes at 0x1000 with two streams. Header and jump table
    // take 16 + 2 * 8 = 32 bytes, so memories start at 0x1020.
    static Processor small(std::uint16_t size = 0x40) { return Processor(size, 0x1000, 0, 2, 0, "_TX_", "tx1.txt"); }
    // Room for 64 streams, needed by sources whose ids go beyond the 0 and 1 that small() accepts.
    // Memories start at offset 16 + 64 * 8 = 528.
    static Processor txProcessor() { return Processor(0x1000, 0x20040000, 0, 64, 0x4000, "_TX_", "tx1.txt"); }

    SpiRegsNameToAddress names_;
    SpiRegsAddressToNames addresses_;
    // With default settings $IfRx1A$ becomes a comment sign and $IfNoRx1A$ vanishes, which the
    // first Preprocessing case relies on.
    std::shared_ptr<StreamSettings> settings_ = std::make_shared<Helx7100Settings>();
    std::string printed_;  // console output of the last failed call
};

}  // namespace

TEST_F(ProcessorTest, WorkedImage) {
    Processor processor = small();
    EXPECT_EQ(processor.processorImage(), Bytes(0x40, 0xFF));
    EXPECT_FALSE(processor.processed());
    assemble(processor, kWorkedSource);
    EXPECT_EQ(processor.processorImage(), kWorkedImage);
    EXPECT_EQ(processor.jumpTableAddr(), 0x1010u);
    EXPECT_TRUE(processor.processed());
    EXPECT_EQ(processor.toString(), "STREAM 1\nLD R1 10\nRETURN\n\n");

    // Assembling again lays out only the new source's streams.
    assemble(processor, kWorkedSource);
    EXPECT_EQ(processor.processorImage(), kWorkedImage);
    // Counts the streams found in the source, not the two slots of the jump table.
    EXPECT_EQ(processor.procStreams().size(), 1u);
}

TEST_F(ProcessorTest, Crc) {
    const Bytes digits = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(referenceCrc(digits, digits.size()), 0x89A1897Fu);
    // Processor::crc32 expects four zero bytes after the data, while referenceCrc takes the bare
    // data and a length; both then give the same value.
    Bytes augmented = digits;
    augmented.resize(digits.size() + 4, 0);
    EXPECT_EQ(Processor::crc32(augmented), 0x89A1897Fu);
    EXPECT_EQ(Processor::crc32(Bytes(37, 0)), 0u);
    EXPECT_EQ(Processor::crc32(Bytes()), 0u);
    // The same value closes kWorkedImage in little-endian order, E7 E6 91 D3. The CRC field itself
    // is left out of the calculation.
    EXPECT_EQ(referenceCrc(kWorkedImage, kWorkedImage.size() - 4), 0xD391E6E7u);
}

TEST_F(ProcessorTest, EmptySourceAndFirstStreamLayout) {
    const std::uint32_t base = 0x20040000;
    // An empty source is valid and still yields header, zeroed jump table, fill and CRC. The
    // second source adds a stream at the first free offset.
    for (const std::string& text : {std::string(), std::string("STREAM 0\nRETURN\n")}) {
        Processor processor = txProcessor();
        assemble(processor, text);
        const Bytes image = processor.processorImage();
        ASSERT_EQ(image.size(), 0x1000u);
        EXPECT_TRUE(processor.processed());
        EXPECT_EQ(processor.jumpTableAddr(), 0x20040010u);
        EXPECT_EQ(le32(image, 0), base);
        EXPECT_EQ(le32(image, 4), 0x20040010u);
        EXPECT_EQ(image[8], 64);
        EXPECT_EQ(image[9], 0);
        EXPECT_EQ(image[10] | image[11] << 8, 0x1000);
        EXPECT_EQ(le32(image, 12), 0u);
        const bool hasStream = !text.empty();
        // A table entry is a pair of absolute addresses, instructions first and data second. The
        // single RETURN byte is padded to four, so the data address is 528 + 4 = 532 bytes above
        // the base, although this stream has no data.
        EXPECT_EQ(le32(image, 16), hasStream ? base + 528 : 0u);
        EXPECT_EQ(le32(image, 20), hasStream ? base + 532 : 0u);
        EXPECT_TRUE(std::all_of(image.begin() + 24, image.begin() + 528, [](std::uint8_t b) { return b == 0; }));
        const std::size_t fill = hasStream ? 532 : 528;
        if (hasStream) {
            EXPECT_EQ(Bytes(image.begin() + 528, image.begin() + 532), (Bytes{0xC6, 0, 0, 0}));
        }
        EXPECT_TRUE(std::all_of(image.begin() + fill, image.end() - 4, [](std::uint8_t b) { return b == 0xFF; }));
        EXPECT_EQ(le32(image, image.size() - 4), referenceCrc(image, image.size() - 4));
    }
}

TEST_F(ProcessorTest, HeaderGoesFirstAndIntoTheCrc) {
    Processor processor(0x4000, 0x20044000, 0, 64, 0, "_CORE_", "main.txt");
    const Bytes header(40, 0xAB);
    assemble(processor, "STREAM 0\nRETURN\n", header);
    const Bytes image = processor.processorImage();
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 40), header);
    // The base address stays that of the header, so the table moves up: 0x20044000 + 40 + 16 =
    // 0x20044038. The first stream follows at 40 + 528 = 568 = 0x238.
    EXPECT_EQ(processor.jumpTableAddr(), 0x20044038u);
    EXPECT_EQ(le32(image, 40), 0x20044000u);
    EXPECT_EQ(le32(image, 56), 0x20044238u);
    EXPECT_EQ(le32(image, image.size() - 4), referenceCrc(image, image.size() - 4));

    // The header is cut off here, but the addresses still include it. Passing 40 makes the printed
    // index 568 - 40 = 528, a position in the shortened buffer.
    const std::string summary = disassemble(processor, Bytes(image.begin() + 40, image.end()), 40);
    EXPECT_EQ(summary,
              "Stream binary base Address: 20044000\n"
              "Jump Table Address: 20044038\n"
              "Number of Streams in Jump Table: 64\n"
              "Image Size: 16384 bytes\n"
              "StreamId: 0 Stream Inst addr: 20044238 Index: 528\n");
}

TEST_F(ProcessorTest, StreamIdsBelowTheStreamCount) {
    Processor accepted = txProcessor();
    // Ids are hexadecimal and start at 0, so 3F is 63, the last of 64 streams, and 40 is 64, the
    // first one refused.
    EXPECT_NO_THROW(assemble(accepted, "STREAM 3F\nRETURN\n"));
    Processor refused = txProcessor();
    const Bytes before = refused.processorImage();
    EXPECT_EQ(errorText([&] { assemble(refused, "STREAM 40\nRETURN\n"); }),
              "In one of the _TX_ processors, stream 64 is out of range. Only 64 streams allowed.");
    // The id is refused before anything is laid out, so the image keeps its earlier bytes.
    EXPECT_EQ(refused.processorImage(), before);
    EXPECT_FALSE(refused.processed());
}

TEST_F(ProcessorTest, SpaceForTheStreams) {
    // 32 bytes of image header and jump table, 12 bytes of memories and CRC.
    Processor exact = small(44);
    assemble(exact, kWorkedSource);
    const Bytes fitted = exact.processorImage();
    // An exact fit leaves no fill byte. The CRC is excluded from the count because it may contain
    // 0xFF itself.
    EXPECT_EQ(std::count(fitted.begin(), fitted.end() - 4, 0xFF), 0);

    const struct {
        std::uint16_t size;
        const char* console;
    } refused[] = {
        {43, "Bytes Remaining = 11\nBytes Needed = 12\n"},
        {20, "Bytes Remaining = -12\nBytes Needed = 12\n"},
        {0, "Bytes Remaining = -32\nBytes Needed = 12\n"},
    };
    // The remaining space is the size minus 32 and may go below zero: 43 leaves 11, 20 leaves -12
    // and 0 leaves -32. A calculation in unsigned arithmetic would let the last two pass as huge
    // values.
    for (const auto& c : refused) {
        Processor processor = small(c.size);
        EXPECT_THROW(assemble(processor, kWorkedSource), std::out_of_range);
        // The second attempt on the same processor fails in the same way, and printed_ then holds
        // the output of this attempt.
        EXPECT_EQ(errorText([&] { assemble(processor, kWorkedSource); }),
                  "Stream image size is too small to fit all streams in ARM memory");
        EXPECT_EQ(printed_,
                  std::string("ERROR : NOT ENOUGH SPACE LEFT IN IMAGE TO HOLD STREAMS INFO \n\n") + c.console);
        EXPECT_EQ(processor.processorImage(), Bytes(c.size, 0xFF));
    }

    // Sizes above the signed 16-bit range are laid out like any other.
    Processor largest(0xFFFF, 0x1000, 0, 2, 0, "_RX_", "rx1.txt");
    assemble(largest, kWorkedSource);
    const Bytes image = largest.processorImage();
    EXPECT_EQ(image[10] | image[11] << 8, 0xFFFF);
    EXPECT_EQ(le32(image, image.size() - 4), referenceCrc(image, image.size() - 4));

    // An image set from outside that the 16-bit size field cannot describe.
    largest.processorImage(Bytes(0x10000, 0xFF));
    // The limit is checked against the image actually held, when assembling, since the setter has
    // accepted 65536 bytes.
    EXPECT_EQ(errorText([&] { assemble(largest, kWorkedSource); }),
              "Stream image size of the _RX_ processor is 65536 bytes; at most 65535 bytes are allowed.");
    EXPECT_EQ(largest.processorImage(), Bytes(0x10000, 0xFF));
}

TEST_F(ProcessorTest, Preprocessing) {
    // Covered in turn: comments and lines switched off by a token; %ifdef on an undefined name,
    // where a second %else ends the kept part; lines outside a stream and streams without RETURN,
    // which are dropped; stray directives and CR LF line ends; keywords in any case with no final
    // newline; and a whole stream inside a skipped block.
    const struct {
        const char* source;
        const char* streams;
    } cases[] = {
        {"# only a comment\nSTREAM 1\n  # indented comment\nLD R1 10 # trailing\n$IfRx1A$ LD R2 20\n"
         "$IfNoRx1A$\tLD R3 30\nRETURN\n",
         "STREAM 1\nLD R1 10\nLD R3 30\nRETURN\n\n"},
        {"STREAM 2\n%IFDEF X\nLD R1 1\n%else\nLD R1 2\n%ELSE\nLD R1 3\n%endif\nLD R1 4\nRETURN\n",
         "STREAM 2\nLD R1 2\nLD R1 4\nRETURN\n\n"},
        {"LD R1 1\nSTREAM 1\nLD R1 2\nSTREAM 3\nLD R1 3\nRETURN\nLD R1 4\nRETURN\nSTREAM 4\nLD R1 5\n",
         "STREAM 3\nLD R1 3\nRETURN\n\n"},
        {"RETURN\n%endif\n%else\nSTREAM 1\r\nLD R1 10\r\nRETURN\r\n", "STREAM 1\nLD R1 10\nRETURN\n\n"},
        {"stream 5\nreturn\nStream 6\nReturn", "STREAM 5\nreturn\n\nSTREAM 6\nReturn\n\n"},
        {"%ifdef  X\nSTREAM 7\nRETURN\n%endif\nSTREAM 8\nRETURN\n", "STREAM 8\nRETURN\n\n"},
    };
    for (const auto& c : cases) {
        Processor processor = txProcessor();
        assemble(processor, c.source);
        EXPECT_EQ(processor.toString(), c.streams) << c.source;
    }
}

TEST_F(ProcessorTest, PreprocessingFailures) {
    const struct {
        std::string source;
        const char* message;
    } cases[] = {
        {"STREAM 1\n %ifdef X\nRETURN\n", "Failed to parse instruction: %ifdef X"},
        {std::string(11, '\n') + "%ifdef X\nSTREAM 1\nRETURN\n", "Could not find %endif for %ifdef on line: 12"},
        {"STREAM 1\n%ifdef\nRETURN\n", "%ifdef without a name on line: 2"},
        {"STREAM 1\n%IFDEF \t\r\nRETURN\n", "%ifdef without a name on line: 2"},
        {"%ifdefX\n", "%ifdef without a name on line: 1"},
    };
    for (const auto& c : cases) {
        Processor processor = txProcessor();
        EXPECT_EQ(errorText([&] { assemble(processor, c.source); }), c.message) << c.source;
        EXPECT_FALSE(processor.processed());
    }
}

TEST_F(ProcessorTest, DisassemblesTheWorkedImage) {
    Processor processor = small();
    EXPECT_EQ(disassemble(processor, kWorkedImage),
              "Stream binary base Address: 1000\n"
              "Jump Table Address: 1010\n"
              "Number of Streams in Jump Table: 2\n"
              "Image Size: 64 bytes\n"
              "StreamId: 1 Stream Inst addr: 1020 Index: 32\n");
    EXPECT_EQ(processor.toString(), "STREAM 1\nLD R1 10\nRETURN\n\n");
    disassemble(processor, kWorkedImage);
    // Disassembling adds to the streams already held, whereas assembling replaces them.
    EXPECT_EQ(processor.procStreams().size(), 2u);
}

TEST_F(ProcessorTest, DisassemblyReadsUpToTheEndsOfTheImageAndTable) {
    Bytes tableOnly(kWorkedImage.begin(), kWorkedImage.begin() + 16);
    // The two zeroed table entries mean unused streams, so they are skipped instead of being
    // treated as bad addresses.
    tableOnly.resize(32, 0);
    Bytes oneEntry = kWorkedImage;
    // Stream 1 still has its entry in the bytes, but a count of 1 stops the reading after stream
    // 0.
    oneEntry[8] = 1;
    // Stream 1 at the first byte of the image (0x00: WRAD R0 R0), its data right after.
    const Bytes atStart = withWord(withWord(kWorkedImage, 24, 0x1000), 28, 0x1001);
    // Stream 1 at the last byte of the image, its (empty) data at the end.
    Bytes atEnd = withWord(withWord(kWorkedImage, 24, 0x103F), 28, 0x1040);
    // This overwrites the last CRC byte with a RETURN. The image is still accepted, so disassembly
    // does not verify the checksum.
    atEnd.back() = 0xC6;
    const struct {
        const char* name;
        Bytes image;
        const char* streams;
    } cases[] = {
        {"image header only", Bytes(16, 0), ""},
        {"jump table up to the end", tableOnly, ""},
        {"entries below the count only", oneEntry, ""},
        {"stream at the start", atStart, "STREAM 1\nWRAD R0 R0\n\n"},
        {"stream at the end", atEnd, "STREAM 1\nRETURN\n\n"},
    };
    for (const auto& c : cases) {
        Processor processor = small();
        EXPECT_NO_THROW(disassemble(processor, c.image)) << c.name;
        EXPECT_EQ(processor.toString(), c.streams) << c.name;
    }
}

TEST_F(ProcessorTest, DisassemblyRefusesImagesItCannotRead) {
    // Offset 24 holds the instruction address of stream 1 and offset 28 its data address.
    // Instructions must start inside the image, so 0x1040 is refused there, while data may start
    // exactly at the end and fails from 0x1041 on. With a header length of 0x40, address 0x1020
    // falls 0x20 bytes before the buffer.
    const auto patched = [](std::size_t at, std::uint32_t value) { return withWord(kWorkedImage, at, value); };
    const struct {
        Bytes image;
        std::uint16_t headerLength;
        const char* message;
    } cases[] = {
        {Bytes(15, 0), 0, "Stream binary image is not the correct size (can not read file header)"},
        {Bytes(kWorkedImage.begin(), kWorkedImage.begin() + 31), 0,
         "Stream binary image is not the correct size (can not read jump table)"},
        {patched(24, 0x1040), 0, "Jump table entry of stream 1 points to 0x1040, outside the stream binary image"},
        {patched(24, 0x0FFF), 0, "Jump table entry of stream 1 points to 0xFFF, outside the stream binary image"},
        {patched(28, 0x1041), 0, "Jump table entry of stream 1 points to 0x1041, outside the stream binary image"},
        {kWorkedImage, 0x40, "Jump table entry of stream 1 points to 0x1020, outside the stream binary image"},
    };
    for (const auto& c : cases) {
        Processor processor = small();
        EXPECT_EQ(errorText([&] { disassemble(processor, c.image, c.headerLength); }), c.message);
        EXPECT_THROW(disassemble(processor, c.image, c.headerLength), std::invalid_argument);
    }
}

TEST_F(ProcessorTest, RegenerateAndPathForm) {
    Processor processor = small();
    assemble(processor, kWorkedSource);
    processor.sizeInBytes(0x80);
    // Only the image is rebuilt, blank and in the new size; the parsed streams and the processed
    // flag stay as they were.
    processor.regenerate();
    EXPECT_EQ(processor.processorImage(), Bytes(0x80, 0xFF));
    EXPECT_EQ(processor.procStreams().size(), 1u);
    EXPECT_TRUE(processor.processed());

    TestSupport::TempFolder folder;
    EXPECT_EQ(errorText([&] { processor.assembleStreamProcessorFile(folder.file("none.txt"), names_, settings_, {}); }),
              "Can't open stream file for " + folder.file("none.txt") + "!");
    const std::string path = folder.file("tx1.txt");
    TestSupport::writeFile(path, kWorkedSource);
    Processor fromFile = small();
    fromFile.assembleStreamProcessorFile(path, names_, settings_, {});
    EXPECT_EQ(fromFile.processorImage(), kWorkedImage);
}
