// The stream image assembled with a profile's settings, the stream settings document written to a
// file or handed out as malloc'd text, and their failures.
#include "StreamProfile.h"

#include "ChipFixture.h"
#include "ErrorText.h"
#include "TestFiles.h"

#include <quillet/Helx7100.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace Corvane::Helx7100::Native;
using StreamTests::builtDocument;
using StreamTests::builtProfile;
using StreamTests::Bytes;
using StreamTests::operandCount;
using TestSupport::errorText;
using TestSupport::readFile;
using TestSupport::TempFolder;
using TestSupport::writeFile;

// The name counts in this exact spelling: "memory" fails as a resource path, as a case below
// shows.
const char* const kBuiltIn = "MEMORY";

// The image that the chip device assembles on its own with settings read from the document.
Bytes imageWithSettings(const nlohmann::json& document) {
    // Goes round Profile altogether, so the images it is compared with are made along a second
    // path. The settings must be in place before the image is assembled.
    Corvane::Quillet::Helx7100 chip("c0", kBuiltIn);
    const auto settings = std::make_shared<Corvane::Quillet::Helx7100Settings>();
    settings->from_json(document);
    chip.streamSettings(settings);
    return chip.assembleStreamImage();
}

// The malloc'd document text, released with free as a host does.
std::string exported(Profile& profile) {
    // The deleter has to be free, as the text comes from malloc. It is copied into the string
    // before the pointer lets go of it; a null text is recorded as a failure and gives an empty
    // string.
    const std::unique_ptr<char, decltype(&std::free)> text(profile.StreamImage_Export(), &std::free);
    EXPECT_NE(text, nullptr);
    return text ? std::string(text.get()) : std::string();
}

TEST(StreamImage, IsAssembledFromTheBuiltInTextsWithTheProfilesSettings) {
    Profile profile = builtProfile();
    profile.deviceSystem.deviceSysConfig.pllPhaseSyncWait_us = 123;
    profile.txChannels[1].txProfile.outputSignaling = CVN_HELX7100_TX_SIGNAL_TYPE_DIRECT_FM_FSK;
    const Bytes image = profile.StreamImage_Get(kBuiltIn, "c0");
    ASSERT_FALSE(image.empty());

    nlohmann::json document = builtDocument();
    // 123 us is 0x7B, and the token carries it with the top bit set: 0x8000 + 0x7B.
    document["PllPhaseSyncWait"] = 0x807B;
    document["Tx2FMDM"] = true;
    EXPECT_EQ(image, imageWithSettings(document));
    // Shows that the two changes reach the image at all; the comparison above could also pass with
    // both ignored.
    EXPECT_NE(image, imageWithSettings(builtDocument()));
    EXPECT_EQ(profile.StreamImage_Get(kBuiltIn), image);
}

TEST(StreamImage, ATokensValueReachesEveryStreamThatUsesIt) {
    // The phase sync wait stands in all four channel streams; the lock wait in the main stream and,
    // behind each channel's internal-LO flag, in the four channel streams.
    Profile profile = builtProfile();
    // 77 us becomes 0x804D and 123 us 0x807B, two operands that the default image does not hold,
    // as the end of this test checks, so the hits counted come from these fields.
    profile.deviceSystem.deviceSysConfig.pllLockTime_us = 77;
    profile.deviceSystem.deviceSysConfig.pllPhaseSyncWait_us = 123;
    const Bytes allInternal = profile.StreamImage_Get(kBuiltIn);
    EXPECT_EQ(operandCount(allInternal, 0x807B), 4u);
    EXPECT_EQ(operandCount(allInternal, 0x804D), 5u);

    // The first index is the port, receive then transmit, the second the channel: an external LO
    // on Tx2 drops that stream's lock wait, 5 to 4.
    profile.loSources[1][1] = LoSource_External;
    EXPECT_EQ(operandCount(profile.StreamImage_Get(kBuiltIn), 0x804D), 4u);
    // With all four channels external only the main stream's wait is left.
    for (auto& port : profile.loSources) port[0] = port[1] = LoSource_External;
    EXPECT_EQ(operandCount(profile.StreamImage_Get(kBuiltIn), 0x804D), 1u);

    const Bytes defaults = builtProfile().StreamImage_Get(kBuiltIn);
    EXPECT_EQ(operandCount(defaults, 0x807B), 0u);
    EXPECT_EQ(operandCount(defaults, 0x804D), 0u);
    // 750 us is 0x2EE, so the default lock wait is 0x82EE, in the same five places.
    EXPECT_EQ(operandCount(defaults, 0x82EE), 5u);
}

TEST(StreamImage, TemplatesFromAResourceFolderTakeTheSameTokens) {
    TempFolder temp;
    const DeviceTests::ResourceFolder folder(temp.path());
    Profile profile = builtProfile();
    profile.deviceSystem.deviceSysConfig.pllLockTime_us = 77;
    // Takes the lock wait out of the Rx1 stream, so the count below is 4, not 5.
    profile.loSources[0][0] = LoSource_External;
    const Bytes image = profile.StreamImage_Get(folder.resourcePath());
    EXPECT_EQ(image, profile.StreamImage_Get(kBuiltIn));
    EXPECT_EQ(operandCount(image, 0x804D), 4u);
}

