#include "ErrorText.h"
#include "TestFiles.h"

#include <quillet/Utils.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Corvane::Utilities::Utils;
using TestSupport::errorText;
using Strings = std::vector<std::string>;

TEST(UtilsText, SplitKeepsEveryPiece) {
    EXPECT_EQ(Utils::split("", "#"), Strings{""});
    EXPECT_EQ(Utils::split("a#", "#"), (Strings{"a", ""}));
    EXPECT_EQ(Utils::split("#", "#"), (Strings{"", ""}));
    EXPECT_EQ(Utils::split("abc", "#"), Strings{"abc"});
    EXPECT_EQ(Utils::split("a  b", " "), (Strings{"a", "", "b"}));
    EXPECT_EQ(Utils::split("a::b:c", "::"), (Strings{"a", "b:c"}));
    EXPECT_EQ(Utils::split("abc", ""), Strings{"abc"});
}

TEST(UtilsText, SplitMultipleGivesOnlyRuns) {
    EXPECT_EQ(Utils::splitMultiple("  WR \t ADDR\t\t01  ", " \t"), (Strings{"WR", "ADDR", "01"}));
    EXPECT_EQ(Utils::splitMultiple("", " \t"), Strings{});
    EXPECT_EQ(Utils::splitMultiple(" \t \r\n", " \t"), Strings{});
    EXPECT_EQ(Utils::splitMultiple("a\vb\fc", ""), (Strings{"a", "b", "c"}));
    // Delimiters are literal characters, never a bracket-expression syntax.
    EXPECT_EQ(Utils::splitMultiple("a]b\\c-d^e", "]\\^"), (Strings{"a", "b", "c-d", "e"}));
    EXPECT_EQ(Utils::splitMultiple("abc", "a-c"), (Strings{"b"}));
}

TEST(UtilsText, TrimStripsOnlyTheEnds) {
    EXPECT_EQ(std::string(Utils::kBlanks), " \t\n\r\v\f");
    EXPECT_EQ(Utils::trim(" \t\r\n\v\f", Utils::kBlanks), "");
    EXPECT_EQ(Utils::trim("  a b\t\r\n", Utils::kBlanks), "a b");
    EXPECT_EQ(Utils::trim(" a ", ""), " a ");
    EXPECT_EQ(Utils::trimStart("xxaxx", "x"), "axx");
    EXPECT_EQ(Utils::trimEnd("xxaxx", "x"), "xxa");
    EXPECT_EQ(Utils::trimEnd("xx", "x"), "");
}

TEST(UtilsText, CaseMappingTouchesOnlyAsciiLetters) {
    EXPECT_EQ(Utils::toLower("AbZ09_\xC4"), "abz09_\xC4");
    EXPECT_EQ(Utils::toUpper("abz09_\xE4"), "ABZ09_\xE4");
}

