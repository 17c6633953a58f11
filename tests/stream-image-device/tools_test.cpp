#include "ChipFixture.h"
#include "ErrorText.h"
#include "ImageBytes.h"
#include "TestFiles.h"

#include <quillet/Helx7100.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <random>
#include <sstream>

using Corvane::Quillet::TopLevelInfo;
using DeviceTests::Bytes;
using DeviceTests::ChipProbe;
using DeviceTests::ResourceFolder;
using TestSupport::errorText;
using TestSupport::le32;
using TestSupport::TempFolder;
namespace fs = std::filesystem;

namespace {

Bytes readBytes(const fs::path& path) {
    const std::string text = TestSupport::readFile(path.string());
    return Bytes(text.begin(), text.end());
}

std::vector<std::string> folderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs the test body inside a folder as the current folder.
class CurrentFolder {
public:
    explicit CurrentFolder(const fs::path& folder) : before_(fs::current_path()) { fs::current_path(folder); }
    ~CurrentFolder() { fs::current_path(before_); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    fs::path before_;
};

std::string withDebug(std::string text) {
    text.replace(text.find("Debug: false"), 12, "Debug: true");
    return text;
}

}  // namespace

TEST(ToolAssembly, WritesTheStreamImageIntoAFolderItCreates) {
    TempFolder temp;
    const auto chip = DeviceTests::builtInChip();
    const fs::path out = temp.path() / "a" / "b";
    chip->assembleStreamImageUtility(out.string(), false);
    EXPECT_EQ(folderEntries(out), std::vector<std::string>{"stream_image.bin"});
    const Bytes image = readBytes(out / "stream_image.bin");
    ASSERT_EQ(image.size(), 32768u);
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 40), chip->packageFinalImageHeader());
    EXPECT_EQ(image, chip->generateFinalImage(0));

    chip->generateTemplateJson(true);
    EXPECT_TRUE(chip->generateTemplateJson());
    chip->assembleStreamImageUtility(out.string(), false);
    EXPECT_EQ(folderEntries(out), (std::vector<std::string>{"stream_image.bin", "templateSettings.json"}));
    const auto document = nlohmann::json::parse(TestSupport::readFile((out / "templateSettings.json").string()));
    EXPECT_EQ(document.size(), 14u);
    EXPECT_EQ(document.at("Pll1LockWait"), 0x82EE);

    const fs::path file = temp.path() / "whole.bin";
    chip->assembleStreamAndWriteToDisk(file.string());
    EXPECT_EQ(readBytes(file), image);
    const std::string nowhere = (temp.path() / "missing" / "whole.bin").string();
    EXPECT_EQ(errorText([&] { chip->assembleStreamAndWriteToDisk(nowhere); }),
              "Can't open " + nowhere + " to write the stream img.");
}

