/*
 * Decodes a source's best video stream and, when the job asks for sound, its best audio stream,
 * then re-encodes both into one output file. Each picture is scaled into the inner band of a
 * pre-blackened, padded YUV420P frame, and the video is retimed to a fixed rate by repeating the
 * latest picture. Audio is resampled to stereo float planar and passed through a FIFO into
 * fixed-size AAC frames. Pipeline holds every context and reusable frame and packet across calls:
 * open must run first, then decode routes each decoded frame to output_picture or output_samples.
 * run_direct_pipeline then drains the decoders, the held picture and the encoders, and writes the
 * trailer.
 */
#include "direct_pipeline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "owners.h"

extern "C" {
#include <libavutil/audio_fifo.h>
}

namespace {

// Any non-negative result passes, which lets it also vet av_find_best_stream's index; a negative
// one throws with the step named.
void check(int result, const char* step) {
    if (result < 0) throw std::runtime_error(std::string("direct pipeline: ") + step + " failed");
}

struct AudioFifoDeleter {
    void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
};

// The caller frees the result; an empty map yields nullptr.
AVDictionary* dictionary_of(const std::map<std::string, std::string>& options) {
    AVDictionary* dictionary = nullptr;
    for (const auto& [name, value] : options) av_dict_set(&dictionary, name.c_str(), value.c_str(), 0);
    return dictionary;
}

// job is held by reference, so the DirectJob must outlive the Pipeline.
struct Pipeline {
    explicit Pipeline(const DirectJob& job) : job(job) {}

    const DirectJob& job;
    InputContextPtr input;
    OutputContextPtr output;
    int video_index = -1, audio_index = -1;
    CodecContextPtr video_dec, audio_dec, video_enc, audio_enc;
    AVStream* video_out = nullptr;
    AVStream* audio_out = nullptr;
    SwsContextPtr scaler;
    SwrContextPtr resampler;
    std::unique_ptr<AVAudioFifo, AudioFifoDeleter> fifo;
    FramePtr picture, decoded, samples;
    PacketPtr packet, encoded;
    // next_picture is the output frame number in the encoder's 1/fps time base; next_sample counts
    // samples in 1/sample_rate.
    int64_t next_picture = 0, next_sample = 0;
    // Picture times are measured from first_pts; last_pts supplies a timestamp when a frame has
    // none.
    int64_t first_pts = AV_NOPTS_VALUE, last_pts = 0;
    double last_time = 0;
    // Turns true once the first source picture has been scaled and never turns back; until then
    // nothing is emitted.
    bool holding = false;
    FramePtr wide;                    // the scaled picture before its matrix changes
    std::vector<double> chroma_sum;   // a pair of rows' chroma, summed in twos
    // The count of encoded video frames that run_direct_pipeline returns.
    int frames = 0;

    void open(const std::string& source, const std::string& target);
    void open_audio();
    void encode(AVCodecContext* enc, AVStream* stream, const AVFrame* frame);
    void output_picture(const AVFrame* frame);
    void scale_into_picture(const AVFrame* frame);
    void convert_matrix(const AVFrame* frame, uint8_t* const inner[3]);
    void emit_held_pictures(double until);
    void output_samples(const AVFrame* frame);
    void encode_audio_frames(bool last);
    void decode(AVCodecContext* dec, const AVPacket* pkt);
};

CodecContextPtr open_decoder(AVStream* stream) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) throw std::runtime_error("direct pipeline: no decoder");
    CodecContextPtr dec(avcodec_alloc_context3(codec));
    check(avcodec_parameters_to_context(dec.get(), stream->codecpar), "copying parameters");
    // Setting pkt_timebase makes the decoded frames' timestamps come out in the stream's own time
    // base.
    dec->pkt_timebase = stream->time_base;
    dec->thread_count = 1;
    check(avcodec_open2(dec.get(), codec, nullptr), "opening a decoder");
    return dec;
}

