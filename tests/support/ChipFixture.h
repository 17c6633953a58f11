// A resource folder written from the built-in texts, and a chip device that shows its inner state.
#pragma once

#include "TestFiles.h"

#include <quillet/Helx7100.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace DeviceTests {

using Bytes = std::vector<std::uint8_t>;

// The five processors in device order, with their stream source names.
struct ProcessorName {
    std::string name;
    std::string sourceFile;
};
const std::vector<ProcessorName>& processorNames();

std::string builtInTopLevel();
std::string builtInSource(const std::string& fileName);
std::string builtInRegisterMap();

// <root>/asm/helx7100/<silicon>/ with the register map, top_level/top_level.txt and
// top_level/input_txt/<source>, all copied from the built-in texts.
class ResourceFolder {
public:
    explicit ResourceFolder(const std::filesystem::path& root, const std::string& silicon = "c0");

    // A path below the folder "asm", which the device searches upward for.
    std::string resourcePath() const;
    std::filesystem::path asmFolder() const { return root_ / "asm"; }
    std::filesystem::path deviceFolder() const { return asmFolder() / "helx7100" / silicon_; }
    std::filesystem::path topLevelFolder() const { return deviceFolder() / "top_level"; }
    std::filesystem::path sourceFolder() const { return topLevelFolder() / "input_txt"; }

    void topLevel(const std::string& text) const;
    void source(const std::string& fileName, const std::string& text) const;

private:
    std::filesystem::path root_;
    std::string silicon_;
};

// The built-in top-level text with the line of one processor replaced.
std::string topLevelWithLine(const std::string& processor, const std::string& line);

// Opens the protected members of the chip device to the tests.
class ChipProbe : public Corvane::Quillet::Helx7100 {
public:
    using Device::generateFinalImage;
    using Device::getFinalImageSize;
    using Helx7100::Helx7100;

    std::string siliconVersion() const { return siliconVersion_; }
    std::string resourceDirectory() const { return resourceDirectory_; }
    std::string deviceDirectory() const { return deviceDirectory_; }
    bool builtInTexts() const { return builtInTexts_; }
    std::vector<std::string> names() const { return processorNames_; }
    std::string mainProcessorName() const { return mainProcessorName_; }
    std::uint16_t finalImageHeaderSize() const { return finalImageHeaderSize_; }
    std::shared_ptr<Corvane::Quillet::TopLevelInfo> topLevelInfo() const { return topLevelInfo_; }
    const Corvane::Quillet::SpiRegsNameToAddress* nameTable() const { return spiRegsNameToAddress_.get(); }
    const Corvane::Quillet::SpiRegsAddressToNames* addressTable() const { return spiRegsAddressToNames_.get(); }
    std::shared_ptr<Corvane::Quillet::Processor> processor(const std::string& name) const {
        return processors_.at(name);
    }
};

// A chip device on the built-in texts, made without its console line.
std::unique_ptr<ChipProbe> builtInChip(const std::string& silicon = "c0");
// A chip device on a resource folder.
std::unique_ptr<ChipProbe> folderChip(const ResourceFolder& folder, const std::string& silicon = "c0");

// Runs the call with standard output captured; returns what it printed.
template <class Call>
std::string printed(Call call) {
    testing::internal::CaptureStdout();
    try {
        call();
    } catch (...) {
        testing::internal::GetCapturedStdout();
        throw;
    }
    return testing::internal::GetCapturedStdout();
}

void writeBytes(const std::string& path, const Bytes& bytes);

}  // namespace DeviceTests
