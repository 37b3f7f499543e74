#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "transcode/encoder_io.h"
#include "files/packet_writer.h"
#include "report/progress_report.h"
#include "transcode/quit_control.h"
#include "transcode/run_limits.h"
#include "transcode/transcode.h"

namespace {

AVMediaType kind_of(const TargetStream& target) {
    return target.enc ? target.enc->codec_type : target.stream->codecpar->codec_type;
}

int kind_index(AVMediaType kind) {
    switch (kind) {
    case AVMEDIA_TYPE_VIDEO: return KIND_VIDEO;
    case AVMEDIA_TYPE_AUDIO: return KIND_AUDIO;
    case AVMEDIA_TYPE_SUBTITLE: return KIND_SUBTITLE;
    default: return KIND_DATA;
    }
}

// Seconds of output a target has: encoded video counts its frames; everything else, copied
// video included, goes by what reached the muxer, since a copied stream's time base need not
// be one frame.
double output_time(const TargetStream& target) {
    if (target.needs_encoding && kind_of(target) == AVMEDIA_TYPE_VIDEO)
        return static_cast<double>(target.sync_position) * av_q2d(target.enc->time_base);
    return target.mux_time;
}

struct InputChoice {
    int file = -1;
    double smallest_output_time = 1e100;
    bool frame_limit_reached = false;
};

// Without -isync the input read next feeds the target furthest behind in output time.
InputChoice choose_input(const TranscodeRun& run) {
    InputChoice choice;
    double smallest_input_time = 1e100;
    for (const TargetStream& target : run.targets) {
        const SourceStream& source = run.sources[target.source];
        const double out_time = output_time(target);
        const double in_time = static_cast<double>(source.current_time);
        if (!run.files[source.file_index].at_end) {
            if (in_time < smallest_input_time) {
                smallest_input_time = in_time;
                if (engine.isync) choice.file = source.file_index;
            }
            if (out_time < choice.smallest_output_time) {
                choice.smallest_output_time = out_time;
                if (!engine.isync) choice.file = source.file_index;
            }
        }
        if (target.frame_count >= engine.frame_limits[kind_index(kind_of(target))]) {
            choice.frame_limit_reached = true;
            return choice;
        }
    }
    return choice;
}

void add_input_offset(AVPacket* packet, const AVStream* st, int file_index) {
    const int64_t offset = av_rescale_q(engine.input_ts_offsets[file_index], AV_TIME_BASE_Q, st->time_base);
    if (packet->dts != AV_NOPTS_VALUE) packet->dts += offset;
    if (packet->pts != AV_NOPTS_VALUE) packet->pts += offset;
}

// Where the other pictures and sound of the file have got to: the time a stream that starts only
// now should start near. AV_NOPTS_VALUE before any of them has begun.
int64_t file_position(const std::vector<SourceStream>& sources, const SourceStream& starting) {
    int64_t position = AV_NOPTS_VALUE;
    for (const SourceStream& other : sources) {
        const AVMediaType kind = other.stream->codecpar->codec_type;
        if (&other == &starting || other.file_index != starting.file_index || other.ignored || other.packets_read == 0 ||
            (kind != AVMEDIA_TYPE_VIDEO && kind != AVMEDIA_TYPE_AUDIO) || other.next_time == AV_NOPTS_VALUE)
            continue;
        position = std::max(position, other.next_time);
    }
    return position;
}

// A jump in the input's timestamps is taken out of its offset, so that its later packets go on
// without the gap: left in, one packet could ask for hours of copied pictures or silence. It is
// said once per input, since a damaged file may jump at every other packet. A stream's first
// packet has nothing of its own to jump from (reordered pictures and sound with encoder priming
// start before the presentation does, at negative decoding times): only a start far beyond where
// the file's other pictures and sound have got to counts as a jump.
void mend_discontinuity(AVPacket* packet, const SourceStream& source, SourceFile& file,
                        const std::vector<SourceStream>& sources) {
    if (packet->dts == AV_NOPTS_VALUE || engine.copyts) return;
    const AVRational tb = source.stream->time_base;
    const int64_t dts_us = av_rescale_q(packet->dts, tb, AV_TIME_BASE_Q);
    const double threshold = engine.dts_delta_threshold * 1000000.0;
    const AVMediaType kind = source.stream->codecpar->codec_type;
    int64_t delta = 0;
    bool jumped = false;
    if (source.packets_read == 0) {
        const int64_t position = file_position(sources, source);
        if (position == AV_NOPTS_VALUE || (kind != AVMEDIA_TYPE_VIDEO && kind != AVMEDIA_TYPE_AUDIO)) return;
        delta = dts_us - position;
        jumped = static_cast<double>(delta) > threshold;
        if (!jumped) return;
    } else {
        if (source.next_time == AV_NOPTS_VALUE) return;
        delta = dts_us - source.next_time;
        jumped = std::fabs(static_cast<double>(delta)) > threshold;
        if (!jumped && dts_us + 1 >= source.current_time) return;
    }
    const int file_index = source.file_index;
    if (jumped && !file.break_reported && engine.v >= 0)
        engine_printf_err("Warning: the timestamps of input #%d jump by %.2f s; the jump is taken for a break in "
                          "the input and left out\n",
                          file_index, static_cast<double>(delta) / AV_TIME_BASE);
    file.break_reported = file.break_reported || jumped;
    engine.input_ts_offsets[file_index] -= delta;
    const int64_t shift = av_rescale_q(delta, AV_TIME_BASE_Q, tb);
    packet->dts -= shift;
    if (packet->pts != AV_NOPTS_VALUE) packet->pts -= shift;
}

// Where the packet ends in the input's own time, before any offset the run adds.
void note_read_position(SourceFile& file, const AVPacket* packet, const AVStream* st) {
    const int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    if (stamp == AV_NOPTS_VALUE) return;
    const int64_t end = av_rescale_q(stamp + std::max<int64_t>(packet->duration, 0), st->time_base, AV_TIME_BASE_Q);
    if (file.read_until == AV_NOPTS_VALUE || end > file.read_until) file.read_until = end;
}

// Where the stream's packets reach, in the time its decoded units get (after the run's offsets).
void note_packet_end(SourceStream& source, const AVPacket* packet) {
    const int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    if (stamp == AV_NOPTS_VALUE) return;
    const int64_t end =
        av_rescale_q(stamp + std::max<int64_t>(packet->duration, 0), source.stream->time_base, AV_TIME_BASE_Q);
    if (source.packet_end == AV_NOPTS_VALUE || end > source.packet_end) source.packet_end = end;
}

// Damage that the demuxer cannot get past ends the input as its end would; the output is complete
// as far as the input could be read, and the user is told where that was and why.
void warn_about_unread_rest(const AVFormatContext* ic, const SourceFile& file, int file_index, int error) {
    if (engine.v < 0) return;
    char reason[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, reason, sizeof reason);
    const int64_t start = ic->start_time != AV_NOPTS_VALUE ? ic->start_time : 0;
    const double read_until =
        file.read_until == AV_NOPTS_VALUE ? 0.0 : static_cast<double>(file.read_until - start) / AV_TIME_BASE;
    engine_printf_err("Warning: input #%d could not be read past %.2f s (%s); the output ends there\n", file_index,
                      std::max(read_until, 0.0), reason);
}

// Returns true when the loop ended because every input ran out (rather than a limit or a stop).
bool read_loop(TranscodeRun& run) {
    QuitKeyWatch key_watch;
    PacketPtr packet(av_packet_alloc());
    if (!packet) return false;
    // Which input is read next and when a limit is reached go by what the outputs hold, which
    // then must include the sound encoded on its own thread.
    const bool choices_need_written_sound = engine.t > 0 || engine.fs > 0 || run.inputs.size() > 1;
    for (;;) {
        if (stop_wanted()) return false;
        if (choices_need_written_sound) write_pending_audio();
        const InputChoice choice = choose_input(run);
        if (choice.frame_limit_reached) return false;
        if (choice.file < 0) return true;
        if (recording_time_reached(choice.smallest_output_time)) return false;
        if (output_size_reached()) return false;

        const int f = choice.file;
        AVFormatContext* ic = run.inputs[f]->ctx.get();
        if (const int read = av_read_frame(ic, packet.get()); read < 0) {
            run.files[f].at_end = 1;
            if (read != AVERROR_EOF && !received_signal.load()) warn_about_unread_rest(ic, run.files[f], f, read);
            if (engine.shortest || received_signal.load()) return false;
            continue;
        }
        if (packet->stream_index >= 0 && packet->stream_index < static_cast<int>(ic->nb_streams))
            note_read_position(run.files[f], packet.get(), ic->streams[packet->stream_index]);
        if (engine.dump) av_pkt_dump_log2(nullptr, AV_LOG_DEBUG, packet.get(), engine.hex, ic->streams[packet->stream_index]);

        const SourceFile& file = run.files[f];
        if (packet->stream_index < file.stream_count && !run.sources[file.first_stream + packet->stream_index].ignored) {
            const int position = file.first_stream + packet->stream_index;
            SourceStream& source = run.sources[position];
            add_input_offset(packet.get(), source.stream, f);
            mend_discontinuity(packet.get(), source, run.files[f], run.sources);
            note_packet_end(source, packet.get());
            source.packets_read += 1;
            if (process_input_packet(run.sources, position, run.targets, packet.get()) < 0) {
                if (engine.v >= 0)
                    engine_printf_err("Error while decoding stream #%d.%d\n", source.file_index, source.stream_index);
                av_packet_unref(packet.get());
                continue;
            }
        }
        av_packet_unref(packet.get());
        write_ready_audio();
        print_progress_report(run.outputs.data(), run.targets, false);
        if (received_signal.load()) return false;
    }
}

std::string clock_text(int64_t microseconds) {
    const int64_t seconds = std::max<int64_t>(microseconds, 0) / AV_TIME_BASE;
    char text[32];
    snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
             static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

// A file cut short (a broken download, a copy truncated while it was read) ends without an error,
// and the output is complete as far as the input went; the user is told it is shorter than the
// source promised. A duration guessed from the bit rate promises nothing.
void warn_about_short_inputs(const TranscodeRun& run) {
    constexpr int64_t smallest_shortfall_us = AV_TIME_BASE;
    for (size_t f = 0; f < run.files.size(); ++f) {
        const AVFormatContext* ic = run.inputs[f]->ctx.get();
        const int64_t stated = ic->duration;
        const int64_t read_until = run.files[f].read_until;
        if (stated <= 0 || read_until == AV_NOPTS_VALUE || ic->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE)
            continue;
        const int64_t ended_at = read_until - (ic->start_time != AV_NOPTS_VALUE ? ic->start_time : 0);
        if (stated - ended_at < smallest_shortfall_us || ended_at > stated / 10 * 9) continue;
        engine_printf_err("Warning: the input ended at %s, before its stated duration of %s\n",
                          clock_text(ended_at).c_str(), clock_text(stated).c_str());
    }
}

// A stream that stops long before the others (a camera's picture lost midway, sound cut off) gives
// an output whose end is a still picture or silence; the user is told which stream and where.
void warn_about_streams_ending_early(const TranscodeRun& run) {
    constexpr int64_t largest_quiet_shortfall_us = AV_TIME_BASE;
    const auto converted = [](const SourceStream& source) { return !source.ignored && source.unit_end != AV_NOPTS_VALUE; };
    for (size_t f = 0; f < run.files.size(); ++f) {
        const auto in_file = [&](const SourceStream& source) { return source.file_index == static_cast<int>(f); };
        int64_t input_end = AV_NOPTS_VALUE;
        for (const SourceStream& source : run.sources)
            if (in_file(source) && converted(source)) input_end = std::max(input_end, source.unit_end);
        for (const SourceStream& source : run.sources) {
            if (!in_file(source) || !converted(source)) continue;
            const int64_t shortfall = input_end - source.unit_end;
            if (shortfall <= largest_quiet_shortfall_us) continue;
            engine_printf_err("Warning: %s stream #%d.%d ends at %.2f s, %.2f s before the end of the input\n",
                              av_get_media_type_string(source.stream->codecpar->codec_type), source.file_index,
                              source.stream_index, static_cast<double>(source.unit_end) / AV_TIME_BASE,
                              static_cast<double>(shortfall) / AV_TIME_BASE);
        }
    }
}

// Packets that the decoder could make nothing of at a stream's end (damage the demuxer read past)
// leave the output shorter than what the input holds; the user is told which stream and how much.
void warn_about_undecoded_ends(const TranscodeRun& run) {
    constexpr int64_t largest_quiet_loss_us = AV_TIME_BASE / 2;
    for (const SourceStream& source : run.sources) {
        if (source.ignored || !source.needs_decoding || source.unit_end == AV_NOPTS_VALUE ||
            source.packet_end == AV_NOPTS_VALUE)
            continue;
        const int64_t lost = source.packet_end - source.unit_end;
        if (lost <= largest_quiet_loss_us) continue;
        engine_printf_err("Warning: the last %.2f s of %s stream #%d.%d could not be decoded; it ends at %.2f s\n",
                          static_cast<double>(lost) / AV_TIME_BASE,
                          av_get_media_type_string(source.stream->codecpar->codec_type), source.file_index,
                          source.stream_index, static_cast<double>(source.unit_end) / AV_TIME_BASE);
    }
}

// A decoded stream that gave not one picture or sound frame could not be read at all; an output
// without it is not the conversion that was asked for.
void require_decoded_sources(const TranscodeRun& run) {
    for (const TargetStream& target : run.targets) {
        const SourceStream& source = run.sources[target.source];
        const AVMediaType kind = source.stream->codecpar->codec_type;
        if (!target.needs_encoding || source.decoded_units > 0) continue;
        if (kind != AVMEDIA_TYPE_VIDEO && kind != AVMEDIA_TYPE_AUDIO) continue;
        engine_fatal(1, "Input stream #%d.%d (%s) could not be decoded: no %s came out of it\n", source.file_index,
                     source.stream_index, av_get_media_type_string(kind),
                     kind == AVMEDIA_TYPE_VIDEO ? "picture" : "sound");
    }
}

void finish_run(TranscodeRun& run) {
    for (size_t i = 0; i < run.sources.size(); ++i) {
        if (run.sources[i].needs_decoding) process_input_packet(run.sources, static_cast<int>(i), run.targets, nullptr);
    }
    write_pending_audio();
    for (TargetStream& target : run.targets) flush_bitstream_filters(*run.outputs[target.file_index], target);
    for (OutputFile* output : run.outputs) {
        OutputWriteScope writing;
        av_write_trailer(output->ctx.get());
    }
    print_progress_report(run.outputs.data(), run.targets, true);
    for (TargetStream& target : run.targets) {
        if (!target.needs_encoding) continue;
        target.enc->stats_in = nullptr;
        avcodec_close(target.enc);
    }
    for (SourceStream& source : run.sources) {
        if (source.needs_decoding) avcodec_close(source.dec);
    }
}

// The run's own signal handlers, for as long as the run lasts, however it ends.
struct TerminationSignals {
    TerminationSignals() { install_signal_handlers(); }
    ~TerminationSignals() { restore_signal_handlers(); }
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;
};

}  // namespace

int run_transcode_loop(TranscodeRun& run) {
    if (!engine.reads_stdin && engine.v >= 0) engine_printf_err("Press [q] to stop encoding\n");
    TerminationSignals signals;
    engine.timer_start = wall_clock_us();
    const bool inputs_ran_out = !received_signal.load() && read_loop(run);
    finish_run(run);
    const bool stopped = engine.quit_key_pressed || engine_stop_requested() || received_signal.load();
    if (!stopped) require_decoded_sources(run);
    if (inputs_ran_out) {
        warn_about_short_inputs(run);
        warn_about_streams_ending_early(run);
        warn_about_undecoded_ends(run);
    }
    return 0;
}
