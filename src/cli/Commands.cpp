/*
 * Holds the table of subcommands and what works directly from it: the parser of a command line,
 * the help texts and the help subcommand. Each row gives the words of the help together with the
 * operands, options and operand counts that the parser enforces, so help and parsing cannot
 * disagree about which options exist. The parser sorts words into operands, flags and values and
 * throws UsageError for a wrong line; the function in the row then gets the result. Changing a row
 * changes both sides at once.
 */
#include <velmora/version.h>

#include <algorithm>
#include <iostream>
#include <limits>

#include "Commands.h"
#include "Common.h"

namespace Corvane::Helx7100::Cli {

namespace {

// The largest size_t stands for no upper limit: the parser's test for too many operands can never
// be true against it.
constexpr std::size_t kAny = std::numeric_limits<std::size_t>::max();
constexpr const char* kSiliconMeaning = "silicon revision of the stream image generator, c0 or b0 (default c0)";

}  // namespace

// The rows appear in the help in this order. An option whose value name is nullptr is a flag;
// otherwise it takes a value and the name is shown in the help and in the error for a missing one.
// A row must describe at least as many operands as it requires, because the parser looks up the
// name of a missing operand there. The --help option is in no row, since the parser and helpText
// add it for every subcommand.
const std::vector<Command>& commands() {
    static const std::vector<Command> kCommands = {
        {"new",
         "Write a blueprint document for a first profile from the reference clock and each channel's rate and "
         "bandwidth, holding only the keys that differ from the default; checked to design before it is written.",
         {"new [--clock FREQ] [--rx1 RATE[/BW]] [--rx2 RATE[/BW]] [--tx1 RATE[/BW]] [--tx2 RATE[/BW]] "
          "[--duplex TDD|FDD|TDM_FDD] [--cmos|--lvds] [--orx] [-o FILE]"},
         {},
         {{"--clock", "FREQ",
           "reference clock of the device, a whole number of kHz (default 38.4M); frequencies are a number with "
           "an optional unit Hz, k, M or G: --clock 40M"},
          {"--rx1", "RATE[/BW]",
           "enable Rx1 with this sampling rate and RF bandwidth; without /BW the largest bandwidth that designs: "
           "--rx1 30.72M/20M"},
          {"--rx2", "RATE[/BW]", "the same for Rx2: --rx2 1920k"},
          {"--tx1", "RATE[/BW]", "the same for Tx1: --tx1 30.72M/18M"},
          {"--tx2", "RATE[/BW]", "the same for Tx2: --tx2 1.92M/1.4M"},
          {"--duplex", "MODE", "duplex mode TDD, FDD or TDM_FDD (default TDD): --duplex FDD"},
          {"--cmos", nullptr,
           "configure a CMOS data interface on every channel (16-bit I/Q, one lane, double data rate only where "
           "single does not suffice): --rx1 1.92M --cmos"},
          {"--lvds", nullptr, "the same with an LVDS interface (16-bit I/Q, two lanes): --rx1 30.72M --lvds"},
          {"--orx", nullptr, "add the observation receiver of each transmitter: --tx1 30.72M --orx"},
          {"-o", "FILE", "write the document to this file instead of standard output: -o mine.json"}},
         "velmora new --rx1 30.72M --tx1 30.72M -o mine.json",
         0,
         0,
         runNew},
        {"develop",
         "Design a profile from a blueprint document and write profile.json, stream_image.bin and "
         "stream_settings.json.",
         {"develop BLUEPRINT [-o DIR] [--redesign] [--resources DIR] [--silicon REV]"},
         {{"BLUEPRINT", nullptr, "the blueprint document; - reads it from standard input"}},
         {{"-o", "DIR", "folder the three files are written into (default: the current folder; created when missing)"},
          {"--redesign", nullptr, "design the data paths again even when the blueprint holds designed ones"},
          {"--resources", "DIR",
           "take the stream sources from files instead of the built-in texts: DIR is a folder helx7100 in a "
           "folder named asm (such as res/asm/helx7100) and holds, for the silicon REV, REV/spi_helx7100_REV.tv "
           "(the register map), REV/top_level/top_level.txt (the top-level text) and the stream sources that it "
           "names, in REV/top_level/input_txt/ (the built-in texts are in src/stream-image/resources/)"},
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
         {{"--json", nullptr, "print one JSON array with \"file\", \"ok\", \"messages\" and \"hints\" for each file"}},
         "velmora check requests/*.json",
         1,
         kAny,
         runCheck},
        {"limits",
         "Find the largest RF bandwidth that designs for each channel in use at each of several sampling rates, "
         "every other setting as requested (to 1 Hz: it designs and one more hertz does not, or it is the rate).",
         {"limits BLUEPRINT [--channel Rx1|Rx2|Tx1|Tx2] [--rates LIST] [--json]"},
         {{"BLUEPRINT", nullptr, "the blueprint document; - reads it from standard input"}},
         {{"--channel", "NAME", "only this channel: Rx1, Rx2, Tx1 or Tx2 (default: every channel in use)"},
          {"--rates", "LIST",
           "sampling rates separated by commas, each a number with an optional unit Hz, k, M or G (default: the "
           "channel's own, then 960k,1.92M,3.84M,7.68M,15.36M,30.72M,61.44M); the interface rate follows each as "
           "it follows the sampling rate in the request"},
          {"--json", nullptr,
           "print one JSON array of {\"channel\", \"samplingRate_Hz\", \"maxBandwidth_Hz\" (null when none), "
           "\"message\"}"}},
         "velmora limits examples/data/blueprint.json --channel Rx1",
         1,
         1,
         runLimits},
        {"response",
         "Develop in memory and summarise a channel's complete frequency response (4194304 points): fs, bw, "
         "pass-band ripple, edge magnitude and alias rejection (a transmitter's image rejection); optionally plot "
         "it or write it as CSV.",
         {"response BLUEPRINT --channel Rx1|Rx2|Tx1|Tx2 [--svg FILE] [--csv FILE] [--points N|all] "
          "[--from HZ --to HZ] [--json]"},
         {{"BLUEPRINT", nullptr, "the blueprint document; - reads it from standard input"}},
         {{"--channel", "NAME", "the channel: Rx1, Rx2, Tx1 or Tx2 (required)"},
          {"--svg", "FILE", "write the response as an SVG picture of three panels, four with --from and --to"},
          {"--csv", "FILE", "write frequency_Hz,magnitude_dB for every k-th point, k = 4194304 / N"},
          {"--points", "N",
           "points in the CSV: a power of two from 2 to 4194304, or all (default 4096; with --from and --to, "
           "every k-th point of the range, all of them by default)"},
          {"--from", "HZ",
           "with --to: the range's lower end in Hz (such as 900000); the CSV holds only its points "
           "and the SVG adds a panel over it"},
          {"--to", "HZ", "with --from: the range's upper end in Hz, included like the lower one"},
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
        {"serve",
         "Serve the design page and its API over HTTP until interrupted: a form of the blueprint, live checks, "
         "zoomable responses and the files to download.",
         {"serve [--port N] [--host ADDR] [--blueprint FILE]"},
         {},
         {{"--port", "N", "port to listen on (default 8080; 0 takes a free one)"},
          {"--host", "ADDR", "address to listen on (default 127.0.0.1; the page has no sign-in)"},
          {"--blueprint", "FILE", "the request the page opens with (default: the default blueprint)"}},
         "velmora serve --port 8080",
         0,
         0,
         runServe},
        {"image",
         "The stream image generator's tool operations: print the final image header of a stream image, "
         "disassemble a stream image or one processor image, or assemble one stream source into a processor "
         "image. The output is the library's own.",
         {"image header IMAGE [--silicon REV]", "image disassemble IMAGE [--processor] [--silicon REV]",
          "image assemble SOURCE -o FILE [--silicon REV]"},
         {{"ACTION", nullptr, "header, disassemble or assemble"},
          {"IMAGE", nullptr, "a stream image (such as stream_image.bin), or one processor image with --processor"},
          {"SOURCE", nullptr, "a stream source named [identifier]_[stream name].txt"}},
         {{"--processor", nullptr, "the image is one processor image, named [identifier]_[stream name].bin"},
          {"-o", "FILE", "the processor image that assemble writes"},
          {"--silicon", "REV", kSiliconMeaning}},
         "velmora image disassemble out/stream_image.bin",
         1,  // the action says what its second operand is
         2,
         runImage},
        {"help",
         "Print the help of one subcommand, or of all.",
         {"help [SUBCOMMAND]"},
         {{"SUBCOMMAND", nullptr, "any subcommand above (new, develop, check, ...)"}},
         {},
         "velmora help response",
         0,
         1,
         runHelp},
    };
    return kCommands;
}

// Names must match in full, so an abbreviation such as "dev" finds nothing. The pointer leads into
// the static table and stays valid; nullptr means there is no such subcommand.
const Command* findCommand(const std::string& name) {
    const auto& table = commands();
    const auto found = std::find_if(table.begin(), table.end(), [&](const Command& c) { return name == c.name; });
    return found != table.end() ? &*found : nullptr;
}

// Reads the words that follow the subcommand name, from left to right, and checks the operand
// count at the end, so options and operands may be mixed. For develop, the words b.json -o out
// give the operand b.json and the value out for -o. Values stay plain text here; whether one makes
// sense is not judged.
Arguments parseArguments(const Command& command, const std::vector<std::string>& words) {
    Arguments arguments;
    bool optionsEnd = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // A lone "-" is an operand, the usual sign for standard input, and so is an empty word.
        // The test of optionsEnd comes first, so after "--" even a word such as "--json" is an
        // operand.
        if (optionsEnd || word == "-" || word.empty() || word[0] != '-') {
            arguments.operands.push_back(word);
            continue;
        }
        // Only the first "--" ends the options and disappears; a second one is caught by the test
        // above and becomes an operand.
        if (word == "--") {
            optionsEnd = true;
            continue;
        }
        // Noted without stopping, so the remaining words are still parsed and an unknown option
        // next to --help is still an error.
        if (word == "--help" || word == "-h") {
            arguments.help = true;
            continue;
        }
        // "--channel=Rx1" has its equals sign at 9, which gives the name "--channel" and the value
        // "Rx1". Without the sign find returns npos and substr keeps the whole word. Only the
        // first sign splits, so a value may contain others.
        const std::size_t equals = word.find('=');
        const std::string name = word.substr(0, equals);
        // The whole name has to match: "-oout" is not read as -o with a value but reported as an
        // unknown option.
        const auto option = std::find_if(command.options.begin(), command.options.end(),
                                         [&](const Option& o) { return name == o.name; });
        if (option == command.options.end()) throw UsageError("unknown option '" + name + "'");
        // Without this test a second value would silently replace the first in the map.
        if (arguments.has(name)) throw UsageError("option " + name + " given twice");
        if (option->value == nullptr) {
            // "--json=1" is refused rather than taken as a plain "--json", since the value would
            // otherwise be lost without a word.
            if (equals != std::string::npos) throw UsageError("option " + name + " takes no value");
            arguments.flags.insert(name);
        } else if (equals != std::string::npos) {
            // Nothing after the sign gives an empty value, which counts as given: "--rates="
            // passes the parser with an empty text.
            arguments.values[name] = word.substr(equals + 1);
        } else if (i + 1 < words.size()) {
            // Takes the next word whatever it looks like, so "-o -" and negative numbers as in
            // "--from -900000" work. It also means that "-o --json" takes "--json" as the file
            // name. The increment keeps the loop from reading that word again.
            arguments.values[name] = words[++i];
        } else {
            throw UsageError("option " + name + " needs a value (" + option->value + ")");
        }
    }
    // Has to come before the counts, so that "velmora develop --help" works without a blueprint.
    if (arguments.help) return arguments;
    // The number of operands present is the index of the first one missing: develop with none
    // looks up entry 0 and reports "missing BLUEPRINT".
    if (arguments.operands.size() < command.fewestOperands)
        throw UsageError(std::string("missing ") + command.operands.at(arguments.operands.size()).name);
    // Names the first operand too many: develop with a.json and b.json has 2 against 1 and reports
    // entry 1, b.json.
    if (arguments.operands.size() > command.mostOperands)
        throw UsageError("unexpected argument '" + arguments.operands[command.mostOperands] + "'");
    return arguments;
}

namespace {

// Lays out operands and options alike, one line for each. An empty list gives an empty text, so no
// heading stands without lines below it.
std::string optionLines(const char* heading, const std::vector<Option>& options) {
    if (options.empty()) return "";
    std::string text = std::string(heading) + ":\n";
    for (const Option& option : options) {
        std::string name = option.name;
        if (option.value != nullptr) name += std::string(" ") + option.value;
        // Pads the name so that the meanings line up: "--clock FREQ" has 12 characters and is
        // filled to 18. A name longer than 16 gets two spaces and pushes its own meaning to the
        // right; without the max, resize would cut a long name off. The type is spelled out
        // because size_t and the int 18 would not agree on one for std::max.
        name.resize(std::max<std::size_t>(name.size() + 2, 18), ' ');
        text += "  " + name + option.meaning + "\n";
    }
    return text;
}

}  // namespace

// Builds the text in a fixed order: summary, usage, arguments, options, example. The usage lines
// in the table leave out the program name, which is put in front here.
std::string helpText(const Command& command) {
    std::string text = std::string("velmora ") + command.name + ": " + command.summary + "\n\nUsage:\n";
    for (const char* line : command.usage) text += std::string("  velmora ") + line + "\n";
    text += optionLines("Arguments", command.operands);
    // Works on a copy, so that adding --help does not touch the shared table.
    std::vector<Option> options = command.options;
    options.push_back({"--help", nullptr, "print this help"});
    text += optionLines("Options", options);
    return text + "Example:\n  " + command.example + "\n";
}

// The overview of the program: the usage lines of all subcommands together, the program's own
// options and exit statuses, then the full help of each subcommand in table order.
std::string helpText() {
    std::string text =
        "velmora: start, design, check and plot Helx7100 profiles from blueprint documents, serve a design "
        "page, and inspect stream images.\n\nUsage:\n";
    for (const Command& command : commands())
        for (const char* line : command.usage) text += std::string("  velmora ") + line + "\n";
    text += "  velmora --help | --version\n\n";
    // These two stand before any subcommand and so belong to no row of the table.
    text += optionLines("Options", {{"--help", nullptr, "print this help (velmora SUBCOMMAND --help: its own)"},
                                    {"--version", nullptr, "print the version"}});
    text +=
        "Exit status: 0 done, 1 the work failed (the reason on standard error), 2 the command line is wrong.\n"
        "Example:\n  velmora develop examples/data/blueprint.json -o out\n";
    // Appends what "velmora help" prints for each one, so the long help and the single ones cannot
    // drift apart.
    for (const Command& command : commands()) text += "\n" + helpText(command);
    return text;
}

// The numbers come from the version header when this file is compiled, and the text brings its own
// line end.
std::string versionText() {
    return "velmora " + std::to_string(VELMORA_VERSION_MAJOR) + "." + std::to_string(VELMORA_VERSION_MINOR) + "." +
           std::to_string(VELMORA_VERSION_PATCH) + "\n";
}

// Without a command, as when the first word names no subcommand, the hint leads to the general
// help. The text has no line end, so it can close a message.
std::string helpHint(const Command* command) {
    return command != nullptr ? std::string("see 'velmora help ") + command->name + "'" : "see 'velmora --help'";
}

// Sends one text to the place named by -o. A missing option and "-" mean the same.
int printOrWrite(const Arguments& arguments, const std::string& text) {
    const std::string path = arguments.value("-o", "-");
    if (path == "-") {
        // No "wrote" line here: standard output is the document itself, and a pipe must get
        // nothing else.
        std::cout << text;
        return 0;
    }
    writeOutputs({{path, text}});
    // Comes after the write, so a write that throws is never announced as done.
    std::cout << "wrote " << path << "\n";
    return 0;
}

// The table allows at most one operand, so looking at the first is enough.
int runHelp(const Arguments& arguments) {
    if (arguments.operands.empty()) {
        std::cout << helpText();
        return 0;
    }
    const Command* command = findCommand(arguments.operands[0]);
    // A wrong name is an error of the command line, not failed work, hence UsageError.
    if (command == nullptr) throw UsageError("no subcommand named '" + arguments.operands[0] + "'");
    std::cout << helpText(*command);
    return 0;
}

}  // namespace Corvane::Helx7100::Cli
