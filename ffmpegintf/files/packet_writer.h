// Writing packets into outputs, subtitles, and taking streams from a reference file.
#pragma once

#include "transcode/transcode.h"

// Sends `packet` (timestamps in the output stream's time base, stream_index set) through the
// target's bitstream-filter chain into the interleaving muxer of `output`. The packet may be
// replaced by the filters; the caller still owns it and unrefs it as usual. Updates the
// target's mux_time.
void write_packet(OutputFile& output, AVPacket* packet, TargetStream& target);

// Ends the run with "Error while writing output file '<name>': <reason>" when the output's byte
// stream has met a write error (a full disk, a file size limit): encoding on would only fill the
// disk with a file that cannot be finished. Called after every packet the muxer takes.
void stop_on_write_error(AVFormatContext* output);

// End of the stream: drains the target's bitstream filters into the muxer.
void flush_bitstream_filters(OutputFile& output, TargetStream& target);

// Encodes `subtitle` (pts in the source stream's time base, or AV_NOPTS_VALUE) and writes it.
void output_subtitle(OutputFile& output, TargetStream& target, SourceStream& source,
                     AVSubtitle* subtitle, int64_t pts);

// Gives `output` the streams of the reference file `file_name`. 0, or the negative open error.
int copy_streams_from_file(OutputFile& output, const char* file_name);
