#include "ErrorText.h"
#include "TestFiles.h"

#include <quillet/TopLevelInfo.h>
#include <quillet/Utils.h>

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

using Corvane::Quillet::ProcessorInfo;
using Corvane::Quillet::TopLevelInfo;
using TestSupport::errorText;

namespace {

const char* const kHeader =
    "ProductID: 7100\nProfileID: 5\nMajorVersionID: 0\nMinorVersionID: 8\nMaintVersionID: 5\nBuildVersionID: 0\n";

std::shared_ptr<TopLevelInfo> read(const std::string& text) {
    std::istringstream stream(text);
    return TopLevelInfo::readTopLevelTxtFile(stream, "MEMORY", false);
}

std::map<std::string, std::string> filenames(const TopLevelInfo& info) {
    std::map<std::string, std::string> names;
    for (const auto& [name, entry] : info.processorInfoDict()) names[name] = entry->filename();
    return names;
}

}  // namespace

TEST(TopLevelText, BuiltInText) {
    const std::string path = TestSupport::sourceDir() + "/tests/stream-proc/data/top_level.txt";
    ASSERT_EQ(TestSupport::readFile(path).size(), 442u);
    const auto info = TopLevelInfo::readTopLevelTxtFile(path, true);
    EXPECT_EQ(info->productId(), 7100u);
    EXPECT_EQ(info->profileId(), 5u);
    EXPECT_EQ(info->majorVersionId(), 0);
    EXPECT_EQ(info->minorVersionId(), 8);
    EXPECT_EQ(info->maintVersionId(), 5);
    EXPECT_EQ(info->buildVersionId(), 0);
    EXPECT_FALSE(info->debugMode());
    EXPECT_EQ(info->topLevelDirectory(), Corvane::Utilities::Utils::getDirectoryName(path));
    EXPECT_EQ(filenames(*info), (std::map<std::string, std::string>{{"main", "stream_image_main.txt"},
                                                                    {"tx1", "stream_image_tx1.txt"},
                                                                    {"tx2", "stream_image_tx2.txt"},
                                                                    {"rx1", "stream_image_rx1.txt"},
                                                                    {"rx2", "stream_image_rx2.txt"}}));
    for (const auto& [name, entry] : info->processorInfoDict()) {
        EXPECT_EQ(entry->size(), 0) << name;
        EXPECT_EQ(entry->binaryBase(), 0u) << name;
        EXPECT_EQ(entry->numStreams(), 0) << name;
        EXPECT_EQ(entry->imageOffset(), 0) << name;
    }

    std::ifstream file(path);
    EXPECT_EQ(TopLevelInfo::readTopLevelTxtFile(file, path, false)->topLevelDirectory(), "");
}

TEST(TopLevelText, HeaderValues) {
    const auto info = read(
        "# a comment line\n"
        "ProductID: 12 # the product\r\n"
        "ProductID:  7100\n"
        "ProfileID:\t+5\n"
        "MajorVersionID: 65537\n"
        "MinorVersionID: 8x\n"
        "MaintVersionID: 4294967295\n"
        "BuildVersionID: 3:9\n"
        "Debug: trueish\n");
    EXPECT_EQ(info->productId(), 7100u);
    EXPECT_EQ(info->profileId(), 5u);
    EXPECT_EQ(info->majorVersionId(), 1);
    EXPECT_EQ(info->minorVersionId(), 8);
    EXPECT_EQ(info->maintVersionId(), 0xFFFF);
    EXPECT_EQ(info->buildVersionId(), 3);
    EXPECT_TRUE(info->debugMode());
    for (const char* value : {"false", "TRUE", "yes", "True"})
        EXPECT_FALSE(read(std::string("Debug: ") + value)->debugMode()) << value;
    EXPECT_TRUE(read("")->processorInfoDict().empty());
    EXPECT_TRUE(read(kHeader)->processorInfoDict().empty());
}

