/*
 * Writes made-up clips with chosen picture times, sound pieces and optional flash-and-beep cues
 * through libavformat and libavcodec, plus helpers for time lists, joining files and rewriting a
 * Matroska duration. write_timed_clip builds a TimedWriter: its constructor makes the muxer and
 * opens the file, then write opens one encoder and stream for each video and then each audio,
 * writes the header, encodes every video stream fully before any audio stream, and writes the
 * trailer. Every encoded packet goes through send, which shifts, rescales and may alter its
 * timestamps before the interleaved write. streams_ keeps creation order, so the video-then-audio
 * loops find their stream by position.
 */
#include "timed_media.h"

#include "owners.h"
#include "synthetic_media.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

// Passes each libav status to check_step under the writer's name, tagged with the step that
// produced it.
void check(int status, const std::string& step) { check_step(status, "write_timed_clip", step); }

// One output stream and its encoder; packets counts the packets written so far and drives the
// repeat and drop rules in send.
struct TimedStream {
    AVStream* stream = nullptr;
    CodecContextPtr encoder;
    int packets = 0;
    long long previous_pts = AV_NOPTS_VALUE;  // stream time base
};

// Holds clip_ by reference, so the TimedClip must outlive the writer.
class TimedWriter {
public:
    TimedWriter(const TimedClip& clip, const std::string& path);
    void write();

private:
    TimedStream& open_stream(const AVCodec* codec, CodecContextPtr encoder, const std::string& options);
    void encode_video(TimedStream& out, const TimedVideo& video);
    void encode_audio(TimedStream& out, const TimedAudio& audio);
    void send(TimedStream& out, const AVFrame* frame, const TimedVideo* video, long long priming);

    const TimedClip& clip_;
    OutputContextPtr muxer_;
    std::vector<TimedStream> streams_;
    // One packet reused for every receive; av_interleaved_write_frame takes its data and leaves it
    // blank for the next.
    PacketPtr packet_{av_packet_alloc()};
};

const AVCodec* encoder_named(const std::string& name) {
    const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
    if (!codec) throw std::runtime_error("write_timed_clip: no encoder " + name);
    return codec;
}

TimedWriter::TimedWriter(const TimedClip& clip, const std::string& path) : clip_(clip) {
    AVFormatContext* context = nullptr;
    check(avformat_alloc_output_context2(&context, nullptr, clip.container.c_str(), path.c_str()), "muxer");
    muxer_.reset(context);
    // Reserving room for every stream means emplace_back in open_stream never moves the streams
    // while a returned reference is in use.
    streams_.reserve(clip.videos.size() + clip.audios.size());
    // Formats flagged AVFMT_NOFILE write through no byte stream, so no file is opened for them.
    if (!(muxer_->oformat->flags & AVFMT_NOFILE)) check(avio_open(&muxer_->pb, path.c_str(), AVIO_FLAG_WRITE), "open");
}

