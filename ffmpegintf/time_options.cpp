extern "C" {
#include <libavutil/parseutils.h>
}

#include "cvtr.h"
#include "input_open.h"
#include "option_handlers.h"

// av_parse_time gives microseconds: a duration such as "1:30" becomes 90000000, and a date becomes
// microseconds since the epoch. Text it rejects goes to engine_fatal with status 1.
int64_t parse_time_argument(const char* text, bool is_duration) {
    int64_t microseconds = 0;
    if (av_parse_time(&microseconds, text, is_duration ? 1 : 0) < 0)
        engine_fatal(1, "Invalid %s specification: %s\n", is_duration ? "duration" : "date", text);
    return microseconds;
}

// The recording length, start time and input offset are stored as durations in microseconds.
void opt_recording_time(const char* arg) { engine.t = parse_time_argument(arg, true); }
void opt_start_time(const char* arg) { engine.ss = parse_time_argument(arg, true); }
void opt_input_ts_offset(const char* arg) { engine.itsoffset = parse_time_argument(arg, true); }
// Integer division keeps whole seconds and drops any fraction.
void opt_recording_timestamp(const char* arg) { engine.timestamp = parse_time_argument(arg, false) / 1000000; }
void opt_tvstd(const char* arg) { engine.tvstd = arg; }
