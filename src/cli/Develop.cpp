/*
 * Carries a blueprint through loading, development, output generation and writing, then reports
 * what was made. Everything is computed in memory before the first file is written, so a failure
 * in an earlier stage leaves the output folder untouched. Results go to standard output and the
 * engine's warnings to standard error.
 */
#include <filesystem>
#include <iostream>

#include "Channels.h"
#include "Commands.h"
#include "Common.h"
#include "Hints.h"

namespace Corvane::Helx7100::Cli {

int runDevelop(const Arguments& arguments) {
    // Relies on the operand count having been checked already; an empty list would be indexed out
    // of range.
    const std::string& path = arguments.operands[0];
    // Checked before the document is read, so a mistyped revision fails at once.
    const std::string silicon = siliconRevision(arguments.value("--silicon", kDefaultSilicon));
    const Native::Helx7100Blueprint blueprint = loadBlueprint(path);
    Development development = [&] {
        try {
            return develop(path, blueprint, arguments.has("--redesign"));
        } catch (const Failure& failure) {
            // The hints are chosen from the failure's own reasons and appended after them.
            throw failure.followedBy(hintsFor(blueprint, failure.reasons()));
        }
    }();
    // The stream sources come from the folder when one is given, and what goes wrong with them is its fault.
    const std::string resources = arguments.value("--resources", kBuiltInResources);
    const ProfileOutputs outputs = onFile(arguments.has("--resources") ? resources : path,
                                          [&] { return profileOutputs(development.profile, resources, silicon); });
    for (const std::string& warning : development.warnings) std::cerr << warning << "\n";

    const std::filesystem::path folder = arguments.value("-o", ".");
    // A view into outputs.streamImage, not a copy, so outputs must stay alive and unchanged until
    // the files are written.
    const std::string_view image(reinterpret_cast<const char*>(outputs.streamImage.data()), outputs.streamImage.size());
    const std::vector<Output> files = {{(folder / "profile.json").string(), outputs.profileDocument},
                                       {(folder / "stream_image.bin").string(), image},
                                       {(folder / "stream_settings.json").string(), outputs.streamSettings}};
    writeOutputs(files, folder.string());

    std::cout << "system clock: " << development.profile.systemClock_Hz << " Hz\n";
    for (const SlotInUse& slot : slotsInUse(development.profile))
        std::cout << slot.name << ": sampling rate " << slot.samplingRate_Hz << " Hz, bandwidth " << slot.bandwidth_Hz
                  << " Hz\n";
    for (const Output& file : files) std::cout << "wrote " << file.path << "\n";
    return 0;
}

}  // namespace Corvane::Helx7100::Cli