TEST(UtilsText, ToStringHex) {
    EXPECT_EQ(Utils::toStringHex(0, 0, true), "0");
    EXPECT_EQ(Utils::toStringHex(255, 0, true), "FF");
    EXPECT_EQ(Utils::toStringHex(10, 2, true), "0A");
    EXPECT_EQ(Utils::toStringHex(31, 2, false), "1f");
    EXPECT_EQ(Utils::toStringHex(0x82EE, 2, true), "82EE");
    EXPECT_EQ(Utils::toStringHex(UINT64_MAX, 0, true), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(Utils::toStringHex(1, 5, true), "00001");
}

TEST(UtilsText, StartsAndEndsWith) {
    EXPECT_FALSE(Utils::startsWith("st", "stream", false));
    EXPECT_TRUE(Utils::startsWith("RETURN", "return", false));
    EXPECT_FALSE(Utils::startsWith("RETUR", "return", false));
    EXPECT_TRUE(Utils::startsWith("STREAM 5", "stream", false));
    EXPECT_FALSE(Utils::startsWith("STREAM 5", "stream", true));
    EXPECT_TRUE(Utils::startsWith("", "", true));
    EXPECT_TRUE(Utils::startsWith("%ifdef x", "%ifdef", true));
    EXPECT_TRUE(Utils::endsWith("image.bin", ".bin"));
    EXPECT_FALSE(Utils::endsWith("image.BIN", ".bin"));
    EXPECT_FALSE(Utils::endsWith("n", ".bin"));
    EXPECT_TRUE(Utils::endsWith(".bin", ".bin"));
    EXPECT_FALSE(Utils::endsWith("bin", ".bin"));
    EXPECT_TRUE(Utils::endsWith("n", ""));
}

TEST(UtilsText, ReplaceNeverRescansInsertedText) {
    std::string text = "a-b-c";
    EXPECT_EQ(Utils::replace(text, "-", "--"), "a--b--c");
    EXPECT_EQ(text, "a--b--c");
    std::string tokens = "${X}${X}";
    Utils::replace(tokens, "${X}", "[${X}]");
    EXPECT_EQ(tokens, "[${X}][${X}]");
    std::string unchanged = "abc";
    EXPECT_EQ(Utils::replace(unchanged, "", "x"), "abc");
    std::string shrink = "aaaa";
    EXPECT_EQ(Utils::replace(shrink, "aa", "a"), "aa");
}

TEST(UtilsText, CompareNaturalAndVersions) {
    EXPECT_TRUE(Utils::compareNatural("a2", "a10"));
    EXPECT_FALSE(Utils::compareNatural("a10", "a2"));
    EXPECT_TRUE(Utils::compareNatural("abc", "abc"));
    EXPECT_TRUE(Utils::compareNatural("", ""));
    EXPECT_FALSE(Utils::compareNatural("a", ""));
    EXPECT_TRUE(Utils::compareNatural("1x", "x"));
    EXPECT_FALSE(Utils::compareNatural("x", "1x"));
    EXPECT_TRUE(Utils::compareNatural("B", "a"));
    EXPECT_TRUE(Utils::compareNatural("7a\nz", "7b"));
    // Both remainders end at the line feed: equal, so "sorts before" holds.
    EXPECT_TRUE(Utils::compareNatural("7a\nz", "7a\ny"));
    EXPECT_FALSE(Utils::compareNatural("99999999999b", "2147483647a"));
    EXPECT_TRUE(Utils::compareNatural(std::string(100000, 'q'), std::string(100000, 'q')));
    // 0 and 9 are digits, which sort before the smaller byte "!"; "/" and ":" beside them are not.
    EXPECT_TRUE(Utils::compareNatural("0", "!"));
    EXPECT_TRUE(Utils::compareNatural("9", "!"));
    EXPECT_FALSE(Utils::compareNatural("/", "!"));
    EXPECT_FALSE(Utils::compareNatural(":", "!"));

    EXPECT_EQ(Utils::compareVersions("1.2.3", "1.2.3"), 0);
    EXPECT_EQ(Utils::compareVersions("1.2", "1.2.0"), 0);
    EXPECT_GT(Utils::compareVersions("1.2", "1.10"), 0);
    EXPECT_LT(Utils::compareVersions("1.0", "1.1"), 0);
}

TEST(UtilsText, AverageAndSafeStod) {
    const double values[] = {1.0, 2.0, 6.0};
    EXPECT_DOUBLE_EQ(Utils::average(values, 3), 3.0);
    EXPECT_DOUBLE_EQ(Utils::average(values, 2), 1.5);
    EXPECT_TRUE(std::isnan(Utils::average(values, 0)));
    EXPECT_DOUBLE_EQ(Utils::safeStod("  2.5e1xyz"), 25.0);
    EXPECT_DOUBLE_EQ(Utils::safeStod("abc"), 0.0);
    EXPECT_DOUBLE_EQ(Utils::safeStod(""), 0.0);
    EXPECT_DOUBLE_EQ(Utils::safeStod("1,5"), 1.0);
}

struct Conversion {
    std::string text;
    int base;
    int64_t value;  // or the error text below
    std::size_t pos;
    std::string error;
};

TEST(UtilsConversion, StoiReadsLikeTheStandardConversion) {
    const std::vector<Conversion> cases = {
        Conversion{"FFFF", 16, 0xFFFF, 4, ""},
        Conversion{"0x1F", 16, 0x1F, 4, ""},
        Conversion{"0X1f", 16, 0x1F, 4, ""},
        Conversion{"  -1", 16, -1, 4, ""},
        Conversion{"+3D", 16, 0x3D, 3, ""},
        Conversion{"0010\r", 16, 0x10, 4, ""},
        Conversion{"ADDR_NONE", 16, 0xADD, 3, ""},
        Conversion{"0x", 16, 0, 1, ""},
        Conversion{"0xg", 16, 0, 1, ""},
        Conversion{"0xf", 16, 0xF, 3, ""},
        Conversion{"f", 16, 0xF, 1, ""},
        Conversion{"9", 10, 9, 1, ""},
        Conversion{"1", 2, 1, 1, ""},
        // The ends of the digit ranges, in the widest base.
        Conversion{"0", 36, 0, 1, ""},
        Conversion{"9", 36, 9, 1, ""},
        Conversion{"a", 36, 10, 1, ""},
        Conversion{"z", 36, 35, 1, ""},
        Conversion{"A", 36, 10, 1, ""},
        Conversion{"Z", 36, 35, 1, ""},
        Conversion{"7FFFFFFF", 16, INT32_MAX, 8, ""},
        Conversion{"-80000000", 16, INT32_MIN, 9, ""},
        Conversion{"12x", 10, 12, 2, ""},
        Conversion{"0x10", 0, 16, 4, ""},
        Conversion{"010", 0, 8, 3, ""},
        Conversion{"09", 0, 0, 1, ""},
        Conversion{"42", 0, 42, 2, ""},
        Conversion{"2147483647", 10, INT32_MAX, 10, ""},
        Conversion{"80000000", 16, 0, 0, "stoi argument out of range"},
        Conversion{"-80000001", 16, 0, 0, "stoi argument out of range"},
        Conversion{"FFFFFFFFFFFFFFFFFFFFFFFF", 16, 0, 0, "stoi argument out of range"},
        Conversion{"2147483648", 10, 0, 0, "stoi argument out of range"},
        Conversion{"G1", 16, 0, 0, "invalid stoi argument"},
        Conversion{"", 16, 0, 0, "invalid stoi argument"},
        Conversion{"=", 16, 0, 0, "invalid stoi argument"},
        Conversion{"- 1", 10, 0, 0, "invalid stoi argument"},
        Conversion{"x1", 16, 0, 0, "invalid stoi argument"},
        Conversion{"-", 10, 0, 0, "invalid stoi argument"},
        Conversion{"g", 16, 0, 0, "invalid stoi argument"},
        Conversion{"a", 10, 0, 0, "invalid stoi argument"},
        Conversion{"0", 1, 0, 0, "invalid stoi argument"},
        Conversion{"z", 37, 0, 0, "invalid stoi argument"},
        Conversion{"/", 36, 0, 0, "invalid stoi argument"},
        Conversion{":", 36, 0, 0, "invalid stoi argument"},
        Conversion{"`", 36, 0, 0, "invalid stoi argument"},
        Conversion{"{", 36, 0, 0, "invalid stoi argument"},
        Conversion{"@", 36, 0, 0, "invalid stoi argument"},
        Conversion{"[", 36, 0, 0, "invalid stoi argument"},
    };
    for (const Conversion& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\" base " + std::to_string(c.base));
        std::size_t pos = 99;
        if (c.error.empty()) {
            EXPECT_EQ(Utils::stoi(c.text, &pos, c.base), c.value);
            EXPECT_EQ(pos, c.pos);
        } else {
            EXPECT_EQ(errorText([&] { Utils::stoi(c.text, &pos, c.base); }), c.error);
            EXPECT_EQ(pos, 99u);
        }
    }
}

