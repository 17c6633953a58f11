// A top-level text from outside, applied to a chip device that then assembles, writes and reads
// back its image.
#include <quillet/Helx7100.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Reloads the top-level text on processors made anew.
class FuzzChip : public Corvane::Quillet::Helx7100 {
public:
    using Helx7100::Helx7100;
    // The order matters: the new processors have to be there before the text is applied to them.
    // Without them, settings and streams from the previous input could carry over into the next.
    void reload() {
        initializeProcessorObjects();
        loadTopLevelInfo();
    }
};

// Binary mode keeps the fuzzer's bytes unchanged on disk. The temporary stream closes at the end
// of the statement, so the file is complete when the chip reads it.
void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

struct Setup {
    Setup() = default;
    // The declared destructor suppresses the implicit move and the unique_ptr rules out copying,
    // so returning a Setup from the lambda needs this.
    Setup(Setup&&) = default;
    ~Setup() {
        // The error_code overload reports a failed removal without throwing, which would end the
        // process here.
        std::error_code ignored;
        if (!root.empty()) fs::remove_all(root, ignored);
    }

    fs::path root;
    fs::path topLevel;
    std::string image;
    std::unique_ptr<FuzzChip> chip;
};

// A resource folder with a one-register map and one short source per processor.
Setup& setup() {
    // Built on the first call and reused afterwards, so the inputs of one process share a folder
    // and a chip.
    static Setup state = [] {
        // Without a buffer std::cout discards what disassembly prints.
        std::cout.rdbuf(nullptr);
        Setup s;
        // The process id keeps parallel fuzzer processes out of each other's folder.
        s.root = fs::temp_directory_path() / ("device-fuzz-" + std::to_string(::getpid()));
        const fs::path device = s.root / "asm" / "helx7100" / "c0";
        fs::create_directories(device / "top_level" / "input_txt");
        write(device / "spi_helx7100_c0.tv", "parameter ADDR_SPI_CORE_X = 0001\n");
        for (const char* name : {"main", "tx1", "tx2", "rx1", "rx2"})
            write(device / "top_level" / "input_txt" / (std::string("stream_image_") + name + ".txt"),
                  "STREAM 0\nWR ADDR_SPI_CORE_X 1\nRETURN\nSTREAM 3F\nLD R1 10\nRETURN\n");
        s.topLevel = device / "top_level" / "top_level.txt";
        write(s.topLevel,
              "ProductID: 7100\nProfileID: 5\nMajorVersionID: 0\nMinorVersionID: 8\nMaintVersionID: 5\n"
              "BuildVersionID: 0\nmain stream_image_main.txt\ntx1 stream_image_tx1.txt\n"
              "tx2 stream_image_tx2.txt\nrx1 stream_image_rx1.txt\nrx2 stream_image_rx2.txt\n");
        s.chip = std::make_unique<FuzzChip>("c0", (s.root / "asm" / "resources").string());
        s.image = (s.root / "stream_image.bin").string();
        return s;
    }();
    return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Setup& s = setup();
    write(s.topLevel, std::string(reinterpret_cast<const char*>(data), size));
    // These two exception types are the accepted refusals of a bad text. Others leave the function
    // and end the run as a finding.
    try {
        s.chip->reload();
        s.chip->assembleStreamAndWriteToDisk(s.image);
        s.chip->disassembleFinalImageFile(s.image);
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {}
    return 0;
}
