// One stream processor: its stream source assembled into a processor image, and back.
#pragma once

#include "quillet/SpiRegs.h"
#include "quillet/StreamContainer.h"
#include "quillet/StreamSettings.h"

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Corvane::Quillet {

/// Held through a shared pointer by the device; used by one thread at a time.
class Processor {
public:
    /// An image of sizeInBytes bytes of 0xFF, no streams, version 0. streamBinaryBase is the address
    /// at which the processor sees its image's first byte; sliceId ("_CORE_", "_TX_", "_RX_") marks
    /// its registers' names.
    Processor(std::uint16_t sizeInBytes, std::uint32_t streamBinaryBase, std::uint32_t jumpTableAddr,
              std::uint8_t numOfStreams, std::uint16_t binaryImageOffset, const std::string& sliceId,
              const std::string& inputFilename);

    /// Preprocesses and assembles the source anew, then builds the image with the header in front.
    /// The new streams join those already held. Throws std::invalid_argument for an unclosed
    /// %ifdef or a stream id at or above numOfStreams and std::out_of_range when the streams do not
    /// fit, keeping the previous image; the instructions' own errors pass through.
    void assembleStreamProcessorFile(std::stringstream& source, const SpiRegsNameToAddress& names,
                                     std::shared_ptr<StreamSettings> settings, std::vector<std::uint8_t> header);
    /// The same from a source file; std::invalid_argument when it cannot be opened.
    void assembleStreamProcessorFile(const std::string& path, const SpiRegsNameToAddress& names,
                                     std::shared_ptr<StreamSettings> settings, std::vector<std::uint8_t> header);
    /// The image from its image header on; headerLength bytes preceded it in the full processor image.
    /// Prints a summary and appends the decoded streams; std::invalid_argument for an image shorter
    /// than its 16-byte image header or a jump table that points outside it.
    void disassembleStreamImageFile(std::vector<std::uint8_t> image, const SpiRegsAddressToNames& addresses,
                                    std::uint16_t headerLength);

    /// The streams as stream source text, in procStreams() order.
    std::string toString() const;
    /// Resets the image to sizeInBytes bytes of 0xFF.
    void regenerate();

    /// CRC-32 (polynomial 0x04C11DB7, initial 0, no reflection, no final XOR) in the augmented
    /// register form: over bytes that end in four zeros it is the CRC of the bytes before them.
    static std::uint32_t crc32(const std::vector<std::uint8_t>& bytes);

    /// The streams, in source order (assembly) or jump-table order (disassembly); never cleared.
    void procStreams(const std::vector<std::shared_ptr<StreamContainer>>& streams);
    std::vector<std::shared_ptr<StreamContainer>> procStreams() const;
    /// The processor image, little-endian, ending in its CRC; copied both ways.
    void processorImage(const std::vector<std::uint8_t>& image);
    std::vector<std::uint8_t> processorImage() const;
    void streamBinaryBase(std::uint32_t value);
    std::uint32_t streamBinaryBase() const;
    /// Address of the jump table; every image generation sets it behind the header and image header.
    void jumpTableAddr(std::uint32_t value);
    std::uint32_t jumpTableAddr() const;
    /// Written into the image header.
    void version(std::uint32_t value);
    std::uint32_t version() const;
    /// Number of jump-table entries, and the limit of stream ids.
    void numOfStreams(std::uint8_t value);
    std::uint8_t numOfStreams() const;
    /// Image size in bytes; call regenerate() after changing it.
    void sizeInBytes(std::uint16_t value);
    std::uint16_t sizeInBytes() const;
    /// Offset of this image in the stream image, bytes.
    void binaryImageOffset(std::uint16_t value);
    std::uint16_t binaryImageOffset() const;
    /// True once an assembly has completed.
    void processed(bool value);
    bool processed() const;
    /// The file name of the processor's stream source.
    void processorInputFilename(const std::string& value);
    std::string processorInputFilename() const;

private:
    void generateStreamBinary(std::vector<std::uint8_t>& header);

    std::vector<std::shared_ptr<StreamContainer>> procStreams_;
    std::vector<std::uint8_t> processorImage_;
    std::uint32_t streamBinaryBase_;
    std::uint32_t jumpTableAddr_;
    std::uint32_t version_ = 0;
    std::uint8_t numOfStreams_;
    std::uint16_t sizeInBytes_;
    std::uint16_t binaryImageOffset_;
    std::string sliceId_;
    bool processed_ = false;
    std::string processorInputFilename_;
};

}  // namespace Corvane::Quillet