TEST(UtilsConversion, StoulUsesThe32BitUnsignedRange) {
    std::size_t pos = 0;
    EXPECT_EQ(Utils::stoul("4294967295", &pos), UINT32_MAX);
    EXPECT_EQ(pos, 10u);
    EXPECT_EQ(Utils::stoul(" -1"), UINT32_MAX);
    EXPECT_EQ(Utils::stoul("-4294967295"), 1u);
    EXPECT_EQ(Utils::stoul("12abc"), 12u);
    EXPECT_EQ(errorText([] { Utils::stoul("4294967296"); }), "stoul argument out of range");
    EXPECT_EQ(errorText([] { Utils::stoul("-4294967296"); }), "stoul argument out of range");
    EXPECT_EQ(errorText([] { Utils::stoul("abc"); }), "invalid stoul argument");
    EXPECT_THROW(Utils::stoul("99999999999"), std::out_of_range);
    EXPECT_THROW(Utils::stoul(""), std::invalid_argument);
}

TEST(UtilsConversion, MapAtFailsWithTheCheckedLookupText) {
    std::map<std::string, int> table{{"main", 1}};
    EXPECT_EQ(Utils::mapAt(table, "main"), 1);
    Utils::mapAt(table, "main") = 2;
    EXPECT_EQ(table["main"], 2);
    const auto& constTable = table;
    EXPECT_EQ(Utils::mapAt(constTable, std::string("main")), 2);
    EXPECT_EQ(errorText([&] { Utils::mapAt(constTable, "tx1"); }), "invalid map<K, T> key");
    EXPECT_THROW(Utils::mapAt(table, "tx1"), std::out_of_range);
}

