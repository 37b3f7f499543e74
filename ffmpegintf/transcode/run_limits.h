// What ends a run before its inputs do: a stop request ("q", the host, SIGINT or SIGTERM), the
// output size limit (-fs) and the recording time (-t). The read loop looks between packets; every
// loop that writes more than one picture or sound frame for one packet looks before each further
// frame, since damaged timestamps can ask one packet for days of copies.
#pragma once

// A stop request: the quit key (when standard input is not an input), the host, a signal.
bool stop_wanted();

// The first output has grown past the size limit.
bool output_size_reached();

// `output_seconds` of output reach the recording time.
bool recording_time_reached(double output_seconds);

// Any of the three, for a target that holds `output_seconds` of output.
bool must_stop_writing(double output_seconds);
