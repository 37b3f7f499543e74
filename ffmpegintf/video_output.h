// The video output path: deinterlacing, frame-rate sync, crop/scale/pad and encoding.
#pragma once

#include "transcode.h"

// With -deinterlace, replaces `picture` by a deinterlaced copy of the same size and properties;
// the picture then owns the copy's buffers itself (so an encoder that keeps a reference to it stays
// valid), and `buffer_out` stays empty. Formats other than 8-bit planar YUV pass unchanged.
void preprocess_picture(SourceStream& source, AVFrame* picture, FramePtr& buffer_out);

// Outputs `picture` zero or more times to keep the target's frame rate; returns through
// frame_size_out the byte size of the last encoded frame written in this call, or 0, which the
// caller adds to video_size (the bytes of earlier duplicates of the call are added here).
void output_video(OutputFile& output, TargetStream& target, SourceStream& source,
                  const AVFrame* picture, int* frame_size_out);

// The frame-rate decision for one picture. `sync_time` is the sync source's time in seconds
// (start offset removed), `tb` the encoder's time base, `frames_left` how many frames the frame
// limit still allows. `output_count` is how often the picture is output after that limit;
// `sync_count` the count before it, which the drop and duplicate counters follow.
struct VideoSyncDecision {
    int sync_count = 1;
    int output_count = 1;
    int64_t sync_position = 0;  // the target's position before the picture is output
};
VideoSyncDecision decide_video_sync(int vsync, double sync_time, AVRational tb,
                                    int64_t sync_position, int64_t frames_left);

// End of input: drains the video encoder; each packet goes through write_packet. Returns the
// bytes written, which the caller adds to video_size.
int64_t flush_video_encoder(OutputFile& output, TargetStream& target);
