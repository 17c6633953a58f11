// The top-level text: image identifiers, versions, debug flag and one line per stream processor.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <unordered_map>

namespace Corvane::Quillet {

/// One processor line; a zero number is a value the line did not give, and the device keeps its own.
class ProcessorInfo {
public:
    /// No file name, every number zero.
    ProcessorInfo();

    /// The processor's stream source file, as the line names it.
    void filename(const std::string& value);
    std::string filename() const;
    /// Image size in bytes (option "size").
    void size(std::uint16_t value);
    std::uint16_t size() const;
    /// Address of the first byte of the processor image (option "binaryBase").
    void binaryBase(std::uint32_t value);
    std::uint32_t binaryBase() const;
    /// Number of streams, the stream id limit (option "numStreams").
    void numStreams(std::uint8_t value);
    std::uint8_t numStreams() const;
    /// Offset of the processor image in the stream image, bytes (option "imageOffset").
    void imageOffset(std::uint16_t value);
    std::uint16_t imageOffset() const;

private:
    std::string filename_;
    std::uint16_t size_ = 0;
    std::uint32_t binaryBase_ = 0;
    std::uint8_t numStreams_ = 0;
    std::uint16_t imageOffset_ = 0;
};

/// A parsed top-level text: the final image header's identifiers and versions, the debug flag and
/// one entry per processor line.
class TopLevelInfo {
public:
    /// Processor name, as written ("main", "tx1", ...), to its line.
    using ProcessorInfoDict = std::unordered_map<std::string, std::shared_ptr<ProcessorInfo>>;

    /// No processors, zero identifiers and versions, debug off, no folder.
    TopLevelInfo();

    /// Parses the text; with setDirectory the folder of path becomes topLevelDirectory(). Throws
    /// std::invalid_argument for a header value that cannot be read ("Syntax error: " and the line
    /// number), a processor line before all six identifier and version lines, a line without a
    /// file name or an unknown option; option numbers that do not convert throw the standard
    /// conversion errors.
    static std::shared_ptr<TopLevelInfo> readTopLevelTxtFile(std::istream& text, const std::string& path,
                                                             bool setDirectory);
    /// Reads the whole file first (std::invalid_argument when it cannot be opened); an empty path
    /// gives an empty description.
    static std::shared_ptr<TopLevelInfo> readTopLevelTxtFile(const std::string& path, bool setDirectory);

    /// A copy of the map; the entries are the description's own.
    ProcessorInfoDict processorInfoDict() const;
    /// The first entry of a name stays; a later one is discarded.
    void processorInfoDictEmplace(const std::string& name, std::shared_ptr<ProcessorInfo> entry);

    /// The final image header's product and profile identifiers and version numbers.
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
    /// Whether a debug image file is written per processor ("Debug: true").
    void debugMode(bool value);
    bool debugMode() const;
    /// The folder of the top-level text file, where its stream sources are; empty for a text.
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
