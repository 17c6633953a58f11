// The tool operations of the device: assembling to files, disassembling files, writing input files.
#include "quillet/Device.h"

#include "quillet/Utils.h"

#include <fstream>
#include <iostream>
#include <stdexcept>

namespace Corvane::Quillet {

using Utilities::Utils;

namespace {

const char* const kUnrecognizedStreamName =
    "Unrecognized stream name. Ensure the file format for single processor assembly is: "
    "[identifier]_[stream name].txt\n";

// The text after the last "_" of the path up to its first ".", lower-cased.
std::string streamNameOf(const std::string& path) {
    // Only the last piece matters, so "out/stream_image_TX1.txt" gives "TX1.txt" and then "tx1".
    // The name is not checked against the device's processors here; callers do that when they look
    // it up.
    const std::vector<std::string> pieces = Utils::split(path, "_");
    if (pieces.size() < 2)
        throw std::invalid_argument(kUnrecognizedStreamName + std::string("The path holds no \"_\": ") + path);
    // Cutting at the first "." also drops further extensions: "a_tx1.v2.txt" still gives "tx1".
    // The lower case lets a file name in any case match lower-case processor names.
    return Utils::toLower(Utils::split(pieces.back(), ".")[0]);
}

// Replaces the file as a whole; any failure, opening included, throws the given text and leaves
// the file as it was.
void writeWholeFile(const std::string& path, std::string_view content, const std::string& failure) {
    // Each result other than written ends in the same exception, so the caller's text has to name
    // the file or the purpose.
    if (Utils::writeFile(Utils::toNativePath(path), content) != Utils::FileWrite::written)
        throw std::invalid_argument(failure);
}

void writeBinaryFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // The length is passed along with the pointer, because an image may hold zero bytes that would
    // end a plain C string.
    writeWholeFile(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()},
                   "Can't open " + path + " to write the stream img.");
}

// Up to count bytes from the current position of the file; bytes it does not hold stay 0.
std::vector<std::uint8_t> readBytes(std::istream& in, std::uint16_t count) {
    // The buffer is zeroed before the read, which is what gives the missing tail of a short file
    // its value. The result has count elements whatever the file holds.
    std::vector<std::uint8_t> bytes(count, 0);
    in.read(reinterpret_cast<char*>(bytes.data()), count);
    return bytes;
}

}  // namespace

// The size of a processor counts the final image header when its image carries one. With 16384
// bytes and a header of 40, 16344 bytes are left to read after the header.
std::uint16_t Device::imageBytesAfterHeader(const std::string& name, std::uint16_t headerLength) const {
    const std::uint16_t size = Utils::mapAt(processors_, name)->sizeInBytes();
    // Without this check the cast below would wrap: 20 bytes less a header of 40 would become
    // 65516. Equal lengths pass and give 0.
    if (size < headerLength)
        throw std::invalid_argument("The " + name + " processor image of " + std::to_string(size) +
                                    " bytes cannot hold the final image header of " + std::to_string(headerLength) +
                                    " bytes.");
    return static_cast<std::uint16_t>(size - headerLength);
}

// The image is assembled before the write begins, so a failed assembly does not touch the file.
void Device::assembleStreamAndWriteToDisk(const std::string& path) { writeBinaryFile(path, assembleStreamImage()); }

