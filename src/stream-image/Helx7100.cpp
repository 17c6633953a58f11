/*
 * Describes a device of five processors and the 40-byte header at the start of its final image.
 * Construction fills a table of defaults into Processor objects, reads the register map and then
 * lets the top level text override the defaults. The order of the processor table carries through
 * to the offsets and to the header entries, so packing and unpacking must walk the same list. The
 * top level info is shared state: it supplies the ids and versions when a header is packed, and
 * receives them when one is unpacked.
 */
#include "quillet/Helx7100.h"

#include "BuiltInText.h"
#include "quillet/Utils.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace Corvane::Quillet {

using Utilities::Utils;

namespace {

// What a processor starts with before the top level text is read. The file name is then replaced
// in any case, the numbers only where the text gives a value other than 0, and the slice id not at
// all.
struct ProcessorDefaults {
    const char* name;
    std::uint16_t sizeInBytes;
    std::uint32_t streamBinaryBase;
    std::uint8_t numOfStreams;
    const char* sliceId;
    const char* inputFilename;
};

// In device order: the order of assembly, of the images and of the header entries.
const ProcessorDefaults kProcessors[] = {
    {"main", 0x4000, 0x20044000, 64, "_CORE_", "stream_image_main.txt"},
    {"tx1", 0x1000, 0x20040000, 64, "_TX_", "stream_image_tx1.txt"},
    {"tx2", 0x1000, 0x20040000, 64, "_TX_", "stream_image_tx2.txt"},
    {"rx1", 0x1000, 0x20040000, 64, "_RX_", "stream_image_rx1.txt"},
    {"rx2", 0x1000, 0x20040000, 64, "_RX_", "stream_image_rx2.txt"},
};

constexpr std::uint32_t kProductId = 7100;
// Made up of 8 bytes of ids, 4 version bytes, 5 processors with 4 bytes each, 1 high byte of the
// build version and 7 bytes of padding. Another processor or field changes this sum, and the main
// image is shifted by it.
constexpr std::uint16_t kFinalImageHeaderSize = 40;
constexpr std::size_t kHeaderPaddingSize = 7;
// Given in place of a resource path, this word selects the texts built into the program.
const char* const kBuiltInResources = "MEMORY";

// Returns a reference into the static table, so it stays valid for the whole run. The names passed
// in come from the same table, and an unknown one throws.
const ProcessorDefaults& defaultsOf(const std::string& name) {
    const auto* found = std::find_if(std::begin(kProcessors), std::end(kProcessors),
                                     [&name](const ProcessorDefaults& entry) { return name == entry.name; });
    if (found == std::end(kProcessors)) throw std::out_of_range("invalid map<K, T> key");
    return *found;
}

// The nearest ancestor folder of the path named "asm"; the path's own last element does not count.
std::string asmAncestor(const std::string& path) {
    // For "/work/asm/helx7100/c0" the loop tries "/work/asm/helx7100", then "/work/asm", and
    // returns the latter. The comparison is case-sensitive.
    std::string folder = path;
    while (true) {
        const std::string parent = folder.empty() ? folder : Utils::getDirectoryName(folder);
        // A parent equal to its folder means that the top has been reached. An empty folder counts
        // as its own parent, so a relative path ends the loop too.
        if (parent == folder) throw std::invalid_argument("topLevelPath invalid!");
        folder = parent;
        const std::size_t separator = folder.find_last_of("/\\");
        if (folder.substr(separator == std::string::npos ? 0 : separator + 1) == "asm") return folder;
    }
}

std::string defaultResourceDirectory() {
    const char* appData = std::getenv("APPDATA");
    // Without the variable the folder would count from the current folder; refuse that instead.
    if (appData == nullptr || *appData == '\0')
        throw std::invalid_argument("Streaam resource directory not found.  Expected: " +
                                    Utils::combinePaths({"%APPDATA%", "Corvane", "Quillet", "resources"}) +
                                    " (APPDATA is not set)");
    const std::string directory = Utils::combinePaths({appData, "Corvane", "Quillet", "resources"});
    // Checked here so that the error names the folder, instead of a later failure to open a file
    // inside it.
    if (!Utils::directoryExists(directory))
        throw std::invalid_argument("Streaam resource directory not found.  Expected: " + directory);
    return directory;
}

// Both tables of one register map text, shared by the devices that read it.
struct RegisterTables {
    SpiRegsNameToAddress nameToAddress;
    SpiRegsAddressToNames addressToNames;
};

// One pass over the text fills both directions of the lookup. The result is const, so devices that
// share it cannot change each other's tables.
std::shared_ptr<const RegisterTables> readRegisterTables(const std::string& text) {
    auto tables = std::make_shared<RegisterTables>();
    std::istringstream stream(text);
    SpiRegs::loadSpiRegs(stream, tables->nameToAddress, tables->addressToNames);
    return tables;
}

// Read once per process, since the built-in text never changes and devices only look names up;
// a register map file is read by every device, as it may have changed in between.
const std::shared_ptr<const RegisterTables>& builtInRegisterTables() {
    // A function-local static is initialized once, even with several threads. If reading throws,
    // the next call tries again.
    static const std::shared_ptr<const RegisterTables> tables =
        readRegisterTables(builtInText(spi_helx7100_c0_tv, spi_helx7100_c0_tv_len));
    return tables;
}

// The parameter type picks the setter, since getter and setter share one name. The value must have
// exactly the setter's type, or the template deduction fails.
template <class T>
bool setIfGiven(Processor& processor, void (Processor::*set)(T), T value) {
    if (value == 0) return false;
    (processor.*set)(value);
    // The result tells the caller that a default was replaced and the image buffer has to be
    // rebuilt.
    return true;
}

// Puts the low byte first and drops what does not fit: 0x1234 in two bytes becomes 34 12, in one
// byte just 34. The count must not exceed 4, the width of the value.
void appendLittleEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Little-endian fields of a file; bytes past its end read as 0.
class FieldReader {
public:
    // Keeps a reference only, so the stream has to outlive the reader.
    explicit FieldReader(std::istream& in) : in_(in) {}

