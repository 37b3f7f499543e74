// Creating outputs and their streams from the options given so far.
#pragma once

#include "cvtr.h"

struct InputMediaKinds {
    bool video = false;
    bool audio = false;
    bool subtitle = false;
};

// The parser's file callback: chooses the muxer ("-f" or the name's extension), creates the
// streams the options and inputs call for, stores the metadata, asks before replacing an existing
// local file (unless "-y"), opens the file for writing and sets the muxer's options. The output
// is appended to engine.output_files, which owns it, before the file is opened. Consumes
// engine.output_format, input_format and the "-vn"/"-an"/"-sn" flags. "-" means "pipe:".
void open_output_file(const char* name);

// Append one stream to `output`: its encoder context (OutputStream::enc) is allocated for the
// chosen encoder, so its private options exist, and carries every encoding parameter of the
// options given so far; for a stream copy it only carries the media kind. Each consumes the
// per-stream options of its kind (codec name, copy flag, disable flag, language, bitstream
// filter chain, which moves to engine.stream_bitstream_filters). An unknown encoder name, or one
// of another kind, ends the run.
void add_video_stream(OutputFile& output);
void add_audio_stream(OutputFile& output);
void add_subtitle_stream(OutputFile& output);

// Which media kinds the opened inputs have.
InputMediaKinds detect_input_media_kinds();

// Encoder lookup with the job names mapped onto this library's encoders ("libfaac" -> "aac",
// "amr_nb" -> "libopencore_amrnb"); nullptr when there is none.
const AVCodec* find_encoder_by_job_name(const char* name);

// The entry of `supported` (a list ended by {0, 0}) nearest to `rate`, compared exactly as
// rationals; the first entry wins a tie. `rate` itself when the list is null or empty.
AVRational nearest_supported_frame_rate(AVRational rate, const AVRational* supported);
