// One source line: whatever assembles must decode to a text that assembles to the same bytes.
#include "FuzzTables.h"

#include <quillet/StreamInstruction.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

using namespace Corvane::Quillet;
using Corvane::Utilities::Utils;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    // The tables hold 65536 addresses each, so they are built on the first call and shared
    // read-only by the later ones.
    static const FuzzTables tables;
    const std::string line(reinterpret_cast<const char*>(bytes), size);
    std::unique_ptr<StreamInstruction> assembled;
    try {
        assembled = std::make_unique<StreamInstruction>(tables.names, line);
    } catch (const std::invalid_argument&) {
        return 0;
    } catch (const std::out_of_range&) {
        return 0;
    }
    // A line whose first word is "stream", in any letter case, can assemble but is left out of the
    // round trip.
    if (Utils::toLower(Utils::splitMultiple(line, " \t").front()) == "stream") {
        return 0;
    }
    const std::vector<uint8_t> data = assembled->data();
    std::vector<uint8_t> image = {assembled->opCode()};
    image.insert(image.end(), data.begin(), data.end());
    // Decoding starts just past the opcode and must use up the image: with two data bytes, cursor
    // goes from 1 to 3. A throw from here on is uncaught and counts as a failure.
    uint32_t cursor = 1;
    const StreamInstruction decoded(tables.addresses, image, 0, cursor, "_CORE_");
    const StreamInstruction again(tables.names, decoded.instructionString());
    if (cursor != image.size() || decoded.data() != data || again.opCode() != assembled->opCode() ||
        again.data() != data) {
        std::abort();
    }
    return 0;
}