    // A field of up to four bytes.
    std::uint32_t read(std::size_t count) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const int byte = in_.get();
            // get() returns a byte as 0 to 255 and the end of the file as a separate value, so a
            // byte of 0xFF is not mistaken for the end.
            if (byte != std::char_traits<char>::eof()) value |= static_cast<std::uint32_t>(byte) << (8 * i);
        }
        // Counts the bytes asked for, not those the file held, so the header length comes out the
        // same for a file that ends early.
        consumed_ += static_cast<std::uint32_t>(count);
        return value;
    }

    void skip(std::size_t count) {
        in_.ignore(static_cast<std::streamsize>(count));
        consumed_ += static_cast<std::uint32_t>(count);
    }

    std::uint32_t consumed() const { return consumed_; }

private:
    std::istream& in_;
    std::uint32_t consumed_ = 0;
};

}  // namespace

Helx7100::Helx7100(std::string silicon, std::string resourcePath) {
    initialize(std::move(silicon), std::move(resourcePath));
}

Helx7100::Helx7100(std::string silicon) : Helx7100(std::move(silicon), std::string()) {}

Helx7100::Helx7100() : Helx7100("c0", std::string()) {}

Helx7100::~Helx7100() = default;

// Each constructor ends here. The steps depend on each other: the folder is needed for the
// register map, the names for the processor objects, and those objects for the top level text,
// which comes last.
void Helx7100::initialize(std::string silicon, std::string resourcePath) {
    // Cleared first, so that a repeated call does not list the processors twice.
    processorNames_.clear();
    for (const ProcessorDefaults& entry : kProcessors) processorNames_.emplace_back(entry.name);
    builtInTexts_ = false;

    // Only this copy is in lower case; "C0" passes the check, while the paths below keep the
    // spelling given.
    siliconVersion_ = Utils::toLower(silicon);
    if (siliconVersion_ != "c0" && siliconVersion_ != "b0") throw std::invalid_argument("Unrecognized Silicon Version");

    if (resourcePath.empty()) {
        resourceDirectory_ = defaultResourceDirectory();
    } else if (resourcePath == kBuiltInResources) {
        std::cout << "Using built-in template files" << std::endl;
        // No resource folder is worked out in this case, and the register map path below is built
        // but not read.
        builtInTexts_ = true;
    } else {
        resourceDirectory_ = asmAncestor(resourcePath);
    }

    // The caller's spelling of the silicon names the folder and the register map file.
    deviceDirectory_ = Utils::combinePaths({resourceDirectory_, "helx7100", silicon});
    const std::string registerMapPath = Utils::combinePaths({deviceDirectory_, "spi_helx7100_" + silicon + ".tv"});
    std::shared_ptr<const RegisterTables> registers;
    if (builtInTexts_) {
        registers = builtInRegisterTables();
    } else {
        const std::optional<std::string> text = Utils::readTextFile(registerMapPath);
        if (!text) throw std::invalid_argument("Can't open template file!");
        registers = readRegisterTables(*text);
    }
    // Both pointers share ownership of the whole RegisterTables while pointing at one member, so
    // the tables live as long as either pointer does.
    spiRegsNameToAddress_ = std::shared_ptr<const SpiRegsNameToAddress>(registers, &registers->nameToAddress);
    spiRegsAddressToNames_ = std::shared_ptr<const SpiRegsAddressToNames>(registers, &registers->addressToNames);

    mainProcessorName_ = "main";
    finalImageHeaderSize_ = kFinalImageHeaderSize;
    initializeProcessorObjects();
    streamSettings_ = std::make_shared<Helx7100Settings>();
    loadTopLevelInfo();
}