TEST(ToolAssembly, ReportsAFolderItCannotWriteAndWritesNothingForAFailingProcessor) {
    TempFolder temp;
    const auto chip = DeviceTests::builtInChip();
    EXPECT_EQ(
        errorText([&] { chip->assembleStreamImageUtility("", false); }).rfind("Error writing to stream_image.bin. ", 0),
        0u);
    TestSupport::writeFile(temp.file("plain"), "x");
    EXPECT_EQ(errorText([&] {
                  chip->assembleStreamImageUtility(temp.file("plain"), false);
              }).rfind("Error writing to stream_image.bin. ", 0),
              0u);
    fs::create_directories(temp.path() / "image.bin" / "stream_image.bin");
    const std::string blocked = temp.file("image.bin");
    EXPECT_EQ(
        errorText([&] { chip->assembleStreamImageUtility(blocked, false); }),
        "Error writing to stream_image.bin. Can't open " + blocked + "\\stream_image.bin to write the stream img.");

    // Built-in sources have no folder to write next to.
    const fs::path out = temp.path() / "out";
    EXPECT_EQ(errorText([&] { chip->assembleStreamImageUtility(out.string(), true); }),
              "Cannot find input file directory for -ot functionality.");
    EXPECT_FALSE(fs::exists(out));

    const ResourceFolder folder(temp.path() / "res");
    std::string rx2 = DeviceTests::builtInSource("stream_image_rx2.txt");
    rx2.replace(rx2.find("RETURN"), 6, "BOGUS\r\nRETURN");
    folder.source("stream_image_rx2.txt", rx2);
    const auto failing = DeviceTests::folderChip(folder);
    EXPECT_NE(errorText([&] {
                  failing->assembleStreamImageUtility(out.string(), false);
              }).find(" InstructionLocation - Input filename: stream_image_rx2.txt"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(out));
}

TEST(ToolAssembly, DebugModeWritesEveryProcessorImageToo) {
    TempFolder temp;
    const ResourceFolder folder(temp.path());
    folder.topLevel(withDebug(DeviceTests::builtInTopLevel()));
    const auto chip = DeviceTests::folderChip(folder);
    const fs::path out = temp.path() / "out";
    chip->assembleStreamImageUtility(out.string(), false);
    EXPECT_EQ(folderEntries(out), (std::vector<std::string>{"binary_debug_image_main.bin", "binary_debug_image_rx1.bin",
                                                            "binary_debug_image_rx2.bin", "binary_debug_image_tx1.bin",
                                                            "binary_debug_image_tx2.bin", "stream_image.bin"}));
    for (const auto& processor : DeviceTests::processorNames())
        EXPECT_EQ(readBytes(out / ("binary_debug_image_" + processor.name + ".bin")),
                  chip->processor(processor.name)->processorImage())
            << processor.name;
}

TEST(ToolAssembly, WithSourceFoldersTheImagesGoNextToTheSourcesNotTheCurrentFolder) {
    TempFolder temp;
    const ResourceFolder folder(temp.path() / "res");
    std::string text = withDebug(DeviceTests::builtInTopLevel());
    for (const auto& processor : DeviceTests::processorNames()) {
        const std::string moved = "sources_" + processor.name + "/" + processor.sourceFile;
        text.replace(text.find(processor.sourceFile), processor.sourceFile.size(), moved);
        fs::create_directories(folder.sourceFolder() / ("sources_" + processor.name));
        folder.source(moved, DeviceTests::builtInSource(processor.sourceFile));
    }
    folder.topLevel(text);
    const auto chip = DeviceTests::folderChip(folder);
    const fs::path work = temp.path() / "work";
    fs::create_directories(work);
    const CurrentFolder current(work);
    chip->assembleStreamImageUtility((temp.path() / "out").string(), true);
    EXPECT_EQ(folderEntries(temp.path() / "out"), std::vector<std::string>{"stream_image.bin"});
    EXPECT_TRUE(folderEntries(work).empty());
    for (const auto& processor : DeviceTests::processorNames()) {
        const fs::path image =
            folder.sourceFolder() / ("sources_" + processor.name) / ("stream_image_" + processor.name + ".bin");
        EXPECT_EQ(readBytes(image), chip->processor(processor.name)->processorImage()) << processor.name;
    }
}

TEST(ToolAssembly, AssemblesOneProcessorNamedByTheSourceFile) {
    TempFolder temp;
    const auto chip = DeviceTests::builtInChip();
    const fs::path tx1Source = temp.path() / "set_TX1.txt";
    TestSupport::writeFile(tx1Source.string(), DeviceTests::builtInSource("stream_image_tx1.txt"));
    const fs::path tx1Image = temp.path() / "tx1.bin";
    chip->assembleStreamProcessorFile(tx1Source.string(), tx1Image.string());
    const Bytes tx1 = readBytes(tx1Image);
    ASSERT_EQ(tx1.size(), 0x1000u);
    EXPECT_EQ(le32(tx1, 0), 0x20040000u);
    EXPECT_EQ(tx1, chip->processor("tx1")->processorImage());
    EXPECT_FALSE(chip->processor("main")->processed());

    const fs::path mainSource = temp.path() / "x_y_main.stream.txt";
    TestSupport::writeFile(mainSource.string(), DeviceTests::builtInSource("stream_image_main.txt"));
    chip->assembleStreamProcessorFile(mainSource.string(), temp.file("main.bin"));
    const Bytes main = readBytes(temp.file("main.bin"));
    ASSERT_EQ(main.size(), 0x4000u);
    EXPECT_EQ(Bytes(main.begin(), main.begin() + 40), chip->packageFinalImageHeader());
    EXPECT_EQ(le32(main, 40), 0x20044000u);

    const std::string unnamed = temp.file("plain.txt");
    TestSupport::writeFile(unnamed, "");
    const std::string message = errorText([&] { chip->assembleStreamProcessorFile(unnamed, temp.file("o.bin")); });
    EXPECT_EQ(message.rfind("Unrecognized stream name. Ensure the file format for single processor assembly is: "
                            "[identifier]_[stream name].txt\n",
                            0),
              0u);
    const std::string tx3 = temp.file("set_tx3.txt");
    TestSupport::writeFile(tx3, "");
    EXPECT_EQ(errorText([&] { chip->assembleStreamProcessorFile(tx3, temp.file("o.bin")); }), "invalid map<K, T> key");
    EXPECT_FALSE(fs::exists(temp.file("o.bin")));
    const std::string nowhere = (temp.path() / "missing" / "o.bin").string();
    EXPECT_EQ(errorText([&] { chip->assembleStreamProcessorFile(tx1Source.string(), nowhere); }),
              "Error writing to " + nowhere + "\nCan't open " + nowhere + " to write the stream img.");
}

TEST(ToolDisassembly, DisassemblesAStreamImageProcessorByProcessor) {
    TempFolder temp;
    const auto writer = DeviceTests::builtInChip();
    writer->assembleStreamImageUtility(temp.path().string(), false);
    const std::string file = temp.file("stream_image.bin");

    const auto reader = DeviceTests::builtInChip();
    const std::string out = DeviceTests::printed([&] { reader->disassembleFinalImageFile(file); });
    EXPECT_EQ(out.rfind("Product id: 7100\nProfile id: 5\nMajor.Minor.Maint.Build: 0.8.5.0\n", 0), 0u);
    std::size_t at = 0;
    for (const auto& processor : DeviceTests::processorNames()) {
        at = out.find(processor.name + " processor disassembly information: \n", at);
        ASSERT_NE(at, std::string::npos) << processor.name;
        EXPECT_EQ(reader->processor(processor.name)->procStreams().size(),
                  writer->processor(processor.name)->procStreams().size())
            << processor.name;
    }

    Bytes shorter = readBytes(file);
    shorter.pop_back();
    DeviceTests::writeBytes(temp.file("short.bin"), shorter);
    std::string printed;
    const std::string message = errorText(
        [&] { printed = DeviceTests::printed([&] { reader->disassembleFinalImageFile(temp.file("short.bin")); }); });
    EXPECT_EQ(message, "Stream binary image is not the correct size: " + temp.file("short.bin") +
                           " holds 32767 bytes, the device's processors take 32768.");
    EXPECT_EQ(errorText([&] { reader->disassembleFinalImageFile(temp.file("none.bin")); }),
              "Can open binary image: " + temp.file("none.bin"));
}

TEST(ToolDisassembly, DisassemblesOneProcessorImageNamedByTheFile) {
    TempFolder temp;
    const auto chip = DeviceTests::builtInChip();
    chip->assembleStreamImage();
    const std::string rx2 = temp.file("dump_rx2.bin");
    DeviceTests::writeBytes(rx2, chip->processor("rx2")->processorImage());
    const std::string main = temp.file("dump_MAIN.img");
    DeviceTests::writeBytes(main, chip->processor("main")->processorImage());

    const auto reader = DeviceTests::builtInChip();
    EXPECT_EQ(DeviceTests::printed([&] { reader->disassembleSingleImageFile(rx2); }).rfind("Processor name: rx2\n", 0),
              0u);
    EXPECT_EQ(reader->processor("rx2")->procStreams().size(), chip->processor("rx2")->procStreams().size());
    EXPECT_EQ(DeviceTests::printed([&] {
                  reader->disassembleSingleImageFile(main);
              }).rfind("Processor name: main\nStream binary base Address: 20044000\n", 0),
              0u);

    EXPECT_EQ(errorText([&] { reader->disassembleSingleImageFile(temp.file("gone_rx1.bin")); }),
              "Can disassemble image : " + temp.file("gone_rx1.bin"));
    EXPECT_EQ(errorText([&] { reader->disassembleSingleImageFile(temp.file("dump_rx9.bin")); }),
              "Can disassemble image : " + temp.file("dump_rx9.bin"));
    DeviceTests::writeBytes(temp.file("dump_rx9.bin"), {});
    EXPECT_EQ(errorText([&] { reader->disassembleSingleImageFile(temp.file("dump_rx9.bin")); }),
              "invalid map<K, T> key");
}

TEST(ToolDisassembly, DamagedImagesFailWithoutReadingOutOfBounds) {
    TempFolder temp;
    const auto chip = DeviceTests::builtInChip();
    const Bytes image = chip->assembleStreamImage();
    const Bytes header = chip->packageFinalImageHeader();
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        Bytes damaged = image;
        // Random bytes everywhere after the final image header, or in one jump table only.
        const std::size_t from = round % 2 == 0 ? 40 : 0x4000 + 16;
        const std::size_t to = round % 2 == 0 ? damaged.size() : 0x4000 + 16 + 64 * 8;
        for (std::size_t i = from; i < to; ++i)
            if (round % 2 == 0 || random() % 8 == 0) damaged[i] = static_cast<std::uint8_t>(random());
        const std::string file = temp.file("damaged_" + std::to_string(round) + ".bin");
        DeviceTests::writeBytes(file, damaged);
        const auto reader = DeviceTests::builtInChip();
        std::string message;
        DeviceTests::printed([&] { message = errorText([&] { reader->disassembleFinalImageFile(file); }); });
        SUCCEED() << message;
    }

    // A main processor smaller than the final image header.
    const ResourceFolder folder(temp.path() / "res");
    folder.topLevel(DeviceTests::topLevelWithLine("main", "main stream_image_main.txt size=10"));
    const auto small = DeviceTests::folderChip(folder);
    Bytes tiny(header);
    tiny.resize(static_cast<std::size_t>(small->getFinalImageSize()), 0);
    tiny[12] = 10;
    tiny[13] = 0;
    for (std::size_t i = 1; i < 5; ++i) {
        tiny[14 + 4 * i] = 10;
        tiny[15 + 4 * i] = static_cast<std::uint8_t>(0x10 * (i - 1));
    }
    DeviceTests::writeBytes(temp.file("tiny.bin"), tiny);
    std::string message;
    DeviceTests::printed(
        [&] { message = errorText([&] { small->disassembleFinalImageFile(temp.file("tiny.bin")); }); });
    EXPECT_EQ(message, "The main processor image of 10 bytes cannot hold the final image header of 40 bytes.");
    DeviceTests::writeBytes(temp.file("tiny_main.bin"), tiny);
    EXPECT_EQ(errorText([&] { small->disassembleSingleImageFile(temp.file("tiny_main.bin")); }),
              "The main processor image of 10 bytes cannot hold the final image header of 40 bytes.");
}

