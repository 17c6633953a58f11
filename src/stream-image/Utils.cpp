#include "quillet/Utils.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Corvane::Utilities {

namespace {

// The character functions are undefined for negative values, which a plain char above 127 can
// have, hence the cast here and in the case conversions.
bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

bool isSeparator(char c) { return c == '/' || c == '\\'; }

std::string toForwardSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Value of a digit character in bases up to 36, or 36 for anything else.
int digitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'Z') {
        return c - 'A' + 10;
    }
    // No accepted base exceeds 36, so this value fails every `< base` test and ends a run of
    // digits.
    return 36;
}

// The outcome of a parse without exceptions, so stoi and stoul can each apply their own limits and
// messages.
struct ParsedInteger {
    bool valid = false;  // at least one digit read
    bool negative = false;
    uint64_t magnitude = 0;  // saturates above 2^33, enough to judge every 32-bit range
    std::size_t end = 0;
};

// The reading rules of the C library's strtol: white space, sign, base prefix, digits.
ParsedInteger parseInteger(const std::string& text, int base) {
    ParsedInteger result;
    // Leaves valid false, so a bad base reaches the caller as an invalid argument.
    if (base != 0 && (base < 2 || base > 36)) {
        return result;
    }
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && isSpace(text[i])) {
        ++i;
    }
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        result.negative = text[i] == '-';
        ++i;
    }
    // The prefix counts only with a hex digit behind it. Otherwise "0xg" is read as the number 0,
    // ending before the "x".
    const bool hexPrefix =
        i + 2 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') && digitValue(text[i + 2]) < 16;
    if ((base == 16 || base == 0) && hexPrefix) {
        base = 16;
        i += 2;
    } else if (base == 0) {
        // The leading zero is not skipped: it is itself an octal digit, so "0" alone is still
        // valid and "010" gives 8.
        base = (i < n && text[i] == '0') ? 8 : 10;
    }
    const std::size_t firstDigit = i;
    constexpr uint64_t saturation = uint64_t{1} << 33;
    while (i < n && digitValue(text[i]) < base) {
        // The magnitude is below 2^33 before each step and the base is at most 36, so the product
        // stays far inside 64 bits. Past the bound digits are still consumed, so that `end` lands
        // after the whole number.
        if (result.magnitude < saturation) {
            result.magnitude =
                result.magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(digitValue(text[i]));
        }
        ++i;
    }
    // A sign or white space without digits leaves i at firstDigit and is invalid.
    result.valid = i > firstDigit;
    result.end = i;
    return result;
}

// The file that a write through the path changes: symbolic links are followed, and a link that
// points nowhere names the file the write would create. A cycle of links stops after a bounded
// number of steps and then fails to open like any other unusable path.
std::filesystem::path linkTarget(const std::string& path) {
    std::filesystem::path target = path;
    std::error_code error;
    // is_symlink gives false for an absent path or on an error, which ends the walk at the last
    // name reached.
    for (int links = 0; links < 40 && std::filesystem::is_symlink(target, error); ++links) {
        const std::filesystem::path next = std::filesystem::read_symlink(target, error);
        if (error) {
            break;
        }
        // A relative link counts from the folder that holds it: "/etc/a" pointing to "b/c" leads
        // to "/etc/b/c".
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target;
}

// Writes the content and closes the file; true when both succeeded.
bool writeAndClose(int file, std::string_view content) {
    bool complete = true;
    // write may accept only part of the data, so the rest is offered again until nothing is left.
    while (complete && !content.empty()) {
        const ssize_t count = ::write(file, content.data(), content.size());
        // A signal interrupted the call before any byte was written; the same data is tried again.
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // A count of 0 is treated as failure too, since repeating it might never end.
        complete = count > 0;
        if (complete) {
            content.remove_prefix(static_cast<std::size_t>(count));
        }
    }
    // close comes first in the condition so that the descriptor is released even after a failed
    // write. Its own result matters because some errors are reported only on closing.
    return ::close(file) == 0 && complete;
}

// A new file in the target's folder, created exclusively with the mode any new file gets; -1 when
// none can be made. Its name goes to `temporary`.
int createTemporary(const std::filesystem::path& target, std::filesystem::path& temporary) {
    // Only a name already taken leads to another attempt; other errors return at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The target's own folder is used because rename cannot move a file between file systems.
        temporary =
            target.parent_path() / (".save-" + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp");
        // O_EXCL makes the open fail if the name exists, so no other file is overwritten. The
        // process's umask reduces mode 0666 as usual.
        const int file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file >= 0 || errno != EEXIST) {
            return file;
        }
    }
    return -1;
}

}  // namespace

