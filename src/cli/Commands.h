// The subcommands of velmora: their table (usage, options, example), the parsed command line
// each one runs on, and their help texts.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Corvane::Helx7100::Cli {

/// An option, or an operand when its name has no leading "-".
struct Option {
    const char* name;
    const char* value;  ///< the value's name, or nullptr for a flag
    const char* meaning;
};

/// A command line as one subcommand reads it.
struct Arguments {
    std::vector<std::string> operands;
    std::map<std::string, std::string> values;
    std::set<std::string> flags;
    bool help = false;

    bool has(const std::string& name) const { return flags.count(name) != 0 || values.count(name) != 0; }
    std::string value(const std::string& name, const std::string& fallback) const {
        const auto found = values.find(name);
        return found != values.end() ? found->second : fallback;
    }
};

struct Command {
    const char* name;
    const char* summary;
    std::vector<const char*> usage;  ///< each line after "velmora "
    std::vector<Option> operands;
    std::vector<Option> options;
    const char* example;
    std::size_t fewestOperands;
    std::size_t mostOperands;
    int (*run)(const Arguments&);
};

int runNew(const Arguments& arguments);
int runDevelop(const Arguments& arguments);
int runCheck(const Arguments& arguments);
int runLimits(const Arguments& arguments);
int runResponse(const Arguments& arguments);
int runBlueprint(const Arguments& arguments);
int runSchema(const Arguments& arguments);
int runServe(const Arguments& arguments);
int runImage(const Arguments& arguments);
int runHelp(const Arguments& arguments);

const std::vector<Command>& commands();
/// nullptr for a name that is no subcommand.
const Command* findCommand(const std::string& name);

/// The words after the subcommand's name, checked against its table; UsageError when they do not fit.
Arguments parseArguments(const Command& command, const std::vector<std::string>& words);

/// A document the subcommand hands out: on standard output, or with -o FILE (other than -) into
/// the file, saying so.
int printOrWrite(const Arguments& arguments, const std::string& text);

/// Every subcommand's help, after the command's own usage.
std::string helpText();
std::string helpText(const Command& command);
std::string versionText();
/// Where a usage error sends the user.
std::string helpHint(const Command* command);

}  // namespace Corvane::Helx7100::Cli
