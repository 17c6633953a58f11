// Develops a profile from the bundled blueprint document and hands out its outputs.
//
// Reads <example-folder>/blueprint.json (an Rx1/Tx1 pair with its observation and loop-back
// receivers), designs and builds the profile, writes <output-folder>/profile.json (and reads it
// back), the stream image stream_image.bin assembled from the built-in texts and the stream
// settings stream_settings.json, and prints the system clock, the channels in use and the Rx1
// response at its band edge.
#include <velmora/velmora.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>

namespace {

namespace Native = Corvane::Helx7100::Native;

/// Receive slot names in slot order, then the transmit slots'.
constexpr const char* kRxSlotNames[Native::Profile::kRxChannelCount] = {"Rx1",  "Rx2",  "ORx1", "ORx2",
                                                                        "ILB1", "ILB2", "ELB1", "ELB2"};
constexpr const char* kTxSlotNames[Native::Profile::kTxChannelCount] = {"Tx1", "Tx2"};
/// The resource path that selects the stream sources built into the library.
constexpr const char* kBuiltInTexts = "MEMORY";

void printMessages(std::ostream& out) {
    for (const std::string& message : Native::ErrorHandler::messages_) out << message << "\n";
}

int run(const std::filesystem::path& exampleFolder, const std::filesystem::path& outputFolder) {
    const auto blueprintPath = exampleFolder / "blueprint.json";
    Native::Helx7100Blueprint blueprint;
    blueprint.Load(blueprintPath.string());

    Native::ProfileArchitect architect;
    Native::DesignSummary summary;
    Native::Profile profile;
    if (const int status = architect.Profile_Develop(profile, summary, blueprint, false)) {
        std::cerr << "velmora-example: no profile for " << blueprintPath.string() << " (status " << status << ")\n";
        printMessages(std::cerr);
        return 1;
    }

    std::filesystem::create_directories(outputFolder);
    const auto documentPath = outputFolder / "profile.json";
    profile.Save(documentPath.string());
    Native::Profile readBack;
    readBack.Load(documentPath.string());
    const std::string document = profile.Export();
    const bool identical = readBack.Export() == document;

    std::cout << "blueprint: " << blueprintPath.string() << "\n"
              << "profile document: " << documentPath.string() << " (" << document.size() << " bytes)\n"
              << "system clock: " << profile.systemClock_Hz << " Hz, stream clock " << profile.streamClock_Hz
              << " Hz\n";
    for (std::size_t i = 0; i < Native::Profile::kRxChannelCount; ++i) {
        const Native::RxChannel& rx = profile.rxChannels[i];
        if (!rx.configured) continue;
        std::cout << kRxSlotNames[i] << ": " << rx.samplingRate_Hz << " Hz, bandwidth "
                  << rx.channelConfig.profile.primarySigBandwidth_Hz << " Hz\n";
    }
    for (std::size_t i = 0; i < Native::Profile::kTxChannelCount; ++i) {
        const Native::TxChannel& tx = profile.txChannels[i];
        if (!tx.enabled) continue;
        std::cout << kTxSlotNames[i] << ": " << tx.samplingRate_Hz << " Hz, bandwidth "
                  << tx.txProfile.primarySigBandwidth_Hz << " Hz\n";
    }
    std::cout << "read back: " << (identical ? "identical" : "DIFFERENT") << "\n";

    const auto imagePath = outputFolder / "stream_image.bin";
    profile.StreamImage_Save(imagePath.string(), kBuiltInTexts);
    const auto settingsPath = outputFolder / "stream_settings.json";
    profile.StreamSettings_Save(settingsPath.string());
    std::cout << "stream image: " << imagePath.string() << " (" << std::filesystem::file_size(imagePath) << " bytes)\n"
              << "stream settings: " << settingsPath.string() << "\n";

    const auto response = std::make_shared<Native::FrequencyResponseArray>();
    double first = 0.0, step = 0.0;
    if (profile.FrequencyResponse_Get(response, first, step, CVN_COMMON_PORT_RX, CVN_COMMON_CH1) == 0 && step > 0.0) {
        const double edge = profile.rxChannels[0].channelConfig.profile.primarySigBandwidth_Hz / 2.0;
        const auto k = std::min(response->size() - 1, static_cast<std::size_t>((edge - first) / step));
        std::cout << "Rx1 response at " << edge << " Hz: " << (*response)[k] << " dB\n";
    }
    // Warnings of a successful development, such as a clamped analog corner.
    printMessages(std::cout);
    return identical ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: velmora-example <example-folder> <output-folder>\n";
        return 2;
    }
    try {
        return run(argv[1], argv[2]);
    } catch (const std::exception& error) {
        std::cerr << "velmora-example: " << error.what() << "\n";
        return 1;
    }
}