TEST(ToolDisassembly, AMainImageAsLargeAsTheFinalImageHeaderHoldsNothingElse) {
    TempFolder temp;
    const std::string file = temp.file("dump_main.bin");
    DeviceTests::writeBytes(file, Bytes(40, 0));
    const struct {
        std::uint16_t size;
        const char* message;
    } cases[] = {
        {40, "Stream binary image is not the correct size (can not read file header)"},
        {39, "The main processor image of 39 bytes cannot hold the final image header of 40 bytes."},
    };
    for (const auto& c : cases) {
        const auto chip = DeviceTests::builtInChip();
        chip->processor("main")->sizeInBytes(c.size);
        std::string message;
        DeviceTests::printed([&] { message = errorText([&] { chip->disassembleSingleImageFile(file); }); });
        EXPECT_EQ(message, c.message) << c.size;
    }
}

TEST(ToolInputFiles, WritesEverySourceAndATopLevelTextThatReassembleToTheSameImage) {
    TempFolder temp;
    const auto chip = DeviceTests::builtInChip();
    const Bytes image = chip->assembleStreamImage();

    // Into the top-level folder of a resource folder, so that a new device reads them back.
    const ResourceFolder folder(temp.path());
    fs::remove_all(folder.sourceFolder());
    chip->generateAllInputFiles("ignored", "set1", folder.topLevelFolder().string());
    EXPECT_EQ(
        folderEntries(folder.sourceFolder()),
        (std::vector<std::string>{"set1_main.txt", "set1_rx1.txt", "set1_rx2.txt", "set1_tx1.txt", "set1_tx2.txt"}));
    EXPECT_EQ(TestSupport::readFile((folder.topLevelFolder() / "top_level.txt").string()),
              "ProductID: 7100\nProfileID: 5\nMajorVersionID: 0\nMinorVersionID: 8\nMaintVersionID: 5\n"
              "BuildVersionID: 0\nDebug: false\nmain set1_main.txt\ntx1 set1_tx1.txt\ntx2 set1_tx2.txt\n"
              "rx1 set1_rx1.txt\nrx2 set1_rx2.txt\n");
    EXPECT_EQ(DeviceTests::folderChip(folder)->assembleStreamImage(), image);
}

