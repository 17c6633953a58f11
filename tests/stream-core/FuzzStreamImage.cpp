// Decoding a stream from an image: the first two bytes place the stream, the rest is the image.
// A decoded stream reassembles from its texts to the same instruction memory.
#include "FuzzTables.h"

#include <quillet/StreamContainer.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

using namespace Corvane::Quillet;
using Corvane::Utilities::Utils;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static const FuzzTables tables;
    if (size < 2) {
        return 0;
    }
    const std::vector<uint8_t> image(bytes + 2, bytes + size);
    StreamContainer decoded;
    try {
        decoded.disassemble(tables.addresses, 7, image, bytes[0], bytes[1], "_TX_");
    } catch (const std::invalid_argument&) {
        return 0;
    }
    std::vector<std::string> source = {"STREAM 7"};
    for (const auto& instruction : decoded.instructions()) {
        source.push_back(instruction->instructionString());
    }
    const StreamContainer reassembled(tables.names, source);
    std::vector<uint8_t> expected = decoded.instructionMem();
    std::replace(expected.begin(), expected.end(), uint8_t{0xA8}, uint8_t{0xA0});
    if (reassembled.instructionMem() != expected || reassembled.streamId() != 7 ||
        reassembled.dataMem().size() < decoded.dataMem().size() || decoded.toString().rfind("STREAM 7\n", 0) != 0) {
        std::abort();
    }
    return 0;
}
