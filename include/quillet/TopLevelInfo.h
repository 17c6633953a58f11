// The top-level text: image identifiers, versions, debug flag and one line per stream processor.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <unordered_map>

namespace Corvane::Quillet {

// One processor line; a zero number is a value the line did not give.
class ProcessorInfo {
public:
    ProcessorInfo();

    void filename(const std::string& value);
    std::string filename() const;
    void size(std::uint16_t value);
    std::uint16_t size() const;
    void binaryBase(std::uint32_t value);
    std::uint32_t binaryBase() const;
    void numStreams(std::uint8_t value);
    std::uint8_t numStreams() const;
    void imageOffset(std::uint16_t value);
    std::uint16_t imageOffset() const;

private:
    std::string filename_;
    std::uint16_t size_ = 0;
    std::uint32_t binaryBase_ = 0;
    std::uint8_t numStreams_ = 0;
    std::uint16_t imageOffset_ = 0;
};

class TopLevelInfo {
public:
    using ProcessorInfoDict = std::unordered_map<std::string, std::shared_ptr<ProcessorInfo>>;

    TopLevelInfo();

    // Parses the text; with setDirectory the folder of path becomes topLevelDirectory().
    static std::shared_ptr<TopLevelInfo> readTopLevelTxtFile(std::istream& text, const std::string& path,
                                                             bool setDirectory);
    // Reads the whole file first; an empty path gives an empty description.
    static std::shared_ptr<TopLevelInfo> readTopLevelTxtFile(const std::string& path, bool setDirectory);

    ProcessorInfoDict processorInfoDict() const;
    // The first entry of a name stays; a later one is discarded.
    void processorInfoDictEmplace(const std::string& name, std::shared_ptr<ProcessorInfo> entry);

    void productId(std::uint32_t value);
    std::uint32_t productId() const;
    void profileId(std::uint32_t value);
    std::uint32_t profileId() const;
    void majorVersionId(std::uint16_t value);
    std::uint16_t majorVersionId() const;
    void minorVersionId(std::uint16_t value);
    std::uint16_t minorVersionId() const;
    void maintVersionId(std::uint16_t value);
    std::uint16_t maintVersionId() const;
    void buildVersionId(std::uint16_t value);
    std::uint16_t buildVersionId() const;
    void debugMode(bool value);
    bool debugMode() const;
    void topLevelDirectory(const std::string& value);
    std::string topLevelDirectory() const;

private:
    ProcessorInfoDict processorInfoDict_;
    std::uint32_t productId_ = 0;
    std::uint32_t profileId_ = 0;
    std::uint16_t majorVersionId_ = 0;
    std::uint16_t minorVersionId_ = 0;
    std::uint16_t maintVersionId_ = 0;
    std::uint16_t buildVersionId_ = 0;
    bool debugMode_ = false;
    std::string topLevelDirectory_;
};

}  // namespace Corvane::Quillet