// Assembles the processors in device order, builds the final image from them and only then writes:
// first the image, then the debug images, then the template settings. An error in a source thus
// surfaces before this method creates the output folder or a file in it.
void Device::assembleStreamImageUtility(const std::string& outputDirectory, bool outputToInputFolders) {
    // Filled only when the debug images go beside their sources; otherwise it stays empty and the
    // single-folder overload is used.
    std::unordered_map<std::string, std::string> folders;
    for (const std::string& name : processorNames_) {
        const std::string fileName = Utils::mapAt(processors_, name)->processorInputFilename();
        if (outputToInputFolders) {
            // Built-in texts have no folder on disk, and a bare name such as
            // "stream_image_tx1.txt" gives none either. The check runs whether or not debug mode
            // is on.
            if (builtInTexts_ || Utils::getDirectoryName(fileName).empty())
                throw std::invalid_argument("Cannot find input file directory for -ot functionality.");
            // The folder the source is read from, not one counted from the current folder.
            folders.emplace(name, Utils::getDirectoryName(processorInputPath(fileName)));
        }
        assembleProcessor(name);
    }
    const std::vector<std::uint8_t> image = generateFinalImage(getFinalImageSize());

    const std::string imagePath = Utils::combinePaths({outputDirectory, "stream_image.bin"});
    try {
        if (!Utils::directoryExists(outputDirectory)) Utils::createDirectory(outputDirectory);
        // Inside the try together with the folder creation, so both failures reach the caller as
        // one exception type that names the image.
        writeBinaryFile(imagePath, image);
    } catch (const std::exception& error) {
        throw std::invalid_argument(std::string("Error writing to stream_image.bin. ") + error.what());
    }

    // The choice of overload decides the folder and also the file name: "stream_image_" beside the
    // sources, "binary_debug_image_" in the output folder.
    if (topLevelInfo_->debugMode()) {
        if (outputToInputFolders)
            writeProcessorsBinaryImageToFile(folders);
        else
            writeProcessorsBinaryImageToFile(Utils::getDirectoryName(imagePath));
    }
    // Comes last, so a failed assembly or image write ends the method before the settings are
    // saved.
    if (generateTemplateJson_)
        streamSettings_->saveSettings(Utils::combinePaths({outputDirectory, "templateSettings.json"}));
}

// Expects an entry in folders for each name of the device, which assembleStreamImageUtility
// provides.
void Device::writeProcessorsBinaryImageToFile(std::unordered_map<std::string, std::string>& folders) {
    for (const std::string& name : processorNames_) {
        const std::shared_ptr<Processor> processor = Utils::mapAt(processors_, name);
        // The indexing operator inserts an empty folder for a missing name, which is why the map
        // is taken by non-const reference.
        writeBinaryFile(Utils::combinePaths({folders[name], "stream_image_" + name + ".bin"}),
                        processor->processorImage());
    }
}

void Device::writeProcessorsBinaryImageToFile(const std::string& folder) {
    for (const std::string& name : processorNames_) {
        const std::shared_ptr<Processor> processor = Utils::mapAt(processors_, name);
        // The name ends in "_" and the processor, so streamNameOf finds the processor again when
        // this file is passed to disassembleSingleImageFile.
        writeBinaryFile(Utils::combinePaths({folder, "binary_debug_image_" + name + ".bin"}),
                        processor->processorImage());
    }
}

// Assembles one source without the other processors. The name of the source file, not its content,
// selects the processor.
void Device::assembleStreamProcessorFile(const std::string& sourcePath, const std::string& outputPath) {
    const std::string name = streamNameOf(sourcePath);
    const std::shared_ptr<Processor> processor = Utils::mapAt(processors_, name);
    std::vector<std::uint8_t> header;
    // Only the main image starts with the final image header. For the others the vector stays
    // empty and their image begins with its own image header.
    if (name == mainProcessorName_) header = packageFinalImageHeader();
    processor->assembleStreamProcessorFile(sourcePath, *spiRegsNameToAddress_, streamSettings_, std::move(header));
    try {
        writeBinaryFile(outputPath, processor->processorImage());
    } catch (const std::exception& error) {
        throw std::invalid_argument("Error writing to " + outputPath + "\n" + error.what());
    }
}

// Checks the total size and the header before it disassembles anything, then walks through the
// file processor by processor. The streams end up in the processors, from where
// generateAllInputFiles can write them as text.
void Device::disassembleFinalImageFile(const std::string& path) {
    const std::int32_t expected = getFinalImageSize();
    const std::int32_t actual = Utils::getBinaryFileSize(path);
    if (actual != expected)
        throw std::invalid_argument("Stream binary image is not the correct size: " + path + " holds " +
                                    std::to_string(actual) + " bytes, the device's processors take " +
                                    std::to_string(expected) + ".");
    // Besides checking the header this stores its ids and version numbers in the top level info.
    // The result is the position of the first byte after the header.
    const std::uint32_t offset = unpackFinalImageHeader(path);

    std::ifstream file(Utils::toNativePath(path), std::ios::binary);
    file.seekg(offset);
    for (const std::string& name : processorNames_) {
        const std::shared_ptr<Processor> processor = Utils::mapAt(processors_, name);
        // The main image's size includes the header already skipped, so it must be taken off here.
        // With a main size of 16384 the read covers bytes 40 to 16383, and the next processor
        // starts at 16384.
        const std::uint16_t headerLength = name == mainProcessorName_ ? finalImageHeaderSize_ : 0;
        // There is no seek between processors: each read goes on where the last one stopped, so
        // the order of processorNames_ must be the order of the images in the file.
        const std::vector<std::uint8_t> image = readBytes(file, imageBytesAfterHeader(name, headerLength));
        std::cout << name << " processor disassembly information: " << std::endl;
        processor->disassembleStreamImageFile(image, *spiRegsAddressToNames_, headerLength);
    }
}

