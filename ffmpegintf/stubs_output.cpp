// Placeholder definitions; replaced by the real files of this area.
#include "cvtr.h"
#include "option_handlers.h"
#include "output_open.h"
// This handler and each one after it up to opt_vstats_file ignore their argument and change no
// state.
void opt_video_codec(const char*) {}
void opt_audio_codec(const char*) {}
void opt_subtitle_codec(const char*) {}
void opt_video_tag(const char*) {}
void opt_audio_tag(const char*) {}
void opt_new_video_stream(const char*) {}
void opt_new_audio_stream(const char*) {}
void opt_new_subtitle_stream(const char*) {}
void opt_map(const char*) {}
void opt_map_meta_data(const char*) {}
// Gives -1 for every name and value.
int set_generic_option(const char*, const char*) { return -1; }
void opt_target(const char*) {}
void opt_format(const char*) {}
void opt_show_formats(const char*) {}
void opt_frame_rate(const char*) {}
void opt_frame_size(const char*) {}
void opt_frame_aspect_ratio(const char*) {}
void opt_frame_pix_fmt(const char*) {}
void opt_frame_crop_top(const char*) {}
void opt_frame_crop_bottom(const char*) {}
void opt_frame_crop_left(const char*) {}
void opt_frame_crop_right(const char*) {}
void opt_frame_pad_top(const char*) {}
void opt_frame_pad_bottom(const char*) {}
void opt_frame_pad_left(const char*) {}
void opt_frame_pad_right(const char*) {}
void opt_pad_color(const char*) {}
void opt_qscale(const char*) {}
void opt_qdiff(const char*) {}
void opt_thread_count(const char*) {}
void opt_pass(const char*) {}
void opt_intra_matrix(const char*) {}
void opt_inter_matrix(const char*) {}
void opt_vstats(const char*) {}
void opt_vstats_file(const char*) {}
// Gives 0 for any filter and stream.
int opt_bitstream_filter(const char*, const char*) { return 0; }
// Opening an output and adding video, audio or subtitle streams change nothing.
void open_output_file(const char*) {}
void add_video_stream(OutputFile&) {}
void add_audio_stream(OutputFile&) {}
void add_subtitle_stream(OutputFile&) {}
// A value-initialized InputMediaKinds, whatever the inputs.
InputMediaKinds detect_input_media_kinds() { return {}; }
// Finds no encoder for any name and gives null.
const AVCodec* find_encoder_by_job_name(const char*) { return nullptr; }
