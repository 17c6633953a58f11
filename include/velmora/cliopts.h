/* Command-line option parser: typed options, grouped short options, help and usage text. */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Marks what velmora exports of the parser. */
#define CLIOPTS_API __attribute__((visibility("default")))

/* Kind of an option, which also fixes the type of its destination variable. */
typedef int32_t cliopts_option_type;
enum {
    CLIOPTS_TYPE_FLAG = 0,      /* int32_t, set to 1; takes no value */
    CLIOPTS_TYPE_INT = 1,       /* int32_t, decimal */
    CLIOPTS_TYPE_UINT = 2,      /* uint32_t, decimal */
    CLIOPTS_TYPE_ULONGLONG = 3, /* uint64_t, decimal */
    CLIOPTS_TYPE_HEX = 4,       /* uint32_t, hexadecimal */
    CLIOPTS_TYPE_STRING = 5,    /* char *, a malloc'ed copy of the value */
    CLIOPTS_TYPE_FLOAT = 6,     /* float */
    CLIOPTS_TYPE_LIST = 7       /* cliopts_string_list, a malloc'ed copy appended */
};

/* Strings collected by a CLIOPTS_TYPE_LIST option; all fields zero is an empty list. */
typedef struct cliopts_string_list {
    char** items;
    uint64_t count;
    uint64_t capacity;
} cliopts_string_list;

/* One option; a table of them ends with an entry whose destination is null. */
typedef struct cliopts_option_entry {
    int32_t short_name;    /* option character, 0 for none */
    const char* long_name; /* null for none */
    cliopts_option_type type;
    void* destination;      /* the variable of the type's kind; owned by the caller */
    const char* help;       /* may be null */
    const char* value_name; /* shown as <value_name> in the usage text, may be null */
    int32_t required;       /* the parse fails unless the option occurs */
    int32_t hidden;         /* left out of the usage text */
    int32_t found_count;    /* grows by 1 per occurrence, never reset by the parser */
} cliopts_option_entry;

/* How a parse runs and what it found beside the options; all zero is a valid start. */
typedef struct cliopts_settings {
    int32_t start_at_argument_zero; /* otherwise argument 0, the program name, is skipped */
    int32_t return_on_error;        /* return -1 instead of ending the process */
    int32_t silent;                 /* no messages and no usage text on failure */
    int32_t ignore_help;            /* -? and --help neither print nor end the process */
    const char* program_name;       /* null: the parser stores argument 0 */
    const char* arguments_text;     /* null: the parser stores "[OPTIONS...]" */
    const char* description;        /* printed under the usage line, may be null */
    int32_t print_defaults;         /* the usage text shows each option's current value */
    int32_t line_width;             /* 0: the parser stores the width of standard output's console */
    char** rest_arguments;          /* caller's slots for positional arguments (one per argument suffices),
                                       or null: a positional argument is then an error */
    uint32_t rest_count;            /* output: positional arguments stored, the caller's own strings */
    const char* rest_name;          /* names the positional arguments in the usage line, may be null */
    uint32_t rest_minimum;          /* checked only when rest_name is set */
} cliopts_settings;

/* Parses arguments against the table. Returns 0, or -1 on failure with return_on_error;
   otherwise a failure ends the process with status 1 and a help request with status 0.
   Messages and the usage text go to standard error. lastIndex (may be null) receives the index
   at which parsing stopped; settings may be null (then the usage text shows defaults). Values
   stored before a failure stay stored. */
CLIOPTS_API int32_t cliopts_parse_options(cliopts_option_entry* entries, int32_t argumentCount, char** arguments,
                                          int32_t* lastIndex, cliopts_settings* settings);

/* Releases every item and the array, leaving the list empty. */
CLIOPTS_API void cliopts_list_clear(cliopts_string_list* list);

#ifdef VELMORA_CLIOPTS_DEMO
/* Data of the demonstration program that velmora's own main runs; opt-in, because the names
   are short and global. entries is its option table over the other variables. */
extern CLIOPTS_API int32_t An_Integer;
extern CLIOPTS_API uint32_t An_Unsigned;
extern CLIOPTS_API char* A_String;
extern CLIOPTS_API uint32_t HexVal;
extern CLIOPTS_API int32_t A_Boolean;
extern CLIOPTS_API int32_t ALongOption;
extern CLIOPTS_API int32_t Required;
extern CLIOPTS_API cliopts_string_list ValueList;
extern CLIOPTS_API cliopts_option_entry entries[];
#endif

#ifdef __cplusplus
}
#endif
