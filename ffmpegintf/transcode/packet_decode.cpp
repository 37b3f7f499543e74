#include <algorithm>
#include <cstring>

#include "sound/audio_output.h"
#include "sound/loudness_setup.h"
#include "files/packet_writer.h"
#include "picture/picture_rotation.h"
#include "report/progress_report.h"
#include "transcode/run_limits.h"
#include "transcode/transcode.h"
#include "picture/video_output.h"

namespace {

constexpr size_t MIN_DECODED_SAMPLES = 192000;

// Decoded audio of every source, as signed 16-bit interleaved samples; kept for the process.
std::vector<uint8_t>& decoded_samples() {
    static std::vector<uint8_t> buffer(MIN_DECODED_SAMPLES);
    return buffer;
}

void reserve_decoded_samples(size_t bytes) {
    std::vector<uint8_t>& buffer = decoded_samples();
    if (buffer.size() < bytes) buffer.resize(bytes);
}

AVMediaType kind_of(const SourceStream& source) { return source.stream->codecpar->codec_type; }

AVMediaType kind_of(const TargetStream& target) {
    return target.enc ? target.enc->codec_type : target.stream->codecpar->codec_type;
}

OutputFile& output_of(const TargetStream& target) { return *engine.output_files[target.file_index]; }

int64_t to_microseconds(int64_t timestamp, AVRational time_base) {
    return av_rescale_q(timestamp, time_base, AV_TIME_BASE_Q);
}

// Microseconds one picture of the source lasts: its own duration when the stream gives one,
// else one tick of the frame rate; 0 when neither is known.
int64_t picture_duration(const SourceStream& source, int64_t duration) {
    if (duration > 0) return to_microseconds(duration, source.stream->time_base);
    AVRational rate = source.dec && source.dec->framerate.num > 0 ? source.dec->framerate
                                                                   : source.stream->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) rate = source.stream->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) return 0;
    return av_rescale_q(1, av_inv_q(rate), AV_TIME_BASE_Q);
}

// The end of the recording time ("-t"), on the outputs' timeline; AV_NOPTS_VALUE without one.
int64_t recording_end() { return engine.t > 0 ? engine.ss + engine.t : AV_NOPTS_VALUE; }

bool past_start_offset(const SourceStream& source) {
    return engine.ss == 0 || presentation_time(source) >= engine.ss;
}

// Under "-re" the source is passed on no faster than its own timestamps run. The decoder's frame
// rate is no measure: for MPEG-4 Part 2 and H.263 it is the bitstream's clock resolution, many
// times the picture rate. A wait is at most a second, so a jump in damaged timestamps cannot stall
// the run.
void emulate_rate(SourceStream& source) {
    if (!source.rate_emu || source.current_time == AV_NOPTS_VALUE) return;
    if (source.rate_emu_origin == AV_NOPTS_VALUE) source.rate_emu_origin = source.current_time;
    const int64_t due = source.current_time - source.rate_emu_origin;
    const int64_t elapsed = wall_clock_us() - source.rate_emu_start;
    if (due > elapsed) av_usleep(static_cast<unsigned>(std::min<int64_t>(due - elapsed, 1000000)));
}

// With loudness evened out the volume is part of the one gain the limiter follows.
void apply_volume(uint8_t* data, int size) {
    if (engine.vol == 256 || loudness_asked()) return;
    auto* samples = reinterpret_cast<int16_t*>(data);
    for (int i = 0; i < size / 2; ++i) {
        const int scaled = (samples[i] * engine.vol + 128) >> 8;
        samples[i] = static_cast<int16_t>(std::clamp(scaled, -32768, 32767));
    }
}

bool make_s16_converter(SourceStream& source, const AVFrame* frame) {
    AVChannelLayout layout{};
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&layout, frame->ch_layout.nb_channels);
    else if (av_channel_layout_copy(&layout, &frame->ch_layout) < 0)
        return false;
    SwrContext* converter = nullptr;
    const int made = swr_alloc_set_opts2(&converter, &layout, AV_SAMPLE_FMT_S16, frame->sample_rate, &layout,
                                         static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&layout);
    source.to_s16.reset(converter);
    if (made < 0 || swr_init(converter) < 0) {
        source.to_s16.reset();
        return false;
    }
    source.to_s16_format = frame->format;
    source.to_s16_rate = frame->sample_rate;
    source.to_s16_channels = frame->ch_layout.nb_channels;
    return true;
}

