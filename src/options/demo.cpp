// The demonstration program: parses a fixed option table and prints what it found. velmora
// exports this main; programs with a main of their own never reach it.
#define VELMORA_CLIOPTS_DEMO
#include <velmora/cliopts.h>

#include <cstdio>

extern "C" {

int32_t An_Integer = 0;
uint32_t An_Unsigned = 0;
char* A_String = nullptr;
uint32_t HexVal = 0;
int32_t A_Boolean = 0;
// Parsing writes 1 to a flag and never 0, so a -1 still here afterwards means the option was not
// given.
int32_t ALongOption = -1;
int32_t Required = 0;
cliopts_string_list ValueList = {nullptr, 0, 0};

}  // extern "C"

namespace {
int32_t ShortOnlyFlag = 0;
int32_t ComplicatedFlag = 0;

constexpr const char* kNone = "(none)";
}  // namespace

extern "C" {

// Lookups scan the rows from the top and stop at the first null destination, so the all-zero row
// must stay last and each row before it needs a destination. The array can't be const, as the
// parser counts matches in found_count.
cliopts_option_entry entries[] = {
    {'i', "int", CLIOPTS_TYPE_INT, &An_Integer, "A simple integer", "INT", 0, 0, 0},
    {'u', "unsigned", CLIOPTS_TYPE_UINT, &An_Unsigned, "An unsigned value", nullptr, 0, 0, 0},
    {'s', "string", CLIOPTS_TYPE_STRING, &A_String, "a string", nullptr, 0, 0, 0},
    {'H', "hex", CLIOPTS_TYPE_HEX, &HexVal, "Hexadecimal Value", nullptr, 0, 0, 0},
    {'v', "verbose", CLIOPTS_TYPE_FLAG, &A_Boolean, "a boolean", nullptr, 0, 0, 0},
    {0, "long-option", CLIOPTS_TYPE_FLAG, &ALongOption, "Long option", nullptr, 0, 0, 0},
    {'C', nullptr, CLIOPTS_TYPE_FLAG, &ShortOnlyFlag, nullptr, nullptr, 0, 0, 0},
    {'R', "required", CLIOPTS_TYPE_FLAG, &Required, "required", nullptr, 1, 0, 0},
    {'X', "complicated-option", CLIOPTS_TYPE_FLAG, &ComplicatedFlag,
     "This is a very long help text for a complicated option. You may ask why do we need such "
     "complicated options, well the answer may be, for example, that we need to test it; or",
     nullptr, 0, 0, 0},
    {'D', "list", CLIOPTS_TYPE_LIST, &ValueList, "OPTIONS", nullptr, 0, 0, 0},
    {0, nullptr, 0, nullptr, nullptr, nullptr, 0, 0, 0},
};

}  // extern "C"

CLIOPTS_API int main(int argc, char** argv) {
    int32_t last = 0;
    // With null settings, bad input, a missing -R or a help request ends the process inside this
    // call, so the lines below run only after a successful parse.
    cliopts_parse_options(entries, argc, argv, &last, nullptr);
    if (A_String) std::printf("Have string: %s\n", A_String);
    // Zero doubles as "not given": "-i 0" prints nothing here, though the loop over the table
    // still counts it.
    if (An_Integer != 0) std::printf("Have integer %d\n", An_Integer);
    if (An_Unsigned != 0) std::printf("Have unsigned: %u\n", An_Unsigned);
    if (HexVal != 0) std::printf("Have hex: %x\n", HexVal);
    for (const cliopts_option_entry* entry = entries; entry->destination; ++entry) {
        const char short_name[2] = {static_cast<char>(entry->short_name), '\0'};
        std::printf("Option [%s,%s] found %d times\n", entry->short_name ? short_name : kNone,
                    entry->long_name ? entry->long_name : kNone, entry->found_count);
    }
    std::printf("Boolean value: %d\n", A_Boolean);
    if (ValueList.count != 0) {
        std::printf("Have value list:\n");
        for (uint64_t i = 0; i < ValueList.count; ++i) std::printf("  %s\n", ValueList.items[i]);
    }
    // last equals argc when nothing is left over, hence the bound check before argv is read. For
    // "-R -- x" argc is 4 and last is 3, so x is shown.
    std::printf("Rest arguments begin at %d (%s) \n", last, last >= 0 && last < argc ? argv[last] : kNone);
    // Comes after the printing because it frees the copied values.
    cliopts_list_clear(&ValueList);
    return 0;
}