TEST(UtilsPath, CombinePathsSkipsEmptyParts) {
    EXPECT_EQ(Utils::combinePaths({"out", "", "helx7100", ""}), "out\\helx7100");
    EXPECT_EQ(Utils::combinePaths({}), "");
    EXPECT_EQ(Utils::combinePaths({"", ""}), "");
    EXPECT_EQ(Utils::combinePaths({"a/", "b/c"}), "a/\\b/c");
}

TEST(UtilsPath, GetDirectoryName) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"stream_image.bin", ""},
        {"C:\\work\\asm\\file.txt", "C:/work/asm"},
        {"C:\\file.txt", "C:/"},
        {"C:file.txt", "C:"},
        {"C:\\", "C:/"},
        {"", ""},
        {"/", "/"},
        {"/a", "/"},
        {"/a/b/c.txt", "/a/b"},
        {"a\\b/", "a/b"},
        {"a//b", "a"},
        {"out\\helx7100\\stream_image.bin", "out/helx7100"},
        {"\\\\server\\share\\f", "//server/share"},
        {"\\\\server", "//server"},
        // The shortest drive and network roots, and one character less.
        {"C:", "C:"},
        {"C", ""},
        {"\\\\s", "//s"},
        {"\\\\", "//"},
    };
    for (const auto& [path, parent] : cases) {
        EXPECT_EQ(Utils::getDirectoryName(path), parent) << path;
    }
}

class UtilsFiles : public ::testing::Test {
protected:
    // A path below the test's folder in the system's own form: parts joined by backslashes.
    std::string joined(std::vector<std::string> parts) const {
        parts.insert(parts.begin(), folder_.path().string());
        return Utils::combinePaths(parts);
    }

    TestSupport::TempFolder folder_;
    const std::filesystem::path& root_ = folder_.path();
};

