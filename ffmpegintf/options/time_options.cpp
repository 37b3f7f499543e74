extern "C" {
#include <libavutil/parseutils.h>
}

#include "cvtr.h"
#include "files/input_open.h"
#include "options/option_handlers.h"
#include "options/option_ranges.h"

int64_t parse_time_argument(const char* text, bool is_duration) {
    int64_t microseconds = 0;
    // av_parse_time yields microseconds. The flag picks duration syntax or date syntax.
    if (av_parse_time(&microseconds, text, is_duration ? 1 : 0) < 0)
        engine_fatal(1, "Invalid %s specification: %s\n", is_duration ? "duration" : "date", text);
    return microseconds;
}

namespace {

// 100000 hours: the start, duration and offset added together, and to any stream timestamp,
// stay far inside 64 bits.
constexpr int64_t longest_duration_us = INT64_C(360000000000000000);

int64_t duration_option(const char* option, const char* text) {
    const int64_t microseconds = parse_time_argument(text, true);
    // Values of either sign up to longest_duration_us are kept; larger ones go to
    // option_value_out_of_range.
    if (microseconds < -longest_duration_us || microseconds > longest_duration_us) option_value_out_of_range(option);
    return microseconds;
}

}  // namespace

void opt_recording_time(const char* arg) { engine.t = duration_option("t", arg); }
void opt_start_time(const char* arg) { engine.ss = duration_option("ss", arg); }
void opt_input_ts_offset(const char* arg) { engine.itsoffset = duration_option("itsoffset", arg); }
// The date is stored as whole seconds: the library's microseconds are divided by 1000000.
void opt_recording_timestamp(const char* arg) { engine.timestamp = parse_time_argument(arg, false) / 1000000; }
void opt_tvstd(const char* arg) { engine.tvstd = arg; }