TEST(ToolInputFiles, WritesTheStreamsOfADisassembledImageIntoTheCurrentFolder) {
    TempFolder temp;
    const auto writer = DeviceTests::builtInChip();
    auto info = writer->topLevelInfo();
    info->profileId(77);
    info->buildVersionId(300);
    info->debugMode(true);
    const std::string file = temp.file("image.bin");
    DeviceTests::writeBytes(file, writer->assembleStreamImage());

    const auto reader = DeviceTests::builtInChip();
    DeviceTests::printed([&] { reader->disassembleFinalImageFile(file); });
    const fs::path work = temp.path() / "work";
    fs::create_directories(work);
    {
        const CurrentFolder current(work);
        reader->generateAllInputFiles("", "dis", "");
    }
    const auto readBack = TopLevelInfo::readTopLevelTxtFile((work / "top_level.txt").string(), true);
    EXPECT_EQ(readBack->profileId(), 77u);
    EXPECT_EQ(readBack->buildVersionId(), 300);
    // The debug flag is the reader's own: the image header does not carry it.
    EXPECT_FALSE(readBack->debugMode());
    EXPECT_EQ(readBack->processorInfoDict().at("rx1")->filename(), "dis_rx1.txt");
    EXPECT_EQ(folderEntries(work / "input_txt").size(), 5u);

    // The sources of the disassembly assemble to the image again.
    const ResourceFolder folder(temp.path() / "res");
    fs::remove_all(folder.topLevelFolder());
    fs::rename(work, folder.topLevelFolder());
    EXPECT_EQ(DeviceTests::folderChip(folder)->assembleStreamImage(), readBytes(file));

    const fs::path blocked = temp.path() / "blocked";
    fs::create_directories(blocked / "input_txt" / "x_main.txt");
    EXPECT_EQ(errorText([&] { reader->generateAllInputFiles("", "x", blocked.string()); }),
              "Can't open " + blocked.string() + "\\input_txt\\x_main.txt to write the stream img.");
    EXPECT_FALSE(fs::exists(blocked / "top_level.txt"));
}

