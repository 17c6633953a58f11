// Develops a profile from the bundled blueprint document and saves its profile document.
//
// Reads <example-folder>/blueprint.json (an Rx1/Tx1 pair with its observation and loop-back
// receivers), designs and builds the profile, writes <output-folder>/profile.json, reads it
// back, and prints the system clock and the channels in use.
#include <velmora/velmora.h>

#include <filesystem>
#include <iostream>

namespace {

namespace Native = Corvane::Helx7100::Native;

/// Receive slot names in slot order, then the transmit slots'.
constexpr const char* kRxSlotNames[Native::Profile::kRxChannelCount] = {"Rx1",  "Rx2",  "ORx1", "ORx2",
                                                                        "ILB1", "ILB2", "ELB1", "ELB2"};
constexpr const char* kTxSlotNames[Native::Profile::kTxChannelCount] = {"Tx1", "Tx2"};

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
