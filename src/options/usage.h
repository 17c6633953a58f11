// Option names and the usage text shared by the parser's reports.
#pragma once

#include <velmora/cliopts.h>

#include <string>

namespace cliopts {

// "[-s,--long]", "[-s]" or "[--long]".
std::string format_option_name(const cliopts_option_entry& entry);

// One usage line without its leading indent: short and long form, value name, help text wrapped
// below line_width.
std::string format_help_entry(const cliopts_option_entry& entry, int32_t line_width);

// The whole usage text, on standard error.
void print_usage(const cliopts_option_entry* entries, const cliopts_settings& settings);

}  // namespace cliopts