// Puts the frame's samples into decoded_samples as signed 16-bit interleaved samples at the
// frame's own rate and channel count; returns their byte size, or -1.
int frame_to_s16(SourceStream& source, const AVFrame* frame) {
    const int channels = frame->ch_layout.nb_channels;
    const int size = frame->nb_samples * channels * 2;
    if (channels <= 0 || frame->nb_samples <= 0) return 0;
    source.block_rate = frame->sample_rate;
    source.block_channels = channels;
    reserve_decoded_samples(static_cast<size_t>(size));
    uint8_t* samples = decoded_samples().data();
    if (frame->format == AV_SAMPLE_FMT_S16) {
        memcpy(samples, frame->data[0], static_cast<size_t>(size));
        return size;
    }
    const bool layout_changed = !source.to_s16 || source.to_s16_format != frame->format ||
                                source.to_s16_rate != frame->sample_rate || source.to_s16_channels != channels;
    if (layout_changed && !make_s16_converter(source, frame)) return -1;
    uint8_t* out[1] = {samples};
    const int converted = swr_convert(source.to_s16.get(), out, frame->nb_samples,
                                      const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    return converted < 0 ? -1 : converted * channels * 2;
}

void copy_to_target(SourceStream& source, TargetStream& target, const AVPacket* packet) {
    // A copy starts at a key frame: what comes before it cannot be decoded.
    if (target.frame_count == 0 && !(packet->flags & AV_PKT_FLAG_KEY)) return;
    target.coded.key_frame = (packet->flags & AV_PKT_FLAG_KEY) != 0;
    if (kind_of(target) == AVMEDIA_TYPE_AUDIO) {
        engine.audio_size += packet->size;
    } else if (kind_of(target) == AVMEDIA_TYPE_VIDEO) {
        engine.video_size += packet->size;
        target.sync_position += 1;
    }
    PacketPtr copy(av_packet_clone(packet));
    if (!copy) return;
    const AVRational in_tb = source.stream->time_base;
    const AVRational out_tb = target.stream->time_base;
    // A start offset given after the last input cuts the beginning off; the copy starts at 0
    // as the encoded streams do.
    const int64_t start = av_rescale_q(engine.ss, AV_TIME_BASE_Q, out_tb);
    copy->pts = packet->pts != AV_NOPTS_VALUE ? av_rescale_q(packet->pts, in_tb, out_tb) - start : AV_NOPTS_VALUE;
    copy->dts = packet->dts != AV_NOPTS_VALUE ? av_rescale_q(packet->dts, in_tb, out_tb) - start
                                              : av_rescale_q(source.current_time, AV_TIME_BASE_Q, out_tb) - start;
    // Some demuxers leave the pts of a packet out; most muxers refuse such a packet, so it gets
    // the reorder delay the stream showed last.
    if (copy->pts == AV_NOPTS_VALUE && copy->dts != AV_NOPTS_VALUE && kind_of(target) == AVMEDIA_TYPE_VIDEO)
        copy->pts = copy->dts + target.copy_pts_delay;
    else if (copy->pts != AV_NOPTS_VALUE && copy->dts != AV_NOPTS_VALUE)
        target.copy_pts_delay = copy->pts - copy->dts;
    copy->duration = av_rescale_q(packet->duration, in_tb, out_tb);
    copy->stream_index = target.stream_index;
    copy->pos = -1;
    write_packet(output_of(target), copy.get(), target);
    target.frame_count += 1;
}

void copy_packet(std::vector<SourceStream>& sources, int position, std::vector<TargetStream>& targets,
                 const AVPacket* packet) {
    if (!past_start_offset(sources[position])) return;
    for (TargetStream& target : targets) {
        if (target.source == position && !target.needs_encoding) copy_to_target(sources[position], target, packet);
    }
}

void output_picture(std::vector<SourceStream>& sources, int position, std::vector<TargetStream>& targets,
                    AVFrame* picture) {
    SourceStream& source = sources[position];
    FramePtr turned;
    if (source.rotation) {
        turned = rotated_picture(picture, source.rotation);
        if (turned) picture = turned.get();
    }
    emulate_rate(source);
    if (!past_start_offset(source)) return;
    // A picture from the recording time's end on is not shown: the one before it stands to the end.
    if (const int64_t end = recording_end(); end != AV_NOPTS_VALUE && presentation_time(source) >= end) return;
    for (TargetStream& target : targets) {
        if (target.source != position || !target.needs_encoding || kind_of(target) != AVMEDIA_TYPE_VIDEO) continue;
        int frame_size = 0;
        output_video(output_of(target), target, source, picture, &frame_size);
        engine.video_size += frame_size;
        if (!engine.vstats_file.empty() && frame_size != 0) write_video_stats(target, frame_size);
    }
}

// The deinterlacer gives each picture back a picture later; it keeps its own time, and lasts as
// long as the pictures do.
void output_deinterlaced(std::vector<SourceStream>& sources, int position, std::vector<TargetStream>& targets) {
    SourceStream& source = sources[position];
    const int64_t length = (source.unit_end - source.unit_time) / (source.deinterlacer->per_field() ? 2 : 1);
    FramePtr picture(av_frame_alloc());
    while (picture && source.deinterlacer->next(picture.get())) {
        source.unit_time = picture->pts;
        source.unit_end = picture->pts + length;
        output_picture(sources, position, targets, picture.get());
        av_frame_unref(picture.get());
    }
}

// The source's picture rate: what the stream states on average, else its base rate.
AVRational stated_picture_rate(const SourceStream& source) {
    const AVRational average = source.stream->avg_frame_rate;
    return average.num > 0 && average.den > 0 ? average : source.stream->r_frame_rate;
}

// An interlaced source shows motion once a field; a target that runs at the field rate keeps it.
bool targets_show_every_field(const SourceStream& source, int position, const std::vector<TargetStream>& targets) {
    bool every_field = false;
    for (const TargetStream& target : targets) {
        if (target.source != position || !target.needs_encoding || kind_of(target) != AVMEDIA_TYPE_VIDEO) continue;
        if (!shows_every_field(stated_picture_rate(source), av_inv_q(target.enc->time_base))) return false;
        every_field = true;
    }
    return every_field;
}

// Fields are woven back into whole pictures before anything turns or scales them.
void dispatch_picture(std::vector<SourceStream>& sources, int position, std::vector<TargetStream>& targets,
                      AVFrame* picture) {
    SourceStream& source = sources[position];
    source.quality = static_cast<float>(picture->quality);
    if (!source.deinterlacer && wants_deinterlacing(source.stream, *picture))
        source.deinterlacer = std::make_unique<Deinterlacer>(deinterlace_every_picture(source.stream),
                                                             targets_show_every_field(source, position, targets));
    if (source.deinterlacer) {
        picture->pts = source.unit_time;
        if (source.deinterlacer->push(picture)) {
            output_deinterlaced(sources, position, targets);
            return;
        }
    }
    output_picture(sources, position, targets, picture);
}

// Whether the input's timeline was moved earlier than its own start ("-ss" before it seeks to a
// key frame ahead of the asked time): what it holds before 0 belongs to no output.
bool starts_inside_input(const SourceStream& source) {
    const InputFile* input = engine.input_files[source.file_index].get();
    const int64_t start = input && input->ctx->start_time != AV_NOPTS_VALUE ? input->ctx->start_time : 0;
    return engine.input_ts_offsets[source.file_index] < -start;
}

// Sound decoded from before the output's start is cut at that instant, sample exact, as the
// pictures before it are dropped: a part starts with the sound of its first picture.
bool cut_before_start(SourceStream& source, const uint8_t*& data, int& size) {
    const int64_t time = presentation_time(source);
    if (time == AV_NOPTS_VALUE || time >= 0 || source.block_rate <= 0 || source.block_channels <= 0 ||
        !starts_inside_input(source))
        return true;
    const int frame_bytes = 2 * source.block_channels;
    const int64_t early = av_rescale(-time, source.block_rate, AV_TIME_BASE);
    const int cut = static_cast<int>(std::min<int64_t>(early * frame_bytes, size));
    data += cut;
    size -= cut;
    source.unit_time = time + av_rescale(cut / frame_bytes, AV_TIME_BASE, source.block_rate);
    return size > 0;
}

// Sound past the recording time is cut at that instant, sample exact, so that a part ends where
// its pictures do instead of a block or two later.
bool cut_at_recording_end(const SourceStream& source, int& size) {
    const int64_t end = recording_end();
    const int64_t time = presentation_time(source);
    if (end == AV_NOPTS_VALUE || time == AV_NOPTS_VALUE || source.block_rate <= 0 || source.block_channels <= 0)
        return true;
    if (time >= end) return false;
    const int frame_bytes = 2 * source.block_channels;
    const int64_t room = av_rescale(end - time, source.block_rate, AV_TIME_BASE) * frame_bytes;
    if (room < size) size = static_cast<int>(room);
    return size > 0;
}

void dispatch_samples(std::vector<SourceStream>& sources, int position, std::vector<TargetStream>& targets,
                      const uint8_t* data, int size) {
    SourceStream& source = sources[position];
    emulate_rate(source);
    if (!past_start_offset(source)) return;
    if (!cut_before_start(source, data, size) || !cut_at_recording_end(source, size)) return;
    for (TargetStream& target : targets) {
        if (target.source != position || !target.needs_encoding || kind_of(target) != AVMEDIA_TYPE_AUDIO) continue;
        output_audio(output_of(target), target, source, data, size);
    }
}

// The time of the unit about to be passed on: the packet's time for its first unit, where the
// previous unit ended for the others (several frames from one packet, or the drain).
void start_unit(SourceStream& source, bool first_of_packet) {
    if (!first_of_packet && source.next_time != AV_NOPTS_VALUE) source.current_time = source.next_time;
}

// A decoder that works on several pictures at once (frame threads) gives each picture back a few
// packets after the one it came from, so the time of the packet just sent would show every
// picture that many frames late. The picture carries its own packet's time, which is the time
// a decoder working on one picture at a time would have given it.
void start_picture(SourceStream& source, const AVFrame& picture, bool first_of_packet) {
    const bool delayed_by_threads = (source.dec->active_thread_type & FF_THREAD_FRAME) != 0;
    if (!delayed_by_threads || picture.pkt_dts == AV_NOPTS_VALUE) {
        start_unit(source, first_of_packet);
        return;
    }
    // A second picture out of one packet follows on from the first.
    if (picture.pkt_dts == source.last_picture_dts) {
        start_unit(source, false);
        return;
    }
    source.last_picture_dts = picture.pkt_dts;
    source.current_time = to_microseconds(picture.pkt_dts, source.stream->time_base);
    source.next_time = source.current_time;
}

void advance(SourceStream& source, int64_t microseconds) {
    if (source.next_time != AV_NOPTS_VALUE) source.next_time += microseconds;
}

// The decoder's time for a unit is where a player presents it; the packet clock runs in decoding
// order and knows nothing of the sound the decoder drops at the start (encoder priming).
void start_presentation(SourceStream& source, const AVFrame& unit, int64_t length) {
    const int64_t stamp = unit.pts != AV_NOPTS_VALUE ? unit.pts : unit.best_effort_timestamp;
    source.unit_time = stamp != AV_NOPTS_VALUE ? to_microseconds(stamp, source.stream->time_base) : source.current_time;
    source.unit_end = source.unit_time + length;
}

// Damage can take sound out: packets lost, frames the decoder refused, timestamps that skip. The
// sound after such a hole would follow on at once, early, and every player that goes by the sample
// count would drift out of step with the picture; the hole becomes silence instead. A difference
// of less than half a frame is the timestamps' own rounding, and a jump beyond the discontinuity
// threshold is taken out of the timestamps by the read loop.
void fill_audio_gap(std::vector<SourceStream>& sources, int position, std::vector<TargetStream>& targets) {
    SourceStream& source = sources[position];
    if (source.samples_end_time == AV_NOPTS_VALUE || source.block_rate <= 0 || source.block_channels <= 0) return;
    const int64_t gap = source.unit_time - source.samples_end_time;
    const int64_t rounding = std::max<int64_t>((source.unit_end - source.unit_time) / 2, 2000);
    if (gap <= rounding || gap > static_cast<int64_t>(engine.dts_delta_threshold * AV_TIME_BASE)) return;
    const int64_t resume_time = source.unit_time;
    const int64_t chunk = source.block_rate / 10 + 1;
    const std::vector<uint8_t> silence(static_cast<size_t>(chunk) * 2 * source.block_channels, 0);
    int64_t samples_left = av_rescale(gap, source.block_rate, AV_TIME_BASE);
    source.unit_time = source.samples_end_time;
    while (samples_left > 0 && !must_stop_writing(static_cast<double>(source.unit_time - engine.ss) / AV_TIME_BASE)) {
        const int64_t samples = std::min(samples_left, chunk);
        const int size = static_cast<int>(samples) * 2 * source.block_channels;
        dispatch_samples(sources, position, targets, silence.data(), size);
        source.unit_time += av_rescale(samples, AV_TIME_BASE, source.block_rate);
        samples_left -= samples;
    }
    source.unit_time = resume_time;
}

// Sends the packet (nullptr: drain) to the decoder and passes on every unit it gives back.
int decode_units(std::vector<SourceStream>& sources, int position, std::vector<TargetStream>& targets,
                 const AVPacket* packet) {
    SourceStream& source = sources[position];
    const AVMediaType kind = kind_of(source);
    int result = avcodec_send_packet(source.dec, packet);
    if (result < 0 && result != AVERROR_EOF) return -1;
    FramePtr frame(av_frame_alloc());
    if (!frame) return -1;
    bool first = true;
    while ((result = avcodec_receive_frame(source.dec, frame.get())) >= 0) {
        if (kind == AVMEDIA_TYPE_VIDEO)
            start_picture(source, *frame, first);
        else
            start_unit(source, first);
        first = false;
        source.decoded_units += 1;
        if (kind == AVMEDIA_TYPE_VIDEO) {
            const int64_t length = picture_duration(source, frame->pkt_duration);
            const int64_t previous_start = source.unit_time;
            advance(source, length);
            start_presentation(source, *frame, length);
            // Without a stored duration the pictures' own spacing says best how long one lasts:
            // the decoder's rate is the bitstream's clock for some codecs, not the picture rate.
            if (frame->pkt_duration <= 0 && previous_start != AV_NOPTS_VALUE && source.unit_time > previous_start)
                source.unit_end = source.unit_time + (source.unit_time - previous_start);
            dispatch_picture(sources, position, targets, frame.get());
        } else {
            const int size = frame_to_s16(source, frame.get());
            if (size < 0) return -1;
            if (size > 0 && frame->sample_rate > 0) {
                const int64_t length = av_rescale(frame->nb_samples, AV_TIME_BASE, frame->sample_rate);
                start_presentation(source, *frame, length);
                fill_audio_gap(sources, position, targets);
                advance(source, length);
                apply_volume(decoded_samples().data(), size);
                dispatch_samples(sources, position, targets, decoded_samples().data(), size);
                source.samples_end_time = source.unit_end;
            }
        }
        av_frame_unref(frame.get());
    }
    return result == AVERROR(EAGAIN) || result == AVERROR_EOF ? 0 : -1;
}

int decode_subtitle(std::vector<SourceStream>& sources, int position, std::vector<TargetStream>& targets,
                    const AVPacket* packet) {
    if (!packet) return 0;
    SourceStream& source = sources[position];
    AVSubtitle subtitle{};
    int got = 0;
    if (avcodec_decode_subtitle2(source.dec, &subtitle, &got, const_cast<AVPacket*>(packet)) < 0) return -1;
    if (!got) return 0;
    if (past_start_offset(source)) {
        for (TargetStream& target : targets) {
            if (target.source == position && target.needs_encoding && kind_of(target) == AVMEDIA_TYPE_SUBTITLE)
                output_subtitle(output_of(target), target, source, &subtitle, packet->pts);
        }
    }
    avsubtitle_free(&subtitle);
    return 0;
}

// A copied source passes its packets on whole; its clock moves by what one packet holds.
void advance_copied_source(SourceStream& source, const AVPacket* packet) {
    const AVCodecParameters* par = source.stream->codecpar;
    if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
        if (par->frame_size > 0 && par->sample_rate > 0)
            advance(source, av_rescale(par->frame_size, AV_TIME_BASE, par->sample_rate));
        else if (packet->duration > 0)
            advance(source, to_microseconds(packet->duration, source.stream->time_base));
    } else if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
        advance(source, picture_duration(source, packet->duration));
    }
}