void Pipeline::open(const std::string& source, const std::string& target) {
    AVFormatContext* in = nullptr;
    check(avformat_open_input(&in, source.c_str(), nullptr, nullptr), "opening the source");
    input.reset(in);
    check(avformat_find_stream_info(in, nullptr), "reading stream information");
    video_index = av_find_best_stream(in, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    audio_index = av_find_best_stream(in, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // Checked only after both searches, so a source without video throws here, while a missing
    // audio stream just leaves a negative index.
    check(video_index, "finding video");
    // A zero sample rate drops the sound even when the source has some.
    if (job.sample_rate <= 0) audio_index = -1;
    video_dec = open_decoder(in->streams[video_index]);
    if (audio_index >= 0) audio_dec = open_decoder(in->streams[audio_index]);

    AVFormatContext* out = nullptr;
    check(avformat_alloc_output_context2(&out, nullptr, job.container.c_str(), target.c_str()), "choosing the muxer");
    output.reset(out);
    const AVCodec* video_codec = avcodec_find_encoder_by_name(job.video_encoder.c_str());
    if (!video_codec) throw std::runtime_error("direct pipeline: no encoder " + job.video_encoder);
    video_enc.reset(avcodec_alloc_context3(video_codec));
    video_enc->width = job.width;
    video_enc->height = job.height;
    video_enc->pix_fmt = AV_PIX_FMT_YUV420P;
    // With a time base of 1/fps, each pts is simply a frame number.
    video_enc->time_base = AVRational{1, job.frames_per_second};
    video_enc->bit_rate = job.video_bit_rate;
    video_enc->thread_count = 1;
    // The engine's classic default step between the quantisers of two pictures.
    video_enc->max_qdiff = 3;
    // Codec headers go into extradata, which avcodec_parameters_from_context copies into the
    // stream before the header is written.
    video_enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    video_enc->colorspace = job.matrix;
    video_enc->color_range = AVCOL_RANGE_MPEG;
    const bool bt709 = job.matrix == AVCOL_SPC_BT709;
    // Primaries and transfer follow the matrix: BT.709 values for BT.709 and SMPTE 170M values for
    // anything else.
    video_enc->color_primaries = bt709 ? AVCOL_PRI_BT709 : AVCOL_PRI_SMPTE170M;
    video_enc->color_trc = bt709 ? AVCOL_TRC_BT709 : AVCOL_TRC_SMPTE170M;
    AVDictionary* video_options = dictionary_of(job.video_options);
    const int opened = avcodec_open2(video_enc.get(), video_codec, &video_options);
    av_dict_free(&video_options);
    // The result is checked only after the dictionary is freed, so a throw does not leave it
    // allocated.
    check(opened, "opening the video encoder");
    video_out = avformat_new_stream(out, nullptr);
    avcodec_parameters_from_context(video_out->codecpar, video_enc.get());
    video_out->time_base = video_enc->time_base;
    // The audio stream has to exist before avformat_write_header, because streams cannot be added
    // once the header is out.
    if (audio_index >= 0) open_audio();
    check(avio_open(&out->pb, target.c_str(), AVIO_FLAG_WRITE), "opening the output");
    AVDictionary* muxer_options = dictionary_of(job.muxer_options);
    const int header = avformat_write_header(out, &muxer_options);
    av_dict_free(&muxer_options);
    check(header, "writing the header");

    // Allocated once at the output size and reused for every picture, so the pads written below
    // persist.
    picture.reset(av_frame_alloc());
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = job.width;
    picture->height = job.height;
    check(av_frame_get_buffer(picture.get(), 0), "allocating the picture");
    // Black once: the scaler only ever writes inside the bands.
    for (int plane = 0; plane < 3; ++plane) {
        // For 176x144 this blackens 144 luma rows of 176 bytes to 16 and 72 rows of 88 bytes in
        // each chroma plane to 128.
        const int rows = plane ? job.height / 2 : job.height;
        for (int y = 0; y < rows; ++y)
            memset(picture->data[plane] + y * picture->linesize[plane], plane ? 128 : 16, plane ? job.width / 2 : job.width);
    }
    decoded.reset(av_frame_alloc());
    samples.reset(av_frame_alloc());
    packet.reset(av_packet_alloc());
    encoded.reset(av_packet_alloc());
}

void Pipeline::open_audio() {
    const AVCodec* aac = avcodec_find_encoder_by_name("aac");
    audio_enc.reset(avcodec_alloc_context3(aac));
    audio_enc->sample_rate = job.sample_rate;
    audio_enc->sample_fmt = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&audio_enc->ch_layout, 2);
    audio_enc->bit_rate = job.audio_bit_rate;
    audio_enc->profile = FF_PROFILE_AAC_LOW;
    audio_enc->time_base = AVRational{1, job.sample_rate};
    audio_enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    check(avcodec_open2(audio_enc.get(), aac, nullptr), "opening aac");
    audio_out = avformat_new_stream(output.get(), nullptr);
    avcodec_parameters_from_context(audio_out->codecpar, audio_enc.get());
    audio_out->time_base = audio_enc->time_base;
    SwrContext* swr = nullptr;
    check(swr_alloc_set_opts2(&swr, &audio_enc->ch_layout, AV_SAMPLE_FMT_FLTP, job.sample_rate, &audio_dec->ch_layout,
                              audio_dec->sample_fmt, audio_dec->sample_rate, 0, nullptr),
          "setting up the resampler");
    resampler.reset(swr);
    check(swr_init(swr), "starting the resampler");
    // The FIFO regroups the resampler's arbitrary sample counts into the encoder's fixed
    // frame_size.
    fifo.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, 2, 4096));
}

