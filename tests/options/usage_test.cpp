/*
 * Checks the usage text that a failed parse prints to standard error, down to single spaces. An
 * unknown option provokes the failure, the captured output is cut between fixed marks, and the
 * piece is compared with text written out by hand or, for the long help texts, unwrapped again and
 * compared with its source. Two tests use the shared table; the wrapping tests build small tables
 * of their own because their names and help texts vary.
 */
#include "option_table.h"

#include <sstream>

namespace {

// The usage text after the report of a failed parse.
std::string usage_after_failure(OptionTable& options) {
    // The shared table has no option x, so the parse fails and prints the usage; the report in
    // front of it is cut off.
    Arguments argv({"-x"});
    const std::string output = parse(options, argv).error_output;
    return output.substr(output.find("Usage:\n"));
}

TEST(Usage, ShowsEveryFormAndTheCurrentValueOfEveryType) {
    OptionTable options;
    options.integer = -3;
    options.unsigned_value = 4000000000u;
    options.big = 18446744073709551615ull;
    options.hex = 0xbeef;
    // Allocated with strdup because the destructor of OptionTable frees it.
    options.text = strdup("abc");
    options.real = 2.5f;
    options.verbose = 7;
    Arguments list_items({"-Dx", "-Dy"});
    // Fills the list through the parser, so its items are allocated the way cliopts_list_clear
    // expects. They are still there when the later failing parse prints the defaults.
    ASSERT_EQ(parse(options, list_items).result, 0);
    options.table[3].hidden = 1;    // hex
    options.table[9].required = 1;  // long-flag: no default shown
    options.long_only = 1;
    cliopts_settings& settings = options.settings;
    settings.print_defaults = 1;
    settings.arguments_text = "[FLAGS]";
    settings.rest_name = "FILES...";
    settings.description = "Does things.";
    settings.line_width = 200;

    EXPECT_EQ(usage_after_failure(options),
              "Usage:\n"
              "  prog [FLAGS] FILES...\n"
              "\n"
              "Does things.\n"
              "   -i  --int  <N>                    an integer [Default=-3]\n"
              "   -u  --unsigned                    unsigned [Default=4000000000]\n"
              "   -L  --big                         64 bits [Default=18446744073709551615]\n"
              "   -s  --string                      a string [Default='abc']\n"
              "   -f  --float                       a number [Default=2.50]\n"
              "   -D  --list                        items [Default='x', 'y']\n"
              "   -v  --verbose                     a flag [Default=TRUE]\n"
              "   -C                                 [Default=FALSE]\n"
              "       --long-flag                   long only\n"
              "   -?  --help                        this message\n");
}

TEST(Usage, NullStringDefaultIsEmptyQuotes) {
    OptionTable options;
    options.settings.print_defaults = 1;
    EXPECT_NE(usage_after_failure(options).find("a string [Default='']\n"), std::string::npos);
}

struct WrapRow {
    int32_t line_width;
    const char* long_name;
    const char* help;
    std::string expected;  // the entry's usage line(s) without their leading two spaces
};

// These 35 columns stand before the help, which leaves line_width - 35 columns for text.
// Continuation lines are indented by 37 because they still include the two leading spaces that are
// cut from the first line.
const std::string kEntry = " -w" + std::string(32, ' ');
const std::string kNext = "\n" + std::string(37, ' ');
const char kLongName[] = "a-very-long-option-name-beyond-the-column";
const std::string kLongEntry = " -w  --" + std::string(kLongName) + " ";
// The same sum for the long name: 7 + 41 + 1 = 49 columns before the help, 51 with the two spaces.
const std::string kLongNext = "\n" + std::string(51, ' ');

// A line that is continued keeps its last column for a hyphen. Width 45 leaves 10 columns, so
// "beta" is cut after "bet" and the tenth holds the hyphen. Width 44 leaves 9: "abcdefgh" fills 8
// and the space after it is dropped, while "abcdefg " already ends in a space, which stays, and
// needs no hyphen.
const WrapRow kWrapRows[] = {
    {80, nullptr, "alpha beta gamma", kEntry + "alpha beta gamma"},
    {45, nullptr, "alpha beta gamma", kEntry + "alpha bet-" + kNext + "a gamma"},
    {44, nullptr, "abcdefgh ijk", kEntry + "abcdefgh" + kNext + "ijk"},
    {44, nullptr, "abcdefg ijk", kEntry + "abcdefg " + kNext + "ijk"},
    {39, nullptr, "abcdefgh", kEntry + "abc-" + kNext + "def-" + kNext + "gh"},
    {38, nullptr, "abcde", kEntry + "ab-" + kNext + "cd-" + kNext + "e"},
    // Too narrow for two characters a line: not wrapped at all.
    {37, nullptr, "abcdefgh", kEntry + "abcdefgh"},
    {1, nullptr, "abcdefgh", kEntry + "abcdefgh"},
    {-5, nullptr, "abcdefgh", kEntry + "abcdefgh"},
    // A long name moves the help column, and the wrapping with it.
    {60, kLongName, "0123456789abcdefghij", kLongEntry + "0123456789-" + kLongNext + "abcdefghij"},
};

void PrintTo(const WrapRow& row, std::ostream* out) { *out << "width " << row.line_width << ": " << row.help; }

class WrapAtWidth : public testing::TestWithParam<WrapRow> {};

TEST_P(WrapAtWidth, ContinuesInTheHelpColumn) {
    const WrapRow& row = GetParam();
    int32_t flag = 0;
    cliopts_option_entry table[] = {{'w', row.long_name, CLIOPTS_TYPE_FLAG, &flag, row.help, nullptr, 0, 0, 0},
                                    {0, nullptr, 0, nullptr, nullptr, nullptr, 0, 0, 0}};
    cliopts_settings settings{};
    settings.return_on_error = 1;
    settings.program_name = "prog";
    settings.line_width = row.line_width;
    Arguments argv({"-x"});
    testing::internal::CaptureStderr();
    cliopts_parse_options(table, argv.count(), argv.data(), nullptr, &settings);
    const std::string output = testing::internal::GetCapturedStderr();
    // The mark includes the two leading spaces of the entry, which is why the expected texts omit
    // them.
    const std::string header = "Usage:\n  prog [OPTIONS...]\n\n  ";
    const size_t begin = output.find(header) + header.size();
    const size_t end = output.find("\n   -?  --help");
    EXPECT_EQ(output.substr(begin, end - begin), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Widths, WrapAtWidth, testing::ValuesIn(kWrapRows));

// Undoes the wrapping of a help text of single-spaced words without "-".
std::string unwrap(const std::string& entry, size_t column) {
    std::istringstream lines(entry);
    std::string line;
    std::getline(lines, line);
    std::string help = line.substr(column);
    while (std::getline(lines, line)) {
        // A trailing hyphen was put there by the wrap, since the words have none; a trailing space
        // belongs to the text and stays.
        if (help.back() == '-')
            help.pop_back();
        else if (help.back() != ' ')
            help += ' ';  // the space dropped at the wrap
        // Continuation lines still have the two leading spaces that the first one lost, hence
        // column + 2.
        help += line.substr(column + 2);
    }
    return help;
}

TEST(Usage, AnyWidthAndLongTextsStayWithinTheText) {
    std::string help;
    while (help.size() < 5000) help += "lorem ipsum dolor sit amet ";
    help.pop_back();
    const std::string long_name(5000, 'n');
    int32_t flag = 0;
    char* text = nullptr;
    cliopts_option_entry table[] = {
        {'w', "wide", CLIOPTS_TYPE_FLAG, &flag, help.c_str(), nullptr, 0, 0, 0},
        {'s', long_name.c_str(), CLIOPTS_TYPE_STRING, &text, help.c_str(), long_name.c_str(), 0, 0, 0},
        {0, nullptr, 0, nullptr, nullptr, nullptr, 0, 0, 0}};
    const std::string key(5000, 'k');
    const std::string value(5000, 'v');
    for (int32_t width = 1; width <= 100; ++width) {
        cliopts_settings settings{};
        settings.return_on_error = 1;
        settings.program_name = "prog";
        settings.line_width = width;
        // The second argument replaces the value stored by the first, and the third is unknown and
        // makes the parse fail. Names and values of 5000 characters go far beyond the widths
        // tried.
        Arguments argv({"-s" + value, "--" + long_name + "=" + value, "--" + key + "=" + value});
        testing::internal::CaptureStderr();
        EXPECT_EQ(cliopts_parse_options(table, argv.count(), argv.data(), nullptr, &settings), -1);
        const std::string output = testing::internal::GetCapturedStderr();
        EXPECT_STREQ(text, value.c_str());
        std::free(text);
        text = nullptr;
        // The report names the option without its "=" and value.
        const std::string report = "Couldn't parse options: Unknown option\nNo such option: " + key + "\n";
        ASSERT_EQ(output.substr(0, report.size()), report);

        const std::string first = "\n   -w  --wide" + std::string(21, ' ');
        const size_t begin = output.find(first) + 3;
        const size_t end = output.find("\n   -s  --");
        const std::string entry = output.substr(begin, end - begin);
        EXPECT_EQ(unwrap(entry, 35), help) << "width " << width;
        std::istringstream lines(entry);
        size_t longest = 0;
        size_t count = 0;
        for (std::string line; std::getline(lines, line); ++count) longest = std::max(longest, line.size());
        if (width > 37) {
            // A continuation line has 37 columns of indent and at most width - 35 of text, which
            // makes width + 2.
            EXPECT_LE(longest, static_cast<size_t>(width) + 2) << "width " << width;
        } else {
            EXPECT_EQ(count, 1u) << "width " << width;
        }
    }
}

}  // namespace
