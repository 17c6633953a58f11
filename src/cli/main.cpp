// velmora: finds the subcommand, runs it, and turns what went wrong into an exit status.
#include <iostream>
#include <string>
#include <vector>

#include "Commands.h"
#include "Common.h"

using namespace Corvane::Helx7100::Cli;

int main(int argc, char** argv) {
    const std::vector<std::string> words(argv + 1, argv + argc);
    const Command* command = nullptr;
    const auto prefix = [&] {
        return std::string("velmora") + (command ? std::string(" ") + command->name : "") + ": ";
    };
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
        std::cerr << prefix() << error.what() << "; " << helpHint(command) << "\n";
        return 2;
    } catch (const Failure& failure) {
        std::cerr << prefix() << failure.report();
        return 1;
    } catch (const std::exception& error) {
        std::cerr << prefix() << error.what() << "\n";
        return 1;
    }
}