TimedStream& TimedWriter::open_stream(const AVCodec* codec, CodecContextPtr encoder, const std::string& options) {
    // Must be set before avcodec_open2, so the encoder puts its headers in extradata for
    // containers that store them once.
    if (muxer_->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    encoder->thread_count = 1;
    AVDictionary* dictionary = nullptr;
    // Options come as "key=value" pairs joined by ':'.
    if (!options.empty()) check(av_dict_parse_string(&dictionary, options.c_str(), "=", ":", 0), "options");
    const int opened = avcodec_open2(encoder.get(), codec, &dictionary);
    av_dict_free(&dictionary);
    check(opened, std::string("open encoder ") + codec->name);
    TimedStream& out = streams_.emplace_back();
    out.stream = avformat_new_stream(muxer_.get(), nullptr);
    if (!out.stream) throw std::runtime_error("write_timed_clip: out of memory");
    // The muxer may change this time base when the header is written, which is why send rescales
    // every packet.
    out.stream->time_base = encoder->time_base;
    check(avcodec_parameters_from_context(out.stream->codecpar, encoder.get()), "parameters");
    out.encoder = std::move(encoder);
    return out;
}

// A null frame flushes the encoder; the loop drains packets until the encoder wants more input or
// has ended.
void TimedWriter::send(TimedStream& out, const AVFrame* frame, const TimedVideo* video, long long priming) {
    check(avcodec_send_frame(out.encoder.get(), frame), "encode");
    for (;;) {
        const int status = avcodec_receive_packet(out.encoder.get(), packet_.get());
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return;
        check(status, "encode");
        // Priming is in encoder time base, added before rescaling; it is zero for video and for
        // audio that keeps its priming.
        if (packet_->pts != AV_NOPTS_VALUE) packet_->pts += priming;
        if (packet_->dts != AV_NOPTS_VALUE) packet_->dts += priming;
        av_packet_rescale_ts(packet_.get(), out.encoder->time_base, out.stream->time_base);
        ++out.packets;
        // Every repeat_time_every-th packet reuses the previous packet's times: with 3, packets 3,
        // 6 and 9 carry the times of 2, 5 and 8.
        if (video && video->repeat_time_every && out.packets % video->repeat_time_every == 0 &&
            out.previous_pts != AV_NOPTS_VALUE)
            packet_->pts = packet_->dts = out.previous_pts;
        // Recorded before the drop below, so a dropped pts never becomes the time a later packet
        // repeats.
        out.previous_pts = packet_->pts;
        if (video && video->drop_pts_every && out.packets % video->drop_pts_every == 0) packet_->pts = AV_NOPTS_VALUE;
        packet_->stream_index = out.stream->index;
        check(av_interleaved_write_frame(muxer_.get(), packet_.get()), "write packet");
    }
}

void TimedWriter::encode_video(TimedStream& out, const TimedVideo& video) {
    FramePtr picture(av_frame_alloc());
    if (!picture) throw std::runtime_error("write_timed_clip: out of memory");
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = video.width;
    picture->height = video.height;
    check(av_frame_get_buffer(picture.get(), 0), "picture");
    long long index = 0;
    for (double time : video.times) {
        // The encoder may still hold a reference to the last picture's buffer, so it is made
        // writable before being drawn over.
        check(av_frame_make_writable(picture.get()), "picture");
        if (video.interlaced_moving_edge) {
            fill_moving_edge_fields(picture.get(), index++);
            picture->interlaced_frame = 1;
            picture->top_field_first = 1;
        } else if (clip_.cues.starts.empty())
            fill_picture(picture.get(), index++);
        else
            fill_cue_picture(picture.get(), clip_.cues, time);
        // Seconds to time-base ticks: 0.4 s at 1/600 is 240.
        picture->pts = std::llround(time / av_q2d(video.time_base));
        send(out, picture.get(), &video, 0);
    }
    send(out, nullptr, &video, 0);
}

void TimedWriter::encode_audio(TimedStream& out, const TimedAudio& audio) {
    AVCodecContext* encoder = out.encoder.get();
    const long long priming = audio.keep_priming ? 0 : encoder->initial_padding;
    const bool any_size = encoder->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE;
    const bool short_last = encoder->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME;
    // Encoders that take any frame size, or report none, get 1024 samples a frame.
    const int frame_size = encoder->frame_size > 0 && !any_size ? encoder->frame_size : 1024;
    for (const SoundPiece& piece : audio.pieces) {
        // A piece {0, 3} at 44100 Hz covers samples 0 to 132300: 129 full frames and a last one of
        // 204 samples where the encoder allows a short last frame, else a full one.
        const long long first = std::llround(piece.start * audio.sample_rate);
        const long long end = first + std::llround(piece.length * audio.sample_rate);
        for (long long at = first; at < end; at += frame_size) {
            FramePtr frame(av_frame_alloc());
            if (!frame) throw std::runtime_error("write_timed_clip: out of memory");
            frame->format = encoder->sample_fmt;
            frame->sample_rate = encoder->sample_rate;
            frame->nb_samples = any_size || short_last ? static_cast<int>(std::min<long long>(frame_size, end - at))
                                                       : frame_size;
            check(av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout), "layout");
            check(av_frame_get_buffer(frame.get(), 0), "sound");
            if (clip_.cues.starts.empty())
                fill_tone(frame.get(), at, audio.sample_rate);
            else
                fill_cue_sound(frame.get(), clip_.cues, at, audio.sample_rate);
            // pts is the sample number, matching the 1/sample_rate time base; a gap between pieces
            // leaves a jump in the timestamps.
            frame->pts = at;
            send(out, frame.get(), nullptr, priming);
        }
    }
    send(out, nullptr, nullptr, priming);
}

AVSampleFormat sample_format_of(const AVCodec* codec) {
    // The codec's first listed sample format, or signed 16-bit when it lists none.
    return codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
}