TEST_F(UtilsFiles, CreateAndTestFoldersThroughJoinedPaths) {
    const std::string nested = joined({"a", "b", "c"});
    EXPECT_FALSE(Utils::directoryExists(nested));
    Utils::createDirectory(nested);
    EXPECT_TRUE(std::filesystem::is_directory(root_ / "a" / "b" / "c"));
    EXPECT_TRUE(Utils::directoryExists(nested));
    EXPECT_NO_THROW(Utils::createDirectory(nested));

    std::ofstream(root_ / "file.txt") << "x";
    EXPECT_FALSE(Utils::directoryExists(joined({"file.txt"})));
    EXPECT_FALSE(Utils::directoryExists(joined({"file.txt", "below"})));
    EXPECT_FALSE(Utils::directoryExists(""));
    EXPECT_FALSE(Utils::directoryExists(joined({"missing", "deeper"})));
}

TEST_F(UtilsFiles, CreateDirectoryFailuresAreFileSystemErrors) {
    EXPECT_THROW(Utils::createDirectory(""), std::filesystem::filesystem_error);
    std::ofstream(root_ / "file.txt") << "x";
    try {
        Utils::createDirectory(joined({"file.txt", "sub"}));
        FAIL() << "no error";
    } catch (const std::filesystem::filesystem_error& e) {
        EXPECT_NE(std::string(e.what()).find("create_directories"), std::string::npos) << e.what();
        EXPECT_TRUE(e.code());
    }
}

TEST_F(UtilsFiles, BinaryFileSize) {
    std::ofstream(root_ / "empty.bin", std::ios::binary).flush();
    {
        std::ofstream out(root_ / "image.bin", std::ios::binary);
        out << std::string(1000, '\0') << "\r\n\n";
    }
    EXPECT_EQ(Utils::getBinaryFileSize(joined({"empty.bin"})), 0);
    EXPECT_EQ(Utils::getBinaryFileSize(joined({"image.bin"})), 1003);
    const std::string missing = joined({"missing.bin"});
    EXPECT_EQ(errorText([&] { Utils::getBinaryFileSize(missing); }), "Can open binary image: " + missing);
    EXPECT_THROW(Utils::getBinaryFileSize(missing), std::invalid_argument);
}

TEST_F(UtilsFiles, CurrentDirectoryIsInGenericForm) {
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(root_);
    const std::string current = Utils::getCurrentDirectory();
    std::filesystem::current_path(before);
    EXPECT_EQ(std::filesystem::path(current), std::filesystem::canonical(root_));
    EXPECT_NE(current.back(), '/');
    EXPECT_EQ(current.find('\\'), std::string::npos);
}

using UtilsWriteFile = UtilsFiles;
using std::filesystem::perms;
using TestSupport::entriesOf;

namespace {
perms permissions(const std::filesystem::path& path) { return std::filesystem::status(path).permissions(); }
}  // namespace

TEST_F(UtilsWriteFile, ANewFileGetsTheUsualModeAndAReplacedOneKeepsItsOwn) {
    const mode_t mask = ::umask(027);
    EXPECT_EQ(Utils::writeFile((root_ / "new.txt").string(), "new"), Utils::FileWrite::written);
    ::umask(mask);
    EXPECT_EQ(permissions(root_ / "new.txt"), perms::owner_read | perms::owner_write | perms::group_read);

    TestSupport::writeFile((root_ / "old.txt").string(), "old and longer");
    std::filesystem::permissions(root_ / "old.txt", perms::owner_read | perms::owner_write | perms::others_read);
    EXPECT_EQ(Utils::writeFile((root_ / "old.txt").string(), "new"), Utils::FileWrite::written);
    EXPECT_EQ(TestSupport::readFile((root_ / "old.txt").string()), "new");
    EXPECT_EQ(permissions(root_ / "old.txt"), perms::owner_read | perms::owner_write | perms::others_read);
    EXPECT_EQ(entriesOf(root_), (std::set<std::string>{"new.txt", "old.txt"}));
}

