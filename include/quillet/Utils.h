// Text, path and small file helpers of the stream image generator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane::Utilities {

class Utils {
public:
    Utils() = delete;

    /// Pieces between every occurrence of the whole delimiter, empty pieces kept.
    static std::vector<std::string> split(std::string text, std::string delimiter);
    /// Maximal runs of characters that are neither white space nor one of the delimiters.
    static std::vector<std::string> splitMultiple(std::string text, std::string delimiters);

    /// The set of characters that every caller trims: space, tab, line feed, carriage return,
    /// vertical tab and form feed.
    static constexpr const char* kBlanks = " \t\n\r\v\f";

    static std::string trim(std::string text, const std::string& chars);
    static std::string trimStart(std::string text, const std::string& chars);
    static std::string trimEnd(std::string text, const std::string& chars);

    static std::string toLower(std::string text);
    static std::string toUpper(std::string text);
    /// Hexadecimal digits without prefix, zero-filled on the left to at least `width`.
    static std::string toStringHex(uint64_t value, uint32_t width, bool upperCase);

    static bool startsWith(const std::string& text, const std::string& prefix, bool caseSensitive);
    static bool endsWith(const std::string& text, const std::string& suffix);
    /// Replaces every occurrence in place, left to right, never rescanning inserted text.
    static std::string replace(std::string& text, const std::string& search, const std::string& replacement);

    /// Joins the non-empty parts with a backslash.
    static std::string combinePaths(std::vector<std::string> parts);
    static void createDirectory(const std::string& path);
    static bool directoryExists(const std::string& path);
    static int32_t getBinaryFileSize(const std::string& path);
    /// Current folder with forward slashes.
    static std::string getCurrentDirectory();
    /// Parent folder with forward slashes; both slash kinds separate.
    static std::string getDirectoryName(const std::string& path);
    /// The path as the file system of this platform takes it: backslashes become its separator.
    static std::string toNativePath(const std::string& path);
    /// The whole file read in text mode; nothing when it cannot be opened.
    static std::optional<std::string> readTextFile(const std::string& path);

    /// How a writeFile call ended.
    enum class FileWrite { written, notOpened, writeFailed };
    /// Replaces the file at the path (as the file system takes it) by the content, whole or not at
    /// all: the content goes to a new file in the target's folder, renamed over the target once every
    /// byte is written. A symbolic link keeps pointing at the file it names, and a replaced file keeps
    /// its permission bits. notOpened: the target cannot be opened for writing and nothing changed.
    /// writeFailed: a later step failed; the target is as it was and no new file is left behind.
    static FileWrite writeFile(const std::string& path, std::string_view content);

    static double average(const double* values, uint64_t count);
    static bool compareNatural(const std::string& a, const std::string& b);
    static int32_t compareVersions(std::string a, std::string b);
    static double safeStod(const std::string& text);

    /// String-to-integer conversions with 32-bit `int` and `unsigned long`: leading white space,
    /// a sign, a base prefix ("0x" for base 16; base 0 picks 16, 8 or 10 from the form), then digits
    /// up to the first other character. `pos` receives the number of characters read.
    /// Failures: std::invalid_argument "invalid stoi argument" / "invalid stoul argument",
    /// std::out_of_range "stoi argument out of range" / "stoul argument out of range".
    static int32_t stoi(const std::string& text, std::size_t* pos = nullptr, int base = 10);
    static uint32_t stoul(const std::string& text, std::size_t* pos = nullptr, int base = 10);

    /// Checked map lookup failing with std::out_of_range "invalid map<K, T> key".
    template <class Map, class Key>
    static auto& mapAt(Map& map, const Key& key) {
        auto found = map.find(key);
        if (found == map.end()) {
            throw std::out_of_range("invalid map<K, T> key");
        }
        return found->second;
    }
};

}  // namespace Corvane::Utilities
