// Media with odd timing, written packet by packet: pictures at any times, sound in pieces with
// gaps, several streams of a kind, rotated pictures, packets without a presentation time.
#pragma once

extern "C" {
#include <libavutil/rational.h>
}

#include <string>
#include <vector>

#include "synthetic_media.h"

struct TimedVideo {
    std::string codec = "mpeg4";
    int width = 160;
    int height = 120;
    AVRational time_base{1, 1000};   // the encoder's and the stream's clock
    std::vector<double> times;       // presentation time of every picture, seconds, rising
    std::string encoder_options;     // "key=value:key=value", e.g. "bf=2"
    int rotation = 0;                // degrees clockwise the player turns the picture (display matrix)
    int drop_pts_every = 0;          // every n-th packet loses its presentation time (0: none)
    int repeat_time_every = 0;       // every n-th packet carries the time of the packet before (0: none)
    bool cover_picture = false;      // a still picture stored with the media (cover art), e.g. mjpeg
    // Coded as interlaced, top field first, the stream flagged so: the picture is an edge moving
    // right 8 pixels a picture, its second field taken half a picture later (4 pixels on).
    bool interlaced_moving_edge = false;
};

struct SoundPiece {
    double start = 0;                // seconds
    double length = 1;               // seconds
};

struct TimedAudio {
    std::string codec = "aac";
    int sample_rate = 22050;
    int channels = 1;
    std::vector<SoundPiece> pieces;  // tone, each piece stamped at its own start
    bool keep_priming = false;       // leave the encoder's priming before the start (edit lists)
};

struct TimedClip {
    std::string container = "matroska";
    std::vector<TimedVideo> videos;  // streams in this order: videos, then audios
    std::vector<TimedAudio> audios;
    std::string muxer_options;       // "key=value:key=value" for the muxer
    Cues cues;                       // with starts: flash-and-beep content instead of bar and tone
};

// Picture times from `from` (inclusive) to `to` (exclusive) at `fps`.
std::vector<double> picture_times(double from, double to, double fps);
// `a` followed by `b`.
std::vector<double> joined(std::vector<double> a, const std::vector<double>& b);

// Writes the clip; throws std::runtime_error naming the step that failed.
void write_timed_clip(const TimedClip& clip, const std::string& path);

// The files one after the other, byte for byte (elementary streams that change settings midway).
void write_concatenation(const std::vector<std::string>& parts, const std::string& path);

// Overwrites the first Matroska segment duration with `seconds` (a header that promises more
// than the file holds). Throws when the file has none.
void patch_matroska_duration(const std::string& path, double seconds);
