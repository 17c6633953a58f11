/*
 * Turns the stream sources of a device's processors into one binary image. The top-level
 * description comes first, since it supplies the version numbers, the product id and, unless
 * embedded files are used, the directory of the sources. Each processor named in processorNames_
 * then has its source fetched, from built-in text or from a file, and assembled with the shared
 * register table and stream settings. Finally the processor images are joined in that same order
 * of names. Invalid input is reported as std::invalid_argument.
 */
#include "quillet/Device.h"

#include "BuiltInText.h"
#include "quillet/Utils.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace Corvane::Quillet {

using Utilities::Utils;

namespace {

struct BuiltInSource {
    const char* fileName;
    const unsigned char* data;
    // Kept as an address and read when a source is looked up, not when the table is set up.
    const std::uint32_t* length;
};

// The lookup compares whole names with case, so these must equal the processors' input file names
// exactly.
const BuiltInSource kBuiltInSources[] = {
    {"stream_image_main.txt", stream_image_main_txt, &stream_image_main_txt_len},
    {"stream_image_tx1.txt", stream_image_tx1_txt, &stream_image_tx1_txt_len},
    {"stream_image_tx2.txt", stream_image_tx2_txt, &stream_image_tx2_txt_len},
    {"stream_image_rx1.txt", stream_image_rx1_txt, &stream_image_rx1_txt_len},
    {"stream_image_rx2.txt", stream_image_rx2_txt, &stream_image_rx2_txt_len},
};

const char* const kTemplateVersionFormat = "Template version must be in format major.minor (1.2)";

// One part of a template version: a decimal number from 0 to 255.
std::uint8_t templateVersionPart(const std::string& piece) {
    // Checking for digits first refuses signs, spaces and empty parts before the conversion.
    // Leading zeros are allowed within three characters: "007" gives 7, but "0001" is refused.
    if (piece.empty() || piece.size() > 3 || piece.find_first_not_of("0123456789") != std::string::npos)
        throw std::invalid_argument(kTemplateVersionFormat);
    const std::uint32_t value = Utils::stoul(piece);
    // Three digits still allow 256 to 999, which would lose their upper bits in the cast below.
    if (value > 0xFF) throw std::invalid_argument(kTemplateVersionFormat);
    return static_cast<std::uint8_t>(value);
}

}  // namespace

// Starts with an empty description and empty register tables in place of null pointers, so the
// getters that dereference them work before anything is loaded.
Device::Device()
    : topLevelInfo_(std::make_shared<TopLevelInfo>()),
      spiRegsNameToAddress_(std::make_shared<const SpiRegsNameToAddress>()),
      spiRegsAddressToNames_(std::make_shared<const SpiRegsAddressToNames>()) {
    setTemplateVersion("0.0");
}

Device::~Device() = default;

void Device::loadTopLevelInfo(std::string directory, std::string fileName, std::uint32_t /*productId*/) {
    // With built-in texts the directory and file name have no effect; the description is parsed
    // from memory.
    if (builtInTexts_) {
        std::stringstream text(builtInText(top_level_txt, top_level_txt_len));
        topLevelInfo_ = TopLevelInfo::readTopLevelTxtFile(text, "MEMORY", false);
        return;
    }
    const std::string path = Utils::combinePaths({std::move(directory), std::move(fileName)});
    if (path.empty()) throw std::invalid_argument("Top level text file cannot be empty.");
    topLevelInfo_ = TopLevelInfo::readTopLevelTxtFile(path, true);
}

void Device::loadTopLevelInfo(std::shared_ptr<TopLevelInfo> info) {
    // Every version and header query reads the description, so it is never left empty.
    if (!info) throw std::invalid_argument("Top level description must not be empty.");
    topLevelInfo_ = std::move(info);
    loadTopLevelInfo();
}

// Returns a stream over a complete copy of the source, so no file stays open while it is
// assembled.
std::stringstream Device::processorInputStreamGet(const std::string& fileName) {
    if (builtInTexts_) {
        for (const BuiltInSource& source : kBuiltInSources)
            if (fileName == source.fileName) return std::stringstream(builtInText(source.data, *source.length));
        throw std::invalid_argument("Can't find built-in stream file for " + fileName + "!");
    }
    const std::optional<std::string> text = Utils::readTextFile(processorInputPath(fileName));
    if (!text) throw std::invalid_argument("Can't open stream file for " + fileName + "!");
    return std::stringstream(*text);
}

// Without embedded files the path starts at the directory recorded in the top-level description,
// so that description has to be loaded before the sources are read.
std::string Device::processorInputPath(const std::string& fileName) const {
    return useEmbedded_ ? Utils::combinePaths({deviceDirectory_, "top_level", "input_txt", fileName})
                        : Utils::combinePaths({topLevelInfo_->topLevelDirectory(), "input_txt", fileName});
}

void Device::assembleProcessor(const std::string& name) {
    const std::shared_ptr<Processor> processor = Utils::mapAt(processors_, name);
    // Outside the try block, so a source that cannot be found is reported without the instruction
    // location suffix, which is meant for assembly errors.
    std::stringstream source = processorInputStreamGet(processor->processorInputFilename());
    try {
        std::vector<std::uint8_t> header;
        // Only the main processor's image carries the header; the others are given an empty one.
        if (name == mainProcessorName_) header = packageFinalImageHeader();
        processor->assembleStreamProcessorFile(source, *spiRegsNameToAddress_, streamSettings_, std::move(header));
    } catch (const std::invalid_argument& error) {
        // Adds the input file name, because the same assembler runs for each processor. Exceptions
        // of other types pass through unchanged.
        throw std::invalid_argument(std::string(error.what()) +
                                    " InstructionLocation - Input filename: " + processor->processorInputFilename());
    }
}

