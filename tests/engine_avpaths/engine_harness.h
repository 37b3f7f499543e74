// In-process set-up for driving the engine's output paths directly: a real muxer writing a real
// file, one opened encoder, and the records the transcode setup would have made.
#pragma once

#include <string>

#include "transcode/transcode.h"

struct EncoderSpec {
    std::string muxer;           // e.g. "avi", "wav", "3gp"
    std::string encoder;         // e.g. "rawvideo", "pcm_s16le", "libopencore_amrnb"
    int width = 0, height = 0;   // video
    AVRational time_base{1, 25};
    int sample_rate = 0, channels = 0;  // audio
};

// One output file with one stream, its encoder opened and the header written. finish() writes
// the trailer and closes the file.
class HarnessOutput {
public:
    HarnessOutput(const std::string& path, const EncoderSpec& spec);
    ~HarnessOutput();
    OutputFile& output() { return output_; }
    TargetStream& target() { return target_; }
    void finish();

private:
    OutputFile output_;
    CodecContextPtr enc_;
    TargetStream target_;
    bool finished_ = false;
};

// A decoder-side context carrying only what the output paths read (rate, channels).
CodecContextPtr audio_source_context(int sample_rate, int channels);

// Captures what the engine prints to its error stream while it lives.
class ErrorCapture {
public:
    ErrorCapture();
    ~ErrorCapture();
    std::string text();

private:
    FILE* file_;
    FILE* saved_;
};