// A picture lasts until the next one comes; the last picture of the input has no next one, so
// it is shown up to where its own duration ends (the last slide of a slideshow), or to the
// duration limit.
void output_held_pictures(std::vector<SourceStream>& sources, int position, std::vector<TargetStream>& targets) {
    SourceStream& source = sources[position];
    int64_t end = source.unit_end;
    if (end == AV_NOPTS_VALUE) return;
    if (engine.t > 0) end = std::min(end, engine.ss + engine.t);
    for (TargetStream& target : targets) {
        if (target.source != position || !target.needs_encoding || kind_of(target) != AVMEDIA_TYPE_VIDEO) continue;
        int frame_size = 0;
        output_held_picture(output_of(target), target, source, end, &frame_size);
        engine.video_size += frame_size;
        if (!engine.vstats_file.empty() && frame_size != 0) write_video_stats(target, frame_size);
    }
}

void flush_encoders(std::vector<TargetStream>& targets, int position) {
    for (TargetStream& target : targets) {
        if (target.source != position || !target.needs_encoding) continue;
        if (kind_of(target) == AVMEDIA_TYPE_AUDIO && target.enc->frame_size > 1)
            engine.audio_size += flush_audio_encoder(output_of(target), target);
        else if (kind_of(target) == AVMEDIA_TYPE_VIDEO)
            engine.video_size += flush_video_encoder(output_of(target), target);
    }
}

}  // namespace