TEST(ToolInputFiles, WritesOneSourceWithItsTemplateVersion) {
    TempFolder temp;
    const auto chip = DeviceTests::builtInChip();
    const std::string path = temp.file("dump_tx2.bin");
    chip->generateSingleInputFile(path, "fresh");
    EXPECT_EQ(TestSupport::readFile(temp.file("fresh.txt")), "#TemplateVersion: 0.0\n");

    chip->assembleStreamImage();
    DeviceTests::writeBytes(path, chip->processor("tx2")->processorImage());
    const auto reader = DeviceTests::builtInChip();
    reader->setTemplateVersion("3.4");
    DeviceTests::printed([&] { reader->disassembleSingleImageFile(path); });
    reader->generateSingleInputFile(path, "set_tx2");
    const std::string text = TestSupport::readFile(temp.file("set_tx2.txt"));
    EXPECT_EQ(text, "#TemplateVersion: 3.4\n" + reader->processor("tx2")->toString());

    // The source file assembles to the processor's image again.
    const auto again = DeviceTests::builtInChip();
    again->assembleStreamProcessorFile(temp.file("set_tx2.txt"), temp.file("tx2.bin"));
    EXPECT_EQ(readBytes(temp.file("tx2.bin")), chip->processor("tx2")->processorImage());

    EXPECT_EQ(errorText([&] { chip->generateSingleInputFile(temp.file("dump_tx5.bin"), "none"); }),
              "invalid map<K, T> key");
    EXPECT_FALSE(fs::exists(temp.file("none.txt")));
    EXPECT_EQ(errorText([&] { chip->generateSingleInputFile(temp.file("dump_tx2.bin"), "missing/x"); }),
              "Can't open " + temp.path().generic_string() + "\\missing/x.txt.");
}
