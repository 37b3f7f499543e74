// Creating outputs and their streams from the options given so far.
#pragma once

#include "cvtr.h"

struct InputMediaKinds {
    bool video = false;
    bool audio = false;
    bool subtitle = false;
};

// The parser's file callback: chooses the muxer, creates the streams, opens the file.
void open_output_file(const char* name);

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