TEST(TopLevelText, ProcessorOptions) {
    const struct {
        const char* options;
        std::uint16_t size;
        std::uint32_t binaryBase;
        std::uint8_t numStreams;
        std::uint16_t imageOffset;
    } cases[] = {
        {"size=8192 binaryBase=0x20044000 numStreams=64 imageOffset=0x2000", 8192, 0x20044000, 64, 0x2000},
        {"Size=1 binaryBase=20044000 imageOffset=010 numStreams=300", 1, 20044000, 44, 8},
        {"=ignored SIZE=5 NUMSTREAMS=2=3", 5, 0, 2, 0},
        {"binarybase=-1 imageoffset=0X1FFFF", 0, 0xFFFFFFFF, 0, 0xFFFF},
    };
    for (const auto& c : cases) {
        const auto info = read(std::string(kHeader) + "main main.txt " + c.options);
        const auto entry = info->processorInfoDict().at("main");
        EXPECT_EQ(entry->filename(), "main.txt") << c.options;
        EXPECT_EQ(entry->size(), c.size) << c.options;
        EXPECT_EQ(entry->binaryBase(), c.binaryBase) << c.options;
        EXPECT_EQ(entry->numStreams(), c.numStreams) << c.options;
        EXPECT_EQ(entry->imageOffset(), c.imageOffset) << c.options;
    }
}

TEST(TopLevelText, FirstLineOfANameWins) {
    const auto info = read(std::string(kHeader) + "main a.txt size=1\nmain b.txt size=2\n");
    EXPECT_EQ(info->processorInfoDict().at("main")->filename(), "a.txt");
    EXPECT_EQ(info->processorInfoDict().at("main")->size(), 1);

    TopLevelInfo built;
    auto first = std::make_shared<ProcessorInfo>();
    first->filename("first");
    built.processorInfoDictEmplace("tx1", first);
    built.processorInfoDictEmplace("tx1", std::make_shared<ProcessorInfo>());
    EXPECT_EQ(built.processorInfoDict().at("tx1"), first);
}

TEST(TopLevelText, Failures) {
    const std::string header = kHeader;
    const std::string required =
        "top_level.txt required to provide: ProductID, ProfileID, MajorVersionID, MinorVersionID, "
        "MaintVersionID, & BuildVersionID";
    const std::string unrecognised = "Unrecognized option in top_level.txt line ";
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"ProductID:\n", "Syntax error: 1\n"},
        {"\n#\nProfileID: x\n", "Syntax error: 3\n"},
        {"MajorVersionID: 4294967296\n", "Syntax error: 1\n"},
        {"Debug:\n", "Syntax error: 1\n"},
        {header + "main\n", "Must specify at least processor name at filepath."},
        {header + "main\tmain.txt\n", "Must specify at least processor name at filepath."},
        {header + "main  main.txt\n", unrecognised + "7"},
        {header + "\n\nmain main.txt color=red\n", unrecognised + "9"},
        {header + "main main.txt size\n", unrecognised + "7"},
        {header + "main main.txt size=abc\n", "invalid stoul argument"},
        {header + "main main.txt numStreams=99999999999\n", "stoul argument out of range"},
        {header + "main main.txt binaryBase=zz\n", "invalid stoi argument"},
        {header + "main main.txt imageOffset=0x80000000\n", "stoi argument out of range"},
        {"ProductID: 1\nProfileID: 1\nMajorVersionID: 1\nMinorVersionID: 1\nMaintVersionID: 1\n"
         "main main.txt\nBuildVersionID: 1\n",
         required},
        {"main main.txt\n", required},
        {header + std::string(293, '\n') + "main main.txt x=1\n", unrecognised + "300"},
    };
    for (const auto& c : cases) EXPECT_EQ(errorText([&] { read(c.text); }), c.message) << c.text;

    EXPECT_THROW(read(header + "main main.txt size=abc\n"), std::invalid_argument);
    EXPECT_THROW(read(header + "main main.txt size=99999999999\n"), std::out_of_range);
}

TEST(TopLevelText, PathForm) {
    EXPECT_TRUE(TopLevelInfo::readTopLevelTxtFile("", true)->processorInfoDict().empty());
    EXPECT_EQ(TopLevelInfo::readTopLevelTxtFile("", true)->topLevelDirectory(), "");
    EXPECT_EQ(errorText([] { TopLevelInfo::readTopLevelTxtFile("no/such/top_level.txt", true); }),
              "Can't open top level text file, check the path: no/such/top_level.txt");

    TestSupport::TempFolder folder;
    const std::string empty = folder.file("top_level.txt");
    TestSupport::writeFile(empty, "");
    EXPECT_TRUE(TopLevelInfo::readTopLevelTxtFile(empty, true)->processorInfoDict().empty());
}