// A null frame flushes the encoder. The loop drains every ready packet and rescales its timestamps
// from the encoder's time base to the stream's, which the muxer may have changed when writing the
// header.
void Pipeline::encode(AVCodecContext* enc, AVStream* stream, const AVFrame* frame) {
    check(avcodec_send_frame(enc, frame), "encoding");
    while (avcodec_receive_packet(enc, encoded.get()) >= 0) {
        av_packet_rescale_ts(encoded.get(), enc->time_base, stream->time_base);
        encoded->stream_index = stream->index;
        check(av_interleaved_write_frame(output.get(), encoded.get()), "writing");
    }
}

// Turns the scaled 16-bit 4:4:4 picture (source matrix) into the 8-bit 4:2:0 picture inside the
// bands (the job's matrix), each chroma sample the mean of its four.
void Pipeline::convert_matrix(const AVFrame* frame, uint8_t* const inner[3]) {
    // With full range, every 16-bit code spans the whole 0..65535 scale; otherwise the
    // limited-range scales below apply.
    const bool full = frame->color_range == AVCOL_RANGE_JPEG;
    // Returns Kr and Kb. An unspecified matrix is taken as BT.709 above 576 rows, BT.2020 uses its
    // own pair, and everything else falls to BT.601.
    const auto kr_kb = [](AVColorSpace m, int rows) {
        if (m == AVCOL_SPC_BT709 || (m == AVCOL_SPC_UNSPECIFIED && rows > 576)) return std::pair{0.2126, 0.0722};
        if (m == AVCOL_SPC_BT2020_NCL || m == AVCOL_SPC_BT2020_CL) return std::pair{0.2627, 0.0593};
        return std::pair{0.299, 0.114};
    };
    const auto [fr, fb] = kr_kb(frame->colorspace, frame->height);
    const auto [tr, tb] = kr_kb(job.matrix, job.height);
    // In limited range, luma 4096 gives e = 0 and 60160 gives (60160 - 4096) / 56064 = 1.
    const double y_scale = full ? 65535.0 : 219.0 * 256, y_offset = full ? 0 : 16.0 * 256;
    const double c_scale = full ? 65535.0 : 224.0 * 256;
    const int width = wide->width, height = wide->height;
    for (int y = 0; y < height; ++y) {
        const auto* ys = reinterpret_cast<const uint16_t*>(wide->data[0] + y * wide->linesize[0]);
        const auto* us = reinterpret_cast<const uint16_t*>(wide->data[1] + y * wide->linesize[1]);
        const auto* vs = reinterpret_cast<const uint16_t*>(wide->data[2] + y * wide->linesize[2]);
        uint8_t* out_y = inner[0] + y * picture->linesize[0];
        // Cb and Cr are interleaved per column pair: index 2k holds Cb and 2k + 1 holds Cr for
        // columns 2k and 2k + 1. The two extra slots cover an odd width's last column.
        double* cb_sum = chroma_sum.data();
        // Sums are cleared on even rows and written out after the odd row, so an odd height's last
        // row yields no chroma.
        if (y % 2 == 0) std::fill(chroma_sum.begin(), chroma_sum.end(), 0.0);
        for (int x = 0; x < width; ++x) {
            const double e = (ys[x] - y_offset) / y_scale;
            const double pb = (us[x] - 32768.0) / c_scale, pr = (vs[x] - 32768.0) / c_scale;
            // The source matrix is undone back to R, G and B, and luma is then formed again with
            // the target's Kr and Kb.
            const double r = e + 2 * (1 - fr) * pr, b = e + 2 * (1 - fb) * pb;
            const double g = (e - fr * r - fb * b) / (1 - fr - fb);
            const double luma = tr * r + (1 - tr - tb) * g + tb * b;
            // Luma 0 gives 16 and luma 1 gives 235; results are clamped to a byte.
            out_y[x] = static_cast<uint8_t>(std::lround(std::clamp(16 + 219 * luma, 0.0, 255.0)));
            cb_sum[x / 2 * 2] += (b - luma) / (2 * (1 - tb));
            cb_sum[x / 2 * 2 + 1] += (r - luma) / (2 * (1 - tr));
        }
        if (y % 2 == 0) continue;
        uint8_t* out_u = inner[1] + y / 2 * picture->linesize[1];
        uint8_t* out_v = inner[2] + y / 2 * picture->linesize[2];
        for (int x = 0; x < width / 2; ++x) {
            // Each sum holds four samples, hence the division by 4; a sum of 0 gives the neutral
            // 128.
            out_u[x] = static_cast<uint8_t>(std::lround(std::clamp(128 + 224 * cb_sum[2 * x] / 4, 0.0, 255.0)));
            out_v[x] = static_cast<uint8_t>(std::lround(std::clamp(128 + 224 * cb_sum[2 * x + 1] / 4, 0.0, 255.0)));
        }
    }
}

