// The benchmark's source clip: 640x480 at 25 pictures per second with 44.1 kHz stereo sound, as a
// camera or a download would bring it (MPEG-4 video and MPEG audio layer 2 in AVI).
#pragma once

#include <string>

// Writes `seconds` of moving picture and tone to `path`; throws std::runtime_error on failure.
void write_bench_clip(const std::string& path, int seconds);
