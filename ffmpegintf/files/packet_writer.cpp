/*
 * Carries each outgoing packet through a target stream's chain of bitstream filters into the
 * output's interleaving muxer, and builds output streams from a reference file. write_packet first
 * writes any pending audio, then pass_on and drain_filter recurse along the chain by index until
 * the index passes the last filter and mux stamps and writes the packet. mux keeps last_mux_dts
 * and mux_time on the TargetStream, so one target's packets must arrive in order. After each
 * write, stop_on_write_error ends the run if the byte stream has failed.
 */
#include "files/packet_writer.h"

#include <algorithm>

#include "transcode/encoder_io.h"
#include "transcode/quit_control.h"

namespace {

AVStream* output_stream_of(OutputFile& output, const TargetStream& target) {
    // With no stream pointer on the target, the output's stream at the target's index is used.
    return target.stream ? target.stream : output.ctx->streams[target.stream_index];
}

// The muxer refuses a dts that does not grow (or, where it allows equal ones, that falls), and
// the packet would be lost; timestamps that are already in order are left alone.
void keep_dts_in_order(const AVOutputFormat* format, AVPacket* packet, const TargetStream& target) {
    if (format->flags & AVFMT_NOTIMESTAMPS) return;
    if (packet->dts == AV_NOPTS_VALUE || target.last_mux_dts == AV_NOPTS_VALUE) return;
    // Example: with last_mux_dts 100, a strict muxer needs at least 101, so a dts of 99 becomes
    // 101 and a pts of 100 is raised to 101; a non-strict muxer needs only 100.
    const int64_t lowest = target.last_mux_dts + ((format->flags & AVFMT_TS_NONSTRICT) ? 0 : 1);
    if (packet->dts >= lowest) return;
    packet->dts = lowest;
    if (packet->pts != AV_NOPTS_VALUE && packet->pts < packet->dts) packet->pts = packet->dts;
}

void mux(OutputFile& output, AVPacket* packet, TargetStream& target) {
    AVStream* st = output_stream_of(output, target);
    packet->stream_index = target.stream_index;
    keep_dts_in_order(output.ctx->oformat, packet, target);
    // mux_time is where the packet ends, in seconds: dts 900, duration 100 and time base 1/1000
    // give 1.0; a negative duration counts as 0.
    const int64_t stamp = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
    if (stamp != AV_NOPTS_VALUE) {
        target.mux_time = static_cast<double>(stamp + std::max<int64_t>(packet->duration, 0)) * av_q2d(st->time_base);
    }
    // The corrected dts is kept, so the next packet is compared with what was actually written.
    if (packet->dts != AV_NOPTS_VALUE) target.last_mux_dts = packet->dts;
    OutputWriteScope writing;
    // Only packets the muxer accepts are counted.
    if (av_interleaved_write_frame(output.ctx.get(), packet) >= 0) ++engine.packets_written;
    stop_on_write_error(output.ctx.get());
}

void log_filter_error(const TargetStream& target, const AVBSFContext* filter, int error) {
    char reason[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, reason, sizeof reason);
    av_log(nullptr, AV_LOG_ERROR, "Bitstream filter %s failed for output stream #%d.%d: %s\n",
           filter->filter->name, target.file_index, target.stream_index, reason);
}

void pass_on(OutputFile& output, TargetStream& target, size_t filter_index, AVPacket* packet);

// Takes everything filter `filter_index` has ready and hands it to the rest of the chain.
void drain_filter(OutputFile& output, TargetStream& target, size_t filter_index) {
    AVBSFContext* filter = target.bitstream_filters[filter_index].get();
    PacketPtr filtered(av_packet_alloc());
    int result;
    // Reads until the filter wants more input (EAGAIN) or has finished (EOF); the one packet is
    // reused for each output.
    while ((result = av_bsf_receive_packet(filter, filtered.get())) >= 0) {
        pass_on(output, target, filter_index + 1, filtered.get());
        av_packet_unref(filtered.get());
    }
    if (result != AVERROR(EAGAIN) && result != AVERROR_EOF) log_filter_error(target, filter, result);
}

void pass_on(OutputFile& output, TargetStream& target, size_t filter_index, AVPacket* packet) {
    // An index equal to the chain's length means every filter has run; an empty chain muxes at
    // once.
    if (filter_index == target.bitstream_filters.size()) {
        mux(output, packet, target);
        return;
    }
    AVBSFContext* filter = target.bitstream_filters[filter_index].get();
    const int result = av_bsf_send_packet(filter, packet);
    if (result < 0) {
        // A packet the filter cannot take is dropped: passing it on unfiltered would give the
        // muxer data in a form it was not set up for.
        log_filter_error(target, filter, result);
        av_packet_unref(packet);
        return;
    }
    drain_filter(output, target, filter_index);
}

}  // namespace

