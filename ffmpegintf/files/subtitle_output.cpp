#include <algorithm>
#include <vector>

#include "files/packet_writer.h"

namespace {

constexpr int SUBTITLE_BUFFER_SIZE = 65536;

std::vector<uint8_t>& subtitle_buffer() {
    static std::vector<uint8_t> buffer(SUBTITLE_BUFFER_SIZE);
    return buffer;
}

}  // namespace

void output_subtitle(OutputFile& output, TargetStream& target, SourceStream& source, AVSubtitle* subtitle,
                     int64_t pts) {
    if (pts == AV_NOPTS_VALUE) {
        engine_printf_err("Subtitle packets must have a pts\n");
        return;
    }
    AVCodecContext* enc = target.enc;
    const AVStream* st = target.stream;
    const AVRational milliseconds{1, 1000};

    // The encoder wants the display window to start at the packet's own time, so the start
    // offset moves into the timestamp.
    AVSubtitle shown = *subtitle;
    const int64_t start = av_rescale_q(pts, source.stream->time_base, st->time_base) +
                          av_rescale_q(shown.start_display_time, milliseconds, st->time_base);
    shown.end_display_time -= shown.start_display_time;
    shown.start_display_time = 0;

    // DVB subtitles stay on screen until the next page, so a second, empty page at the end time
    // takes the text down again.
    const bool dvb = enc->codec_id == AV_CODEC_ID_DVB_SUBTITLE;
    const int encodings = dvb ? 2 : 1;
    for (int i = 0; i < encodings; ++i) {
        if (i == 1) shown.num_rects = 0;
        std::vector<uint8_t>& buffer = subtitle_buffer();
        const int size = avcodec_encode_subtitle(enc, buffer.data(), SUBTITLE_BUFFER_SIZE, &shown);
        if (size < 0) {
            av_log(nullptr, AV_LOG_ERROR, "Subtitle encoding failed for output stream #%d.%d\n",
                   target.file_index, target.stream_index);
            return;
        }
        PacketPtr packet(av_packet_alloc());
        if (!packet || av_new_packet(packet.get(), size) < 0) return;
        std::copy_n(buffer.data(), size, packet->data);
        packet->stream_index = target.stream_index;
        packet->pts = start;
        if (i == 1) packet->pts += av_rescale_q(shown.end_display_time, milliseconds, st->time_base);
        packet->dts = packet->pts;
        if (!dvb && shown.end_display_time != UINT32_MAX)
            packet->duration = av_rescale_q(shown.end_display_time, milliseconds, st->time_base);
        packet->flags |= AV_PKT_FLAG_KEY;
        write_packet(output, packet.get(), target);
    }
}
