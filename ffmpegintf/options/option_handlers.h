// Handlers that option_table rows point to. A plain handler receives the option's argument
// (nullptr when the option takes none); a named handler receives (name, argument) and returns a
// negative status when the option is not recognised. Handlers end the run through the fatal
// path when their argument is not acceptable.
#pragma once

// Informational options and plain stores (option_table.cpp, printers.cpp)
void opt_show_license(const char* arg);
void opt_show_help(const char* arg);
void opt_show_version(const char* arg);
void opt_verbose(const char* arg);
void opt_rc_eq(const char* arg);
void opt_rc_override(const char* arg);
void opt_me_threshold(const char* arg);
void opt_strict(const char* arg);
void opt_top(const char* arg);
void opt_audio_rate(const char* arg);
void opt_audio_channels(const char* arg);
void opt_video_channel(const char* arg);

// Input side and time options (input_open.cpp, time_options.cpp)
void opt_input_file(const char* arg);
void opt_recording_time(const char* arg);
void opt_start_time(const char* arg);
void opt_input_ts_offset(const char* arg);
void opt_recording_timestamp(const char* arg);
void opt_tvstd(const char* arg);

// Output streams (stream_options.cpp, generic_options.cpp)
void opt_video_codec(const char* arg);
void opt_audio_codec(const char* arg);
void opt_subtitle_codec(const char* arg);
void opt_video_tag(const char* arg);
void opt_audio_tag(const char* arg);
void opt_new_video_stream(const char* arg);
void opt_new_audio_stream(const char* arg);
void opt_new_subtitle_stream(const char* arg);
void opt_burn_subtitles(const char* arg);
void opt_burn_subtitle_track(const char* arg);
void opt_map(const char* arg);
void opt_map_meta_data(const char* arg);
int set_generic_option(const char* name, const char* value);

// Target presets (target_presets.cpp)
void opt_target(const char* arg);

// Picture and rate options (picture_options.cpp)
void opt_format(const char* arg);
void opt_show_formats(const char* arg);
void opt_frame_rate(const char* arg);
void opt_frame_size(const char* arg);
void opt_frame_aspect_ratio(const char* arg);
void opt_frame_pix_fmt(const char* arg);
void opt_frame_crop_top(const char* arg);
void opt_frame_crop_bottom(const char* arg);
void opt_frame_crop_left(const char* arg);
void opt_frame_crop_right(const char* arg);
void opt_frame_pad_top(const char* arg);
void opt_frame_pad_bottom(const char* arg);
void opt_frame_pad_left(const char* arg);
void opt_frame_pad_right(const char* arg);
void opt_pad_color(const char* arg);
void opt_qscale(const char* arg);
void opt_qdiff(const char* arg);
void opt_crf(const char* arg);
void opt_thread_count(const char* arg);
void opt_pass(const char* arg);
void opt_intra_matrix(const char* arg);
void opt_inter_matrix(const char* arg);
void opt_vstats(const char* arg);
void opt_vstats_file(const char* arg);
int opt_bitstream_filter(const char* name, const char* arg);
