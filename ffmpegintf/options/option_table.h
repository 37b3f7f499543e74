// The engine's option table, the command-line parser that walks it, and the printers of the
// informational options (help, banner, version, licence) and of a failed file open.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Flag bits of an option row. The kind bits (STRING, BOOL, INT, INT64, FLOAT, NAMED_HANDLER)
// select how the parser applies the argument; the group bits (EXPERT, VIDEO, AUDIO, GRAB,
// SUBTITLE) only select the help groups the row is listed in.
constexpr uint32_t OPTION_TAKES_ARG = 0x0001;
constexpr uint32_t OPTION_BOOL = 0x0002;
constexpr uint32_t OPTION_EXPERT = 0x0004;
constexpr uint32_t OPTION_STRING = 0x0008;
constexpr uint32_t OPTION_VIDEO = 0x0010;
constexpr uint32_t OPTION_AUDIO = 0x0020;
constexpr uint32_t OPTION_GRAB = 0x0040;
constexpr uint32_t OPTION_INT = 0x0080;
constexpr uint32_t OPTION_FLOAT = 0x0100;
constexpr uint32_t OPTION_SUBTITLE = 0x0200;
constexpr uint32_t OPTION_NAMED_HANDLER = 0x0400;
constexpr uint32_t OPTION_INT64 = 0x0800;

// A plain handler receives the option's argument (nullptr when the option takes none).
using OptionHandler = void (*)(const char* arg);
// A named handler receives the option name as written (without "-") and the argument; a negative
// result means the option is not recognised.
using NamedOptionHandler = int (*)(const char* name, const char* arg);

// Where a row's value goes. Which member is meant follows from the row's kind bits, checked in
// the order STRING, BOOL, INT, INT64, FLOAT, NAMED_HANDLER; a row with none of them has a plain
// handler. The store targets point at fields of the process-wide `engine` record.
union OptionTarget {
    std::string* string_field;
    int* int_field;  // BOOL and INT
    int64_t* int64_field;
    float* float_field;
    NamedOptionHandler named_handler;
    OptionHandler handler;

    constexpr OptionTarget() : handler(nullptr) {}
    constexpr OptionTarget(std::string* field) : string_field(field) {}
    constexpr OptionTarget(int* field) : int_field(field) {}
    constexpr OptionTarget(int64_t* field) : int64_field(field) {}
    constexpr OptionTarget(float* field) : float_field(field) {}
    constexpr OptionTarget(NamedOptionHandler function) : named_handler(function) {}
    constexpr OptionTarget(OptionHandler function) : handler(function) {}
};

// One row of the option table. The table ends with a row whose name is nullptr.
struct OptionSpec {
    const char* name;      // without the leading "-"; case-sensitive
    uint32_t flags;
    OptionTarget target;
    const char* help;      // never nullptr (may be empty)
    const char* argname;   // shown after the name in the help when the row takes an argument
};

// The 99 options in help order, "default" (the catch-all for library options) last, then the
// terminator row.
extern const OptionSpec option_table[];

// The first row named `name` exactly, or the terminator row.
const OptionSpec* find_option_spec(const OptionSpec* table, const char* name);

// Walks argv[1] .. argv[argc-1] applying the rows of `table` in order; every argument that is not
// an option goes to `file_callback` (nullptr: such arguments are ignored). An unknown option or a
// missing argument ends the run with status 1 (EngineExit). argv[argc] must be nullptr, and the
// strings must outlive the run ("-rc_eq" and "-rc_override" keep pointers to them).
void parse_arguments(int argc, char** argv, const OptionSpec* table, void (*file_callback)(const char*));

// The help: usage lines, the eight option groups and the libraries' own option listings, all on
// engine_out (the libraries' log is pointed at engine_out while it lists). The usage line names
// engine.program_name ("cvtr" when it is empty).
void print_usage();

// The rows of one help group: those whose flags masked with `mask` equal `value`, under `heading`
// (printed only when the group has a row).
void print_option_group(const OptionSpec* table, const char* heading, uint32_t mask, uint32_t value);

// The banner on engine_err: program name, notice of rights, the linked libraries' configuration
// and versions, build date and compiler.
void print_banner(const char* program_name, int start_year);

// The version listing on engine_out.
void print_version(const char* program_name);

// The licence notice on engine_out.
void print_lgpl_notice();

// The message for a file that failed to open, on engine_err. `code` is a negated error number of
// the engine's table: -33 (image number expected), -22 (invalid data), -42 (unknown format),
// -5 (I/O error), -12 (out of memory), -2 (no such file); anything else is a generic message.
void print_open_error(const char* file_name, int code);

// The same message as text, for callers that end the run with it.
std::string open_error_message(const char* file_name, int code);

// Maps an error code of the format library onto the codes print_open_error knows.
int open_error_code(int library_error);

// Where the libraries' log lines go: `stream`, or engine_err when nullptr (the default). The log
// callback is installed by engine_init_libraries().
void engine_log_redirect(FILE* stream);

// Creates this run's option templates (codec per media kind, format, scaler) that the catch-all
// option writes into and that new inputs, outputs and streams copy from. engine_main calls it
// before parsing; a caller that runs the parser on its own calls it after engine_reset().
void create_option_templates();
