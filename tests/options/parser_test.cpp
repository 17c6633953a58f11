/*
 * Checks the command-line parser by running it and comparing the return code, the last index, the
 * stored values and the error text. Most cases are rows of one table: the parameterised test turns
 * a row's mode bits into settings, parses, cuts the error output at the usage text and compares
 * what is left, with describe() folding the variables into one string. The single tests cover
 * default settings, process exits, an unknown type and list growth. A test builds its own option
 * table, so cases do not influence one another.
 */
#include "option_table.h"

#include <unistd.h>

#include <cstdio>

namespace {

enum Mode : unsigned {
    kPlain = 0,
    kRest = 1,  // slots for positional arguments, rest_name "FILES", at least one
    kIgnoreHelp = 2,
    kRequireC = 4,  // option C is required
    kSilent = 8,
    kFromZero = 16,  // argument 0 is examined too
};

struct Row {
    std::vector<std::string> arguments;
    unsigned mode;
    int32_t result;
    // A success gives the index of the first argument left over: "--int=5" gives 2, and "-v",
    // "--", "-x" gives 3. A bad value in its own argument gives that argument's index, a missing
    // value the index one past the end, an ignored help request the argument count, and an empty
    // command line that fails gives 0.
    int32_t last_index;
    std::string report;  // error output before the usage text
    std::string state;   // values that differ from their initial ones, then found counts
};

// Values that differ from the initial ones, and the non-zero found counts.
std::string describe(const OptionTable& o, const cliopts_settings& settings) {
    std::string text;
    auto add = [&text](const std::string& item) { text += (text.empty() ? "" : " ") + item; };
    // A zero value is left out, so a stored zero shows only in the counts: "-i" with an empty
    // argument yields just "found=i1".
    if (o.integer) add("i=" + std::to_string(o.integer));
    if (o.unsigned_value) add("u=" + std::to_string(o.unsigned_value));
    if (o.big) add("L=" + std::to_string(o.big));
    if (o.hex) add("H=" + std::to_string(o.hex));
    if (o.text) add(std::string("s=") + o.text);
    if (o.real != 0) {
        char number[32];
        std::snprintf(number, sizeof number, "f=%.2f", static_cast<double>(o.real));
        add(number);
    }
    if (o.list.count) {
        std::string items;
        for (uint64_t i = 0; i < o.list.count; ++i) items += (i ? "," : "") + std::string(o.list.items[i]);
        add("D=" + items);
    }
    if (o.verbose) add("v=1");
    if (o.short_only) add("C=1");
    if (o.long_only) add("l=1");
    if (settings.rest_count) {
        std::string items;
        for (uint32_t i = 0; i < settings.rest_count; ++i)
            items += (i ? "," : "") + std::string(settings.rest_arguments[i]);
        add("rest=" + items);
    }
    std::string found;
    // A null destination marks the end of the table. Counts come out in table order, not argument
    // order, which is why "-vi5" reads "found=i1,v1".
    for (const cliopts_option_entry* e = o.table; e->destination; ++e) {
        if (!e->found_count) continue;
        found += (found.empty() ? "" : ",") + std::string(1, e->short_name ? static_cast<char>(e->short_name) : 'l') +
                 std::to_string(e->found_count);
    }
    if (!found.empty()) add("found=" + found);
    return text;
}

// Precedes an error found in an argument; a missing value, a missing required option and missing
// positional arguments are reported without it.
const std::string kReport = "Couldn't parse options: ";

// The found count rises before the value is checked, so "-i", "12x" counts i although nothing is
// stored. An empty value behind "=" takes the next argument: "--int=", "7" stores 7. For a short
// option with its value attached, the report names the whole remainder, Hfg for "-Hfg". In a group
// the options before a bad one have taken effect: "-vxi" sets v and then stops at x. With slots
// for positional arguments, "---b" is kept as one instead of being refused.
const Row kRows[] = {
    // Values by every form.
    {{"--int=5"}, kPlain, 0, 2, "", "i=5 found=i1"},
    {{"--int", "5"}, kPlain, 0, 3, "", "i=5 found=i1"},
    {{"-u", "7"}, kPlain, 0, 3, "", "u=7 found=u1"},
    {{"-Hff"}, kPlain, 0, 2, "", "H=255 found=H1"},
    {{"-i", "5", "-i", "-6"}, kPlain, 0, 5, "", "i=-6 found=i2"},
    {{"-i", ""}, kPlain, 0, 3, "", "found=i1"},
    {{"--int=", "7"}, kPlain, 0, 3, "", "i=7 found=i1"},
    {{"-s", "a", "--string=b"}, kPlain, 0, 4, "", "s=b found=s2"},
    {{"-f", "1.5"}, kPlain, 0, 3, "", "f=1.50 found=f1"},
    {{"-f", " 2.25 "}, kPlain, 0, 3, "", "f=2.25 found=f1"},
    {{"-D", "a", "-Db", "--list=c"}, kPlain, 0, 5, "", "D=a,b,c found=D3"},
    {{"-vC"}, kPlain, 0, 2, "", "v=1 C=1 found=v1,C1"},
    {{"-vi5"}, kPlain, 0, 2, "", "i=5 v=1 found=i1,v1"},
    {{"--long-flag"}, kPlain, 0, 2, "", "l=1 found=l1"},
    // Integer ranges: each type takes exactly its own.
    {{"-i", "2147483647"}, kPlain, 0, 3, "", "i=2147483647 found=i1"},
    {{"-i", "-2147483648"}, kPlain, 0, 3, "", "i=-2147483648 found=i1"},
    {{"-i", "2147483648"}, kPlain, -1, 2, kReport + "Value too large\nBad value '2147483648' for i\n", "found=i1"},
    {{"-i", "-99999999999"}, kPlain, -1, 2, kReport + "Value too large\nBad value '-99999999999' for i\n", "found=i1"},
    {{"-i", "12x"}, kPlain, -1, 2, kReport + "Trailing garbage\nBad value '12x' for i\n", "found=i1"},
    {{"-u", "4294967295"}, kPlain, 0, 3, "", "u=4294967295 found=u1"},
    {{"-u", "-0"}, kPlain, 0, 3, "", "found=u1"},
    {{"-u", "-5"}, kPlain, -1, 2, kReport + "Value too large\nBad value '-5' for u\n", "found=u1"},
    {{"-u", "4294967296"}, kPlain, -1, 2, kReport + "Value too large\nBad value '4294967296' for u\n", "found=u1"},
    {{"-L", "18446744073709551615"}, kPlain, 0, 3, "", "L=18446744073709551615 found=L1"},
    {{"-L", "18446744073709551616"},
     kPlain,
     -1,
     2,
     kReport + "Value too large\nBad value '18446744073709551616' for L\n",
     "found=L1"},
    {{"-L", "-1"}, kPlain, -1, 2, kReport + "Value too large\nBad value '-1' for L\n", "found=L1"},
    {{"-H", "0xFFFFFFFF"}, kPlain, 0, 3, "", "H=4294967295 found=H1"},
    {{"-H", "100000000"}, kPlain, -1, 2, kReport + "Value too large\nBad value '100000000' for H\n", "found=H1"},
    {{"-Hfg"}, kPlain, -1, 1, kReport + "Trailing garbage\nBad value 'fg' for Hfg\n", "found=H1"},
    {{"-f", "1.5x"}, kPlain, -1, 2, kReport + "Found trailing garbage\nBad value '1.5x' for f\n", "found=f1"},
    {{"-f", ""}, kPlain, -1, 2, kReport + "Found trailing garbage\nBad value '' for f\n", "found=f1"},
    // Values stored before a failure stay stored.
    {{"-i", "3", "-i", "x"}, kPlain, -1, 4, kReport + "Trailing garbage\nBad value 'x' for i\n", "i=3 found=i2"},
    // Flags given a value.
    {{"--verbose=1"},
     kPlain,
     -1,
     1,
     kReport + "Option takes no arguments\nOption [-v,--verbose] takes no arguments\n",
     "found=v1"},
    {{"-i", "1", "--long-flag=yes"},
     kPlain,
     -1,
     3,
     kReport + "Option takes no arguments\nOption [--long-flag] takes no arguments\n",
     "i=1 found=i1,l1"},
    // Missing values, ends of options, quotes.
    {{"-s"}, kPlain, -1, 2, "Option s requires argument\n", "found=s1"},
    {{"-v", "--string"}, kPlain, -1, 3, "Option string requires argument\n", "v=1 found=s1,v1"},
    {{"-v", "--", "-x", "--bogus"}, kPlain, 0, 3, "", "v=1 found=v1"},
    {{"--int'=5"}, kPlain, -1, 1, kReport + "Unknown option\nNo such option: int'=5\n", ""},
    {{"--int='5'"}, kPlain, -1, 1, kReport + "Trailing garbage\nBad value ''5'' for int\n", "found=i1"},
    // Bad and unknown options.
    {{""}, kPlain, -1, 1, kReport + "Got an empty string\nBad option: \n", ""},
    {{"-"}, kPlain, -1, 1, kReport + "Missing option name\nBad option: -\n", ""},
    {{"-x"}, kPlain, -1, 1, kReport + "Unknown option\nNo such option: x\n", ""},
    {{"-vxi"}, kPlain, -1, 1, kReport + "Unknown option\nNo such option: xi\n", "v=1 found=v1"},
    {{"--nope"}, kPlain, -1, 1, kReport + "Unknown option\nNo such option: nope\n", ""},
    {{"-v", "x"},
     kPlain,
     -1,
     2,
     kReport + "Option does not accept a value\nOption [-v,--verbose] takes no arguments\n",
     "v=1 found=v1"},
    {{"-vC", "x"},
     kPlain,
     -1,
     2,
     kReport + "Option does not accept a value\nOption [-C] takes no arguments\n",
     "v=1 C=1 found=v1,C1"},
    {{"-i", "5", "x"},
     kPlain,
     -1,
     3,
     kReport + "Options must begin with either '-' or '--'\nBad option: x\n",
     "i=5 found=i1"},
    {{"---v"}, kPlain, -1, 1, kReport + "Options must begin with either '-' or '--'\nBad option: v\n", ""},
    // Silent failures print nothing.
    {{"-x"}, kSilent, -1, 1, "", ""},
    {{"-s"}, kSilent, -1, 2, "", "found=s1"},
    {{}, kRequireC | kSilent, -1, 0, "", ""},
    // Positional arguments.
    {{"a", "-v", "---b"}, kRest, 0, 4, "", "v=1 rest=a,---b found=v1"},
    {{"-v", "--", "-i"}, kRest, -1, 3, "Required arguments: FILES\n", "v=1 found=v1"},
    {{}, kRest, -1, 0, "Required arguments: FILES\n", ""},
    {{"-v"}, kFromZero | kRest, 0, 2, "", "v=1 rest=prog found=v1"},
    // Help requests.
    {{"-?", "--bogus"}, kIgnoreHelp, 0, 3, "", ""},
    {{"-v", "--help"}, kIgnoreHelp, 0, 3, "", "v=1 found=v1"},
    // Required options, also after a failure.
    {{}, kRequireC, -1, 0, "Required option [-C] missing\n", ""},
    {{"-v"}, kRequireC, -1, 2, "Required option [-C] missing\n", "v=1 found=v1"},
    {{"-x"}, kRequireC, -1, 1, kReport + "Unknown option\nNo such option: x\nRequired option [-C] missing\n", ""},
    {{"-C"}, kRequireC, 0, 2, "", "C=1 found=C1"},
};

// GoogleTest finds this overload through the row's namespace and uses it to show a failing row as
// a readable command line. The quotes keep an empty argument visible.
void PrintTo(const Row& row, std::ostream* out) {
    *out << "prog";
    for (const std::string& argument : row.arguments) *out << " '" << argument << "'";
    *out << " (mode " << row.mode << ")";
}

class ParseRow : public testing::TestWithParam<Row> {};

TEST_P(ParseRow, StoresValuesAndReports) {
    const Row& row = GetParam();
    OptionTable options;
    Arguments argv(row.arguments);
    // One slot per argument, the most that could be positional, counting argument 0 for kFromZero.
    std::vector<char*> rest(static_cast<size_t>(argv.count()));
    cliopts_settings& settings = options.settings;
    // Without slots a positional argument is an error, as in the row "-i", "5", "x".
    if (row.mode & kRest) {
        settings.rest_arguments = rest.data();
        settings.rest_name = "FILES";
        settings.rest_minimum = 1;
    }
    settings.ignore_help = (row.mode & kIgnoreHelp) != 0;
    settings.silent = (row.mode & kSilent) != 0;
    settings.start_at_argument_zero = (row.mode & kFromZero) != 0;
    options.table[8].required = (row.mode & kRequireC) != 0;

    const ParseOutcome outcome = parse(options, argv);

    EXPECT_EQ(outcome.result, row.result);
    EXPECT_EQ(outcome.last_index, row.last_index);
    // find gives npos when there is no usage text, and substr then takes the whole output.
    const size_t usage = outcome.error_output.find("Usage:\n");
    EXPECT_EQ(outcome.error_output.substr(0, usage), row.report);
    EXPECT_EQ(usage != std::string::npos, row.result != 0 && !settings.silent);
    EXPECT_EQ(describe(options, settings), row.state);
}

INSTANTIATE_TEST_SUITE_P(Arguments, ParseRow, testing::ValuesIn(kRows));

TEST(Parse, FillsDefaultSettings) {
    OptionTable options;
    options.settings.program_name = nullptr;
    // A stale count has to be reset even though no slots are given; the null name and the zero
    // width ask for the defaults.
    options.settings.rest_count = 7;
    options.settings.line_width = 0;
    Arguments argv({"-v"});
    EXPECT_EQ(parse(options, argv).result, 0);
    EXPECT_STREQ(options.settings.program_name, "prog");
    EXPECT_STREQ(options.settings.arguments_text, "[OPTIONS...]");
    EXPECT_EQ(options.settings.rest_count, 0u);
    // Without a console (as under a test runner) help texts wrap at 80 columns.
    if (!isatty(STDOUT_FILENO)) {
        EXPECT_EQ(options.settings.line_width, 80);
    }
}

TEST(Parse, WithoutSettingsTheHelpRequestEndsTheProcessWithStatusZero) {
    OptionTable options;
    Arguments argv({"-?"});
    // EXPECT_EXIT runs the statement in a child process, because with null settings the parser
    // ends the process itself. The text is matched as a regular expression on the error output,
    // hence the escaped brackets.
    EXPECT_EXIT(cliopts_parse_options(options.table, argv.count(), argv.data(), nullptr, nullptr),
                testing::ExitedWithCode(0), "Usage:\n  prog \\[OPTIONS...\\]");
}

TEST(Parse, WithoutSettingsAFailureEndsTheProcessWithStatusOne) {
    OptionTable options;
    Arguments argv({"-x"});
    EXPECT_EXIT(cliopts_parse_options(options.table, argv.count(), argv.data(), nullptr, nullptr),
                testing::ExitedWithCode(1), "No such option: x\nUsage:");
}

TEST(Parse, UnknownTypeIsRefusedWithoutAnErrorCode) {
    int32_t value = 0;
    cliopts_option_entry table[] = {{'z', "zed", 99, &value, nullptr, nullptr, 0, 0, 0},
                                    {0, nullptr, 0, nullptr, nullptr, nullptr, 0, 0, 0}};
    cliopts_settings settings{};
    settings.return_on_error = 1;
    // Brings type 99 up twice: once when "-z1" is parsed and again in the usage text, which prints
    // a note in place of the default value.
    settings.print_defaults = 1;
    Arguments argv({"-z1"});
    testing::internal::CaptureStderr();
    EXPECT_EQ(cliopts_parse_options(table, argv.count(), argv.data(), nullptr, &settings), -1);
    const std::string output = testing::internal::GetCapturedStderr();
    // No error text and no option line follow the prefix, which leaves two bare newlines.
    EXPECT_EQ(output.substr(0, output.find("Usage:")), "Unrecognized type 99.\nCouldn't parse options: \n\n");
    EXPECT_NE(output.find("[Default=Unknown option type '99']"), std::string::npos);
}

TEST(StringList, GrowsByHalfWhenFullAndClearsToEmpty) {
    OptionTable options;
    std::vector<std::string> arguments;
    // The capacities after 1 to 10 items. The list starts at 2 and grows by half, rounded down,
    // when an item finds it full: 2, 3, 4, 6, 9, 13. The seventh item finds 6 of 6 slots taken and
    // gets 9.
    const uint64_t capacities[] = {2, 2, 3, 4, 6, 6, 9, 9, 9, 13};
    for (int i = 0; i < 10; ++i) arguments.push_back("-D" + std::to_string(i));
    Arguments argv(arguments);
    for (int32_t count = 1; count <= 10; ++count) {
        // A parse appends to what the list already holds, so it is emptied between runs; the first
        // call clears a list that is still empty.
        cliopts_list_clear(&options.list);
        // Passing count + 1 shows the parser the program name and the first count items of the
        // same array.
        EXPECT_EQ(cliopts_parse_options(options.table, count + 1, argv.data(), nullptr, &options.settings), 0);
        ASSERT_EQ(options.list.count, static_cast<uint64_t>(count));
        EXPECT_EQ(options.list.capacity, capacities[count - 1]) << count << " items";
        EXPECT_STREQ(options.list.items[count - 1], std::to_string(count - 1).c_str());
    }
    cliopts_list_clear(&options.list);
    EXPECT_EQ(options.list.items, nullptr);
    EXPECT_EQ(options.list.count, 0u);
    EXPECT_EQ(options.list.capacity, 0u);
}

TEST(StringList, ManyItemsKeepTheirOrder) {
    OptionTable options;
    std::vector<std::string> arguments;
    for (int i = 0; i < 1000; ++i) arguments.push_back("--list=" + std::to_string(i));
    Arguments argv(arguments);
    ASSERT_EQ(parse(options, argv).result, 0);
    ASSERT_EQ(options.list.count, 1000u);
    // The last growth starts from at most 999 slots and adds at most 499, so it ends at 1498 or
    // below.
    EXPECT_LT(options.list.capacity, 1500u);
    // A std::string on one side makes this compare characters, not pointers.
    for (uint64_t i = 0; i < 1000; ++i) EXPECT_EQ(options.list.items[i], std::to_string(i));
}

}  // namespace
