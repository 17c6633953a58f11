#include "ChipFixture.h"
#include "ErrorText.h"
#include "ImageBytes.h"
#include "TestFiles.h"

#include <quillet/Helx7100.h>
#include <quillet/Utils.h>

#include <gtest/gtest.h>

#include <stdexcept>

using Corvane::Quillet::Helx7100Settings;
using Corvane::Quillet::Processor;
using Corvane::Quillet::TopLevelInfo;
using DeviceTests::Bytes;
using DeviceTests::ChipProbe;
using DeviceTests::ResourceFolder;
using TestSupport::errorText;
using TestSupport::le16;
using TestSupport::le32;
using TestSupport::TempFolder;

namespace {

const std::size_t kOffsets[] = {0x0000, 0x4000, 0x5000, 0x6000, 0x7000};

Bytes slice(const Bytes& bytes, std::size_t at, std::size_t count) {
    return Bytes(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + count));
}

}  // namespace

TEST(DeviceAssembly, BuiltInTextsGiveACompleteStreamImage) {
    const auto chip = DeviceTests::builtInChip();
    EXPECT_FALSE(chip->allProcessorsProcessed());
    const Bytes image = chip->assembleStreamImage();
    EXPECT_TRUE(chip->allProcessorsProcessed());
    ASSERT_EQ(image.size(), 32768u);
    EXPECT_EQ(static_cast<std::int32_t>(image.size()), chip->getFinalImageSize());
    EXPECT_EQ(slice(image, 0, 40), chip->packageFinalImageHeader());
    EXPECT_EQ(chip->generateFinalImage(0), image);

    for (std::size_t i = 0; i < 5; ++i) {
        const std::string& name = DeviceTests::processorNames()[i].name;
        const auto processor = chip->processor(name);
        const std::size_t size = processor->sizeInBytes();
        const Bytes own = slice(image, kOffsets[i], size);
        EXPECT_EQ(own, processor->processorImage()) << name;
        // Each processor's own image header follows the final image header (main) or starts it.
        const std::size_t at = name == "main" ? 40 : 0;
        EXPECT_EQ(le32(own, at), processor->streamBinaryBase()) << name;
        EXPECT_EQ(le32(own, at + 4), processor->streamBinaryBase() + 16 + at) << name;
        EXPECT_EQ(own[at + 8], 64) << name;
        EXPECT_EQ(le16(own, at + 10), size) << name;
        EXPECT_EQ(le32(own, size - 4), TestSupport::referenceCrc(own, size - 4)) << name;
        EXPECT_FALSE(processor->procStreams().empty()) << name;
    }
}

TEST(DeviceAssembly, AResourceFolderWithTheSameTextsGivesTheSameImage) {
    TempFolder temp;
    const ResourceFolder folder(temp.path());
    const Bytes builtIn = DeviceTests::builtInChip()->assembleStreamImage();
    EXPECT_EQ(DeviceTests::folderChip(folder)->assembleStreamImage(), builtIn);

    // The texts really come from the folder: a changed profile id and source change the image.
    std::string text = DeviceTests::builtInTopLevel();
    text.replace(text.find("ProfileID: 5"), 12, "ProfileID: 6");
    folder.topLevel(text);
    std::string main = DeviceTests::builtInSource("stream_image_main.txt");
    main.replace(main.find("STREAM      3F"), 14, "STREAM      3F\r\nLD R1 10");
    folder.source("stream_image_main.txt", main);
    const Bytes changed = DeviceTests::folderChip(folder)->assembleStreamImage();
    ASSERT_EQ(changed.size(), builtIn.size());
    EXPECT_EQ(le32(changed, 4), 6u);
    EXPECT_NE(slice(changed, 40, 0x4000 - 40), slice(builtIn, 40, 0x4000 - 40));
    EXPECT_EQ(slice(changed, 0x4000, 0x4000), slice(builtIn, 0x4000, 0x4000));
}

