/*
 * Builds fixture clips and reads packets for the transcode tests, using libavformat directly. Each
 * reader opens its file through open_for_reading, walks every packet with av_read_frame,
 * unreferences each one and frees the packet at the end. The opened context sits in a unique_ptr
 * whose deleter closes it, so it is also closed when a later step throws.
 */
#include "transcode_fixtures.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <memory>
#include <stdexcept>

std::string two_second_clip(const std::string& container, const std::string& extension) {
    ClipSpec spec;
    spec.container = container;
    spec.duration = 2.0;
    return fixture_clip("two_seconds." + extension, spec);
}

namespace {

struct InputCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};

std::unique_ptr<AVFormatContext, InputCloser> open_for_reading(const std::string& path) {
    AVFormatContext* opened = nullptr;
    if (avformat_open_input(&opened, path.c_str(), nullptr, nullptr) < 0) throw std::runtime_error("open " + path);
    std::unique_ptr<AVFormatContext, InputCloser> input(opened);
    if (avformat_find_stream_info(input.get(), nullptr) < 0) throw std::runtime_error("stream info " + path);
    return input;
}

}  // namespace

// shift is the jump counted in ticks of the stream's time base; with a time base of 1/1000, 20 s
// gives 20000. A packet moves when its dts is known and falls at or after `after`, and its pts
// moves with it when set. The callback returns true for every packet.
void write_with_jump(const std::string& source, const std::string& path, double after, double jump) {
    write_edited_remux(source, path, "matroska", [after, jump](AVPacket* packet, const AVStream* stream) {
        const AVRational in_tb = stream->time_base;
        const int64_t shift = static_cast<int64_t>(jump / av_q2d(in_tb));
        if (packet->dts != AV_NOPTS_VALUE && packet->dts * av_q2d(in_tb) >= after) {
            packet->dts += shift;
            if (packet->pts != AV_NOPTS_VALUE) packet->pts += shift;
        }
        return true;
    });
}

// Copies the matching packet's bytes and unreferences it before breaking, so no packet data
// outlives the loop.
std::vector<unsigned char> first_packet_payload(const std::string& path, int index) {
    auto input = open_for_reading(path);
    AVPacket* packet = av_packet_alloc();
    std::vector<unsigned char> payload;
    while (av_read_frame(input.get(), packet) >= 0) {
        const bool wanted = packet->stream_index == index;
        if (wanted) payload.assign(packet->data, packet->data + packet->size);
        av_packet_unref(packet);
        if (wanted) break;
    }
    av_packet_free(&packet);
    return payload;
}

// Reads the whole file. A packet without pts becomes -1 s, so it never qualifies as the start.
// From the first key packet at or after `seconds` on, every packet of the stream is counted. With
// no match, both fields stay 0.
KeyFrameStart first_key_frame_at(const std::string& path, int index, double seconds) {
    auto input = open_for_reading(path);
    const AVRational tb = input->streams[index]->time_base;
    AVPacket* packet = av_packet_alloc();
    KeyFrameStart start;
    while (av_read_frame(input.get(), packet) >= 0) {
        if (packet->stream_index == index) {
            const double pts = packet->pts == AV_NOPTS_VALUE ? -1.0 : packet->pts * av_q2d(tb);
            if (start.packets_from_it == 0 && (packet->flags & AV_PKT_FLAG_KEY) && pts >= seconds) start.seconds = pts;
            if (start.packets_from_it > 0 || ((packet->flags & AV_PKT_FLAG_KEY) && pts >= seconds))
                ++start.packets_from_it;
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    return start;
}

const StreamSummary* stream_of_kind(const MediaSummary& media, const std::string& kind) {
    for (const StreamSummary& stream : media.streams) {
        if (stream.kind == kind) return &stream;
    }
    return nullptr;
}

// args is taken by value, so "-y" goes into this copy and not into the caller's vector.
ProcessResult run_overwriting(std::vector<std::string> args, const std::string& working_dir) {
    args.insert(args.begin(), "-y");
    return run_cvtr(args, std::string(), working_dir);
}