void Pipeline::scale_into_picture(const AVFrame* frame) {
    const int rows = job.pad_rows, columns = job.pad_columns;
    // The band is the job size minus both pads: the default job gives 176 by 144 - 12 = 132.
    const int width = job.width - 2 * columns, height = job.height - 2 * rows;
    const AVColorSpace source_matrix = frame->colorspace != AVCOL_SPC_UNSPECIFIED ? frame->colorspace
                                       : frame->height > 576                    ? AVCOL_SPC_BT709
                                                                                : AVCOL_SPC_SMPTE170M;
    const auto is_601 = [](AVColorSpace m) { return m == AVCOL_SPC_SMPTE170M || m == AVCOL_SPC_BT470BG; };
    // SMPTE 170M and BT.470BG share coefficients, so moving between them needs no conversion.
    const bool convert = source_matrix != job.matrix && !(is_601(source_matrix) && is_601(job.matrix));
    // If the encoder still references the buffer, its contents are copied into a fresh one, so the
    // black pads survive.
    check(av_frame_make_writable(picture.get()), "reusing the picture");
    // Pointers to the band's top-left corner, with chroma offsets halved; rows keep the full
    // picture's stride, so the scaler writes only inside the band.
    uint8_t* inner[4] = {picture->data[0] + rows * picture->linesize[0] + columns,
                         picture->data[1] + rows / 2 * picture->linesize[1] + columns / 2,
                         picture->data[2] + rows / 2 * picture->linesize[2] + columns / 2, nullptr};
    // Built once, from the first frame's size and format, and reused for every later frame.
    if (!scaler)
        scaler.reset(sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), width, height,
                                    convert ? AV_PIX_FMT_YUV444P16 : AV_PIX_FMT_YUV420P,
                                    convert ? SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT : SWS_BICUBIC,
                                    nullptr, nullptr, nullptr));
    if (!convert) {
        sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, inner, picture->linesize);
        return;
    }
    if (!wide) {
        wide.reset(av_frame_alloc());
        wide->format = AV_PIX_FMT_YUV444P16;
        wide->width = width;
        wide->height = height;
        check(av_frame_get_buffer(wide.get(), 0), "allocating the wide picture");
        chroma_sum.assign(width + 2, 0.0);
    }
    sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, wide->data, wide->linesize);
    convert_matrix(frame, inner);
}

void Pipeline::emit_held_pictures(double until) {
    const int fps = job.frames_per_second;
    // Each output picture shows the source picture on screen half way through its own time.
    while (holding && (static_cast<double>(next_picture) + 0.5) / fps < until - 1e-6) {
        picture->pts = next_picture++;
        encode(video_enc.get(), video_out, picture.get());
        ++frames;
    }
}

void Pipeline::output_picture(const AVFrame* frame) {
    const AVStream* in = input->streams[video_index];
    // A frame without a timestamp is placed one tick after the last one.
    const int64_t pts = frame->best_effort_timestamp == AV_NOPTS_VALUE ? last_pts + 1 : frame->best_effort_timestamp;
    if (first_pts == AV_NOPTS_VALUE) first_pts = pts;
    last_pts = pts;
    const double time = (pts - first_pts) * av_q2d(in->time_base);
    // The previous picture is emitted for every slot before this one's time first; scaling before
    // that would show the new picture in the old one's slots.
    emit_held_pictures(time);
    scale_into_picture(frame);
    holding = true;
    last_time = time;
}

