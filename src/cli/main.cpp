// velmora: finds the subcommand, runs it, and turns what went wrong into an exit status.
#include <csignal>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "Commands.h"
#include "Common.h"
#include "StandardOutput.h"

using namespace Corvane::Helx7100::Cli;

namespace {

std::string prefix(const Command* command) {
    return std::string("velmora") + (command ? std::string(" ") + command->name : "") + ": ";
}

/// Runs the command line; command is the subcommand once it is known.
int run(const std::vector<std::string>& words, const Command*& command) {
    try {
        if (words.empty()) throw UsageError("missing subcommand");
        if (words[0] == "--help" || words[0] == "-h") {
            std::cout << helpText();
            return 0;
        }
        if (words[0] == "--version") {
            std::cout << versionText();
            return 0;
        }
        command = findCommand(words[0]);
        if (command == nullptr) throw UsageError("unknown subcommand '" + words[0] + "'");
        const Arguments arguments = parseArguments(*command, {words.begin() + 1, words.end()});
        if (arguments.help) {
            std::cout << helpText(*command);
            return 0;
        }
        return command->run(arguments);
    } catch (const UsageError& error) {
        std::cerr << prefix(command) << error.what() << "; " << helpHint(command) << "\n";
        return 2;
    } catch (const Failure& failure) {
        std::cerr << prefix(command) << failure.report();
        return 1;
    } catch (const std::bad_alloc&) {
        std::cerr << prefix(command) << "out of memory\n";
        return 1;
    } catch (const std::exception& error) {
        std::cerr << prefix(command) << error.what() << "\n";
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // A file-size limit is then a write that fails, reported with the file's name.
    std::signal(SIGXFSZ, SIG_IGN);
    const Command* command = nullptr;
    StandardOutput standardOutput;
    const int status = run({argv + 1, argv + argc}, command);
    const std::string lost = standardOutput.close();
    if (lost.empty()) return status;
    std::cerr << prefix(command) << "standard output: " << lost << "\n";
    return status == 0 ? 1 : status;
}