void TimedWriter::write() {
    for (const TimedVideo& video : clip_.videos) {
        const AVCodec* codec = encoder_named(video.codec);
        CodecContextPtr encoder(avcodec_alloc_context3(codec));
        if (!encoder) throw std::runtime_error("write_timed_clip: out of memory");
        encoder->width = video.width;
        encoder->height = video.height;
        encoder->time_base = video.time_base;
        encoder->pix_fmt = AV_PIX_FMT_YUV420P;
        // A key picture every 12 pictures.
        encoder->gop_size = 12;
        encoder->sample_aspect_ratio = {1, 1};
        if (video.cover_picture) encoder->color_range = AVCOL_RANGE_JPEG;
        if (video.interlaced_moving_edge) {
            encoder->flags |= AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME;
            encoder->field_order = AV_FIELD_TT;
        }
        TimedStream& out = open_stream(codec, std::move(encoder), video.encoder_options);
        // Marks the stream as an attached picture rather than ordinary video.
        if (video.cover_picture) out.stream->disposition |= AV_DISPOSITION_ATTACHED_PIC;
        if (video.rotation) {
            auto* matrix = reinterpret_cast<int32_t*>(
                av_stream_new_side_data(out.stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
            if (!matrix) throw std::runtime_error("write_timed_clip: out of memory");
            // As the MP4 family stores it, the matrix reads back turned the other way round:
            // a clockwise turn is set as a counter-clockwise one.
            av_display_rotation_set(matrix, video.rotation);
        }
    }
    for (const TimedAudio& audio : clip_.audios) {
        const AVCodec* codec = encoder_named(audio.codec);
        CodecContextPtr encoder(avcodec_alloc_context3(codec));
        if (!encoder) throw std::runtime_error("write_timed_clip: out of memory");
        encoder->sample_rate = audio.sample_rate;
        encoder->sample_fmt = sample_format_of(codec);
        av_channel_layout_default(&encoder->ch_layout, audio.channels);
        encoder->time_base = {1, audio.sample_rate};
        // Audio channels take the default layout for their count.
        encoder->bit_rate = 64000;
        open_stream(codec, std::move(encoder), "");
    }
    AVDictionary* options = nullptr;
    if (!clip_.muxer_options.empty())
        check(av_dict_parse_string(&options, clip_.muxer_options.c_str(), "=", ":", 0), "muxer options");
    // Written only once every stream exists and before any packet is sent.
    const int written = avformat_write_header(muxer_.get(), &options);
    av_dict_free(&options);
    check(written, "write header");
    size_t index = 0;
    // All pictures are encoded before any sound; the interleaved write buffers packets to order
    // them by time in the file.
    for (const TimedVideo& video : clip_.videos) encode_video(streams_[index++], video);
    for (const TimedAudio& audio : clip_.audios) encode_audio(streams_[index++], audio);
    check(av_write_trailer(muxer_.get()), "write trailer");
}

}  // namespace

// Times from + i/fps up to but not including to, counted from the index so errors do not add up:
// (0, 1.2, 30) gives 36 times, the last near 1.1667. Empty when from is not below to.
std::vector<double> picture_times(double from, double to, double fps) {
    std::vector<double> times;
    for (long long i = 0;; ++i) {
        const double time = from + static_cast<double>(i) / fps;
        // The 1e-9 margin keeps a time that only rounding puts just under to out of the list.
        if (time >= to - 1e-9) break;
        times.push_back(time);
    }
    return times;
}

// Appends b after a, with no sorting or removal of repeated times.
std::vector<double> joined(std::vector<double> a, const std::vector<double>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void write_timed_clip(const TimedClip& clip, const std::string& path) {
    TimedWriter writer(clip, path);
    writer.write();
}

// Joins the files byte for byte in order; a part that cannot be opened throws, and a failed write
// is only noticed at the end.
void write_concatenation(const std::vector<std::string>& parts, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    for (const std::string& part : parts) {
        std::ifstream in(part, std::ios::binary);
        if (!in) throw std::runtime_error("write_concatenation: cannot read " + part);
        out << in.rdbuf();
    }
    if (!out) throw std::runtime_error("write_concatenation: cannot write " + path);
}

void patch_matroska_duration(const std::string& path, double seconds) {
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    // Reads the whole file to find the first occurrence of the duration element.
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const char id[] = {'\x44', '\x89', '\x88'};  // Duration, an 8-byte float in milliseconds
    const auto at = std::search(bytes.begin(), bytes.end(), std::begin(id), std::end(id));
    if (at == bytes.end()) throw std::runtime_error("patch_matroska_duration: no duration in " + path);
    // Written as an 8-byte big-endian double in milliseconds: 2.5 s becomes 2500.
    const double milliseconds = seconds * 1000;
    uint64_t bits = 0;
    std::memcpy(&bits, &milliseconds, sizeof bits);
    char big_endian[8];
    for (int i = 0; i < 8; ++i) big_endian[i] = static_cast<char>(bits >> (56 - 8 * i));
    // Reading to the end left the stream failed, which would make seekp and write do nothing.
    file.clear();
    // The value starts right after the three bytes searched for.
    file.seekp(static_cast<std::streamoff>(at - bytes.begin()) + 3);
    file.write(big_endian, sizeof big_endian);
    if (!file) throw std::runtime_error("patch_matroska_duration: cannot write " + path);
}