// Default offsets follow the table sizes: main 0, tx1 0x4000, tx2 0x5000, rx1 0x6000, rx2 0x7000.
// The jump table address is passed as 0 because Processor computes it on each assembly.
void Helx7100::initializeProcessorObjects() {
    processors_.clear();
    std::uint16_t offset = 0;
    for (const std::string& name : processorNames_) {
        const ProcessorDefaults& entry = defaultsOf(name);
        processors_[name] = std::make_shared<Processor>(entry.sizeInBytes, entry.streamBinaryBase, 0,
                                                        entry.numOfStreams, offset, entry.sliceId, entry.inputFilename);
        offset = static_cast<std::uint16_t>(offset + entry.sizeInBytes);
    }
}

// Reads the top level text and turns the default processors into the configured ones. The
// processor objects must exist already, since the text only adjusts them.
void Helx7100::loadTopLevelInfo() {
    loadTopLevelInfo(Utils::combinePaths({deviceDirectory_, "top_level"}), "top_level.txt", kProductId);

    const TopLevelInfo::ProcessorInfoDict entries = topLevelInfo_->processorInfoDict();
    // Equal counts plus every listed name being known means that both sets of names are the same,
    // as a key occurs once in each.
    const bool listsEveryProcessor =
        entries.size() == processors_.size() && std::all_of(entries.begin(), entries.end(), [this](const auto& entry) {
            return processors_.count(entry.first) != 0;
        });
    if (!listsEveryProcessor) throw std::out_of_range("Not all processors have been listed in the top_level.txt");

    for (const auto& [name, info] : entries) {
        Processor& processor = *processors_.at(name);
        processor.processorInputFilename(info->filename());
        // A zero value is one the line did not give: the default stays.
        bool changed = setIfGiven(processor, &Processor::streamBinaryBase, info->binaryBase());
        // The setter stands left of the "||" on purpose; with changed first, the short circuit
        // would skip the call once an earlier value had been set.
        changed = setIfGiven(processor, &Processor::binaryImageOffset, info->imageOffset()) || changed;
        changed = setIfGiven(processor, &Processor::numOfStreams, info->numStreams()) || changed;
        changed = setIfGiven(processor, &Processor::sizeInBytes, info->size()) || changed;
        // The assembler takes the image size from the length of the buffer, so a new size has no
        // effect on the image until the buffer is rebuilt.
        if (changed) processor.regenerate();
    }

    // An offset the text does not give follows the sizes before it, as the final image header does,
    // so that an image of this device passes its own header check.
    std::uint32_t offset = 0;
    // A second pass, because it needs the final sizes of all the processors before each one. If
    // the text raises tx1 from 0x1000 to 0x2000, tx2 moves from 0x5000 to 0x6000.
    for (const std::string& name : processorNames_) {
        Processor& processor = *processors_.at(name);
        if (entries.at(name)->imageOffset() == 0) processor.binaryImageOffset(static_cast<std::uint16_t>(offset));
        offset += processor.sizeInBytes();
    }
}