TEST(DeviceAssembly, AssemblyErrorsNameTheSourceFile) {
    TempFolder temp;
    const ResourceFolder folder(temp.path());
    std::string tx1 = DeviceTests::builtInSource("stream_image_tx1.txt");
    tx1.replace(tx1.find("RETURN"), 6, "BOGUS R1 R2\r\nRETURN");
    folder.source("stream_image_tx1.txt", tx1);

    // The message of the processor itself, then the file.
    Processor alone(0x1000, 0x20040000, 0, 64, 0x4000, "_TX_", "stream_image_tx1.txt");
    const auto chip = DeviceTests::folderChip(folder);
    std::stringstream source(tx1);
    const std::string bare = errorText(
        [&] { alone.assembleStreamProcessorFile(source, chip->spiRegsNameToAddress(), chip->streamSettings(), {}); });
    ASSERT_NE(bare, "no error");
    EXPECT_EQ(errorText([&] { chip->assembleStreamImage(); }),
              bare + " InstructionLocation - Input filename: stream_image_tx1.txt");
    EXPECT_TRUE(chip->processor("main")->processed());
    EXPECT_FALSE(chip->processor("tx1")->processed());
    EXPECT_FALSE(chip->allProcessorsProcessed());

    // A source that cannot be read is reported as it is.
    std::filesystem::remove(folder.sourceFolder() / "stream_image_tx1.txt");
    EXPECT_EQ(errorText([&] { chip->assembleStreamImage(); }), "Can't open stream file for stream_image_tx1.txt!");
}

TEST(DeviceAssembly, FindsStreamSourcesByTheirBuiltInNamesOrFolders) {
    const auto chip = DeviceTests::builtInChip();
    for (const auto& processor : DeviceTests::processorNames())
        EXPECT_EQ(chip->processorInputStreamGet(processor.sourceFile).str(),
                  DeviceTests::builtInSource(processor.sourceFile));
    for (const std::string name : {"stream_image_main.TXT", "Stream_image_tx1.txt", "stream_image_tx3.txt", ""})
        EXPECT_EQ(errorText([&] { chip->processorInputStreamGet(name); }),
                  "Can't find built-in stream file for " + name + "!");

    // Outside built-in mode: the top-level folder's input_txt, or the device folder's with useEmbedded.
    TempFolder temp;
    const ResourceFolder folder(temp.path());
    const auto fromFolder = DeviceTests::folderChip(folder);
    const auto elsewhere = temp.path() / "elsewhere";
    std::filesystem::create_directories(elsewhere / "input_txt");
    TestSupport::writeFile((elsewhere / "input_txt" / "x.txt").string(), "elsewhere");
    folder.source("x.txt", "device folder");
    fromFolder->topLevelInfo()->topLevelDirectory(elsewhere.string());
    EXPECT_EQ(fromFolder->processorInputStreamGet("x.txt").str(), "elsewhere");
    fromFolder->useEmbedded(true);
    EXPECT_TRUE(fromFolder->useEmbedded());
    EXPECT_EQ(fromFolder->processorInputStreamGet("x.txt").str(), "device folder");
    EXPECT_EQ(errorText([&] { fromFolder->processorInputStreamGet("y.txt"); }), "Can't open stream file for y.txt!");
}

TEST(DeviceAssembly, AListedProcessorThatIsMissingFailsTheLookup) {
    const auto chip = DeviceTests::builtInChip();
    auto processors = chip->processors();
    EXPECT_EQ(processors.at("tx1"), chip->processor("tx1"));
    processors.erase("rx2");
    chip->processors(processors);
    EXPECT_EQ(chip->processors().size(), 4u);
    EXPECT_EQ(errorText([&] { chip->assembleStreamImage(); }), "invalid map<K, T> key");
    EXPECT_EQ(errorText([&] { chip->generateFinalImage(0); }), "invalid map<K, T> key");
    EXPECT_EQ(errorText([&] { chip->packageFinalImageHeader(); }), "invalid map<K, T> key");
}

TEST(DeviceSettings, HandedSettingsShareTheirTokensWithTheDevicesOwnObject) {
    const auto chip = DeviceTests::builtInChip();
    const auto own = chip->streamSettings();
    const Bytes defaults = chip->assembleStreamImage();

    // As the profile generator does: fill its own settings, assign them to a fresh object, hand that over.
    auto generated = std::make_shared<Helx7100Settings>();
    generated->tx1IntLo(true);
    generated->rx2A(true);
    auto fresh = chip->createStreamSettings();
    *fresh = *generated;
    chip->streamSettings(fresh);
    EXPECT_EQ(chip->streamSettings(), own);
    EXPECT_EQ(own->tokenReplace(), generated->tokenReplace());
    EXPECT_FALSE(std::dynamic_pointer_cast<Helx7100Settings>(own)->tx1IntLo());

    const Bytes changed = chip->assembleStreamImage();
    EXPECT_EQ(slice(changed, 0, 0x4000), slice(defaults, 0, 0x4000));
    EXPECT_NE(slice(changed, 0x4000, 0x1000), slice(defaults, 0x4000, 0x1000));
    EXPECT_EQ(slice(changed, 0x5000, 0x2000), slice(defaults, 0x5000, 0x2000));
    EXPECT_NE(slice(changed, 0x7000, 0x1000), slice(defaults, 0x7000, 0x1000));

    // Its own object again: nothing changes. No object: refused.
    chip->streamSettings(chip->streamSettings());
    EXPECT_EQ(own->tokenReplace(), generated->tokenReplace());
    EXPECT_EQ(errorText([&] { chip->streamSettings(nullptr); }), "Stream settings must not be empty.");
}

