/*
 * Translates stream source text into the binary image of one processor, and reads such an image
 * back into streams. Assembly filters the lines, gathers blocks into StreamContainer objects,
 * gives their memories addresses and writes headers, jump table, memories and CRC. Disassembly
 * follows the jump table the other way, and toString then yields source text. Both directions meet
 * in the stream list, while the length of the image buffer sets the size of the next image, so a
 * changed size needs regenerate before assembling.
 */
#include "quillet/Processor.h"

#include "quillet/Utils.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <stdexcept>

namespace Corvane::Quillet {

using Utilities::Utils;

namespace {

// Base address 4 bytes, jump table address 4, entry count 1, a zero byte, image size 2 and version
// 4.
constexpr std::size_t kImageHeaderSize = 16;
// One 4-byte instruction address and one 4-byte data address per stream id.
constexpr std::size_t kJumpEntrySize = 8;
constexpr std::size_t kCrcSize = 4;

// Written without its highest term, which corresponds to the bit that drops out of the 32-bit
// register on each shift.
constexpr std::uint32_t kCrcPolynomial = 0x04C11DB7;

// The register's top byte shifted out through the polynomial, for each value of that byte.
constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    // For the value 1 the bit starts at position 24, reaches the top after seven shifts and drops
    // out on the eighth, so entry 1 is the polynomial itself.
    for (std::uint32_t top = 0; top < 256; ++top) {
        std::uint32_t shifted = top << 24;
        for (int bit = 0; bit < 8; ++bit)
            shifted = (shifted & 0x80000000u) ? (shifted << 1) ^ kCrcPolynomial : shifted << 1;
        table[top] = shifted;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = makeCrcTable();

// Overwrites bytes in place without a bounds check, so callers must ensure that position plus
// bytes lies within the image.
void putLittleEndian(std::vector<std::uint8_t>& image, std::size_t position, std::uint32_t value, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) image[position + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The reverse of putLittleEndian, with the same duty on the caller: the range must have been
// checked before.
std::uint32_t getLittleEndian(const std::vector<std::uint8_t>& image, std::size_t position, std::size_t bytes) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i) value |= static_cast<std::uint32_t>(image[position + i]) << (8 * i);
    return value;
}

std::string hex(std::uint32_t value) { return Utils::toStringHex(value, 0, true); }

using Streams = std::vector<std::shared_ptr<StreamContainer>>;

// Where the streams land: per stream id an instruction and a data address (both 0 for an id
// without a stream), and the memory the streams take.
struct StreamLayout {
    // Flat list of pairs: element 2 * id is the instruction address, element 2 * id + 1 the data
    // address.
    std::vector<std::uint32_t> jumpTable;
    std::size_t instructionBytes = 0;
    std::size_t dataBytes = 0;
};

// All instruction memories follow the jump table from `firstOpcode` on, then all data memories.
StreamLayout layOutStreams(const Streams& streams, std::size_t entries, std::uint32_t firstOpcode,
                           const std::string& sliceId) {
    StreamLayout layout;
    layout.jumpTable.assign(2 * entries, 0);
    for (const auto& stream : streams) {
        // The id selects the slot, so the table is ordered by id while the memories keep the order
        // of the source. If an id occurs twice, the later stream takes the slot, though both
        // memories are laid out.
        const std::size_t id = stream->streamId();
        if (id >= entries)
            throw std::invalid_argument("In one of the " + sliceId + " processors, stream " + std::to_string(id) +
                                        " is out of range. Only " + std::to_string(entries) + " streams allowed.");
        layout.jumpTable[2 * id] = firstOpcode + static_cast<std::uint32_t>(layout.instructionBytes);
        layout.instructionBytes += stream->instructionMem().size();
    }
    // Needs its own pass, because data starts only where the last instruction memory ends. With
    // the first opcode at 0x20040210 and instruction sizes of 8 and 12 bytes, the streams start at
    // 0x20040210 and 0x20040218 and the data at 0x20040224.
    for (const auto& stream : streams) {
        layout.jumpTable[2 * stream->streamId() + 1] =
            firstOpcode + static_cast<std::uint32_t>(layout.instructionBytes + layout.dataBytes);
        layout.dataBytes += stream->dataMem().size();
    }
    return layout;
}

// The memories and the CRC must fit in what the header area, image header and jump table
// (`used` bytes) leave of the image.
void checkSpace(std::size_t imageSize, std::size_t used, const StreamLayout& layout) {
    // Signed, so that a header and jump table larger than the image report a negative remainder.
    const auto needed = static_cast<long long>(layout.instructionBytes + layout.dataBytes + kCrcSize);
    // An image of 4096 bytes with no header area and 64 entries leaves 4096 - 16 - 512 = 3568
    // bytes, of which the CRC takes 4. An exact fit is accepted.
    const long long remaining = static_cast<long long>(imageSize) - static_cast<long long>(used);
    if (remaining < needed) {
        // The figures go to the console because the exception text does not carry them.
        std::cout << "ERROR : NOT ENOUGH SPACE LEFT IN IMAGE TO HOLD STREAMS INFO \n\n"
                  << "Bytes Remaining = " << remaining << "\n"
                  << "Bytes Needed = " << needed << std::endl;
        throw std::out_of_range("Stream image size is too small to fit all streams in ARM memory");
    }
}

// The image header's fields, in image order.
struct ImageHeader {
    std::uint32_t base;
    std::uint32_t jumpTable;
    std::size_t entries;
    // Size of the whole image in bytes, with the header area and the CRC included.
    std::size_t size;
    std::uint32_t version;
};

// The whole image: header area, image header, jump table, memories, 0xFF fill and the CRC.
std::vector<std::uint8_t> writeImage(const std::vector<std::uint8_t>& header, const ImageHeader& fields,
                                     const StreamLayout& layout, const Streams& streams) {
    const std::size_t headerSize = header.size();
    // Starting from 0xFF leaves the gap between the last data memory and the CRC filled without a
    // further step.
    std::vector<std::uint8_t> image(fields.size, 0xFF);
    // Relies on checkSpace having run: neither this copy nor the ones below compare against the
    // end of the image.
    std::copy(header.begin(), header.end(), image.begin());
    putLittleEndian(image, headerSize, fields.base, 4);
    putLittleEndian(image, headerSize + 4, fields.jumpTable, 4);
    // One byte is enough, as the count comes from an 8-bit member.
    image[headerSize + 8] = static_cast<std::uint8_t>(fields.entries);
    image[headerSize + 9] = 0;
    // Two bytes hold at most 65535; generateStreamBinary has refused larger images by then.
    putLittleEndian(image, headerSize + 10, static_cast<std::uint32_t>(fields.size), 2);
    putLittleEndian(image, headerSize + 12, fields.version, 4);
    std::size_t position = headerSize + kImageHeaderSize;
    for (const std::uint32_t address : layout.jumpTable) {
        putLittleEndian(image, position, address, 4);
        position += 4;
    }
    // Copies one memory and moves the position to just behind it, so an empty memory changes
    // nothing.
    const auto append = [&](const std::vector<std::uint8_t>& memory) {
        position =
            static_cast<std::size_t>(std::copy(memory.begin(), memory.end(), image.begin() + position) - image.begin());
    };
    // The order must match layOutStreams, all instructions first and then all data, each in list
    // order. Otherwise the addresses in the jump table would point at the wrong memory.
    for (const auto& stream : streams) append(stream->instructionMem());
    for (const auto& stream : streams) append(stream->dataMem());
    const std::size_t crcPosition = fields.size - kCrcSize;
    // The CRC is computed over the whole image with its own field set to 0. Those four zero bytes
    // also push the last real bytes through the register, which crc32 does not do itself.
    putLittleEndian(image, crcPosition, 0, kCrcSize);
    putLittleEndian(image, crcPosition, Processor::crc32(image), kCrcSize);
    return image;
}

}  // namespace

// The image begins as 0xFF throughout at the given size. The jump table address is only a starting
// value that generateStreamBinary replaces.
Processor::Processor(std::uint16_t sizeInBytes, std::uint32_t streamBinaryBase, std::uint32_t jumpTableAddr,
                     std::uint8_t numOfStreams, std::uint16_t binaryImageOffset, const std::string& sliceId,
                     const std::string& inputFilename)
    : processorImage_(sizeInBytes, 0xFF),
      streamBinaryBase_(streamBinaryBase),
      jumpTableAddr_(jumpTableAddr),
      numOfStreams_(numOfStreams),
      sizeInBytes_(sizeInBytes),
      binaryImageOffset_(binaryImageOffset),
      sliceId_(sliceId),
      processorInputFilename_(inputFilename) {}

// Handles each line in a fixed order: replace template tokens, cut the comment, apply the
// conditional directives, then collect blocks. The image is generated once the whole source has
// been read.
void Processor::assembleStreamProcessorFile(std::stringstream& source, const SpiRegsNameToAddress& names,
                                            std::shared_ptr<StreamSettings> settings,
                                            std::vector<std::uint8_t> header) {
    // Each assembly lays out only the streams of this source.
    procStreams_.clear();

    std::vector<std::string> blockLines;
    // The three flags are independent: a stream block may contain a conditional section, and a
    // conditional section may contain whole blocks.
    bool inStream = false;
    bool inIfdef = false;
    bool keep = true;
    std::size_t ifdefLine = 0;
    std::size_t lineNumber = 0;
    std::string line;
    while (std::getline(source, line)) {
        ++lineNumber;
        // Tokens are replaced before the cut, so a "#" brought in by a replacement starts a
        // comment as well.
        line = Utils::split(settings->replaceTemplateTokens(line), "#")[0];

        // The lower-case copy serves to recognize directives; the line itself keeps its case for
        // the stream and for the macro name.
        const std::string lower = Utils::toLower(line);
        // Conditional sections do not nest: inside one, a further %ifdef is not treated as a
        // directive, and the first %endif closes the section.
        if (inIfdef) {
            if (Utils::startsWith(lower, "%else", true)) {
                // Flips the current state, so exactly one side of a section with a single %else is
                // kept.
                keep = !keep;
                continue;
            }
            if (Utils::startsWith(lower, "%endif", true)) {
                inIfdef = false;
                keep = true;
                continue;
            }
        } else if (Utils::startsWith(lower, "%ifdef", true)) {
            const std::vector<std::string> words = Utils::split(line, " ");
            // The name is the second word; a line with nothing but blanks after the directive has none.
            if (words.size() < 2 || Utils::trim(line.substr(std::string("%ifdef").size()), Utils::kBlanks).empty())
                throw std::invalid_argument("%ifdef without a name on line: " + std::to_string(lineNumber));
            inIfdef = true;
            ifdefLine = lineNumber;
            // The macro's presence alone decides, and lines are kept until %else or %endif if it
            // is found.
            keep = settings->macroFind(words[1]);
            continue;
        }
        // Stands after the directives, so that %else and %endif still work while lines are being
        // skipped.
        if (!keep) continue;

        line = Utils::trim(line, Utils::kBlanks);
        if (line.empty()) continue;
        if (Utils::startsWith(line, "return", false)) {
            // A RETURN outside a block closes nothing.
            if (!inStream) continue;
            // The closing line belongs to the block. A block still open at the end of the source
            // produces no stream.
            blockLines.push_back(line);
            procStreams_.push_back(std::make_shared<StreamContainer>(names, blockLines));
            inStream = false;
        } else if (Utils::startsWith(line, "stream", false)) {
            inStream = true;
            // Starts the line list afresh, which is also what removes the lines of the block
            // before it.
            blockLines.assign(1, line);
        } else if (inStream) {
            // Lines outside a block are ignored unless they start one.
            blockLines.push_back(line);
        }
    }
    if (inIfdef) throw std::invalid_argument("Could not find %endif for %ifdef on line: " + std::to_string(ifdefLine));

    generateStreamBinary(header);
    // Reached only when the image was generated; an exception above leaves the flag as it was.
    processed_ = true;
}

// Reads the whole file first and passes it on as a stream, so a file that cannot be read leaves
// the streams and the image of the last assembly in place.
void Processor::assembleStreamProcessorFile(const std::string& path, const SpiRegsNameToAddress& names,
                                            std::shared_ptr<StreamSettings> settings,
                                            std::vector<std::uint8_t> header) {
    const std::optional<std::string> text = Utils::readTextFile(path);
    if (!text) throw std::invalid_argument("Can't open stream file for " + path + "!");
    std::stringstream source(*text);
    assembleStreamProcessorFile(source, names, std::move(settings), std::move(header));
}

// Plans first and writes afterwards: addresses, then the space check, then the bytes. The old
// image is replaced only when all of that has succeeded.
void Processor::generateStreamBinary(std::vector<std::uint8_t>& header) {
    const std::size_t entries = numOfStreams_;
    // Taken from the buffer and not from sizeInBytes_, so the two agree only after regenerate or
    // construction.
    const std::size_t imageSize = processorImage_.size();
    // The image header holds the size in 16 bits.
    if (imageSize > 0xFFFF)
        throw std::invalid_argument("Stream image size of the " + sliceId_ + " processor is " +
                                    std::to_string(imageSize) + " bytes; at most 65535 bytes are allowed.");

    // The header area shifts the image header and everything after it. For a base of 0x20044000
    // and a 40-byte header, the jump table is at 0x20044038 and, with 64 entries, the first opcode
    // at 0x20044238.
    jumpTableAddr_ = streamBinaryBase_ + static_cast<std::uint32_t>(kImageHeaderSize + header.size());
    const std::uint32_t firstOpcode = jumpTableAddr_ + static_cast<std::uint32_t>(kJumpEntrySize * entries);
    const StreamLayout layout = layOutStreams(procStreams_, entries, firstOpcode, sliceId_);
    // Must come before writeImage, which writes without checking bounds.
    checkSpace(imageSize, header.size() + kImageHeaderSize + kJumpEntrySize * entries, layout);
    const ImageHeader fields{streamBinaryBase_, jumpTableAddr_, entries, imageSize, version_};
    processorImage_ = writeImage(header, fields, layout, procStreams_);
}

// Starts at 0, takes the high bit first and applies no final inversion. Each byte enters at the
// low end of the register, so the input needs four trailing zero bytes. For 01 00 00 00 00 the 1
// reaches the top byte after four steps, and the fifth yields 0x04C11DB7.
std::uint32_t Processor::crc32(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t crc = 0;
    for (const std::uint8_t byte : bytes) {
        const std::uint32_t shifted = kCrcTable[crc >> 24];
        crc = ((crc << 8) | byte) ^ shifted;
    }
    return crc;
}

// Expects the image without its header area; headerLength tells how many bytes were removed in
// front, because the stored addresses still count them.
void Processor::disassembleStreamImageFile(std::vector<std::uint8_t> image, const SpiRegsAddressToNames& addresses,
                                           std::uint16_t headerLength) {
    if (image.size() < kImageHeaderSize)
        throw std::invalid_argument("Stream binary image is not the correct size (can not read file header)");
    const std::uint32_t base = getLittleEndian(image, 0, 4);
    // Printed for the user only. The table itself is read from right behind the image header.
    const std::uint32_t jumpTable = getLittleEndian(image, 4, 4);
    const std::size_t entries = image[8];
    const std::uint32_t size = getLittleEndian(image, 10, 2);
    std::cout << "Stream binary base Address: " << hex(base) << "\n"
              << "Jump Table Address: " << hex(jumpTable) << "\n"
              << "Number of Streams in Jump Table: " << entries << "\n"
              << "Image Size: " << size << " bytes" << std::endl;

    // Makes the reads in the loop below stay inside the image, whatever count the header byte
    // gives.
    if (image.size() < kImageHeaderSize + kJumpEntrySize * entries)
        throw std::invalid_argument("Stream binary image is not the correct size (can not read jump table)");
    // Positions in the given bytes of an address the processor sees.
    const auto positionOf = [&](std::uint8_t id, std::uint32_t address, std::size_t limit) {
        // Computed in 64 signed bits, so an address below the base turns negative instead of
        // wrapping. For 0x20044238 with a header of 40 and a base of 0x20044000 the position is
        // 528, which is 16 + 512.
        const long long position = static_cast<long long>(address) - headerLength - base;
        if (position < 0 || static_cast<unsigned long long>(position) > limit)
            throw std::invalid_argument("Jump table entry of stream " + std::to_string(id) + " points to 0x" +
                                        hex(address) + ", outside the stream binary image");
        return static_cast<std::uint32_t>(position);
    };
    for (std::size_t entry = 0; entry < entries; ++entry) {
        const std::size_t at = kImageHeaderSize + kJumpEntrySize * entry;
        const std::uint32_t instructionAddress = getLittleEndian(image, at, 4);
        const std::uint32_t dataAddress = getLittleEndian(image, at + 4, 4);
        // A pair of zeros marks an id without a stream, as layOutStreams leaves it.
        if (instructionAddress == 0 && dataAddress == 0) continue;
        const auto id = static_cast<std::uint8_t>(entry);
        // An instruction address must point at an existing byte, while a data address may also
        // equal the end of the image, where no data follows.
        const std::uint32_t instructionIndex = positionOf(id, instructionAddress, image.size() - 1);
        const std::uint32_t dataIndex = positionOf(id, dataAddress, image.size());
        auto stream = std::make_shared<StreamContainer>();
        stream->disassemble(addresses, id, image, instructionIndex, dataIndex, sliceId_);
        // Adds to the streams already held, in ascending id order; the list is not cleared here.
        procStreams_.push_back(stream);
        std::cout << "StreamId: " << entry << " Stream Inst addr: " << hex(instructionAddress)
                  << " Index: " << instructionIndex << std::endl;
    }
}

// Follows the order of the list: source order after an assembly, id order for disassembled
// streams. Without streams the text is empty.
std::string Processor::toString() const {
    std::string text;
    for (const auto& stream : procStreams_) text += stream->toString();
    return text;
}

// Brings the buffer to the current size and discards the old image. The stream list is left alone.
void Processor::regenerate() { processorImage_.assign(sizeInBytes_, 0xFF); }

// Copies the list but not the streams, so the caller and the processor then share the same
// StreamContainer objects.
void Processor::procStreams(const std::vector<std::shared_ptr<StreamContainer>>& streams) { procStreams_ = streams; }
std::vector<std::shared_ptr<StreamContainer>> Processor::procStreams() const { return procStreams_; }
// The length of the given image also becomes the image size of the next assembly.
void Processor::processorImage(const std::vector<std::uint8_t>& image) { processorImage_ = image; }
std::vector<std::uint8_t> Processor::processorImage() const { return processorImage_; }
void Processor::streamBinaryBase(std::uint32_t value) { streamBinaryBase_ = value; }
std::uint32_t Processor::streamBinaryBase() const { return streamBinaryBase_; }
void Processor::jumpTableAddr(std::uint32_t value) { jumpTableAddr_ = value; }
std::uint32_t Processor::jumpTableAddr() const { return jumpTableAddr_; }
// Goes into the last field of the image header at the next assembly.
void Processor::version(std::uint32_t value) { version_ = value; }
std::uint32_t Processor::version() const { return version_; }
// Sets the length of the jump table and the limit for stream ids: 64 entries take 512 bytes and
// allow the ids 0 to 63.
void Processor::numOfStreams(std::uint8_t value) { numOfStreams_ = value; }
std::uint8_t Processor::numOfStreams() const { return numOfStreams_; }
// Changes the number only; the image keeps its length until regenerate is called.
void Processor::sizeInBytes(std::uint16_t value) { sizeInBytes_ = value; }
std::uint16_t Processor::sizeInBytes() const { return sizeInBytes_; }
// Does not affect this processor's own image. The device compares it with the entry in the final
// image header.
void Processor::binaryImageOffset(std::uint16_t value) { binaryImageOffset_ = value; }
std::uint16_t Processor::binaryImageOffset() const { return binaryImageOffset_; }
void Processor::processed(bool value) { processed_ = value; }
bool Processor::processed() const { return processed_; }
void Processor::processorInputFilename(const std::string& value) { processorInputFilename_ = value; }
std::string Processor::processorInputFilename() const { return processorInputFilename_; }

}  // namespace Corvane::Quillet
