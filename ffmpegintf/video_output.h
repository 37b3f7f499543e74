// The video output path: deinterlacing, frame-rate sync, crop/scale/pad and encoding.
#pragma once

#include "transcode.h"

// May replace `picture`'s planes by a deinterlaced copy; `buffer_out` receives the frame that
// owns the copy (or stays empty). The caller keeps buffer_out until all targets used the picture.
void preprocess_picture(SourceStream& source, AVFrame* picture, FramePtr& buffer_out);

// Outputs `picture` zero or more times to keep the target's frame rate; returns through
// frame_size_out the byte size of the last encoded frame written in this call, or 0.
void output_video(OutputFile& output, TargetStream& target, SourceStream& source,
                  const AVFrame* picture, int* frame_size_out);

// End of input: drains the video encoder; each packet goes through write_packet. Returns the
// bytes written.
int64_t flush_video_encoder(OutputFile& output, TargetStream& target);
