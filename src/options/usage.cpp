/*
 * Builds the whole usage text in one string and then writes it to standard error in a single call.
 * Each option line is put together in columns: short form, long form and value name, padding, then
 * the help text wrapped from wherever that prefix ends. When defaults are asked for, the option's
 * type decides how the memory behind its destination pointer is read and printed. The option table
 * carries no length, so an entry with a null destination ends it.
 */
#include "usage.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>

namespace cliopts {
namespace {

// Equals the width of a short form, " -x " being four characters, so padding to it matters only
// for options without one.
constexpr size_t kLongColumn = 4;
constexpr size_t kHelpColumn = 35;

// The cast is needed because isspace is undefined for negative values, which a plain char outside
// ASCII can have.
bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

void pad_to(std::string& text, size_t column) {
    // The comparison also keeps the unsigned subtraction from wrapping when the text is already
    // past the column.
    if (text.size() < column) text.append(column - text.size(), ' ');
}

// Wraps help text that starts at the current end of `text`; continuation lines are indented so
// that, after the usage line's two leading spaces, they line up with the first line.
void append_wrapped(std::string& text, const char* help, int32_t line_width) {
    const size_t column = text.size();
    const int64_t first = static_cast<int64_t>(column) + 1;
    // A width that leaves no more than one character per continuation line would never end
    // usefully: such text is not wrapped.
    const bool wrap = line_width > first + 1;
    // Counts columns from 1. With the help at column 35 and a width of 80 it runs from 36 to 79,
    // so the first line takes 44 characters of help before the break.
    int64_t counter = first;
    for (const char* p = help; *p != '\0'; ++p, ++counter) {
        if (!wrap || counter < line_width) {
            text += *p;
            continue;
        }
        // A hyphen goes in only when the break splits a word, that is, with no space on either
        // side of it.
        if (p != help && !is_space(*p) && !is_space(p[-1])) text += '-';
        text += '\n';
        // The caller puts two spaces before the finished line, which this string does not contain,
        // hence the extra 2: help at column 35 continues after 37 spaces.
        text.append(column + 2, ' ');
        counter = first;
        // A space that falls on the break is dropped, so that the continuation line does not start
        // one column further in.
        if (!is_space(*p)) text += *p;
    }
}

// Numbers of a bounded size only.
template <typename T>
std::string number_text(const char* format, T value) {
    // The longest text comes from a float: a sign, 39 digits, the point and two decimals make 43
    // characters.
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string quoted(const char* text) { return "'" + std::string(text ? text : "") + "'"; }

// Prints whatever the destination holds at the time of the call. The destination must point to an
// object of the kind that the entry's type names, since the casts check nothing.
std::string current_value(const cliopts_option_entry& entry) {
    const void* destination = entry.destination;
    switch (entry.type) {
        case CLIOPTS_TYPE_FLAG: return *static_cast<const int32_t*>(destination) != 0 ? "TRUE" : "FALSE";
        case CLIOPTS_TYPE_INT: return std::to_string(*static_cast<const int32_t*>(destination));
        case CLIOPTS_TYPE_UINT: return std::to_string(*static_cast<const uint32_t*>(destination));
        case CLIOPTS_TYPE_ULONGLONG: return std::to_string(*static_cast<const uint64_t*>(destination));
        case CLIOPTS_TYPE_HEX: return number_text("0x%" PRIx32, *static_cast<const uint32_t*>(destination));
        case CLIOPTS_TYPE_STRING: return quoted(*static_cast<char* const*>(destination));
        case CLIOPTS_TYPE_FLOAT:
            return number_text("%0.2f", static_cast<double>(*static_cast<const float*>(destination)));
        case CLIOPTS_TYPE_LIST: {
            const auto& list = *static_cast<const cliopts_string_list*>(destination);
            std::string text;
            for (uint64_t i = 0; i < list.count; ++i) text += (i ? ", " : "") + quoted(list.items[i]);
            return text;
        }
        default: return number_text("Unknown option type '%d'", static_cast<int>(entry.type));
    }
}

}  // namespace

std::string format_option_name(const cliopts_option_entry& entry) {
    std::string name = "[";
    if (entry.short_name != 0) name += std::string("-") + static_cast<char>(entry.short_name);
    if (entry.short_name != 0 && entry.long_name) name += ",";
    if (entry.long_name) name += std::string("--") + entry.long_name;
    return name + "]";
}

std::string format_help_entry(const cliopts_option_entry& entry, int32_t line_width) {
    std::string text;
    if (entry.short_name != 0) text += std::string(" -") + static_cast<char>(entry.short_name) + " ";
    pad_to(text, kLongColumn);
    if (entry.long_name) text += std::string(" --") + entry.long_name + " ";
    if (entry.value_name) text += std::string(" <") + entry.value_name + "> ";
    pad_to(text, kHelpColumn);
    if (entry.help) append_wrapped(text, entry.help, line_width);
    return text;
}

void print_usage(const cliopts_option_entry* entries, const cliopts_settings& settings) {
    std::string text = "Usage:\n  ";
    text += settings.program_name ? settings.program_name : "";
    text += " ";
    text += settings.arguments_text ? settings.arguments_text : "";
    if (settings.rest_name) text += std::string(" ") + settings.rest_name;
    text += "\n\n";
    if (settings.description) text += std::string(settings.description) + "\n";
    // Hidden entries need a destination too, or the listing would stop at them.
    for (const cliopts_option_entry* entry = entries; entry->destination; ++entry) {
        if (entry->hidden) continue;
        text += "  " + format_help_entry(*entry, settings.line_width);
        // Added after wrapping, so the default does not count towards the line width.
        if (settings.print_defaults && !entry->required) text += " [Default=" + current_value(*entry) + "]";
        text += "\n";
    }
    // Its null destination would end the loop above, so it is formatted on its own. That works
    // because format_help_entry does not read the destination.
    static const cliopts_option_entry help_entry = {'?', "help", CLIOPTS_TYPE_FLAG, nullptr, "this message", nullptr, 0,
                                                    0,   0};
    text += "  " + format_help_entry(help_entry, settings.line_width) + "\n";
    // The text is not used as a format string, so a percent sign in a help text prints as it is.
    std::fputs(text.c_str(), stderr);
}

}  // namespace cliopts
