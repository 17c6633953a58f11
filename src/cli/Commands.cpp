#include <velmora/version.h>

#include <algorithm>
#include <iostream>
#include <limits>

#include "Commands.h"
#include "Common.h"

namespace Corvane::Helx7100::Cli {

namespace {

constexpr std::size_t kAny = std::numeric_limits<std::size_t>::max();
constexpr const char* kSiliconMeaning = "silicon revision of the stream image generator, c0 or b0 (default c0)";

}  // namespace

const std::vector<Command>& commands() {
    static const std::vector<Command> kCommands = {
        {"develop",
         "Design a profile from a blueprint document and write profile.json, stream_image.bin and "
         "stream_settings.json.",
         {"develop BLUEPRINT [-o DIR] [--redesign] [--resources DIR] [--silicon REV]"},
         {{"BLUEPRINT", nullptr, "the blueprint document; - reads it from standard input"}},
         {{"-o", "DIR", "folder the three files are written into (default: the current folder; created when missing)"},
          {"--redesign", nullptr, "design the data paths again even when the blueprint holds designed ones"},
          {"--resources", "DIR", "take the stream sources from this folder instead of the built-in texts"},
          {"--silicon", "REV", kSiliconMeaning}},
         "velmora develop examples/data/blueprint.json -o out",
         1,
         1,
         runDevelop},
        {"check",
         "Develop each blueprint document in memory and say whether it can be designed, and why not; writes "
         "nothing. Exit 0 when every file can be designed.",
         {"check BLUEPRINT... [--json]"},
         {{"BLUEPRINT", nullptr, "one or more blueprint documents"}},
         {{"--json", nullptr, "print one JSON array with \"file\", \"ok\" and \"messages\" for each file"}},
         "velmora check requests/*.json",
         1,
         kAny,
         runCheck},
        {"response",
         "Develop in memory and summarise a channel's complete frequency response (4194304 points): fs, bw, "
         "pass-band ripple, edge magnitude and alias rejection; optionally plot it or write it as CSV.",
         {"response BLUEPRINT --channel Rx1|Rx2|Tx1|Tx2 [--svg FILE] [--csv FILE] [--points N|all] [--json]"},
         {{"BLUEPRINT", nullptr, "the blueprint document; - reads it from standard input"}},
         {{"--channel", "NAME", "the channel: Rx1, Rx2, Tx1 or Tx2 (required)"},
          {"--svg", "FILE", "write the response as an SVG picture of three panels"},
          {"--csv", "FILE", "write frequency_Hz,magnitude_dB for every k-th point, k = 4194304 / N"},
          {"--points", "N", "points in the CSV: a power of two from 2 to 4194304, or all (default 4096)"},
          {"--json", nullptr, "print the summary as one JSON object"}},
         "velmora response examples/data/blueprint.json --channel Rx1 --svg rx1.svg",
         1,
         1,
         runResponse},
        {"blueprint",
         "Write the default blueprint document, a starting point to edit.",
         {"blueprint [-o FILE]"},
         {},
         {{"-o", "FILE", "write the document to this file instead of standard output (- is standard output)"}},
         "velmora blueprint -o my-blueprint.json",
         0,
         0,
         runBlueprint},
        {"schema",
         "Write the JSON Schema (draft 2020-12) of the blueprint document: every key with its type, range, "
         "default, unit and named codes, for an editor to check and complete a request.",
         {"schema [-o FILE]"},
         {},
         {{"-o", "FILE", "write the schema to this file instead of standard output (- is standard output)"}},
         "velmora schema -o blueprint.schema.json",
         0,
         0,
         runSchema},
        {"image",
         "The stream image generator's tool operations: print the final image header of a stream image, "
         "disassemble a stream image or one processor image, or assemble one stream source into a processor "
         "image. The output is the library's own.",
         {"image header IMAGE [--silicon REV]", "image disassemble IMAGE [--processor] [--silicon REV]",
          "image assemble SOURCE -o FILE [--silicon REV]"},
         {{"ACTION", nullptr, "header, disassemble or assemble"},
          {"FILE", nullptr,
           "a stream image (such as stream_image.bin), one processor image with --processor, or for assemble a "
           "stream source named [identifier]_[stream name].txt"}},
         {{"--processor", nullptr, "the image is one processor image, named [identifier]_[stream name].bin"},
          {"-o", "FILE", "the processor image that assemble writes"},
          {"--silicon", "REV", kSiliconMeaning}},
         "velmora image disassemble out/stream_image.bin",
         2,
         2,
         runImage},
        {"help",
         "Print the help of one subcommand, or of all.",
         {"help [SUBCOMMAND]"},
         {{"SUBCOMMAND", nullptr, "develop, check, response, blueprint or image"}},
         {},
         "velmora help response",
         0,
         1,
         runHelp},
    };
    return kCommands;
}

const Command* findCommand(const std::string& name) {
    const auto& table = commands();
    const auto found = std::find_if(table.begin(), table.end(), [&](const Command& c) { return name == c.name; });
    return found != table.end() ? &*found : nullptr;
}

Arguments parseArguments(const Command& command, const std::vector<std::string>& words) {
    Arguments arguments;
    bool optionsEnd = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (optionsEnd || word == "-" || word.empty() || word[0] != '-') {
            arguments.operands.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnd = true;
            continue;
        }
        if (word == "--help" || word == "-h") {
            arguments.help = true;
            continue;
        }
        const std::size_t equals = word.find('=');
        const std::string name = word.substr(0, equals);
        const auto option = std::find_if(command.options.begin(), command.options.end(),
                                         [&](const Option& o) { return name == o.name; });
        if (option == command.options.end()) throw UsageError("unknown option '" + name + "'");
        if (arguments.has(name)) throw UsageError("option " + name + " given twice");
        if (option->value == nullptr) {
            if (equals != std::string::npos) throw UsageError("option " + name + " takes no value");
            arguments.flags.insert(name);
        } else if (equals != std::string::npos) {
            arguments.values[name] = word.substr(equals + 1);
        } else if (i + 1 < words.size()) {
            arguments.values[name] = words[++i];
        } else {
            throw UsageError("option " + name + " needs a value (" + option->value + ")");
        }
    }
    if (arguments.help) return arguments;
    if (arguments.operands.size() < command.fewestOperands)
        throw UsageError(std::string("missing ") + command.operands.at(arguments.operands.size()).name);
    if (arguments.operands.size() > command.mostOperands)
        throw UsageError("unexpected argument '" + arguments.operands[command.mostOperands] + "'");
    return arguments;
}