void stop_on_write_error(AVFormatContext* output) {
    // Outputs with no byte stream, or one with no error, go on.
    if (!output->pb || output->pb->error >= 0) return;
    char reason[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(output->pb->error, reason, sizeof reason);
    engine_fatal(1, "Error while writing output file '%s': %s\n", output->url, reason);
}

void write_packet(OutputFile& output, AVPacket* packet, TargetStream& target) {
    write_pending_audio();
    pass_on(output, target, 0, packet);
}

void flush_bitstream_filters(OutputFile& output, TargetStream& target) {
    for (size_t i = 0; i < target.bitstream_filters.size(); ++i) {
        // Flushing in chain order lets each filter's leftovers reach the later filters before
        // those are flushed; a filter that refuses the flush is skipped and the later ones are
        // still flushed.
        if (av_bsf_send_packet(target.bitstream_filters[i].get(), nullptr) < 0) continue;
        drain_filter(output, target, i);
    }
}

int copy_streams_from_file(OutputFile& output, const char* file_name) {
    AVFormatContext* opened = nullptr;
    const int result = avformat_open_input(&opened, file_name, nullptr, nullptr);
    // On an open failure nothing has been added to the output.
    if (result < 0) return result;
    InputContextPtr reference(opened);
    // The result is ignored; probing only fills in parameters where it can.
    avformat_find_stream_info(reference.get(), nullptr);

    for (unsigned i = 0; i < reference->nb_streams; ++i) {
        const AVStream* from = reference->streams[i];
        auto stream = std::make_unique<OutputStream>();
        stream->st = avformat_new_stream(output.ctx.get(), nullptr);
        if (!stream->st) return AVERROR(ENOMEM);
        // The id is the new stream's index in the output.
        stream->st->id = static_cast<int>(output.ctx->nb_streams) - 1;
        // Parameter copies own their extra data, so nothing refers back into the closed file.
        if (avcodec_parameters_copy(stream->st->codecpar, from->codecpar) < 0) return AVERROR(ENOMEM);
        // Tags belong to the reference's container; the output's muxer picks its own.
        stream->st->codecpar->codec_tag = 0;
        stream->st->time_base = from->time_base;
        stream->st->avg_frame_rate = from->avg_frame_rate;
        stream->st->sample_aspect_ratio = from->sample_aspect_ratio;
        // The encoder may be null when none exists for the codec; the context is then allocated
        // without one.
        stream->codec = avcodec_find_encoder(from->codecpar->codec_id);
        stream->enc.reset(avcodec_alloc_context3(stream->codec));
        if (!stream->enc || avcodec_parameters_to_context(stream->enc.get(), from->codecpar) < 0)
            return AVERROR(ENOMEM);
        // Video with a known average frame rate gets its inverse, 25/1 giving 1/25; otherwise the
        // stream's time base.
        stream->enc->time_base = from->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && from->avg_frame_rate.num
                                     ? av_inv_q(from->avg_frame_rate)
                                     : from->time_base;
        output.streams.push_back(std::move(stream));
    }
    // The reference file is closed when `reference` leaves scope.
    return 0;
}
