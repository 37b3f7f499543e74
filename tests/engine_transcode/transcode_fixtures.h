// Clips and file readers shared by the transcoder's tests.
#pragma once

#include <string>
#include <vector>

#include "fixtures.h"
#include "run_process.h"

// A 2-second clip of the container (160x120, 25 fps, key frame every 10 pictures, audio).
std::string two_second_clip(const std::string& container, const std::string& extension);

// A copy of `source` in Matroska whose packets from `after` seconds on are stamped `jump`
// seconds later: a timestamp discontinuity in the middle of the file.
void write_with_jump(const std::string& source, const std::string& path, double after, double jump);

// The payload of the first packet of stream `index` in `path`; empty when there is none.
std::vector<unsigned char> first_packet_payload(const std::string& path, int index);

// The first key packet of stream `index` at or after `seconds`, and how many packets of the
// stream follow from it on (itself included).
struct KeyFrameStart {
    double seconds = 0.0;
    int packets_from_it = 0;
};
KeyFrameStart first_key_frame_at(const std::string& path, int index, double seconds);

// The summary of the stream of that kind (first one), or nullptr.
const StreamSummary* stream_of_kind(const MediaSummary& media, const std::string& kind);

// Runs cvtr with "-y" in front of the arguments (outputs in temporary folders may be replaced).
ProcessResult run_overwriting(std::vector<std::string> args, const std::string& working_dir = std::string());
