// The benchmark's yardstick: a job's work (decode, scale into a padded picture at a fixed picture
// rate, encode video and AAC-LC audio, mux) written straight on the libraries, with none of the
// engine's option handling or bookkeeping.
#pragma once

#include <map>
#include <string>

extern "C" {
#include <libavutil/pixfmt.h>
}

// One job as the direct pipeline does it.
struct DirectJob {
    std::string container;           // muxer name
    std::string video_encoder;       // encoder name
    int width = 0, height = 0;       // coded picture, pads included
    int pad_rows = 0;                // rows added above and below the scaled picture
    int pad_columns = 0;             // columns added left and right of it
    int frames_per_second = 0;
    long long video_bit_rate = 0;
    int sample_rate = 0;             // stereo AAC-LC; 0: no sound
    long long audio_bit_rate = 0;
    std::map<std::string, std::string> video_options;  // the video encoder's private options
    std::map<std::string, std::string> muxer_options;
    // The colour the pictures are written in and described as; a source of another matrix is
    // converted at full precision after its one scale.
    AVColorSpace matrix = AVCOL_SPC_SMPTE170M;
};

// The desktop program's default job: letterboxed 176x144 at 15 pictures per second, MPEG-4 at 200
// kbit/s, AAC-LC 22050 Hz stereo at 48 kbit/s, 3GP.
DirectJob default_3gp_job();

// Converts `source` into `output` as `job` says; returns the number of video frames encoded.
// Throws std::runtime_error naming the step that failed.
int run_direct_pipeline(const DirectJob& job, const std::string& source, const std::string& output);