TEST(DeviceSettings, LoadsTheProductsSettingsDocumentFromTheResourceDirectory) {
    TempFolder temp;
    const ResourceFolder folder(temp.path());
    const auto chip = DeviceTests::folderChip(folder);
    std::filesystem::create_directories(folder.asmFolder() / "helx7100");
    const std::string document =
        R"({"Delay_1us": 7, "Delay_80ns": 2, "LdoPowerUpWait": 3, "Pll1LockWait": 4, "Pll2LockWait": 5,
            "PllPhaseSyncWait": 6, "Rx1A": false, "Rx1IntLo": false, "Rx2A": false, "Rx2IntLo": true,
            "Tx1FMDM": false, "Tx1IntLo": true, "Tx2FMDM": false, "Tx2IntLo": false})";
    TestSupport::writeFile((folder.asmFolder() / "helx7100" / "templateSettings.json").string(), document);
    chip->loadSettings("");
    const auto settings = std::dynamic_pointer_cast<Helx7100Settings>(chip->streamSettings());
    EXPECT_TRUE(settings->tx1IntLo());
    EXPECT_TRUE(settings->rx2IntLo());
    EXPECT_EQ(settings->delay_1us(), 7);
    EXPECT_EQ(settings->replaceTemplateTokens("$Pll1LockWait$"), "4");

    const std::string other = temp.file("other.json");
    std::string changed = document;
    changed.replace(changed.find("\"Delay_1us\": 7"), 14, "\"Delay_1us\": 9");
    TestSupport::writeFile(other, changed);
    chip->loadSettings(other);
    EXPECT_EQ(settings->delay_1us(), 9);
    EXPECT_EQ(errorText([&] { chip->loadSettings(temp.file("missing.json")); }), "Can't open template file!");
}

TEST(DeviceVersions, TemplateVersionIsTwoNumbersFrom0To255) {
    const auto chip = DeviceTests::builtInChip();
    EXPECT_EQ(chip->getTemplateVersion(), "0.0");
    chip->setTemplateVersion("1.2");
    EXPECT_EQ(chip->getTemplateVersion(), "1.2");
    chip->setTemplateVersion("255.0");
    EXPECT_EQ(chip->getTemplateVersion(), "255.0");
    for (const std::string text : {"1", "1.2.3", "", ".", "1.", "a.b", "256.1", "1.-1", " 1.2", "1.2x", "+1.2"}) {
        EXPECT_EQ(errorText([&] { chip->setTemplateVersion(text); }),
                  "Template version must be in format major.minor (1.2)")
            << text;
        EXPECT_EQ(chip->getTemplateVersion(), "255.0") << text;
    }
}

TEST(DeviceVersions, AHandedDescriptionIsReplacedByTheChipsOwnTopLevelText) {
    const auto chip = DeviceTests::builtInChip();
    auto info = std::make_shared<TopLevelInfo>();
    info->majorVersionId(9);
    chip->loadTopLevelInfo(info);
    EXPECT_NE(chip->topLevelInfo(), info);
    EXPECT_EQ(chip->getDeviceVersion(), "0.8.5.0");
    EXPECT_EQ(errorText([&] { chip->loadTopLevelInfo(std::shared_ptr<TopLevelInfo>()); }),
              "Top level description must not be empty.");
    EXPECT_EQ(chip->getDeviceVersion(), "0.8.5.0");
}

TEST(DeviceRegisters, ReplacesRegisterNamesByTheirAddressesLongestNameFirst) {
    const auto chip = DeviceTests::builtInChip();
    const auto names = chip->spiRegsNameToAddress();
    const std::string name = "ADDR_SPI_TX1_CORE_SOFTWARE_SPARE_REGISTERS_SOFTWARE_SPARE_6";
    ASSERT_EQ(names.count(name), 1u);
    EXPECT_EQ(chip->replaceRegisterNames("WR " + name + " 1"),
              "WR " + Corvane::Utilities::Utils::toStringHex(names.at(name), 0, true) + " 1");

    chip->spiRegsNameToAddress({{"REG_A", 0x00A}, {"REG_AB", 0x2B0}, {"REG", 0x0001}});
    EXPECT_EQ(chip->spiRegsNameToAddress().size(), 3u);
    EXPECT_EQ(chip->replaceRegisterNames("REG_AB REG_A REG REG_ABC x"), "2B0 A 1 2B0C x");
}
