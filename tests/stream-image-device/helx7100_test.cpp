#include "ChipFixture.h"
#include "ErrorText.h"
#include "ImageBytes.h"
#include "TestFiles.h"

#include <quillet/Helx7100.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <thread>

using Corvane::Quillet::Helx7100;
using Corvane::Quillet::Helx7100Settings;
using Corvane::Quillet::SpiRegsNameToAddress;
using DeviceTests::Bytes;
using DeviceTests::ChipProbe;
using DeviceTests::ResourceFolder;
using TestSupport::errorText;
using TestSupport::le16;
using TestSupport::le32;
using TestSupport::TempFolder;

namespace {

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnvironment() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

const std::uint16_t kSizes[] = {0x4000, 0x1000, 0x1000, 0x1000, 0x1000};
const std::uint16_t kOffsets[] = {0x0000, 0x4000, 0x5000, 0x6000, 0x7000};

}  // namespace

TEST(ChipDevice, BuiltInModeSaysSoAndNeedsNoFiles) {
    std::unique_ptr<ChipProbe> chip;
    const std::string out = DeviceTests::printed([&] { chip = std::make_unique<ChipProbe>("c0", "MEMORY"); });
    EXPECT_EQ(out, "Using built-in template files\n");
    EXPECT_TRUE(chip->builtInTexts());
    EXPECT_EQ(chip->resourceDirectory(), "");
    EXPECT_EQ(chip->names(), (std::vector<std::string>{"main", "tx1", "tx2", "rx1", "rx2"}));
    EXPECT_EQ(chip->mainProcessorName(), "main");
    EXPECT_EQ(chip->finalImageHeaderSize(), 40);
    EXPECT_EQ(chip->spiRegsNameToAddress().size(), 8524u);
    EXPECT_EQ(chip->getDeviceVersion(), "0.8.5.0");
    EXPECT_EQ(chip->getQuilletVersion(), "1.0.3");
    EXPECT_EQ(chip->getTemplateVersion(), "0.0");
    EXPECT_FALSE(chip->useEmbedded());
    EXPECT_FALSE(chip->generateTemplateJson());
    EXPECT_NE(std::dynamic_pointer_cast<Helx7100Settings>(chip->streamSettings()), nullptr);
}

TEST(ChipDevice, MakesTheFiveProcessorsOfTheChip) {
    const auto chip = DeviceTests::builtInChip();
    const std::uint32_t bases[] = {0x20044000, 0x20040000, 0x20040000, 0x20040000, 0x20040000};
    for (std::size_t i = 0; i < 5; ++i) {
        const auto& expected = DeviceTests::processorNames()[i];
        const auto processor = chip->processor(expected.name);
        EXPECT_EQ(processor->sizeInBytes(), kSizes[i]) << expected.name;
        EXPECT_EQ(processor->binaryImageOffset(), kOffsets[i]) << expected.name;
        EXPECT_EQ(processor->streamBinaryBase(), bases[i]) << expected.name;
        EXPECT_EQ(processor->numOfStreams(), 64) << expected.name;
        EXPECT_EQ(processor->processorInputFilename(), expected.sourceFile) << expected.name;
        EXPECT_EQ(processor->processorImage(), Bytes(kSizes[i], 0xFF)) << expected.name;
    }
    EXPECT_EQ(chip->getFinalImageSize(), 32768);
}

TEST(ChipDevice, ReadsItsResourcesFromTheAsmAncestorOfTheGivenPath) {
    TempFolder temp;
    const ResourceFolder folder(temp.path());
    const auto chip = DeviceTests::folderChip(folder);
    EXPECT_FALSE(chip->builtInTexts());
    EXPECT_EQ(chip->resourceDirectory(), folder.asmFolder().generic_string());
    EXPECT_EQ(chip->deviceDirectory(), folder.asmFolder().generic_string() + "\\helx7100\\c0");
    EXPECT_EQ(chip->topLevelInfo()->topLevelDirectory(), folder.topLevelFolder().generic_string());
    EXPECT_EQ(chip->spiRegsNameToAddress().size(), 8524u);

    // The nearest "asm" ancestor wins; a deeper given path finds the same folder.
    const ChipProbe deeper("c0", (folder.asmFolder() / "a" / "b" / "c").string());
    EXPECT_EQ(deeper.resourceDirectory(), chip->resourceDirectory());
}