int64_t presentation_time(const SourceStream& source) {
    return source.unit_time != AV_NOPTS_VALUE ? source.unit_time : source.current_time;
}

int process_input_packet(std::vector<SourceStream>& sources, int position, std::vector<TargetStream>& targets,
                         const AVPacket* packet) {
    SourceStream& source = sources[position];
    if (packet && packet->dts != AV_NOPTS_VALUE) source.next_time = to_microseconds(packet->dts, source.stream->time_base);
    if (source.next_time != AV_NOPTS_VALUE) source.current_time = source.next_time;

    if (packet && !source.needs_decoding) emulate_rate(source);
    if (packet) copy_packet(sources, position, targets, packet);

    int result = 0;
    if (source.needs_decoding) {
        switch (kind_of(source)) {
        case AVMEDIA_TYPE_AUDIO:
            if (packet) reserve_decoded_samples(std::max<size_t>(2 * static_cast<size_t>(packet->size), MIN_DECODED_SAMPLES));
            result = decode_units(sources, position, targets, packet);
            break;
        case AVMEDIA_TYPE_VIDEO:
            result = decode_units(sources, position, targets, packet);
            break;
        case AVMEDIA_TYPE_SUBTITLE:
            result = decode_subtitle(sources, position, targets, packet);
            break;
        default:
            return -1;
        }
    } else if (packet) {
        advance_copied_source(source, packet);
    }
    if (result < 0) return result;
    if (!packet && source.deinterlacer) {
        source.deinterlacer->finish();
        output_deinterlaced(sources, position, targets);
    }
    if (!packet && kind_of(source) == AVMEDIA_TYPE_VIDEO) output_held_pictures(sources, position, targets);
    if (!packet) flush_encoders(targets, position);
    return 0;
}
