// A processor image from outside through disassembly; the first two bytes give the header length.
#include "FuzzSupport.h"

#include <quillet/Processor.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

using namespace Corvane::Quillet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    StreamProcFuzz::silenceConsole();
    if (size < 2) return 0;
    static SpiRegsAddressToNames addresses = {{0x0010, {"REG_A"}}, {0x1234, {"REG_TX_B", "REG_RX_B"}}};
    // The low byte comes first: 0x10 0x01 gives 0x0110, or 272. The value is independent of the
    // bytes that follow, so headers longer than the image are tried too.
    const auto headerLength = static_cast<std::uint16_t>(data[0] | data[1] << 8);
    Processor processor(0x1000, 0x20040000, 0, 64, 0, "_TX_", "fuzz.txt");
    // Only invalid_argument counts as a refusal; another exception escapes and is reported as a
    // crash.
    try {
        processor.disassembleStreamImageFile(std::vector<std::uint8_t>(data + 2, data + size), addresses, headerLength);
        processor.toString();
    } catch (const std::invalid_argument&) {}
    return 0;
}
