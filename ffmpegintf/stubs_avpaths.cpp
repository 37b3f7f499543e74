// Placeholder definitions; replaced by the real files of this area.
#include "audio_output.h"
#include "progress_report.h"
#include "video_output.h"
void preprocess_picture(SourceStream&, AVFrame*, FramePtr&) {}
// Writes nothing and reports a size of zero, so `frame_size_out` must not be null.
void output_video(OutputFile&, TargetStream&, SourceStream&, const AVFrame*, int* frame_size_out) { *frame_size_out = 0; }
// Flushes nothing and reports zero.
int64_t flush_video_encoder(OutputFile&, TargetStream&) { return 0; }
void output_audio(OutputFile&, TargetStream&, SourceStream&, const uint8_t*, int) {}
// Flushes nothing and reports zero.
int64_t flush_audio_encoder(OutputFile&, TargetStream&) { return 0; }
void prepare_audio_encoding(TargetStream&) {}
void print_progress_report(OutputFile**, std::vector<TargetStream>&, bool) {}
void write_video_stats(TargetStream&, int) {}
double psnr_db(double) { return 0; }
// Gives -1 for any pair of counts.
int progress_percent(int, int) { return -1; }
// Starts at -1.
int64_t last_report_time = -1;
