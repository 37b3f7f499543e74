/*
 * Levels a sound by pushing 16-bit samples through a filter graph built once in the constructor: a
 * buffer source, a volume filter, a look-ahead limiter, a format converter and a buffer sink.
 * Callers feed blocks through level() and collect whatever the sink has ready after each one, then
 * call level() with nullptr to flush what the limiter still holds. The counts of samples taken in
 * and given back track the limiter's delay between input and output.
 */
#include "sound/loudness_leveller.h"

#include <cstdio>
#include <cstring>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

namespace {

// The limiter reacts to a peak this many milliseconds ahead of it.
constexpr double kAttackMs = 5.0;

}  // namespace

LoudnessLeveller::LoudnessLeveller(double gain, double ceiling, double release_ms, int channels, int rate)
    : channels_(channels), rate_(rate) {
    // On any failure graph_ stays empty, so ok() is false and level() returns nothing.
    FilterGraphPtr graph(avfilter_graph_alloc());
    if (!graph) return;
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, channels);
    char layout_name[128] = {};
    av_channel_layout_describe(&layout, layout_name, sizeof layout_name);
    av_channel_layout_uninit(&layout);
    char source_arguments[256], gain_arguments[64], limiter_arguments[160], format_arguments[256];
    // The time base is one over the rate, so each frame's pts is a count of samples.
    snprintf(source_arguments, sizeof source_arguments, "time_base=1/%d:sample_rate=%d:sample_fmt=s16:channel_layout=%s",
             rate, rate, layout_name);
    snprintf(gain_arguments, sizeof gain_arguments, "volume=%.9f:precision=double", gain);
    // level=0 keeps the limiter from raising the whole sound after limiting, which would undo the
    // gain; latency=1 removes its look-ahead delay so the output keeps the input's times.
    snprintf(limiter_arguments, sizeof limiter_arguments, "limit=%.9f:attack=%g:release=%g:level=0:latency=1",
             ceiling, kAttackMs, release_ms);
    // The limiter works on doubles; this filter turns its output back into s16 at the input's rate
    // and layout.
    snprintf(format_arguments, sizeof format_arguments, "sample_fmts=s16:sample_rates=%d:channel_layouts=%s", rate,
             layout_name);
    AVFilterContext *volume = nullptr, *limiter = nullptr, *format = nullptr;
    const bool made =
        avfilter_graph_create_filter(&source_, avfilter_get_by_name("abuffer"), "in", source_arguments, nullptr,
                                     graph.get()) >= 0 &&
        avfilter_graph_create_filter(&volume, avfilter_get_by_name("volume"), "gain", gain_arguments, nullptr,
                                     graph.get()) >= 0 &&
        avfilter_graph_create_filter(&limiter, avfilter_get_by_name("alimiter"), "limiter", limiter_arguments,
                                     nullptr, graph.get()) >= 0 &&
        avfilter_graph_create_filter(&format, avfilter_get_by_name("aformat"), "format", format_arguments, nullptr,
                                     graph.get()) >= 0 &&
        avfilter_graph_create_filter(&sink_, avfilter_get_by_name("abuffersink"), "out", nullptr, nullptr,
                                     graph.get()) >= 0 &&
        avfilter_link(source_, 0, volume, 0) >= 0 && avfilter_link(volume, 0, limiter, 0) >= 0 &&
        avfilter_link(limiter, 0, format, 0) >= 0 && avfilter_link(format, 0, sink_, 0) >= 0 &&
        avfilter_graph_config(graph.get(), nullptr) >= 0;
    block_.reset(av_frame_alloc());
    // graph_ is kept only when every filter, every link and the reusable frame were made, so
    // level() can rely on all three.
    if (made && block_) graph_ = std::move(graph);
}

const std::vector<uint8_t>& LoudnessLeveller::level(const uint8_t* samples, int count) {
    levelled_.clear();
    // After the end has been sent, the graph takes no more input and every call gives back
    // nothing.
    if (!graph_ || ended_) return levelled_;
    AVFrame* block = block_.get();
    if (samples && count > 0) {
        av_frame_unref(block);
        block->format = AV_SAMPLE_FMT_S16;
        block->sample_rate = rate_;
        block->nb_samples = count;
        // taken_ is the pts in samples, so successive blocks follow one another without a gap.
        block->pts = taken_;
        av_channel_layout_default(&block->ch_layout, channels_);
        if (av_frame_get_buffer(block, 0) < 0) return levelled_;
        // Two bytes per 16-bit sample times the channels: 1024 stereo samples copy 4096 bytes.
        memcpy(block->data[0], samples, static_cast<size_t>(count) * 2 * channels_);
        if (av_buffersrc_add_frame(source_, block) < 0) return levelled_;
        taken_ += count;
    } else if (!samples) {
        ended_ = true;
        if (av_buffersrc_add_frame(source_, nullptr) < 0) return levelled_;
    }
    // The sink may give several frames or none for one input block, since the limiter holds some
    // samples back.
    while (av_buffersink_get_frame(sink_, block) >= 0) {
        const size_t bytes = static_cast<size_t>(block->nb_samples) * 2 * channels_;
        levelled_.insert(levelled_.end(), block->data[0], block->data[0] + bytes);
        given_ += block->nb_samples;
        av_frame_unref(block);
    }
    return levelled_;
}