std::vector<std::uint8_t> Device::assembleStreamImage() {
    // An error in one processor ends the run with no image returned, though the processors before
    // it have already been assembled.
    for (std::size_t i = 0; i < processorNames_.size(); ++i) assembleProcessor(processorNames_[i]);
    return generateFinalImage(getFinalImageSize());
}

std::vector<std::uint8_t> Device::generateFinalImage(std::int32_t size) {
    std::vector<std::uint8_t> image;
    // The size only reserves memory and does not limit the image. A negative value is raised to 0,
    // since as a size_t it would become huge and make reserve throw.
    image.reserve(static_cast<std::size_t>(std::max(size, 0)));
    // The order of names fixes the layout of the image, whatever order the processor map has.
    for (const std::string& name : processorNames_) {
        const std::vector<std::uint8_t> processorImage = Utils::mapAt(processors_, name)->processorImage();
        image.insert(image.end(), processorImage.begin(), processorImage.end());
    }
    return image;
}

std::int32_t Device::getFinalImageSize() {
    std::int32_t size = 0;
    // Sums over the whole map, while the image is built from the list of names. A difference
    // between the two affects only the reservation, not the bytes.
    for (const auto& entry : processors_) size += entry.second->sizeInBytes();
    return size;
}

bool Device::allProcessorsProcessed() {
    // True for a device without processors, as all_of is for an empty range.
    return std::all_of(processors_.begin(), processors_.end(),
                       [](const auto& entry) { return entry.second->processed(); });
}

std::string Device::getDeviceVersion() const {
    return std::to_string(topLevelInfo_->majorVersionId()) + "." + std::to_string(topLevelInfo_->minorVersionId()) +
           "." + std::to_string(topLevelInfo_->maintVersionId()) + "." +
           std::to_string(topLevelInfo_->buildVersionId());
}

std::string Device::getQuilletVersion() const { return "1.0.3"; }

std::string Device::getTemplateVersion() const {
    return std::to_string(templateMajor_) + "." + std::to_string(templateMinor_);
}

void Device::setTemplateVersion(const std::string& version) {
    const std::vector<std::string> pieces = Utils::split(version, ".");
    if (pieces.size() != 2) throw std::invalid_argument(kTemplateVersionFormat);
    // Both parts are converted before either is stored, so a refused version such as "3.999"
    // leaves the previous one whole.
    const std::uint8_t major = templateVersionPart(pieces[0]);
    const std::uint8_t minor = templateVersionPart(pieces[1]);
    templateMajor_ = major;
    templateMinor_ = minor;
}

void Device::loadSettings(std::string path) {
    if (path.empty())
        path = Utils::combinePaths({resourceDirectory_,
                                    "helx" + Utils::toLower(std::to_string(topLevelInfo_->productId())),
                                    "templateSettings.json"});
    streamSettings_->loadSettings(path);
}

std::string Device::replaceRegisterNames(const std::string& text) {
    // Longer names first, so that a name holding another is replaced whole.
    std::vector<std::pair<std::string, std::uint16_t>> registers(spiRegsNameToAddress_->begin(),
                                                                 spiRegsNameToAddress_->end());
    std::sort(registers.begin(), registers.end(), [](const auto& a, const auto& b) {
        // With names CTRL and CTRL_HI, replacing CTRL first would turn CTRL_HI into an address
        // followed by _HI. Names of equal length are compared as text, which makes the order the
        // same on each call.
        return a.first.size() != b.first.size() ? a.first.size() > b.first.size() : a.first < b.first;
    });
    std::string result = text;
    // Each pass works on the result of the one before it, over the whole text.
    for (const auto& [name, address] : registers) Utils::replace(result, name, Utils::toStringHex(address, 0, true));
    return result;
}

void Device::streamSettings(std::shared_ptr<StreamSettings> settings) {
    if (!settings) throw std::invalid_argument("Stream settings must not be empty.");
    // Copies the values into the existing object instead of swapping the pointer, so whoever got
    // it from the getter below sees the new settings. Later changes to the caller's object have no
    // effect here.
    if (settings.get() != streamSettings_.get()) *streamSettings_ = *settings;
}

// Hands out the device's own object, so changes made through it apply to the next assembly.
std::shared_ptr<StreamSettings> Device::streamSettings() const { return streamSettings_; }
// Replaces the map but not processorNames_, which still decides what is assembled and in which
// order.
void Device::processors(const ProcessorMap& processors) { processors_ = processors; }
Device::ProcessorMap Device::processors() const { return processors_; }
void Device::spiRegsNameToAddress(const SpiRegsNameToAddress& table) {
    // Installs a new table and leaves the old one unedited, so another holder of the old pointer
    // keeps consistent content.
    spiRegsNameToAddress_ = std::make_shared<const SpiRegsNameToAddress>(table);
}
SpiRegsNameToAddress Device::spiRegsNameToAddress() const { return *spiRegsNameToAddress_; }
void Device::useEmbedded(bool value) { useEmbedded_ = value; }
bool Device::useEmbedded() const { return useEmbedded_; }
void Device::generateTemplateJson(bool value) { generateTemplateJson_ = value; }
bool Device::generateTemplateJson() const { return generateTemplateJson_; }

}  // namespace Corvane::Quillet