namespace {

std::string optionLines(const char* heading, const std::vector<Option>& options) {
    if (options.empty()) return "";
    std::string text = std::string(heading) + ":\n";
    for (const Option& option : options) {
        std::string name = option.name;
        if (option.value != nullptr) name += std::string(" ") + option.value;
        name.resize(std::max<std::size_t>(name.size() + 2, 18), ' ');
        text += "  " + name + option.meaning + "\n";
    }
    return text;
}

}  // namespace

std::string helpText(const Command& command) {
    std::string text = std::string("velmora ") + command.name + ": " + command.summary + "\n\nUsage:\n";
    for (const char* line : command.usage) text += std::string("  velmora ") + line + "\n";
    text += optionLines("Arguments", command.operands);
    std::vector<Option> options = command.options;
    options.push_back({"--help", nullptr, "print this help"});
    text += optionLines("Options", options);
    return text + "Example:\n  " + command.example + "\n";
}

std::string helpText() {
    std::string text =
        "velmora: design, check and plot Helx7100 profiles from blueprint documents, and inspect stream "
        "images.\n\nUsage:\n";
    for (const Command& command : commands())
        for (const char* line : command.usage) text += std::string("  velmora ") + line + "\n";
    text += "  velmora --help | --version\n\n";
    text += optionLines("Options", {{"--help", nullptr, "print this help (velmora SUBCOMMAND --help: its own)"},
                                    {"--version", nullptr, "print the version"}});
    text +=
        "Exit status: 0 done, 1 the work failed (the reason on standard error), 2 the command line is wrong.\n"
        "Example:\n  velmora develop examples/data/blueprint.json -o out\n";
    for (const Command& command : commands()) text += "\n" + helpText(command);
    return text;
}

std::string versionText() {
    return "velmora " + std::to_string(VELMORA_VERSION_MAJOR) + "." + std::to_string(VELMORA_VERSION_MINOR) + "." +
           std::to_string(VELMORA_VERSION_PATCH) + "\n";
}

std::string helpHint(const Command* command) {
    return command != nullptr ? std::string("see 'velmora help ") + command->name + "'" : "see 'velmora --help'";
}

int printOrWrite(const Arguments& arguments, const std::string& text) {
    const std::string path = arguments.value("-o", "-");
    if (path == "-") {
        std::cout << text;
        return 0;
    }
    writeOutputs({{path, text}});
    std::cout << "wrote " << path << "\n";
    return 0;
}

int runHelp(const Arguments& arguments) {
    if (arguments.operands.empty()) {
        std::cout << helpText();
        return 0;
    }
    const Command* command = findCommand(arguments.operands[0]);
    if (command == nullptr) throw UsageError("no subcommand named '" + arguments.operands[0] + "'");
    std::cout << helpText(*command);
    return 0;
}

}  // namespace Corvane::Helx7100::Cli