void Device::disassembleSingleImageFile(const std::string& path) {
    const std::string name = streamNameOf(path);
    std::ifstream file(Utils::toNativePath(path), std::ios::binary);
    if (!file.is_open()) throw std::invalid_argument("Can disassemble image : " + path);
    // A main image on its own also begins with the final image header, which is skipped here. The
    // length is still passed on below, since the addresses in the jump table count those bytes.
    const std::uint16_t headerLength = name == mainProcessorName_ ? finalImageHeaderSize_ : 0;
    file.seekg(headerLength);
    const std::vector<std::uint8_t> image = readBytes(file, imageBytesAfterHeader(name, headerLength));
    file.close();
    std::cout << "Processor name: " << name << std::endl;
    Utils::mapAt(processors_, name)->disassembleStreamImageFile(image, *spiRegsAddressToNames_, headerLength);
}

// Writes the streams the processors hold now, so an image has to be disassembled or assembled
// first. A processor without streams still gets a file and a line in top_level.txt.
void Device::generateAllInputFiles(const std::string& /*unused*/, const std::string& identifier,
                                   const std::string& folder) {
    const std::string base = folder.empty() ? Utils::getCurrentDirectory() : folder;
    const std::string inputFolder = Utils::combinePaths({base, "input_txt"});
    if (!Utils::directoryExists(inputFolder)) Utils::createDirectory(inputFolder);

    std::string processorLines;
    for (const std::string& name : processorNames_) {
        const std::shared_ptr<Processor> processor = Utils::mapAt(processors_, name);
        // The form identifier, "_", processor lets streamNameOf recover the processor from the
        // file name.
        const std::string fileName = identifier + "_" + name + ".txt";
        const std::string path = Utils::combinePaths({inputFolder, fileName});
        writeWholeFile(path, processor->toString(), "Can't open " + path + " to write the stream img.");
        // Lists the bare file name without the input_txt folder, for instance "tx1 demo_tx1.txt"
        // for the identifier "demo".
        processorLines += name + " " + fileName + "\n";
    }

    const TopLevelInfo& info = *topLevelInfo_;
    const std::string text = "ProductID: " + std::to_string(info.productId()) + "\n" +
                             "ProfileID: " + std::to_string(info.profileId()) + "\n" +
                             "MajorVersionID: " + std::to_string(info.majorVersionId()) + "\n" +
                             "MinorVersionID: " + std::to_string(info.minorVersionId()) + "\n" +
                             "MaintVersionID: " + std::to_string(info.maintVersionId()) + "\n" +
                             "BuildVersionID: " + std::to_string(info.buildVersionId()) + "\n" +
                             "Debug: " + (info.debugMode() ? "true" : "false") + "\n" + processorLines;
    // Written after the processor files, so it is not replaced when one of them fails.
    writeWholeFile(Utils::combinePaths({base, "top_level.txt"}), text, "Can't open file to write image information.");
}

// Writes the streams held by the processor that the path names, into the folder of that path. The
// path itself is not read here, so the streams must have been loaded before.
void Device::generateSingleInputFile(const std::string& path, const std::string& outputName) {
    const std::string name = streamNameOf(path);
    const std::string outputPath = Utils::combinePaths({Utils::getDirectoryName(path), outputName + ".txt"});
    // Looked up first, so that an unknown processor leaves no empty file behind.
    const std::shared_ptr<Processor> processor = Utils::mapAt(processors_, name);
    // The version line starts with "#", from which Processor's assembler cuts a line, so the
    // generated file can be assembled again.
    writeWholeFile(outputPath, "#TemplateVersion: " + getTemplateVersion() + "\n" + processor->toString(),
                   "Can't open " + outputPath + ".");
}

}  // namespace Corvane::Quillet