TEST_F(UtilsWriteFile, ALinkKeepsPointingAtTheFileItNames) {
    std::filesystem::create_directories(root_ / "real");
    std::filesystem::create_directories(root_ / "links");
    TestSupport::writeFile((root_ / "real" / "file.txt").string(), "old");
    std::filesystem::create_symlink("../real/file.txt", root_ / "links" / "relative");
    std::filesystem::create_symlink(root_ / "links" / "relative", root_ / "links" / "chained");
    std::filesystem::create_symlink("made.txt", root_ / "links" / "dangling");

    EXPECT_EQ(Utils::writeFile((root_ / "links" / "chained").string(), "new"), Utils::FileWrite::written);
    EXPECT_EQ(TestSupport::readFile((root_ / "real" / "file.txt").string()), "new");
    EXPECT_EQ(Utils::writeFile((root_ / "links" / "dangling").string(), "made"), Utils::FileWrite::written);
    EXPECT_EQ(TestSupport::readFile((root_ / "links" / "made.txt").string()), "made");

    for (const char* link : {"relative", "chained", "dangling"}) {
        EXPECT_TRUE(std::filesystem::is_symlink(root_ / "links" / link)) << link;
    }
    EXPECT_EQ(entriesOf(root_ / "real"), std::set<std::string>{"file.txt"});
    EXPECT_EQ(entriesOf(root_ / "links"), (std::set<std::string>{"chained", "dangling", "made.txt", "relative"}));
}

// The system follows 40 links in a path: a chain of 40 is written through to its file, one of 41
// cannot be opened, and every link stays a link either way.
TEST_F(UtilsWriteFile, AChainOfFortyLinksIsFollowedToItsFile) {
    for (const int links : {40, 41}) {
        SCOPED_TRACE(std::to_string(links) + " links");
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        TestSupport::writeFile((root_ / "file.txt").string(), "old");
        std::set<std::string> entries = {"file.txt"};
        std::string target = "file.txt";
        for (int link = 1; link <= links; ++link) {
            const std::string name = "link" + std::to_string(link);
            std::filesystem::create_symlink(target, root_ / name);
            entries.insert(name);
            target = name;
        }
        const bool followed = links == 40;
        EXPECT_EQ(Utils::writeFile((root_ / target).string(), "new"),
                  followed ? Utils::FileWrite::written : Utils::FileWrite::notOpened);
        EXPECT_EQ(TestSupport::readFile((root_ / "file.txt").string()), followed ? "new" : "old");
        for (int link = 1; link <= links; ++link) {
            EXPECT_TRUE(std::filesystem::is_symlink(root_ / ("link" + std::to_string(link)))) << link;
        }
        EXPECT_EQ(entriesOf(root_), entries);
    }
}

TEST_F(UtilsWriteFile, ATargetThatCannotBeOpenedIsLeftAlone) {
    std::filesystem::create_directories(root_ / "folder");
    std::filesystem::create_symlink("cycle-b", root_ / "cycle-a");
    std::filesystem::create_symlink("cycle-a", root_ / "cycle-b");
    for (const char* target : {"missing/file.txt", "folder", "cycle-a"}) {
        EXPECT_EQ(Utils::writeFile((root_ / target).string(), "new"), Utils::FileWrite::notOpened) << target;
    }
    EXPECT_EQ(entriesOf(root_), (std::set<std::string>{"cycle-a", "cycle-b", "folder"}));
    EXPECT_TRUE(std::filesystem::is_empty(root_ / "folder"));
}

TEST_F(UtilsWriteFile, APipeTakesTheContentDirectly) {
    const std::filesystem::path pipe = root_ / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(Utils::writeFile(pipe.string(), "through"), Utils::FileWrite::written);
    char buffer[16] = {};
    EXPECT_EQ(::read(reader, buffer, sizeof buffer), 7);
    ::close(reader);
    EXPECT_EQ(std::string(buffer), "through");
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_EQ(entriesOf(root_), std::set<std::string>{"pipe"});
}
