/*
 * Supplies device tests with the resources compiled into the library, as strings or as a folder
 * from which a chip can be built. A ResourceFolder starts as a complete copy of the built-in set;
 * a test then overwrites the top-level text or a source and passes the folder to folderChip. The
 * overwriting must come first, because the chip receives only the path.
 */
#include "ChipFixture.h"

#include <quillet/Resources.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace DeviceTests {

namespace {

// Takes the length explicitly, so the data needs no terminating null.
std::string text(const unsigned char* data, std::uint32_t length) {
    return std::string(reinterpret_cast<const char*>(data), length);
}

}  // namespace

const std::vector<ProcessorName>& processorNames() {
    static const std::vector<ProcessorName> names{{"main", "stream_image_main.txt"},
                                                  {"tx1", "stream_image_tx1.txt"},
                                                  {"tx2", "stream_image_tx2.txt"},
                                                  {"rx1", "stream_image_rx1.txt"},
                                                  {"rx2", "stream_image_rx2.txt"}};
    return names;
}

std::string builtInTopLevel() { return text(top_level_txt, top_level_txt_len); }
std::string builtInRegisterMap() { return text(spi_helx7100_c0_tv, spi_helx7100_c0_tv_len); }

std::string builtInSource(const std::string& fileName) {
    if (fileName == "stream_image_main.txt") return text(stream_image_main_txt, stream_image_main_txt_len);
    if (fileName == "stream_image_tx1.txt") return text(stream_image_tx1_txt, stream_image_tx1_txt_len);
    if (fileName == "stream_image_tx2.txt") return text(stream_image_tx2_txt, stream_image_tx2_txt_len);
    if (fileName == "stream_image_rx1.txt") return text(stream_image_rx1_txt, stream_image_rx1_txt_len);
    if (fileName == "stream_image_rx2.txt") return text(stream_image_rx2_txt, stream_image_rx2_txt_len);
    throw std::invalid_argument("no built-in source " + fileName);
}

ResourceFolder::ResourceFolder(const std::filesystem::path& root, const std::string& silicon)
    : root_(root), silicon_(silicon) {
    // Must run before the files are written; it also creates the missing parents of the source
    // folder.
    std::filesystem::create_directories(sourceFolder());
    // The silicon name changes only the file name; the register map inside is the same for each.
    TestSupport::writeFile((deviceFolder() / ("spi_helx7100_" + silicon + ".tv")).string(), builtInRegisterMap());
    topLevel(builtInTopLevel());
    for (const auto& processor : processorNames()) source(processor.sourceFile, builtInSource(processor.sourceFile));
}

std::string ResourceFolder::resourcePath() const { return (asmFolder() / "resources").string(); }

void ResourceFolder::topLevel(const std::string& text) const {
    TestSupport::writeFile((topLevelFolder() / "top_level.txt").string(), text);
}

void ResourceFolder::source(const std::string& fileName, const std::string& text) const {
    TestSupport::writeFile((sourceFolder() / fileName).string(), text);
}

std::string topLevelWithLine(const std::string& processor, const std::string& line) {
    std::istringstream in(builtInTopLevel());
    std::string result;
    for (std::string current; std::getline(in, current);) {
        // The added space makes this match a whole name at the start of the line, so "tx" does not
        // match "tx1 ...". With no match the lines stay as they are.
        const bool replaced = current.rfind(processor + " ", 0) == 0;
        // getline removes only the newline, so a kept line still has its carriage return, while a
        // new line needs one added.
        result += (replaced ? line + "\r" : current) + "\n";
    }
    return result;
}

std::unique_ptr<ChipProbe> builtInChip(const std::string& silicon) {
    std::unique_ptr<ChipProbe> chip;
    printed([&] { chip = std::make_unique<ChipProbe>(silicon, "MEMORY"); });
    return chip;
}

std::unique_ptr<ChipProbe> folderChip(const ResourceFolder& folder, const std::string& silicon) {
    return std::make_unique<ChipProbe>(silicon, folder.resourcePath());
}

void writeBytes(const std::string& path, const Bytes& bytes) {
    // The temporary stream closes at the end of this statement, so the file is complete on return.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace DeviceTests