// Keeps empty pieces: "a::b" cut at ":" gives "a", "" and "b". The result has at least one
// element, which callers rely on when they take index 0.
std::vector<std::string> Utils::split(std::string text, std::string delimiter) {
    // An empty delimiter would be found at the same position forever.
    if (delimiter.empty()) {
        return {text};
    }
    std::vector<std::string> pieces;
    std::size_t current = 0;
    for (std::size_t hit = text.find(delimiter); hit != std::string::npos; hit = text.find(delimiter, current)) {
        pieces.push_back(text.substr(current, hit - current));
        current = hit + delimiter.size();
    }
    pieces.push_back(text.substr(current));
    return pieces;
}

// Unlike split, this drops empty pieces, and white space separates in addition to the given
// characters: "a, b;;c" with ",;" gives "a", "b" and "c".
std::vector<std::string> Utils::splitMultiple(std::string text, std::string delimiters) {
    // Delimiters are taken literally, as if escaped inside "[^\s...]+".
    const auto separates = [&delimiters](char c) { return isSpace(c) || delimiters.find(c) != std::string::npos; };
    std::vector<std::string> runs;
    auto it = text.begin();
    while (true) {
        it = std::find_if_not(it, text.end(), separates);
        if (it == text.end()) {
            return runs;
        }
        auto runEnd = std::find_if(it, text.end(), separates);
        runs.emplace_back(it, runEnd);
        it = runEnd;
    }
}

std::string Utils::trim(std::string text, const std::string& chars) {
    return trimStart(trimEnd(std::move(text), chars), chars);
}

// A text made up only of the given characters has no first character to keep and becomes empty.
std::string Utils::trimStart(std::string text, const std::string& chars) {
    const std::size_t first = text.find_first_not_of(chars);
    return first == std::string::npos ? std::string() : text.substr(first);
}

