#include <filesystem>
#include <iostream>

#include "Commands.h"
#include "Common.h"

namespace Corvane::Helx7100::Cli {

namespace {

void printChannels(const Native::Profile& profile) {
    for (std::size_t i = 0; i < Native::Profile::kRxChannelCount; ++i) {
        const Native::RxChannel& rx = profile.rxChannels[i];
        if (!rx.configured) continue;
        std::cout << kRxSlotNames[i] << ": sampling rate " << rx.samplingRate_Hz << " Hz, bandwidth "
                  << rx.channelConfig.profile.primarySigBandwidth_Hz << " Hz\n";
    }
    for (std::size_t i = 0; i < Native::Profile::kTxChannelCount; ++i) {
        const Native::TxChannel& tx = profile.txChannels[i];
        if (!tx.enabled) continue;
        std::cout << kTxSlotNames[i] << ": sampling rate " << tx.samplingRate_Hz << " Hz, bandwidth "
                  << tx.txProfile.primarySigBandwidth_Hz << " Hz\n";
    }
}

}  // namespace

int runDevelop(const Arguments& arguments) {
    const std::string& path = arguments.operands[0];
    Development development = develop(path, loadBlueprint(path), arguments.has("--redesign"));
    const ProfileOutputs outputs = onFile(path, [&] {
        return profileOutputs(development.profile, arguments.value("--resources", kBuiltInResources),
                              arguments.value("--silicon", kDefaultSilicon));
    });
    for (const std::string& warning : development.warnings) std::cerr << warning << "\n";

    const std::filesystem::path folder = arguments.value("-o", ".");
    createFolder(folder.string());
    const std::string_view image(reinterpret_cast<const char*>(outputs.streamImage.data()), outputs.streamImage.size());
    const std::vector<Output> files = {{(folder / "profile.json").string(), outputs.profileDocument},
                                       {(folder / "stream_image.bin").string(), image},
                                       {(folder / "stream_settings.json").string(), outputs.streamSettings}};
    writeOutputs(files);

    std::cout << "system clock: " << development.profile.systemClock_Hz << " Hz\n";
    printChannels(development.profile);
    for (const Output& file : files) std::cout << "wrote " << file.path << "\n";
    return 0;
}

}  // namespace Corvane::Helx7100::Cli
