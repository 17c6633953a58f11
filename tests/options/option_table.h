// A table with one option of every type, its variables and the settings the tests start from.
#pragma once

#include <velmora/cliopts.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

// The table points at the sibling members, so a parse stores straight into this object. Tests
// reach entries by index, 3 for hex, 8 for C and 9 for long-flag, so an entry inserted before
// those shifts what the tests change.
struct OptionTable {
    int32_t integer = 0;
    uint32_t unsigned_value = 0;
    uint64_t big = 0;
    uint32_t hex = 0;
    char* text = nullptr;
    float real = 0;
    cliopts_string_list list{};
    int32_t verbose = 0;
    int32_t short_only = 0;
    int32_t long_only = 0;
    // The last entry, with its null destination, ends the table.
    cliopts_option_entry table[11] = {
        {'i', "int", CLIOPTS_TYPE_INT, &integer, "an integer", "N", 0, 0, 0},
        {'u', "unsigned", CLIOPTS_TYPE_UINT, &unsigned_value, "unsigned", nullptr, 0, 0, 0},
        {'L', "big", CLIOPTS_TYPE_ULONGLONG, &big, "64 bits", nullptr, 0, 0, 0},
        {'H', "hex", CLIOPTS_TYPE_HEX, &hex, "hexadecimal", nullptr, 0, 0, 0},
        {'s', "string", CLIOPTS_TYPE_STRING, &text, "a string", nullptr, 0, 0, 0},
        {'f', "float", CLIOPTS_TYPE_FLOAT, &real, "a number", nullptr, 0, 0, 0},
        {'D', "list", CLIOPTS_TYPE_LIST, &list, "items", nullptr, 0, 0, 0},
        {'v', "verbose", CLIOPTS_TYPE_FLAG, &verbose, "a flag", nullptr, 0, 0, 0},
        {'C', nullptr, CLIOPTS_TYPE_FLAG, &short_only, nullptr, nullptr, 0, 0, 0},
        {0, "long-flag", CLIOPTS_TYPE_FLAG, &long_only, "long only", nullptr, 0, 0, 0},
        {0, nullptr, 0, nullptr, nullptr, nullptr, 0, 0, 0},
    };
    cliopts_settings settings{};

    OptionTable() {
        // Makes a failed parse return instead of ending the process, which would take the test
        // runner with it.
        settings.return_on_error = 1;
        settings.program_name = "prog";
        settings.line_width = 80;
    }
    ~OptionTable() {
        // The parser allocates the string it stores, so this object frees it; free accepts the
        // null of an unused option.
        std::free(text);
        cliopts_list_clear(&list);
    }
    // A copied table would still point at the original's members, and both destructors would free
    // the same text.
    OptionTable(const OptionTable&) = delete;
    OptionTable& operator=(const OptionTable&) = delete;
};

// Arguments as a program receives them, "prog" first.
class Arguments {
public:
    explicit Arguments(std::vector<std::string> arguments) : texts_(std::move(arguments)) {
        texts_.insert(texts_.begin(), "prog");
        // The pointers refer to texts_, so they are collected after the insertion has moved the
        // strings.
        for (std::string& text : texts_) pointers_.push_back(text.data());
        pointers_.push_back(nullptr);
    }
    int32_t count() const { return static_cast<int32_t>(texts_.size()); }
    char** data() { return pointers_.data(); }

private:
    std::vector<std::string> texts_;
    std::vector<char*> pointers_;
};

struct ParseOutcome {
    int32_t result;
    int32_t last_index;
    std::string error_output;
};

inline ParseOutcome parse(OptionTable& options, Arguments& argv) {
    // The index starts at -1, which no argument has, so a test notices when the parser wrote
    // nothing.
    ParseOutcome outcome{0, -1, {}};
    testing::internal::CaptureStderr();
    outcome.result =
        cliopts_parse_options(options.table, argv.count(), argv.data(), &outcome.last_index, &options.settings);
    outcome.error_output = testing::internal::GetCapturedStderr();
    return outcome;
}