std::string Utils::trimEnd(std::string text, const std::string& chars) {
    const std::size_t last = text.find_last_not_of(chars);
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

std::string Utils::toLower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

std::string Utils::toUpper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

std::string Utils::toStringHex(uint64_t value, uint32_t width, bool upperCase) {
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    // The body runs once even for zero, which gives "0" instead of an empty text.
    do {
        text.insert(text.begin(), digits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    // Width is a minimum: 0x82EE with width 6 becomes "0082EE", and longer values are not cut.
    if (text.size() < width) {
        text.insert(0, width - text.size(), '0');
    }
    return text;
}

bool Utils::startsWith(const std::string& text, const std::string& prefix, bool caseSensitive) {
    if (text.size() < prefix.size()) {
        return false;
    }
    if (caseSensitive) {
        return text.compare(0, prefix.size(), prefix) == 0;
    }
    // Both sides are raised to upper case, so letter case drops out of the comparison.
    return toUpper(text.substr(0, prefix.size())) == toUpper(prefix);
}

bool Utils::endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Changes the caller's text in place and also returns a copy of the result.
std::string Utils::replace(std::string& text, const std::string& search, const std::string& replacement) {
    // An empty search text matches at every position, so it is refused before the loop.
    if (search.empty()) {
        return text;
    }
    // The search resumes behind the inserted text. Replacing "a" with "aa" therefore ends, and
    // inserted text is not searched again.
    for (std::size_t hit = text.find(search); hit != std::string::npos;
         hit = text.find(search, hit + replacement.size())) {
        text.replace(hit, search.size(), replacement);
    }
    return text;
}

// Joins with backslashes on every platform and skips empty parts: "a", "" and "b" give "a\b". The
// path functions here that convert separators accept the result.
std::string Utils::combinePaths(std::vector<std::string> parts) {
    std::string result;
    for (const std::string& part : parts) {
        if (!part.empty()) {
            result += part;
            result += '\\';
        }
    }
    if (!result.empty()) {
        // Removes the separator added after the last part.
        result.pop_back();
    }
    return result;
}

std::string Utils::toNativePath(const std::string& path) {
    std::string native = path;
    std::replace(native.begin(), native.end(), '\\', static_cast<char>(std::filesystem::path::preferred_separator));
    return native;
}

// An empty result means the file could not be opened; an empty file gives an empty string instead.
std::optional<std::string> Utils::readTextFile(const std::string& path) {
    std::ifstream file(toNativePath(path));
    if (!file.is_open()) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

Utils::FileWrite Utils::writeFile(const std::string& path, std::string_view content) {
    const std::filesystem::path target = linkTarget(path);
    std::error_code linkError;
    // Still a link after as many as the system follows: the path cannot be opened, and the link
    // reached must not be replaced by a file.
    if (std::filesystem::is_symlink(target, linkError)) {
        return FileWrite::notOpened;
    }
    struct stat status {};
    const bool exists = ::stat(target.c_str(), &status) == 0;
    if (!exists && errno != ENOENT) {
        return FileWrite::notOpened;
    }
    if (exists) {
        // Opened as a plain write would open it, so that what could not be written stays alone.
        const bool regular = S_ISREG(status.st_mode);
        const int file = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | (regular ? 0 : O_TRUNC));
        if (file < 0) {
            return FileWrite::notOpened;
        }
        // A device or a pipe has no file to replace: it takes the content directly.
        if (!regular) {
            return writeAndClose(file, content) ? FileWrite::written : FileWrite::writeFailed;
        }
        ::close(file);
    }
    std::filesystem::path temporary;
    const int file = createTemporary(target, temporary);
    if (file < 0) {
        // For a new file this is the open itself failing.
        return exists ? FileWrite::writeFailed : FileWrite::notOpened;
    }
    const bool modeKept = !exists || ::fchmod(file, status.st_mode & 07777) == 0;
    const bool complete = writeAndClose(file, content);
    if (modeKept && complete && ::rename(temporary.c_str(), target.c_str()) == 0) {
        return FileWrite::written;
    }
    ::unlink(temporary.c_str());
    return FileWrite::writeFailed;
}

// Creates missing parent folders too, and an existing folder is not an error. An empty path is
// turned into the same exception type as a failed creation.
void Utils::createDirectory(const std::string& path) {
    std::error_code error;
    if (path.empty()) {
        error = std::make_error_code(std::errc::invalid_argument);
    } else {
        std::filesystem::create_directories(toNativePath(path), error);
    }
    if (error) {
        throw std::filesystem::filesystem_error("create_directories", std::filesystem::path(path), error);
    }
}

bool Utils::directoryExists(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::status(toNativePath(path), error);
    if (error) {
        // A missing path or folder and an unusable name mean "no such folder".
        if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory ||
            error == std::errc::filename_too_long || error == std::errc::invalid_argument) {
            return false;
        }
        // Other errors, such as denied access, do not tell whether the folder exists, so they are
        // thrown instead of reported as false.
        throw std::filesystem::filesystem_error("status", std::filesystem::path(path), error);
    }
    return std::filesystem::is_directory(status);
}

// Measures by seeking to the end without reading the content. The result type covers files up to
// 2147483647 bytes.
int32_t Utils::getBinaryFileSize(const std::string& path) {
    std::ifstream file(toNativePath(path), std::ios::binary);
    if (!file.is_open()) {
        throw std::invalid_argument("Can open binary image: " + path);
    }
    const std::streamoff begin = file.tellg();
    file.seekg(0, std::ios::end);
    const std::streamoff end = file.tellg();
    return static_cast<int32_t>(end - begin);
}

std::string Utils::getCurrentDirectory() {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (error) {
        throw std::filesystem::filesystem_error("current_path()", error);
    }
    return toForwardSlashes(current.generic_string());
}

// Works on the text alone, without touching the disk, and accepts both separators. "C:\x\y.txt"
// gives "C:/x", "C:\y.txt" gives "C:/", and a bare file name gives an empty text.
std::string Utils::getDirectoryName(const std::string& path) {
    // Root name: a drive ("C:") or a network name ("//server").
    std::size_t rootEnd = 0;
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])) != 0) {
        rootEnd = 2;
    } else if (path.size() >= 3 && isSeparator(path[0]) && isSeparator(path[1]) && !isSeparator(path[2])) {
        // Without a further separator the search returns npos, which min limits to the length of
        // the path.
        rootEnd = std::min(path.find_first_of("/\\", 2), path.size());
    }
    while (rootEnd < path.size() && isSeparator(path[rootEnd])) {
        ++rootEnd;
    }
    // The path is nothing but a root, or is empty, and has no last name to remove.
    if (rootEnd == path.size()) {
        return toForwardSlashes(path);
    }
    std::size_t end = path.size();
    // Drops the last name first, then the separators before it. Stopping at rootEnd keeps the
    // root's own separator.
    while (end > rootEnd && !isSeparator(path[end - 1])) {
        --end;
    }
    while (end > rootEnd && isSeparator(path[end - 1])) {
        --end;
    }
    return toForwardSlashes(path.substr(0, end));
}

