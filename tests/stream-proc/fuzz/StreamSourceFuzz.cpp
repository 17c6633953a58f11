// A whole stream source through preprocessing, assembly and back through disassembly.
#include "FuzzSupport.h"

#include <quillet/Processor.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

using namespace Corvane::Quillet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    StreamProcFuzz::silenceConsole();
    static SpiRegsNameToAddress names = {{"REG_A", 0x0010}, {"REG_B", 0x1234}};
    static SpiRegsAddressToNames addresses = {{0x0010, {"REG_A"}}, {0x1234, {"REG_B"}}};
    // Built once and shared by all runs in the process, which saves filling the dictionary for
    // each input.
    static const auto settings = std::make_shared<Helx7100Settings>();

    std::stringstream source(std::string(reinterpret_cast<const char*>(data), size));
    Processor processor(0x1000, 0x20040000, 0, 64, 0, "_TX_", "fuzz.txt");
    try {
        processor.assembleStreamProcessorFile(source, names, settings, {});
    } catch (const std::invalid_argument&) {
        return 0;
    } catch (const std::out_of_range&) {
        return 0;
    }
    // A second Processor with the same arguments, so that nothing left over from assembling can
    // help the decoding.
    Processor decoder(0x1000, 0x20040000, 0, 64, 0, "_TX_", "fuzz.txt");
    try {
        // Here out_of_range is not caught, unlike above: an image that was just assembled must not
        // cause one, and the fuzzer reports it if it does.
        decoder.disassembleStreamImageFile(processor.processorImage(), addresses, 0);
    } catch (const std::invalid_argument&) {
        // Register addresses given as numbers have no name to print.
    }
    return 0;
}