TEST(ChipDevice, BuiltInDevicesShareOneRegisterMapThatNoneOfThemChanges) {
    const auto first = DeviceTests::builtInChip();
    const auto second = DeviceTests::builtInChip();
    EXPECT_EQ(first->nameTable(), second->nameTable());
    EXPECT_EQ(first->addressTable(), second->addressTable());

    // A name table set on one device is that device's own.
    first->spiRegsNameToAddress({{"REG_A", 0x000A}});
    EXPECT_EQ(first->spiRegsNameToAddress(), (SpiRegsNameToAddress{{"REG_A", 0x000A}}));
    EXPECT_EQ(second->spiRegsNameToAddress().size(), 8524u);
    EXPECT_EQ(DeviceTests::builtInChip()->spiRegsNameToAddress().size(), 8524u);
}

TEST(ChipDevice, ReadsTheRegisterMapFileForEveryDevice) {
    TempFolder temp;
    const ResourceFolder folder(temp.path());
    const auto before = DeviceTests::folderChip(folder);
    TestSupport::writeFile((folder.deviceFolder() / "spi_helx7100_c0.tv").string(), "parameter ONLY = 0010\n");
    const auto after = DeviceTests::folderChip(folder);
    EXPECT_EQ(before->spiRegsNameToAddress().size(), 8524u);
    EXPECT_EQ(after->spiRegsNameToAddress(), (SpiRegsNameToAddress{{"ONLY", 0x0010}}));
    EXPECT_NE(after->nameTable(), DeviceTests::builtInChip()->nameTable());
}

TEST(ChipDevice, TwoThreadsAssembleTheImageThatOneDoes) {
    // Both threads start on a fresh process, so they also meet at the first reading of the
    // built-in register map.
    const auto assemble = [] { return Helx7100("c0", "MEMORY").assembleStreamImage(); };
    Bytes images[2];
    // Their console lines may interleave; only the images count.
    testing::internal::CaptureStdout();
    std::thread other([&] { images[1] = assemble(); });
    images[0] = assemble();
    other.join();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(images[0].size(), 32768u);
    EXPECT_EQ(images[0], images[1]);
    EXPECT_EQ(images[0], DeviceTests::builtInChip()->assembleStreamImage());
}

TEST(ChipDevice, KeepsTheCallersSpellingOfTheSiliconInItsFolderAndFileNames) {
    TempFolder temp;
    const ResourceFolder folder(temp.path(), "C0");
    const auto chip = DeviceTests::folderChip(folder, "C0");
    EXPECT_EQ(chip->siliconVersion(), "c0");
    EXPECT_EQ(chip->deviceDirectory(), folder.asmFolder().generic_string() + "\\helx7100\\C0");

    const ResourceFolder b0(temp.path() / "other", "B0");
    EXPECT_EQ(DeviceTests::folderChip(b0, "B0")->siliconVersion(), "b0");
}

