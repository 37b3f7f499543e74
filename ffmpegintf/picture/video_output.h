// The video output path: frame-rate sync, crop/scale/pad and encoding.
#pragma once

#include "transcode/transcode.h"

// Keeps the target's frame rate. With -vsync 0 `picture` is output once, at its own time. Else each
// output instant shows the source picture nearest to it: `picture` is held until the next one comes, and the held one is output for every instant
// before the new one. frame_size_out receives the byte size of the last encoded frame written in
// this call, or 0, which the caller adds to video_size (the bytes of earlier duplicates of the
// call are added here).
void output_video(OutputFile& output, TargetStream& target, SourceStream& source,
                  const AVFrame* picture, int* frame_size_out);

// End of the target's pictures: the held picture fills the output up to `end` (microseconds of
// the source). A target that has output nothing yet gets the held picture once.
void output_held_picture(OutputFile& output, TargetStream& target, SourceStream& source, int64_t end,
                         int* frame_size_out);

// The frame-rate decision for one picture. `sync_time` is the sync source's time in seconds
// (start offset removed), `tb` the encoder's time base, `frames_left` how many frames the frame
// limit still allows. With vsync 0, `sync_position` becomes the picture's own position and it is
// output once. Else `sync_count` is how many output instants from `sync_position` come before the
// picture starting at sync_time (an instant shows the picture nearest to it, the earlier one when
// it lies half way); they show the picture held until then, so 0 means the held one is dropped.
// `output_count` is that count after the frame limit.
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