// Field order, widths and padding must mirror unpackFinalImageHeader. The offsets are added up
// from the current sizes, not taken from the processors' stored offsets.
std::vector<std::uint8_t> Helx7100::packageFinalImageHeader() {
    const TopLevelInfo& info = *topLevelInfo_;
    std::vector<std::uint8_t> header;
    header.reserve(kFinalImageHeaderSize);
    appendLittleEndian(header, info.productId(), 4);
    appendLittleEndian(header, info.profileId(), 4);
    appendLittleEndian(header, info.majorVersionId(), 1);
    appendLittleEndian(header, info.minorVersionId(), 1);
    appendLittleEndian(header, info.maintVersionId(), 1);
    // Keeps only the low byte of the build version; the high byte follows after the processor
    // entries. Build 0x0123 is split into 0x23 here and 0x01 there.
    appendLittleEndian(header, info.buildVersionId(), 1);
    std::uint32_t offset = 0;
    for (const std::string& name : processorNames_) {
        const std::uint16_t size = Utils::mapAt(processors_, name)->sizeInBytes();
        // The sum is kept in 32 bits so that this test can see an overflow. Only the start of an
        // image is limited here, so the last one may end beyond 65535.
        if (offset > 0xFFFF)
            throw std::invalid_argument("Image offset of the " + name + " processor is " + std::to_string(offset) +
                                        " bytes; the final image header holds at most 65535.");
        // With the defaults, tx1 gets the size 0x1000 and the offset 0x4000, stored as 00 10 00
        // 40.
        appendLittleEndian(header, size, 2);
        appendLittleEndian(header, offset, 2);
        offset += size;
    }
    appendLittleEndian(header, static_cast<std::uint32_t>(info.buildVersionId() >> 8), 1);
    header.insert(header.end(), kHeaderPaddingSize, 0);
    return header;
}

// Reads the header back into the top level info and returns its length, which the caller uses to
// seek to the first image.
std::uint32_t Helx7100::unpackFinalImageHeader(const std::string& path) {
    std::ifstream file(Utils::toNativePath(path), std::ios::binary);
    if (!file.is_open()) throw std::invalid_argument("Can unpack binary image: " + path);
    FieldReader fields(file);
    TopLevelInfo& info = *topLevelInfo_;
    // Fields are stored as they are read, so when a processor entry is rejected below, the ids and
    // the first three version numbers have already been replaced.
    info.productId(fields.read(4));
    info.profileId(fields.read(4));
    info.majorVersionId(static_cast<std::uint16_t>(fields.read(1)));
    info.minorVersionId(static_cast<std::uint16_t>(fields.read(1)));
    info.maintVersionId(static_cast<std::uint16_t>(fields.read(1)));
    const std::uint32_t buildLow = fields.read(1);
    for (const std::string& name : processorNames_) {
        const Processor& processor = *Utils::mapAt(processors_, name);
        const std::uint32_t size = fields.read(2);
        const std::uint32_t offset = fields.read(2);
        // The stored offset comes from the top level text or from the running sum, so the file has
        // to agree with this device's configuration and not just with itself.
        if (size != processor.sizeInBytes() || offset != processor.binaryImageOffset())
            throw std::invalid_argument("Invalid stream size or offset in .bin input file for: " + name);
    }
    // Joins the halves of the build version: a low byte of 0x23 and a high byte of 1 give 35 + 256
    // = 291.
    info.buildVersionId(static_cast<std::uint16_t>(buildLow + 256 * fields.read(1)));
    // The padding is not examined, but it has to be counted for the returned length to reach 40.
    fields.skip(kHeaderPaddingSize);

    std::cout << "Product id: " << info.productId() << "\n"
              << "Profile id: " << Utils::toStringHex(info.profileId(), 0, true) << "\n"
              << "Major.Minor.Maint.Build: " << getDeviceVersion() << std::endl;
    return fields.consumed();
}

std::shared_ptr<StreamSettings> Helx7100::createStreamSettings() { return std::make_shared<Helx7100Settings>(); }

}  // namespace Corvane::Quillet