TEST(ChipDevice, RefusesBadSiliconAndResourcePaths) {
    TempFolder temp;
    const ResourceFolder folder(temp.path());
    const std::string asmFolder = folder.asmFolder().string();
    struct Case {
        std::string silicon;
        std::string resourcePath;
        std::string message;
    };
    const Case cases[] = {
        {"d0", "MEMORY", "Unrecognized Silicon Version"},
        {"c1", folder.resourcePath(), "Unrecognized Silicon Version"},
        {"", "MEMORY", "Unrecognized Silicon Version"},
        // Only the six upper-case letters select the built-in texts.
        {"c0", "memory", "topLevelPath invalid!"},
        // The given path's own last element is never compared.
        {"c0", asmFolder, "topLevelPath invalid!"},
        {"c0", temp.path().string(), "topLevelPath invalid!"},
        {"c0", "/", "topLevelPath invalid!"},
        {"c0", "asm", "topLevelPath invalid!"},
        {"c0", "C:\\work\\x", "topLevelPath invalid!"},
        // A folder found by name is not tested; its register map then cannot be opened.
        {"c0", "C:\\asm\\x", "Can't open template file!"},
        {"b0", folder.resourcePath(), "Can't open template file!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorText([&] { Helx7100 chip(c.silicon, c.resourcePath); }), c.message)
            << c.silicon << " " << c.resourcePath;
}

TEST(ChipDevice, WithoutAResourcePathUsesTheFolderUnderAppData) {
    TempFolder temp;
    const auto resources = temp.path() / "Corvane" / "Quillet" / "resources";
    {
        const ScopedEnvironment appData("APPDATA", nullptr);
        EXPECT_EQ(errorText([] { Helx7100 chip; }),
                  "Streaam resource directory not found.  Expected: %APPDATA%\\Corvane\\Quillet\\resources "
                  "(APPDATA is not set)");
    }
    const ScopedEnvironment appData("APPDATA", temp.path().c_str());
    EXPECT_EQ(errorText([] { Helx7100 chip("c0"); }), "Streaam resource directory not found.  Expected: " +
                                                          temp.path().string() + "\\Corvane\\Quillet\\resources");

    // The resource directory holds helx7100/c0 directly.
    std::filesystem::create_directories(resources);
    const ResourceFolder folder(temp.path() / "scratch");
    std::filesystem::rename(folder.asmFolder() / "helx7100", resources / "helx7100");
    const ChipProbe chip;
    EXPECT_EQ(chip.resourceDirectory(), temp.path().string() + "\\Corvane\\Quillet\\resources");
    EXPECT_EQ(chip.getDeviceVersion(), "0.8.5.0");
}

TEST(ChipDevice, TopLevelTextMustListExactlyTheProcessors) {
    TempFolder temp;
    const ResourceFolder folder(temp.path());
    for (const std::string& text :
         {DeviceTests::topLevelWithLine("rx2", ""), DeviceTests::topLevelWithLine("rx2", "rx3 stream_image_rx2.txt"),
          DeviceTests::topLevelWithLine("rx2", "RX2 stream_image_rx2.txt"),
          DeviceTests::topLevelWithLine("rx2", "rx2 a.txt\r\nrx3 b.txt")}) {
        folder.topLevel(text);
        EXPECT_EQ(errorText([&] { DeviceTests::folderChip(folder); }),
                  "Not all processors have been listed in the top_level.txt")
            << text;
    }
    folder.topLevel("ProductID: 7100\nProfileID: x\n");
    EXPECT_EQ(errorText([&] { DeviceTests::folderChip(folder); }), "Syntax error: 2\n");
    std::filesystem::remove(folder.topLevelFolder() / "top_level.txt");
    const std::string path = folder.asmFolder().generic_string() + "\\helx7100\\c0\\top_level\\top_level.txt";
    EXPECT_EQ(errorText([&] { DeviceTests::folderChip(folder); }),
              "Can't open top level text file, check the path: " + path);
}

TEST(ChipDevice, TopLevelOptionsChangeTheProcessorsAndTheHeaderOffsetsFollowTheSizes) {
    TempFolder temp;
    const ResourceFolder folder(temp.path());
    folder.topLevel(
        DeviceTests::topLevelWithLine("tx1", "tx1 other_tx1.txt size=8192 binaryBase=0x20041000 numStreams=64"));
    folder.source("other_tx1.txt", DeviceTests::builtInSource("stream_image_tx1.txt"));
    const auto chip = DeviceTests::folderChip(folder);
    const auto tx1 = chip->processor("tx1");
    EXPECT_EQ(tx1->processorInputFilename(), "other_tx1.txt");
    EXPECT_EQ(tx1->sizeInBytes(), 8192);
    EXPECT_EQ(tx1->streamBinaryBase(), 0x20041000u);
    EXPECT_EQ(tx1->processorImage().size(), 8192u);
    EXPECT_EQ(chip->processor("tx2")->sizeInBytes(), 0x1000);
    EXPECT_EQ(chip->getFinalImageSize(), 32768 + 4096);

    const Bytes header = chip->packageFinalImageHeader();
    const std::uint32_t offsets[] = {0x0000, 0x4000, 0x6000, 0x7000, 0x8000};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(le16(header, 14 + 4 * i), offsets[i]) << i;
    EXPECT_EQ(chip->processor("rx2")->binaryImageOffset(), 0x8000);

    // The device reads back the header of its own image.
    const Bytes image = chip->assembleStreamImage();
    EXPECT_EQ(image.size(), 32768u + 4096u);
    const std::string file = temp.file("image.bin");
    DeviceTests::writeBytes(file, image);
    std::uint32_t length = 0;
    DeviceTests::printed([&] { length = chip->unpackFinalImageHeader(file); });
    EXPECT_EQ(length, 40u);
}

TEST(ChipDevice, TopLevelStreamCountLimitsTheStreamsOfTheSource) {
    TempFolder temp;
    const ResourceFolder folder(temp.path());
    folder.topLevel(DeviceTests::topLevelWithLine("rx2", "rx2 stream_image_rx2.txt numStreams=32"));
    const auto chip = DeviceTests::folderChip(folder);
    EXPECT_EQ(chip->processor("rx2")->numOfStreams(), 32);
    EXPECT_EQ(errorText([&] { chip->assembleStreamImage(); }),
              "In one of the _RX_ processors, stream 32 is out of range. Only 32 streams allowed. "
              "InstructionLocation - Input filename: stream_image_rx2.txt");
}

TEST(ChipDevice, AnImageOffsetOtherThanTheRunningSumFailsTheHeaderCheck) {
    TempFolder temp;
    const ResourceFolder folder(temp.path());
    folder.topLevel(DeviceTests::topLevelWithLine("tx2", "tx2 stream_image_tx2.txt imageOffset=0x5800"));
    const auto chip = DeviceTests::folderChip(folder);
    EXPECT_EQ(chip->processor("tx2")->binaryImageOffset(), 0x5800);
    EXPECT_EQ(le16(chip->packageFinalImageHeader(), 14 + 4 * 2), 0x5000u);
    const std::string file = temp.file("image.bin");
    DeviceTests::writeBytes(file, chip->assembleStreamImage());
    EXPECT_EQ(errorText([&] { chip->unpackFinalImageHeader(file); }),
              "Invalid stream size or offset in .bin input file for: tx2");
}

TEST(ChipDevice, FinalImageHeaderHoldsTheIdentifiersVersionsSizesAndOffsets) {
    const auto chip = DeviceTests::builtInChip();
    const Bytes header = chip->packageFinalImageHeader();
    ASSERT_EQ(header.size(), 40u);
    EXPECT_EQ(le32(header, 0), 7100u);
    EXPECT_EQ(le32(header, 4), 5u);
    EXPECT_EQ(Bytes(header.begin() + 8, header.begin() + 12), (Bytes{0, 8, 5, 0}));
    const Bytes pairs{0x00, 0x40, 0x00, 0x00, 0x00, 0x10, 0x00, 0x40, 0x00, 0x10,
                      0x00, 0x50, 0x00, 0x10, 0x00, 0x60, 0x00, 0x10, 0x00, 0x70};
    EXPECT_EQ(Bytes(header.begin() + 12, header.begin() + 32), pairs);
    EXPECT_EQ(Bytes(header.begin() + 32, header.end()), Bytes(8, 0));

    // The build version is split: low byte at 11, high byte after the processor entries.
    auto info = chip->topLevelInfo();
    info->productId(0x01020304);
    info->profileId(0xA0B0C0D0);
    info->majorVersionId(0x1FF);
    info->buildVersionId(0x1234);
    const Bytes changed = chip->packageFinalImageHeader();
    EXPECT_EQ(le32(changed, 0), 0x01020304u);
    EXPECT_EQ(le32(changed, 4), 0xA0B0C0D0u);
    EXPECT_EQ(changed[8], 0xFF);
    EXPECT_EQ(changed[11], 0x34);
    EXPECT_EQ(changed[32], 0x12);
}

TEST(ChipDevice, RefusesAHeaderWhoseOffsetsDoNotFitSixteenBits) {
    TempFolder temp;
    const ResourceFolder folder(temp.path());
    folder.topLevel(DeviceTests::topLevelWithLine("main", "main stream_image_main.txt size=65535"));
    const auto chip = DeviceTests::folderChip(folder);
    EXPECT_EQ(errorText([&] { chip->packageFinalImageHeader(); }),
              "Image offset of the tx2 processor is 69631 bytes; the final image header holds at most 65535.");
    EXPECT_EQ(errorText([&] { chip->assembleStreamImage(); }),
              "Image offset of the tx2 processor is 69631 bytes; the final image header holds at most 65535. "
              "InstructionLocation - Input filename: stream_image_main.txt");

    // The last processor may begin at offset 65535, not one byte further.
    const auto builtIn = DeviceTests::builtInChip();
    const auto rx1 = builtIn->processor("rx1");
    rx1->sizeInBytes(0xFFFF - 0x6000);
    EXPECT_EQ(le16(builtIn->packageFinalImageHeader(), 14 + 4 * 4), 0xFFFFu);
    rx1->sizeInBytes(0x10000 - 0x6000);
    EXPECT_EQ(errorText([&] { builtIn->packageFinalImageHeader(); }),
              "Image offset of the rx2 processor is 65536 bytes; the final image header holds at most 65535.");
}

TEST(ChipDevice, UnpacksTheHeaderOfAnImageAndTakesItsIdentifiers) {
    TempFolder temp;
    const ResourceFolder folder(temp.path());
    std::string text = DeviceTests::builtInTopLevel();
    text.replace(text.find("ProfileID: 5"), 12, "ProfileID: 2748");
    text.replace(text.find("BuildVersionID: 0"), 17, "BuildVersionID: 258");
    folder.topLevel(text);
    const auto writer = DeviceTests::folderChip(folder);
    const std::string file = temp.file("image.bin");
    DeviceTests::writeBytes(file, writer->assembleStreamImage());

    const auto reader = DeviceTests::builtInChip();
    std::uint32_t length = 0;
    const std::string out = DeviceTests::printed([&] { length = reader->unpackFinalImageHeader(file); });
    EXPECT_EQ(length, 40u);
    EXPECT_EQ(out, "Product id: 7100\nProfile id: ABC\nMajor.Minor.Maint.Build: 0.8.5.258\n");
    EXPECT_EQ(reader->topLevelInfo()->profileId(), 2748u);
    EXPECT_EQ(reader->getDeviceVersion(), "0.8.5.258");
}

TEST(ChipDevice, ReadsMissingHeaderBytesOfAShortFileAsZero) {
    TempFolder temp;
    const auto chip = DeviceTests::builtInChip();
    const Bytes header = chip->packageFinalImageHeader();
    struct Case {
        std::size_t length;
        std::string processor;
    };
    // 14 bytes hold main's size but not its offset, which reads as the 0 it should be.
    for (const Case& c : {Case{0, "main"}, Case{13, "main"}, Case{14, "tx1"}, Case{22, "tx2"}}) {
        const std::string file = temp.file("short.bin");
        DeviceTests::writeBytes(file, Bytes(header.begin(), header.begin() + static_cast<long>(c.length)));
        EXPECT_EQ(errorText([&] { chip->unpackFinalImageHeader(file); }),
                  "Invalid stream size or offset in .bin input file for: " + c.processor)
            << c.length;
    }
    // Only the padding missing: every check passes.
    const std::string file = temp.file("header.bin");
    DeviceTests::writeBytes(file, Bytes(header.begin(), header.begin() + 33));
    std::uint32_t length = 0;
    DeviceTests::printed([&] { length = chip->unpackFinalImageHeader(file); });
    EXPECT_EQ(length, 40u);

    const std::string missing = temp.file("missing.bin");
    EXPECT_EQ(errorText([&] { chip->unpackFinalImageHeader(missing); }), "Can unpack binary image: " + missing);
}

TEST(ChipDevice, CreatesFreshDefaultSettings) {
    const auto chip = DeviceTests::builtInChip();
    const auto first = std::dynamic_pointer_cast<Helx7100Settings>(chip->createStreamSettings());
    const auto second = chip->createStreamSettings();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NE(first, chip->streamSettings());
    EXPECT_NE(first->tokenReplace(), second->tokenReplace());
    EXPECT_EQ(first->pll1LockWait(), 0x82EE);
    EXPECT_EQ(first->delay_1us(), 184);
    EXPECT_FALSE(first->tx1IntLo());
    EXPECT_EQ(first->replaceTemplateTokens("$IfTx1IntLo$ WAIT $Delay_80ns$"), "# WAIT F");
}