void Pipeline::encode_audio_frames(bool last) {
    const int frame_size = audio_enc->frame_size;
    // With last set, whatever remains goes out as a final short frame.
    while (av_audio_fifo_size(fifo.get()) >= frame_size || (last && av_audio_fifo_size(fifo.get()) > 0)) {
        const int n = std::min(frame_size, av_audio_fifo_size(fifo.get()));
        // Each frame gets a fresh buffer, so the one already handed to the encoder is left
        // untouched.
        av_frame_unref(samples.get());
        samples->format = AV_SAMPLE_FMT_FLTP;
        samples->sample_rate = job.sample_rate;
        av_channel_layout_default(&samples->ch_layout, 2);
        samples->nb_samples = n;
        check(av_frame_get_buffer(samples.get(), 0), "allocating samples");
        av_audio_fifo_read(fifo.get(), reinterpret_cast<void**>(samples->data), n);
        samples->pts = next_sample;
        next_sample += n;
        encode(audio_enc.get(), audio_out, samples.get());
    }
}

void Pipeline::output_samples(const AVFrame* frame) {
    // A null frame drains the resampler's buffered delay; the returned figure is an upper bound on
    // the output.
    const int room = swr_get_out_samples(resampler.get(), frame ? frame->nb_samples : 0);
    if (room <= 0) return encode_audio_frames(false);
    uint8_t* converted[2] = {};
    check(av_samples_alloc(converted, nullptr, 2, room, AV_SAMPLE_FMT_FLTP, 0), "allocating samples");
    const int n = swr_convert(resampler.get(), converted, room, frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr,
                              frame ? frame->nb_samples : 0);
    if (n > 0) av_audio_fifo_write(fifo.get(), reinterpret_cast<void**>(converted), n);
    // av_samples_alloc puts both planes in one block, so freeing the first pointer frees both.
    av_freep(&converted[0]);
    encode_audio_frames(false);
}

void Pipeline::decode(AVCodecContext* dec, const AVPacket* pkt) {
    if (avcodec_send_packet(dec, pkt) < 0) return;
    // Frames go by decoder: video frames to output_picture, all others to output_samples.
    while (avcodec_receive_frame(dec, decoded.get()) >= 0) {
        if (dec == video_dec.get())
            output_picture(decoded.get());
        else
            output_samples(decoded.get());
        av_frame_unref(decoded.get());
    }
}

}  // namespace

DirectJob default_3gp_job() {
    DirectJob job;
    job.container = "3gp";
    job.video_encoder = "mpeg4";
    job.width = 176;
    job.height = 144;
    // Six rows above and below leave a 176x132 band, which is 4:3.
    job.pad_rows = 6;
    job.frames_per_second = 15;
    job.video_bit_rate = 200000;
    job.sample_rate = 22050;
    job.audio_bit_rate = 48000;
    return job;
}

int run_direct_pipeline(const DirectJob& job, const std::string& source, const std::string& output) {
    Pipeline p(job);
    p.open(source, output);
    while (av_read_frame(p.input.get(), p.packet.get()) >= 0) {
        if (p.packet->stream_index == p.video_index)
            p.decode(p.video_dec.get(), p.packet.get());
        else if (p.audio_dec && p.packet->stream_index == p.audio_index)
            p.decode(p.audio_dec.get(), p.packet.get());
        av_packet_unref(p.packet.get());
    }
    // A null packet flushes the video decoder, so its last pictures still pass through
    // output_picture.
    p.decode(p.video_dec.get(), nullptr);
    const AVStream* in = p.input->streams[p.video_index];
    const AVRational rate = in->avg_frame_rate.num > 0 ? in->avg_frame_rate : in->r_frame_rate;
    // The last picture is held for one source frame: at 25 fps with last_time 10.0, pictures are
    // emitted until 10.04 s; 0.04 s is used when the stream gives no rate.
    p.emit_held_pictures(p.last_time + (rate.num > 0 ? av_q2d(av_inv_q(rate)) : 0.04));
    p.encode(p.video_enc.get(), p.video_out, nullptr);
    if (p.audio_dec) {
        // Audio drains in order: decoder, then the resampler's delay, then the short final chunk,
        // then the encoder.
        p.decode(p.audio_dec.get(), nullptr);
        p.output_samples(nullptr);
        p.encode_audio_frames(true);
        p.encode(p.audio_enc.get(), p.audio_out, nullptr);
    }
    check(av_write_trailer(p.output.get()), "writing the trailer");
    return p.frames;
}
