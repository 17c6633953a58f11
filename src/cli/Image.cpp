#include <quillet/quillet.h>

#include <filesystem>
#include <string_view>

#include "Commands.h"
#include "Common.h"

namespace Corvane::Helx7100::Cli {

namespace {

/// One tool operation and the options it alone takes.
struct Action {
    const char* name;
    const char* operand;   ///< what the file it reads is called in its usage line
    const char* output;    ///< the option that names what it writes, or nullptr
    const char* modifier;  ///< a flag only it takes, or nullptr
    void (*run)(Quillet::Helx7100& device, const Arguments& arguments, const std::string& file);
};

const Action kActions[] = {
    {"header", "IMAGE", nullptr, nullptr,
     [](Quillet::Helx7100& device, const Arguments&, const std::string& file) { device.unpackFinalImageHeader(file); }},
    {"disassemble", "IMAGE", nullptr, "--processor",
     [](Quillet::Helx7100& device, const Arguments& arguments, const std::string& file) {
         if (arguments.has("--processor"))
             device.disassembleSingleImageFile(file);
         else
             device.disassembleFinalImageFile(file);
     }},
    {"assemble", "SOURCE", "-o", nullptr,
     [](Quillet::Helx7100& device, const Arguments& arguments, const std::string& file) {
         writeOutputWith(arguments.value("-o", ""),
                         [&](const std::string& temporary) { device.assembleStreamProcessorFile(file, temporary); });
     }},
};

bool takes(const Action& action, std::string_view option) {
    return (action.output != nullptr && option == action.output) ||
           (action.modifier != nullptr && option == action.modifier);
}

const Action& actionNamed(const Arguments& arguments) {
    const std::string& name = arguments.operands[0];
    for (const Action& action : kActions) {
        if (name != action.name) continue;
        if (arguments.operands.size() < 2) throw UsageError(std::string("missing ") + action.operand);
        if (action.output != nullptr && !arguments.has(action.output))
            throw UsageError("image " + name + " needs " + action.output + " FILE");
        for (const char* option : {"-o", "--processor"})
            if (arguments.has(option) && !takes(action, option))
                throw UsageError("image " + name + " takes no " + option);
        return action;
    }
    throw UsageError("unknown image action '" + name + "' (use header, disassemble or assemble)");
}

}  // namespace

int runImage(const Arguments& arguments) {
    const Action& action = actionNamed(arguments);
    const std::string silicon = siliconRevision(arguments.value("--silicon", kDefaultSilicon));
    const std::string& file = arguments.operands[1];
    onFile(file, [&] {
        Quillet::Helx7100 device(silicon, kBuiltInResources);
        try {
            action.run(device, arguments, file);
        } catch (const std::exception& error) {
            // The library's words for a missing file do not say that it is missing.
            std::error_code unknown;
            if (!std::filesystem::exists(file, unknown) && !unknown)
                throw Failure(file, std::string("the file does not exist: ") + error.what());
            throw;
        }
    });
    return 0;
}

}  // namespace Corvane::Helx7100::Cli
