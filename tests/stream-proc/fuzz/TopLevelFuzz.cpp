// A top-level text from outside.
#include <quillet/TopLevelInfo.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
    // These two types are the accepted ways to refuse a text; another exception escapes and the
    // fuzzer reports it as a crash.
    try {
        Corvane::Quillet::TopLevelInfo::readTopLevelTxtFile(text, "fuzz/top_level.txt", true);
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {}
    return 0;
}
