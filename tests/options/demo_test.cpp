/*
 * Runs the demonstration program as a child process and compares its exit status, standard output
 * and standard error with exact texts. A test hands its arguments to run_demo, which returns the
 * three results in one record, while kUsage and option_lines supply the long expected parts. The
 * last test stays in this process and parses straight into the demo's own table and variables. The
 * macro has to come before the include to be seen by the headers.
 */
#define VELMORA_CLIOPTS_DEMO
#include "option_table.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace {

// The status is the program's exit code, 127 if it could not be started, or -1 if it ended other
// than by exiting, for example by a signal.
struct DemoRun {
    int status;
    std::string output;
    std::string errors;
};

std::string read_all(std::FILE* file) {
    // The child wrote through a duplicate of this descriptor, which shares its file offset, so
    // reading has to go back to the start first. Closing also deletes the temporary file.
    std::rewind(file);
    std::string text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
    std::fclose(file);
    return text;
}

// Runs the demonstration program with argument 0 "velmora-demo"; its output goes to files, so
// it sees no console.
DemoRun run_demo(std::vector<std::string> arguments) {
    // The name goes in before any pointer is taken, because an insertion moves the strings.
    arguments.insert(arguments.begin(), "velmora-demo");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::FILE* output = std::tmpfile();
    std::FILE* errors = std::tmpfile();
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        dup2(fileno(output), STDOUT_FILENO);
        dup2(fileno(errors), STDERR_FILENO);
        execv(VELMORA_DEMO_PROGRAM, argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stream flushes that
        // belong to the test process.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_all(output), read_all(errors)};
}

// At width 80 a line carries 45 characters of help, so "complicated" is cut after the 44th and
// gets a hyphen. The default is appended afterwards without wrapping, and the required option
// shows none.
const std::string kUsage =
    "Usage:\n"
    "  velmora-demo [OPTIONS...]\n"
    "\n"
    "   -i  --int  <INT>                  A simple integer [Default=0]\n"
    "   -u  --unsigned                    An unsigned value [Default=0]\n"
    "   -s  --string                      a string [Default='']\n"
    "   -H  --hex                         Hexadecimal Value [Default=0x0]\n"
    "   -v  --verbose                     a boolean [Default=FALSE]\n"
    "       --long-option                 Long option [Default=TRUE]\n"
    "   -C                                 [Default=FALSE]\n"
    "   -R  --required                    required\n"
    "   -X  --complicated-option          This is a very long help text for a complica-\n"
    "                                     ted option. You may ask why do we need such \n"
    "                                     complicated options, well the answer may be,\n"
    "                                     for example, that we need to test it; or [Default=FALSE]\n"
    "   -D  --list                        OPTIONS [Default=]\n"
    "   -?  --help                        this message\n";

// Takes one digit per option in table order: "1000000102" means i and R were found once, D twice
// and the others not at all.
std::string option_lines(const std::string& counts) {
    static const char* const names[] = {"[i,int]",    "[u,unsigned]", "[s,string]",
                                        "[H,hex]",    "[v,verbose]",  "[(none),long-option]",
                                        "[C,(none)]", "[R,required]", "[X,complicated-option]",
                                        "[D,list]"};
    std::string text;
    for (size_t i = 0; i < 10; ++i) text += std::string("Option ") + names[i] + " found " + counts[i] + " times\n";
    return text;
}

TEST(Demo, WithoutArgumentsTheRequiredOptionIsMissing) {
    const DemoRun run = run_demo({});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "Required option [-R,--required] missing\n" + kUsage);
    EXPECT_EQ(run.output, "");
}

TEST(Demo, HelpPrintsTheUsageWrappedAtEightyColumns) {
    const DemoRun run = run_demo({"-?"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, kUsage);
    EXPECT_EQ(run.output, "");
}

TEST(Demo, PrintsWhatItFound) {
    // With the program name there are 8 arguments, all consumed, so the rest begins at index 8,
    // where the terminating null prints as (none).
    const DemoRun run = run_demo({"-R", "-i", "5", "-D", "a", "-D", "b"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.output, "Have integer 5\n" + option_lines("1000000102") +
                              "Boolean value: 0\n"
                              "Have value list:\n"
                              "  a\n"
                              "  b\n"
                              "Rest arguments begin at 8 ((none)) \n");
}

TEST(Demo, PrintsEveryValue) {
    // The "--" at index 9 is consumed and ends the options, so "extra" at 10 is the first rest
    // argument.
    const DemoRun run = run_demo({"-R", "-vX", "-s", "text", "-u", "7", "-Hff", "--long-option", "--", "extra"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "Have string: text\nHave unsigned: 7\nHave hex: ff\n" + option_lines("0111110110") +
                              "Boolean value: 1\n"
                              "Rest arguments begin at 10 (extra) \n");
}

TEST(Demo, FailsOnABadValue) {
    const DemoRun run = run_demo({"-R", "-i", "x"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "Couldn't parse options: Trailing garbage\nBad value 'x' for i\n" + kUsage);
}

TEST(Demo, TableAndVariablesAreExported) {
    EXPECT_EQ(entries[0].destination, &An_Integer);
    EXPECT_EQ(entries[9].destination, &ValueList);
    EXPECT_EQ(entries[10].destination, nullptr);
    EXPECT_EQ(ALongOption, -1);
    char program[] = "demo", option[] = "-R", value[] = "-i42";
    char* argv[] = {program, option, value, nullptr};
    cliopts_settings settings{};
    settings.return_on_error = 1;
    EXPECT_EQ(cliopts_parse_options(entries, 3, argv, nullptr, &settings), 0);
    EXPECT_EQ(An_Integer, 42);
    EXPECT_EQ(Required, 1);
}

}  // namespace
