// The benchmark's yardstick: the default job's work (decode, letterbox scale to 176x144 at 15
// pictures per second, MPEG-4 at 200 kbit/s, AAC-LC 22050 Hz stereo at 48 kbit/s, 3GP) written
// straight on the libraries, with none of the engine's option handling or bookkeeping.
#pragma once

#include <string>

// Converts `source` into `output`; returns the number of video frames encoded. Throws
// std::runtime_error naming the step that failed.
int run_direct_pipeline(const std::string& source, const std::string& output);
