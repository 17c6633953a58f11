// A chip's stream-image device: its stream processors, register tables, top-level description and
// stream settings, and the chip-independent steps that turn the stream sources into one stream image.
#pragma once

#include "quillet/Processor.h"
#include "quillet/SpiRegs.h"
#include "quillet/StreamSettings.h"
#include "quillet/TopLevelInfo.h"

#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace Corvane::Quillet {

/// The data members and the order of the virtual operations are shared with the profile generator
/// library, which creates a chip device and calls it through this declaration.
class Device {
public:
    using ProcessorMap = std::map<std::string, std::shared_ptr<Processor>>;

    Device();
    virtual ~Device();

    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    virtual void initializeProcessorObjects() = 0;

protected:
    /// Reads the chip's own top-level text and applies it to the processors.
    virtual void loadTopLevelInfo() = 0;
    /// Reads and parses a top-level text (the built-in one in built-in mode); the product id is not used.
    virtual void loadTopLevelInfo(std::string directory, std::string fileName, std::uint32_t productId);

public:
    /// Stores the description, then reloads the chip's own top-level text.
    virtual void loadTopLevelInfo(std::shared_ptr<TopLevelInfo> info);
    virtual std::vector<std::uint8_t> packageFinalImageHeader() = 0;
    /// Reads and checks the final image header of an image file; returns its length.
    virtual std::uint32_t unpackFinalImageHeader(const std::string& path) = 0;
    virtual std::shared_ptr<StreamSettings> createStreamSettings() = 0;

    /// Assembles every processor in device order and joins their images.
    std::vector<std::uint8_t> assembleStreamImage();
    bool allProcessorsProcessed();
    std::stringstream processorInputStreamGet(const std::string& fileName);

    std::string getDeviceVersion() const;
    std::string getQuilletVersion() const;
    std::string getTemplateVersion() const;
    void setTemplateVersion(const std::string& version);

    /// An empty path names the product's templateSettings.json in the resource directory.
    void loadSettings(std::string path);
    /// Register names replaced by their addresses in upper-case hexadecimal.
    std::string replaceRegisterNames(const std::string& text);

    /// Assigns the given settings to the device's own settings object (sharing its tokens).
    void streamSettings(std::shared_ptr<StreamSettings> settings);
    std::shared_ptr<StreamSettings> streamSettings() const;
    void processors(const ProcessorMap& processors);
    ProcessorMap processors() const;
    void spiRegsNameToAddress(const SpiRegsNameToAddress& table);
    SpiRegsNameToAddress spiRegsNameToAddress() const;
    void useEmbedded(bool value);
    bool useEmbedded() const;
    void generateTemplateJson(bool value);
    bool generateTemplateJson() const;

    /// Tool operations for a command-line tool working on files.
    void assembleStreamAndWriteToDisk(const std::string& path);
    /// Writes stream_image.bin (and, as asked, debug images and templateSettings.json) into the folder;
    /// with outputToInputFolders the debug images go next to their stream sources.
    void assembleStreamImageUtility(const std::string& outputDirectory, bool outputToInputFolders);
    /// The processor is named by the file name: [identifier]_[stream name].txt.
    void assembleStreamProcessorFile(const std::string& sourcePath, const std::string& outputPath);
    void disassembleFinalImageFile(const std::string& path);
    void disassembleSingleImageFile(const std::string& path);
    /// Writes input_txt/<identifier>_<name>.txt for every processor and a top_level.txt listing them.
    void generateAllInputFiles(const std::string& unused, const std::string& identifier, const std::string& folder);
    void generateSingleInputFile(const std::string& path, const std::string& outputName);

protected:
    std::vector<std::uint8_t> generateFinalImage(std::int32_t size);
    std::int32_t getFinalImageSize();
    /// stream_image_<name>.bin into each processor's folder of the table (missing ones: no folder).
    void writeProcessorsBinaryImageToFile(std::unordered_map<std::string, std::string>& folders);
    /// binary_debug_image_<name>.bin into the folder.
    void writeProcessorsBinaryImageToFile(const std::string& folder);

    std::vector<std::string> processorNames_;
    std::string mainProcessorName_;
    std::uint8_t templateMajor_ = 0;
    std::uint8_t templateMinor_ = 0;
    std::uint16_t finalImageHeaderSize_ = 0;
    std::string siliconVersion_;
    std::shared_ptr<TopLevelInfo> topLevelInfo_;
    bool useEmbedded_ = false;
    bool generateTemplateJson_ = false;
    ProcessorMap processors_;
    std::string resourceDirectory_;
    std::string deviceDirectory_;
    bool builtInTexts_ = false;
    /// Never changed once loaded, so that every device of one register map text can share them.
    std::shared_ptr<const SpiRegsNameToAddress> spiRegsNameToAddress_;
    std::shared_ptr<const SpiRegsAddressToNames> spiRegsAddressToNames_;
    std::shared_ptr<StreamSettings> streamSettings_;

private:
    /// Where a stream source of that name is read from outside built-in mode.
    std::string processorInputPath(const std::string& fileName) const;
    /// Assembles one processor from its stream source, with the final image header for the main one.
    void assembleProcessor(const std::string& name);
    /// The bytes of a processor's image after the header that precedes it.
    std::uint16_t imageBytesAfterHeader(const std::string& name, std::uint16_t headerLength) const;
};

}  // namespace Corvane::Quillet
