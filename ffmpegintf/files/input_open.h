// Opening inputs ("-i") and the time options.
#pragma once

#include <cstdint>

// Opens, probes and positions one input, prepares a decoder context per stream, describes it
// on the error stream and takes its stream properties as the current option values.
void open_input_file(const char* name);

// The libraries' date/duration parser: microseconds. Ends the run with
// "Invalid duration specification" / "Invalid date specification" when the text is not one.
int64_t parse_time_argument(const char* text, bool is_duration);