TEST(StreamImage, SavedFileHoldsTheImageBytes) {
    TempFolder temp;
    Profile profile = builtProfile();
    const Bytes image = profile.StreamImage_Get(kBuiltIn);
    const std::string path = temp.file("stream_image.bin");
    writeFile(path, std::string(image.size() + 100, 'x'));  // a longer file is truncated

    profile.StreamImage_Save(path, kBuiltIn);
    EXPECT_EQ(readFile(path), std::string(image.begin(), image.end()));
    // Now the file is missing, so the second save has to create it.
    std::remove(path.c_str());
    profile.StreamImage_Save(path, kBuiltIn, "c0");
    EXPECT_EQ(readFile(path), std::string(image.begin(), image.end()));

    // A folder that does not exist: nothing written, nothing reported.
    const std::string unwritable = temp.file("missing/stream_image.bin");
    EXPECT_EQ(errorText([&] { profile.StreamImage_Save(unwritable, kBuiltIn); }), "no error");
    EXPECT_FALSE(std::filesystem::exists(unwritable));
}

TEST(StreamImage, ChipDeviceErrorsPassUnrecordedAndLeaveNoFile) {
    TempFolder temp;
    Profile profile = builtProfile();
    const std::string path = temp.file("stream_image.bin");
    struct Case {
        std::string resourcePath;
        std::string silicon;
        std::string message;
    };
    // An empty silicon name is refused, though leaving the argument out works like "c0". The last
    // folder exists but holds no stream sources.
    const Case cases[] = {
        {kBuiltIn, "d0", "Unrecognized Silicon Version"},
        {kBuiltIn, "", "Unrecognized Silicon Version"},
        {"memory", "c0", "topLevelPath invalid!"},
        {temp.path().string(), "c0", "topLevelPath invalid!"},
    };
    for (const Case& c : cases) {
        // Other tests add to this shared store as well, so its growth is checked, not its size.
        const auto recorded = ErrorHandler::exceptions_.size();
        EXPECT_EQ(errorText([&] { profile.StreamImage_Get(c.resourcePath, c.silicon); }), c.message)
            << c.resourcePath << " " << c.silicon;
        EXPECT_EQ(errorText([&] { profile.StreamImage_Save(path, c.resourcePath, c.silicon); }), c.message);
        EXPECT_EQ(ErrorHandler::exceptions_.size(), recorded);
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

TEST(StreamSettingsDocument, SavedAndExportedTextsAreTheSortedDocumentIndentedByFour) {
    TempFolder temp;
    Profile profile = builtProfile();
    profile.loSources[0][1] = LoSource_External;
    nlohmann::json expected = builtDocument();
    // nlohmann::json keeps its keys sorted, so a changed value stays in its place in the dump.
    expected["Rx2IntLo"] = false;

    const std::string path = temp.file("templateSettings.json");
    profile.StreamSettings_Save(path);
    const std::string saved = readFile(path);
    EXPECT_EQ(saved, expected.dump(4) + "\n");
    // At 184.32 MHz, 1 us is 184.32 clock cycles and 80 ns is 14.75, which round to 184 and 15.
    EXPECT_EQ(saved.rfind("{\n    \"Delay_1us\": 184,\n    \"Delay_80ns\": 15,\n", 0), 0u) << saved;
    EXPECT_NE(saved.find("\n    \"Tx2IntLo\": true\n}\n"), std::string::npos) << saved;
    EXPECT_EQ(exported(profile), saved);

    const std::string unwritable = temp.file("missing/templateSettings.json");
    EXPECT_EQ(errorText([&] { profile.StreamSettings_Save(unwritable); }), "no error");
    EXPECT_FALSE(std::filesystem::exists(unwritable));
}

TEST(StreamSettingsDocument, ExportedTextReadsBackIntoTheSameSettings) {
    Profile profile = builtProfile();
    profile.txChannels[0].txProfile.outputSignaling = CVN_HELX7100_TX_SIGNAL_TYPE_DIRECT_FM_FSK;
    profile.deviceSystem.deviceSysConfig.pllLockTime_us = 91;
    const std::string text = exported(profile);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');

    Corvane::Quillet::Helx7100Settings settings;
    settings.from_json(nlohmann::json::parse(text));
    EXPECT_TRUE(settings.tx1FMDM());
    // 91 us is 0x5B, plus the top bit.
    EXPECT_EQ(settings.pll1LockWait(), 0x805B);
    // Settings are compared through the documents they write; the right-hand ones are generated
    // afresh from the profile.
    EXPECT_EQ(StreamTests::documentOf(settings), StreamTests::documentOf(*profile.GenerateHelx7100StreamSettings()));
}

TEST(StreamOutputs, AProfileWithoutStreamClockGivesNoImageAndNoDocument) {
    TempFolder temp;
    Profile profile;  // never built
    const std::string image = temp.file("stream_image.bin");
    const std::string document = temp.file("templateSettings.json");
    const std::string message =
        "In src/velmora/Profile on line 701: Error: The stream clock is 0 Hz; a delay "
        "below 10 us needs a stream clock of 1 kHz or more.";
    const auto recorded = ErrorHandler::exceptions_.size();
    EXPECT_EQ(errorText([&] { profile.StreamImage_Get(kBuiltIn); }), message);
    EXPECT_EQ(errorText([&] { profile.StreamImage_Save(image, kBuiltIn); }), message);
    EXPECT_EQ(errorText([&] { profile.StreamSettings_Save(document); }), message);
    // free takes the text if the call should return after all, so nothing leaks then.
    EXPECT_EQ(errorText([&] { std::free(profile.StreamImage_Export()); }), message);
    // Each of the four calls fails on its own and records one exception, whereas the errors of the
    // chip device add none.
    EXPECT_EQ(ErrorHandler::exceptions_.size(), recorded + 4);
    EXPECT_FALSE(std::filesystem::exists(image));
    EXPECT_FALSE(std::filesystem::exists(document));
}

}  // namespace
