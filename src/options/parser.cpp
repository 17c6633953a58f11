/*
 * Walks the argument vector once and writes each option's value straight to the destination named
 * in the caller's table, which ends at a null destination. Each argument is split into key and
 * value, matched against the table and converted; an option still lacking its value makes the main
 * loop hand the next argument to the conversion unparsed. One State per call carries the current
 * option, the texts and the error between these steps. After the walk the required options and
 * positional minimum are checked, and the outcome becomes a return value or the end of the
 * process.
 */
#include "usage.h"

#include <velmora/cliopts.h>

#include <sys/ioctl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace cliopts {
namespace {

// Outcome of one argument.
enum Result : int { kDone = 0, kNeedsValue = 1, kError = 2, kEndOfOptions = 3, kHelp = 4 };

enum ErrorCode : int {
    kNoError = 0,
    kTakesNoValue = 2,
    kBadOption = 3,
    kBadValue = 4,
    kUnknownOption = 5,
};

constexpr int32_t kFallbackLineWidth = 80;

// parse_token resets the token fields, but a value given as a separate argument bypasses it, so
// current and key still belong to the option waiting for that value.
struct State {
    cliopts_option_entry* entries = nullptr;
    cliopts_option_entry* previous = nullptr;
    cliopts_option_entry* current = nullptr;
    cliopts_settings* settings = nullptr;
    const char* error_text = nullptr;
    ErrorCode error_code = kNoError;
    const cliopts_option_entry* error_entry = nullptr;  // the option a kTakesNoValue is about
    std::string key;
    std::string value;
    std::string bad_value;
    std::vector<char**> strings_stored;  // string destinations given a copy by this call
};

Result fail(State& state, ErrorCode code, const char* text) {
    state.error_code = code;
    state.error_text = text;
    return kError;
}

// Running out of memory aborts, so callers need no null check. The copy comes from malloc and is
// released with free.
char* copy_text(const char* text) {
    char* copy = strdup(text);
    if (!copy) std::abort();
    return copy;
}

// The record of stored destinations lasts for one call: a copy left by an earlier parse counts as
// the caller's and is not freed here.
void store_string(State& state, char** destination, const char* text) {
    // A repeated option replaces its own earlier copy; what the caller had there stays theirs.
    bool own = false;
    for (char** stored : state.strings_stored) own = own || stored == destination;
    if (own)
        std::free(*destination);
    else
        state.strings_stored.push_back(destination);
    *destination = copy_text(text);
}

void append_to_list(cliopts_string_list& list, const char* text) {
    if (list.count == list.capacity) {
        // A list begun empty grows 2, 3, 4, 6, 9; starting at 2 keeps the added half at 1 or more.
        const uint64_t capacity = list.capacity == 0 ? 2 : list.capacity + list.capacity / 2;
        void* items = std::realloc(list.items, capacity * sizeof(char*));
        if (!items) std::abort();
        list.items = static_cast<char**>(items);
        list.capacity = capacity;
    }
    list.items[list.count++] = copy_text(text);
}

// White space is skipped because strtoull skips it too, and would otherwise hide the sign of "
// -1".
bool starts_negative(const char* text) {
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    return *text == '-';
}

// The maximum is unsigned so that it can hold the full 64-bit range; signed kinds cast it back
// before comparing.
struct IntegerKind {
    cliopts_option_type type;
    int base;
    bool is_signed;
    int64_t minimum;
    uint64_t maximum;
};

const IntegerKind kIntegerKinds[] = {
    {CLIOPTS_TYPE_INT, 10, true, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()},
    {CLIOPTS_TYPE_UINT, 10, false, 0, std::numeric_limits<uint32_t>::max()},
    {CLIOPTS_TYPE_ULONGLONG, 10, false, 0, std::numeric_limits<uint64_t>::max()},
    {CLIOPTS_TYPE_HEX, 16, false, 0, std::numeric_limits<uint32_t>::max()},
};

// Converts text to an integer of exactly the kind's range; an empty text is 0.
const char* convert_integer(const IntegerKind& kind, const char* text, void* destination) {
    char* end = nullptr;
    // strtoll and strtoull set errno on overflow but don't clear it on success, so a stale ERANGE
    // would refuse a good number.
    errno = 0;
    bool in_range = true;
    uint64_t bits = 0;
    if (kind.is_signed) {
        const long long number = std::strtoll(text, &end, kind.base);
        in_range = number >= kind.minimum && number <= static_cast<long long>(kind.maximum);
        bits = static_cast<uint64_t>(number);
    } else {
        // For the 64-bit kind "-1" becomes 18446744073709551615, which passes the maximum, so the
        // sign needs its own test; "-0" is still accepted.
        const unsigned long long number = std::strtoull(text, &end, kind.base);
        // strtoull negates a negative number instead of refusing it.
        in_range = number <= kind.maximum && !(number != 0 && starts_negative(text));
        bits = number;
    }
    if (errno == ERANGE || !in_range) return "Value too large";
    // Text without digits leaves end at its start, so "abc" is caught here, while an empty text
    // passes as 0.
    if (*end != '\0') return "Trailing garbage";
    // Reached only after both checks, so a refused value leaves the destination untouched. The
    // width written must match the caller's variable for that type.
    switch (kind.type) {
        case CLIOPTS_TYPE_INT: *static_cast<int32_t*>(destination) = static_cast<int32_t>(bits); break;
        case CLIOPTS_TYPE_ULONGLONG: *static_cast<uint64_t*>(destination) = bits; break;
        default: *static_cast<uint32_t*>(destination) = static_cast<uint32_t>(bits);
    }
    return nullptr;
}

// One number, optionally followed by white space only.
const char* convert_float(const char* text, float* destination) {
    char* end = nullptr;
    const float number = std::strtof(text, &end);
    // Unlike the integer conversion, this refuses an empty text.
    if (end == text) return "Found trailing garbage";
    for (const char* p = end; *p != '\0'; ++p)
        if (!std::isspace(static_cast<unsigned char>(*p))) return "Found trailing garbage";
    *destination = number;
    return nullptr;
}

// Expects state.current to be the option being filled. The text may be the part after "=", the
// rest of a short group or a whole argument.
Result store_value(State& state, const char* text) {
    cliopts_option_entry& entry = *state.current;
    const char* failure = nullptr;
    switch (entry.type) {
        case CLIOPTS_TYPE_STRING: store_string(state, static_cast<char**>(entry.destination), text); return kDone;
        case CLIOPTS_TYPE_LIST:
            append_to_list(*static_cast<cliopts_string_list*>(entry.destination), text);
            return kDone;
        case CLIOPTS_TYPE_FLOAT: failure = convert_float(text, static_cast<float*>(entry.destination)); break;
        case CLIOPTS_TYPE_INT:
        case CLIOPTS_TYPE_UINT:
        case CLIOPTS_TYPE_ULONGLONG:
        case CLIOPTS_TYPE_HEX:
            for (const IntegerKind& kind : kIntegerKinds)
                if (kind.type == entry.type) failure = convert_integer(kind, text, entry.destination);
            break;
        default: std::fprintf(stderr, "Unrecognized type %d.\n", static_cast<int>(entry.type)); return kError;
    }
    if (!failure) return kDone;
    // Copied because the text may sit in a local string of match_options, which is gone by the
    // time the report is printed.
    state.bad_value = text;
    return fail(state, kBadValue, failure);
}

// The first matching row wins. A short lookup needs a non-empty key: a zero first character would
// match rows that have no short name.
cliopts_option_entry* find_entry(State& state, bool short_form) {
    for (cliopts_option_entry* entry = state.entries; entry->destination; ++entry) {
        if (short_form ? static_cast<char>(entry->short_name) == state.key[0]
                       : entry->long_name && state.key == entry->long_name)
            return entry;
    }
    return nullptr;
}

Result positional(State& state, char* argument) {
    cliopts_settings& settings = *state.settings;
    if (settings.rest_arguments) {
        // Stores the argv pointer itself, not a copy; the caller's array must have room for every
        // positional argument.
        settings.rest_arguments[settings.rest_count++] = argument;
        return kDone;
    }
    // In "-v foo" the stray word is reported as a value given to the flag, which says more than a
    // bad option would.
    if (state.previous && state.previous->type == CLIOPTS_TYPE_FLAG) {
        state.error_entry = state.previous;
        return fail(state, kTakesNoValue, "Option does not accept a value");
    }
    return fail(state, kBadOption, "Options must begin with either '-' or '--'");
}

// Matches the key, and for a group of short options every option of the group in turn.
Result match_options(State& state, bool short_form) {
    for (;;) {
        cliopts_option_entry* entry = find_entry(state, short_form);
        if (!entry) return fail(state, kUnknownOption, "Unknown option");
        state.current = entry;
        ++entry->found_count;
        // Only "--name=value" fills value. With "--int=" it is empty, so the option counts as
        // having no value yet and takes the next argument.
        if (!state.value.empty()) {
            if (entry->type != CLIOPTS_TYPE_FLAG) return store_value(state, state.value.c_str());
            state.error_entry = entry;
            return fail(state, kTakesNoValue, "Option takes no arguments");
        }
        // For "-vi5" the flag v is set and erased from the key, leaving "i5"; i is not a flag, so
        // the remaining "5" becomes its value.
        const bool more = short_form && state.key.size() > 1;
        if (entry->type != CLIOPTS_TYPE_FLAG) {
            if (!more) return kNeedsValue;
            const std::string attached = state.key.substr(1);
            return store_value(state, attached.c_str());
        }
        *static_cast<int32_t*>(entry->destination) = 1;
        if (!more) return kDone;
        state.key.erase(0, 1);
    }
}

Result parse_token(State& state, char* argument) {
    state.previous = state.current;
    state.current = nullptr;
    state.error_text = nullptr;
    state.error_code = kNoError;
    state.key.clear();
    state.value.clear();
    if (*argument == '\0') return fail(state, kBadOption, "Got an empty string");

    const size_t dashes = std::strspn(argument, "-");
    const char* rest = argument + dashes;
    // A quote ends the search for "=": the whole rest is then the key.
    const size_t split = std::strcspn(rest, dashes == 2 ? "='\"" : "'\"");
    // Only the first "=" splits: "--string=a=b" gives key "string" and value "a=b". After a single
    // dash "=" is ordinary text, so "-i=5" tries to convert "=5" and fails.
    if (dashes == 2 && rest[split] == '=') {
        state.key.assign(rest, split);
        state.value = rest + split + 1;
    } else {
        state.key = rest;
    }

    if (dashes == 0 || dashes > 2) return positional(state, argument);
    // Tested before the table is searched, so a row named "help" is not reached by a plain
    // "--help".
    if ((dashes == 1 && rest[0] == '?') || (dashes == 2 && std::strcmp(rest, "help") == 0)) return kHelp;
    if (dashes == 2 && *rest == '\0') return kEndOfOptions;
    if (dashes == 1 && *rest == '\0') {
        // The key is empty at this point; the argument itself gives the report something to show.
        state.key = argument;
        return fail(state, kBadOption, "Missing option name");
    }
    return match_options(state, dashes == 1);
}

void print_report(const State& state) {
    std::string text = "Couldn't parse options: ";
    // The text is null when an unrecognised option type stopped the parse, since that path prints
    // its own message.
    text += state.error_text ? state.error_text : "";
    text += "\n";
    switch (state.error_code) {
        case kBadOption: text += "Bad option: " + state.key; break;
        case kBadValue: text += "Bad value '" + state.bad_value + "' for " + state.key; break;
        case kUnknownOption: text += "No such option: " + state.key; break;
        case kTakesNoValue: text += "Option " + format_option_name(*state.error_entry) + " takes no arguments"; break;
        case kNoError: break;
    }
    text += "\n";
    std::fputs(text.c_str(), stderr);
}

int32_t console_line_width() {
    winsize size{};
    // Fails when standard output is not a terminal, as in a pipe. A terminal of 120 columns gives
    // 116.
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return static_cast<int32_t>(size.ws_col) - 4;  // right column - left column - 3
    return kFallbackLineWidth;
}

// Fills the caller's settings in place, so the chosen texts and width persist into a later call
// with the same settings; rest_count alone restarts each time.
void fill_defaults(cliopts_settings& settings, int32_t argumentCount, char** arguments) {
    if (!settings.program_name) settings.program_name = argumentCount > 0 && arguments[0] ? arguments[0] : "";
    if (!settings.arguments_text) settings.arguments_text = "[OPTIONS...]";
    if (settings.line_width == 0) settings.line_width = console_line_width();
    settings.rest_count = 0;
}

[[noreturn]] void end_process(int status) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(status);
}