// A count of 0 divides zero by zero, which gives NaN in IEEE arithmetic.
double Utils::average(const double* values, uint64_t count) {
    double sum = 0.0;
    for (uint64_t i = 0; i < count; ++i) {
        sum += values[i];
    }
    return sum / static_cast<double>(count);
}

// Orders runs of digits by value: "file9" comes before "file10", which a plain comparison would
// reverse. Equal texts give true.
bool Utils::compareNatural(const std::string& a, const std::string& b) {
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0;
    std::size_t j = 0;
    std::size_t aEnd = a.size();
    std::size_t bEnd = b.size();
    // Iterative form of the recursion on the remainders.
    while (true) {
        // Tested before b's end, so a text that is a prefix of the other comes first.
        if (i == aEnd) {
            return true;
        }
        if (j == bEnd) {
            return false;
        }
        const bool aDigit = isDigit(a[i]);
        const bool bDigit = isDigit(b[j]);
        if (aDigit != bDigit) {
            // At the first position where only one side has a digit, that side comes first.
            return aDigit;
        }
        if (!aDigit) {
            if (a[i] != b[j]) {
                return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
            }
            ++i;
            ++j;
            continue;
        }
        // Decimal number as formatted input reads it: every digit, saturating at the int limit.
        const auto readNumber = [&isDigit](const std::string& text, std::size_t& at) {
            int64_t value = 0;
            while (at < text.size() && isDigit(text[at])) {
                // Limiting after each digit keeps value * 10 inside 64 bits. Numbers beyond the
                // limit compare as equal.
                value = std::min<int64_t>(value * 10 + (text[at] - '0'), INT32_MAX);
                ++at;
            }
            return value;
        };
        const int64_t aNumber = readNumber(a, i);
        const int64_t bNumber = readNumber(b, j);
        if (aNumber != bNumber) {
            return aNumber < bNumber;
        }
        // After equal numbers the comparison goes on only up to the next line break in each text.
        aEnd = std::min(a.find('\n', i), a.size());
        bEnd = std::min(b.find('\n', j), b.size());
    }
}

int32_t Utils::compareVersions(std::string a, std::string b) {
    a.erase(std::remove(a.begin(), a.end(), '.'), a.end());
    b.erase(std::remove(b.begin(), b.end(), '.'), b.end());
    const std::size_t length = std::max(a.size(), b.size());
    // Padding on the right makes missing parts count as zero: "1.2" and "1.2.0" become "120" and
    // compare as equal.
    a.resize(length, '0');
    b.resize(length, '0');
    const int order = a.compare(b);
    // compare promises only a sign, so the result is reduced to -1, 0 or 1.
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

double Utils::safeStod(const std::string& text) {
    std::istringstream input(text);
    // The classic locale fixes "." as the decimal point, whatever the global locale says.
    input.imbue(std::locale::classic());
    double value = 0.0;
    // Reading stops at the first character that does not fit, so "1.5kg" gives 1.5; a text without
    // a number gives 0 and no exception.
    input >> value;
    return value;
}

int32_t Utils::stoi(const std::string& text, std::size_t* pos, int base) {
    const ParsedInteger parsed = parseInteger(text, base);
    if (!parsed.valid) {
        throw std::invalid_argument("invalid stoi argument");
    }
    // The negative side reaches one further: -2147483648 is accepted, 2147483648 is not.
    const uint64_t limit = parsed.negative ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1;
    if (parsed.magnitude > limit) {
        throw std::out_of_range("stoi argument out of range");
    }
    // The position is written only on success; after an exception the caller's variable is
    // unchanged.
    if (pos != nullptr) {
        *pos = parsed.end;
    }
    // Negated in 64 bits because 2^31 does not fit a positive int32_t.
    const int64_t value = static_cast<int64_t>(parsed.magnitude);
    return static_cast<int32_t>(parsed.negative ? -value : value);
}

uint32_t Utils::stoul(const std::string& text, std::size_t* pos, int base) {
    const ParsedInteger parsed = parseInteger(text, base);
    if (!parsed.valid) {
        throw std::invalid_argument("invalid stoul argument");
    }
    // The saturated magnitude is still above this limit, so very long numbers are refused as well.
    if (parsed.magnitude > UINT32_MAX) {
        throw std::out_of_range("stoul argument out of range");
    }
    if (pos != nullptr) {
        *pos = parsed.end;
    }
    // A minus sign negates in the unsigned range, as strtoul does.
    const auto magnitude = static_cast<uint32_t>(parsed.magnitude);
    // "-1" gives 4294967295.
    return parsed.negative ? static_cast<uint32_t>(0u - magnitude) : magnitude;
}

}  // namespace Corvane::Utilities
