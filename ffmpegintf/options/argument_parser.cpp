/*
 * Reads the command line against an option table. Each element that starts with "-" and is not a
 * lone "-" is looked up by name, falling back to the "default" row. When the row says it takes an
 * argument, the next element is used as that argument. The value is then stored into the row's
 * field or handed to its handler. Integer stores are bounded by their type, narrowed by any stored
 * range, and a value outside ends the run.
 */
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstring>

#include "cvtr.h"
#include "options/option_ranges.h"
#include "options/option_table.h"

namespace {

// A float row's stored range replaces the type bounds outright rather than narrowing them.
NumericRange range_of(const OptionSpec& row, double type_min, double type_max) {
    const NumericRange* range = stored_option_range(row.name);
    return range ? *range : NumericRange{type_min, type_max};
}

int64_t whole_value(const OptionSpec& row, const char* arg, int64_t type_min, int64_t type_max) {
    int64_t min = type_min, max = type_max;
    if (const NumericRange* range = stored_option_range(row.name)) {
        min = std::max(min, static_cast<int64_t>(range->min));
        // Compared as doubles so a range max beyond the type is never cast to an integer. For
        // example, "fs" on an INT64 row lowers max to 9e18.
        if (range->max < static_cast<double>(max)) max = static_cast<int64_t>(range->max);
    }
    int64_t value = 0;
    // Text with no leading number reads as 0, so it passes wherever 0 is in range.
    if (!read_whole_number(arg, min, max, value)) option_value_out_of_range(row.name);
    return value;
}

// Returns false when a named handler refuses the option.
bool apply_option(const OptionSpec& row, const char* written_name, const char* arg) {
    const uint32_t flags = row.flags;
    if (flags & OPTION_STRING) {
        *row.target.string_field = arg;
    } else if (flags & OPTION_BOOL) {
        *row.target.int_field = 1;
    } else if (flags & OPTION_INT) {
        *row.target.int_field = static_cast<int>(whole_value(row, arg, INT_MIN, INT_MAX));
    } else if (flags & OPTION_INT64) {
        *row.target.int64_field = whole_value(row, arg, INT64_MIN, INT64_MAX);
    } else if (flags & OPTION_FLOAT) {
        const NumericRange range = range_of(row, -FLT_MAX, FLT_MAX);
        *row.target.float_field = static_cast<float>(checked_real_option(row.name, arg, range.min, range.max));
    } else if (flags & OPTION_NAMED_HANDLER) {
        // The name as written matters for the "default" row, which serves many library options.
        return row.target.named_handler(written_name, arg) >= 0;
    } else {
        row.target.handler(arg);
    }
    return true;
}

}  // namespace

void parse_arguments(int argc, char** argv, const OptionSpec* table, void (*file_callback)(const char*)) {
    bool options_enabled = true;
    int index = 1;
    while (index < argc) {
        const char* element = argv[index++];
        // A lone "-" and everything after "--" count as files.
        if (!options_enabled || element[0] != '-' || element[1] == '\0') {
            if (file_callback) file_callback(element);
            continue;
        }
        if (strcmp(element, "--") == 0) {
            options_enabled = false;
            continue;
        }
        const char* name = element + 1;
        const OptionSpec* row = find_option_spec(table, name);
        if (!row->name) row = find_option_spec(table, "default");
        if (!row->name) engine_fatal(1, "%s: unrecognized option '%s'\n", argv[0], element);
        const char* arg = nullptr;
        if (row->flags & OPTION_TAKES_ARG) {
            // argv[argc] is nullptr, so a trailing option without its argument stops here.
            if (index >= argc || !argv[index])
                engine_fatal(1, "%s: missing argument for option '%s'\n", argv[0], element);
            arg = argv[index++];
        }
        if (!apply_option(*row, name, arg)) engine_fatal(1, "%s: unrecognized option '%s'\n", argv[0], element);
    }
}
