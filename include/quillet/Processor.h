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

class Processor {
public:
    Processor(std::uint16_t sizeInBytes, std::uint32_t streamBinaryBase, std::uint32_t jumpTableAddr,
              std::uint8_t numOfStreams, std::uint16_t binaryImageOffset, const std::string& sliceId,
              const std::string& inputFilename);

    // Preprocesses and assembles the source anew, then builds the image with the header in front.
    void assembleStreamProcessorFile(std::stringstream& source, const SpiRegsNameToAddress& names,
                                     std::shared_ptr<StreamSettings> settings, std::vector<std::uint8_t> header);
    void assembleStreamProcessorFile(const std::string& path, const SpiRegsNameToAddress& names,
                                     std::shared_ptr<StreamSettings> settings, std::vector<std::uint8_t> header);
    // The image from its image header on; headerLength bytes preceded it in the full processor image.
    // Prints a summary and appends the decoded streams.
    void disassembleStreamImageFile(std::vector<std::uint8_t> image, const SpiRegsAddressToNames& addresses,
                                    std::uint16_t headerLength);

    std::string toString() const;
    // Resets the image to sizeInBytes bytes of 0xFF.
    void regenerate();

    // CRC-32 (polynomial 0x04C11DB7, initial 0, no reflection, no final XOR) in the augmented
    // register form: over bytes that end in four zeros it is the CRC of the bytes before them.
    static std::uint32_t crc32(const std::vector<std::uint8_t>& bytes);

    void procStreams(const std::vector<std::shared_ptr<StreamContainer>>& streams);
    std::vector<std::shared_ptr<StreamContainer>> procStreams() const;
    void processorImage(const std::vector<std::uint8_t>& image);
    std::vector<std::uint8_t> processorImage() const;
    void streamBinaryBase(std::uint32_t value);
    std::uint32_t streamBinaryBase() const;
    void jumpTableAddr(std::uint32_t value);
    std::uint32_t jumpTableAddr() const;
    void version(std::uint32_t value);
    std::uint32_t version() const;
    void numOfStreams(std::uint8_t value);
    std::uint8_t numOfStreams() const;
    void sizeInBytes(std::uint16_t value);
    std::uint16_t sizeInBytes() const;
    void binaryImageOffset(std::uint16_t value);
    std::uint16_t binaryImageOffset() const;
    void processed(bool value);
    bool processed() const;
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
