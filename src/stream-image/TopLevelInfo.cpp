/*
 * Parses a line-based text into a TopLevelInfo with one ProcessorInfo per processor. The path
 * overload loads the file and hands it to the stream overload, which cuts "#" comments and sorts
 * each remaining line: a line holding a known header key sets a field, any other line describes a
 * processor. Two tables map key names to setter calls, so a new key is a new table row. The six
 * identifiers have to appear before the first processor line. Malformed input ends the parse with
 * an exception, and no partial result is returned.
 */
#include "quillet/TopLevelInfo.h"

#include "quillet/Utils.h"

#include <sstream>
#include <stdexcept>
#include <vector>

namespace Corvane::Quillet {

using Utilities::Utils;

namespace {

struct HeaderKey {
    const char* key;
    // A plain function pointer is enough because the lambdas in the table capture nothing. Numbers
    // are read as 32-bit values and narrowed to the field, so a version of 65537 is stored as 1.
    void (*apply)(TopLevelInfo&, const std::string& value);
};

// Tested in this order; the first six are required before any processor line.
const HeaderKey kHeaderKeys[] = {
    {"ProductID:", [](TopLevelInfo& info, const std::string& v) { info.productId(Utils::stoul(v)); }},
    {"ProfileID:", [](TopLevelInfo& info, const std::string& v) { info.profileId(Utils::stoul(v)); }},
    {"MajorVersionID:", [](TopLevelInfo& info,
                           const std::string& v) { info.majorVersionId(static_cast<std::uint16_t>(Utils::stoul(v))); }},
    {"MinorVersionID:", [](TopLevelInfo& info,
                           const std::string& v) { info.minorVersionId(static_cast<std::uint16_t>(Utils::stoul(v))); }},
    {"MaintVersionID:", [](TopLevelInfo& info,
                           const std::string& v) { info.maintVersionId(static_cast<std::uint16_t>(Utils::stoul(v))); }},
    {"BuildVersionID:", [](TopLevelInfo& info,
                           const std::string& v) { info.buildVersionId(static_cast<std::uint16_t>(Utils::stoul(v))); }},
    {"Debug:",
     [](TopLevelInfo& info, const std::string& v) {
         // startsWith would turn an empty value into false; throwing makes readHeaderLine report
         // it as a syntax error instead.
         if (v.empty()) throw std::invalid_argument("empty debug value");
         // Case matters and only the start is compared: "true" switches debug on, "True" and "1"
         // leave it off.
         info.debugMode(Utils::startsWith(v, "true", true));
     }},
};
// Counts from the front of kHeaderKeys, so an optional key has to be placed after the required
// ones.
constexpr unsigned kRequiredHeaderKeys = 6;
// One bit per required key: (1 << 6) - 1 is 63, the lowest six bits set.
constexpr unsigned kAllRequiredSeen = (1u << kRequiredHeaderKeys) - 1;

struct OptionKey {
    const char* key;
    void (*apply)(ProcessorInfo&, const std::string& value);
};

// Names are lower case because readProcessorLine lowers the word before comparing.
const OptionKey kOptionKeys[] = {
    {"size", [](ProcessorInfo& info, const std::string& v) { info.size(static_cast<std::uint16_t>(Utils::stoul(v))); }},
    {"binarybase",
     [](ProcessorInfo& info, const std::string& v) {
         // Base 0 lets the text choose: "0x1000" and "4096" give the same value, while a leading
         // zero means octal.
         info.binaryBase(static_cast<std::uint32_t>(Utils::stoi(v, nullptr, 0)));
     }},
    {"numstreams",
     [](ProcessorInfo& info, const std::string& v) { info.numStreams(static_cast<std::uint8_t>(Utils::stoul(v))); }},
    {"imageoffset",
     [](ProcessorInfo& info, const std::string& v) {
         // Reads prefixes like binarybase does, then keeps the low 16 bits.
         info.imageOffset(static_cast<std::uint16_t>(Utils::stoi(v, nullptr, 0)));
     }},
};

// Returns the index of the header key the line holds, or -1 for a processor line.
int headerKeyIndex(const std::string& line) {
    // The key may stand anywhere in the line, with exact case, and the first match in table order
    // wins.
    for (std::size_t k = 0; k < std::size(kHeaderKeys); ++k)
        if (line.find(kHeaderKeys[k].key) != std::string::npos) return static_cast<int>(k);
    return -1;
}

void readHeaderLine(TopLevelInfo& info, const HeaderKey& key, const std::string& line, std::size_t lineNumber) {
    // A bad number, an overflow and an empty debug value all end in the same message with the line
    // number.
    try {
        // The matched key contains a colon, so piece 1 exists. It ends at a second colon, if there
        // is one: "ProductID: 7100" gives "7100".
        key.apply(info, Utils::trim(Utils::split(line, ":")[1], Utils::kBlanks));
    } catch (const std::exception&) {
        throw std::invalid_argument("Syntax error: " + std::to_string(lineNumber) + "\n");
    }
}

// Expects a name, a file name and then options of the form key=value. Words are cut at single
// spaces, so only one space may stand between name and file name.
void readProcessorLine(TopLevelInfo& info, const std::string& line, std::size_t lineNumber) {
    const std::vector<std::string> words = Utils::split(line, " ");
    if (words.size() < 2) throw std::invalid_argument("Must specify at least processor name at filepath.");
    auto entry = std::make_shared<ProcessorInfo>();
    entry->filename(Utils::trim(words[1], Utils::kBlanks));
    for (std::size_t w = 2; w < words.size(); ++w) {
        const std::vector<std::string> parts = Utils::split(words[w], "=");
        const std::string key = Utils::trim(Utils::toLower(parts[0]), Utils::kBlanks);
        // Doubled spaces between options produce empty words, which are skipped here.
        if (key.empty()) continue;
        // Stays null for an unknown name, which the check below turns into an exception.
        const OptionKey* option = nullptr;
        for (const OptionKey& candidate : kOptionKeys)
            if (key == candidate.key) option = &candidate;
        // An option without "=" has no value to read.
        if (option == nullptr || parts.size() < 2)
            throw std::invalid_argument("Unrecognized option in top_level.txt line " + std::to_string(lineNumber));
        // Number errors from the conversion pass through unchanged here, unlike in readHeaderLine.
        option->apply(*entry, Utils::trim(parts[1], Utils::kBlanks));
    }
    // Stored only once every option has been read. If the name is already present, its earlier
    // entry is not overwritten.
    info.processorInfoDictEmplace(words[0], entry);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// ProcessorInfo

ProcessorInfo::ProcessorInfo() = default;

// The setters store what they get, since kOptionKeys has already converted it. An option missing
// from the line leaves its field as constructed.
void ProcessorInfo::filename(const std::string& value) { filename_ = value; }
std::string ProcessorInfo::filename() const { return filename_; }
void ProcessorInfo::size(std::uint16_t value) { size_ = value; }
std::uint16_t ProcessorInfo::size() const { return size_; }
void ProcessorInfo::binaryBase(std::uint32_t value) { binaryBase_ = value; }
std::uint32_t ProcessorInfo::binaryBase() const { return binaryBase_; }
void ProcessorInfo::numStreams(std::uint8_t value) { numStreams_ = value; }
std::uint8_t ProcessorInfo::numStreams() const { return numStreams_; }
void ProcessorInfo::imageOffset(std::uint16_t value) { imageOffset_ = value; }
std::uint16_t ProcessorInfo::imageOffset() const { return imageOffset_; }

// ---------------------------------------------------------------------------------------------
// TopLevelInfo

TopLevelInfo::TopLevelInfo() = default;

std::shared_ptr<TopLevelInfo> TopLevelInfo::readTopLevelTxtFile(std::istream& text, const std::string& path,
                                                                bool setDirectory) {
    auto info = std::make_shared<TopLevelInfo>();
    // Bit k is set once the header key at index k has been read.
    unsigned requiredSeen = 0;
    std::size_t lineNumber = 0;
    std::string rawLine;
    while (std::getline(text, rawLine)) {
        // Blank and comment lines count too, so the number in a message matches the line in the
        // text.
        ++lineNumber;
        // split returns at least one piece, so index 0 exists even for an empty line.
        const std::string line = Utils::trim(Utils::split(rawLine, "#")[0], Utils::kBlanks);
        if (line.empty()) continue;
        const int key = headerKeyIndex(line);
        if (key >= 0) {
            readHeaderLine(*info, kHeaderKeys[key], line, lineNumber);
            // Debug has index 6 and sets no bit, so it may be absent or follow the processors.
            if (static_cast<unsigned>(key) < kRequiredHeaderKeys) requiredSeen |= 1u << key;
            continue;
        }
        // Parsed before the check below, so a malformed processor line reports its own error
        // first. The check runs only on processor lines; a text without any passes even if
        // identifiers are missing.
        readProcessorLine(*info, line, lineNumber);
        if (requiredSeen != kAllRequiredSeen)
            throw std::invalid_argument(
                "top_level.txt required to provide: ProductID, ProfileID, MajorVersionID, MinorVersionID, "
                "MaintVersionID, & BuildVersionID");
    }
    // The path serves only this step: "a/b/top.txt" gives "a/b".
    if (setDirectory) info->topLevelDirectory(Utils::getDirectoryName(path));
    return info;
}

std::shared_ptr<TopLevelInfo> TopLevelInfo::readTopLevelTxtFile(const std::string& path, bool setDirectory) {
    // An empty path is not an error but yields an info with nothing read into it.
    if (path.empty()) return std::make_shared<TopLevelInfo>();
    const std::optional<std::string> whole = Utils::readTextFile(path);
    if (!whole) throw std::invalid_argument("Can't open top level text file, check the path: " + path);
    std::istringstream text(*whole);
    return readTopLevelTxtFile(text, path, setDirectory);
}

// The map is a copy, but its pointers lead to the same ProcessorInfo objects, so changes made
// through them are seen here.
TopLevelInfo::ProcessorInfoDict TopLevelInfo::processorInfoDict() const { return processorInfoDict_; }

void TopLevelInfo::processorInfoDictEmplace(const std::string& name, std::shared_ptr<ProcessorInfo> entry) {
    processorInfoDict_.emplace(name, std::move(entry));
}

// A header key given twice is applied twice, so its last line decides.
void TopLevelInfo::productId(std::uint32_t value) { productId_ = value; }
std::uint32_t TopLevelInfo::productId() const { return productId_; }
void TopLevelInfo::profileId(std::uint32_t value) { profileId_ = value; }
std::uint32_t TopLevelInfo::profileId() const { return profileId_; }
void TopLevelInfo::majorVersionId(std::uint16_t value) { majorVersionId_ = value; }
std::uint16_t TopLevelInfo::majorVersionId() const { return majorVersionId_; }
void TopLevelInfo::minorVersionId(std::uint16_t value) { minorVersionId_ = value; }
std::uint16_t TopLevelInfo::minorVersionId() const { return minorVersionId_; }
void TopLevelInfo::maintVersionId(std::uint16_t value) { maintVersionId_ = value; }
std::uint16_t TopLevelInfo::maintVersionId() const { return maintVersionId_; }
void TopLevelInfo::buildVersionId(std::uint16_t value) { buildVersionId_ = value; }
std::uint16_t TopLevelInfo::buildVersionId() const { return buildVersionId_; }
void TopLevelInfo::debugMode(bool value) { debugMode_ = value; }
bool TopLevelInfo::debugMode() const { return debugMode_; }
void TopLevelInfo::topLevelDirectory(const std::string& value) { topLevelDirectory_ = value; }
std::string TopLevelInfo::topLevelDirectory() const { return topLevelDirectory_; }

}  // namespace Corvane::Quillet