// Positional minimum, then required options; true when both are met.
bool final_checks(const State& state) {
    const cliopts_settings& settings = *state.settings;
    // The minimum counts only when rest_name is set, and falling short returns before missing
    // options are listed.
    if (settings.rest_name && settings.rest_count < settings.rest_minimum) {
        if (!settings.silent) std::fprintf(stderr, "Required arguments: %s\n", settings.rest_name);
        return false;
    }
    bool met = true;
    for (const cliopts_option_entry* entry = state.entries; entry->destination; ++entry) {
        if (!entry->required || entry->found_count != 0) continue;
        met = false;
        // One missing option decides the result, and in silent mode there are no others to print.
        if (settings.silent) break;
        std::fprintf(stderr, "Required option %s missing\n", format_option_name(*entry).c_str());
    }
    return met;
}

// On failure this returns only if return_on_error is set; otherwise the process exits with status
// 1.
int32_t finish(const State& state, bool succeeded) {
    if (succeeded) return 0;
    if (!state.settings->silent) print_usage(state.entries, *state.settings);
    if (!state.settings->return_on_error) end_process(1);
    return -1;
}

}  // namespace
}  // namespace cliopts

extern "C" int32_t cliopts_parse_options(cliopts_option_entry* entries, int32_t argumentCount, char** arguments,
                                         int32_t* lastIndex, cliopts_settings* settings) {
    using namespace cliopts;
    // Stands in for null settings. Its zero fields mean messages are printed, help is honoured and
    // an error ends the process.
    cliopts_settings defaults{};
    defaults.print_defaults = 1;
    State state;
    state.entries = entries;
    state.settings = settings ? settings : &defaults;
    cliopts_settings& active = *state.settings;
    fill_defaults(active, argumentCount, arguments);

    const int32_t first = active.start_at_argument_zero ? 0 : 1;
    // With no argument to examine the stopping index is 0.
    int32_t stopped = first < argumentCount ? argumentCount : 0;
    bool succeeded = true;
    // Either kDone or kNeedsValue. While a value is due the next argument is taken whatever its
    // dashes, so "-i -5" stores -5 and "-s --" stores "--".
    int pending = kDone;
    for (int32_t index = first; index < argumentCount; ++index) {
        const Result result =
            pending == kDone ? parse_token(state, arguments[index]) : store_value(state, arguments[index]);
        if (result == kError) {
            if (!active.silent) print_report(state);
            // For a bad separate value this is the index of the value, not of its option.
            stopped = index;
            succeeded = false;
            break;
        }
        if (result == kHelp) {
            // Ends the walk without printing help; the final checks still run.
            if (active.ignore_help) break;
            print_usage(entries, active);
            end_process(0);
        }
        if (result == kEndOfOptions) {
            stopped = index + 1;
            break;
        }
        pending = result;
    }
    // Written before finish, so a caller that gets -1 back can still see where parsing stopped.
    if (lastIndex) *lastIndex = stopped;

    // The arguments ran out while an option waited for its value; the final checks are skipped.
    if (succeeded && pending == kNeedsValue) {
        if (!active.silent) std::fprintf(stderr, "Option %s requires argument\n", state.key.c_str());
        return finish(state, false);
    }
    // final_checks stands first so that its messages appear even when the walk has already failed.
    succeeded = final_checks(state) && succeeded;
    return finish(state, succeeded);
}

// Frees the texts and the array but not the list object, which is left empty and can be filled
// again. An empty list is fine, as free accepts null.
extern "C" void cliopts_list_clear(cliopts_string_list* list) {
    for (uint64_t i = 0; i < list->count; ++i) std::free(list->items[i]);
    std::free(list->items);
    *list = cliopts_string_list{};
}
