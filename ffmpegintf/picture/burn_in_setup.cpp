/*
 * Collects the burn-in options, the source's input and decoded picture size into a BurnInSource,
 * and the encoder's picture size, pixel format and pads into a BurnInCanvas. The target keeps
 * whatever make_subtitle_burn_in builds from the two.
 */
#include "picture/burn_in_setup.h"

void prepare_subtitle_burn_in(TargetStream& target, const SourceStream& source, bool stream_copy) {
    // An empty file name and a negative track mean that nothing was asked, so the target keeps no
    // burn-in.
    if (engine.burnsubs.empty() && engine.burnsubs_track < 0) return;
    if (stream_copy) engine_fatal(1, "Subtitles cannot be burned into a copied video stream\n");
    const AVFormatContext* input = engine.input_files[source.file_index]->ctx.get();
    BurnInSource subtitles;
    subtitles.file = engine.burnsubs;
    subtitles.input = input;
    subtitles.track = engine.burnsubs_track;
    subtitles.forced_only = engine.burnsubs_forced != 0;
    // A source without a decoder gives a size of 0 x 0.
    subtitles.source_width = source.dec ? source.dec->width : 0;
    subtitles.source_height = source.dec ? source.dec->height : 0;
    // The run's clock starts at the output's start; a track keeps the input's own timestamps, and a
    // subtitle file counts from the input's first one.
    subtitles.origin = engine.ss - engine.input_ts_offsets[source.file_index];
    // Example: with ss at 10 s, an offset of 0 and an input starting at 2 s, a track's origin is
    // 10 s and a file's is 8 s.
    if (!subtitles.file.empty() && input->start_time != AV_NOPTS_VALUE) subtitles.origin -= input->start_time;
    BurnInCanvas canvas;
    canvas.width = target.enc->width;
    canvas.height = target.enc->height;
    canvas.format = target.enc->pix_fmt;
    // Without padding, the canvas keeps its default pads.
    if (target.pad) {
        canvas.padtop = target.padtop;
        canvas.padbottom = target.padbottom;
        canvas.padleft = target.padleft;
        canvas.padright = target.padright;
    }
    target.burn_in = make_subtitle_burn_in(subtitles, canvas);
}
