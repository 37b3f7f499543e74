/*
 * Measures integrated loudness and, when asked, true peak by feeding frames into a graph of a
 * buffer source, the library's loudness meter and a buffer sink. The graph is built lazily from
 * the first frame's format, rate and layout. After each frame, and after the end is flushed in
 * finish(), the frames the meter passes on are drained and the figures it wrote into their
 * metadata are read. Any failure latches, and later frames are ignored.
 */
#include "sound/loudness_meter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

bool LoudnessMeter::open(const AVFrame* frame) {
    graph_.reset(avfilter_graph_alloc());
    if (!graph_) return false;
    AVChannelLayout layout{};
    // A layout with no known order is replaced by the default one for its channel count, so that
    // the source filter gets a layout it can name.
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame->ch_layout.nb_channels <= 0)
        av_channel_layout_default(&layout, frame->ch_layout.nb_channels);
    else
        av_channel_layout_copy(&layout, &frame->ch_layout);
    char layout_name[128] = {};
    av_channel_layout_describe(&layout, layout_name, sizeof layout_name);
    av_channel_layout_uninit(&layout);
    const char* format = av_get_sample_fmt_name(static_cast<AVSampleFormat>(frame->format));
    if (!format) return false;
    char arguments[256];
    snprintf(arguments, sizeof arguments, "time_base=1/%d:sample_rate=%d:sample_fmt=%s:channel_layout=%s",
             frame->sample_rate, frame->sample_rate, format, layout_name);
    AVFilterContext* meter = nullptr;
    // metadata=1 makes the meter write its figures into each frame it passes on; peak=none skips
    // the costly oversampling for a meter that reads loudness alone.
    return avfilter_graph_create_filter(&source_, avfilter_get_by_name("abuffer"), "in", arguments, nullptr,
                                        graph_.get()) >= 0 &&
           avfilter_graph_create_filter(&meter, avfilter_get_by_name("ebur128"), "meter", reads_ == Reads::LoudnessOnly ? "metadata=1:peak=none" : "metadata=1:peak=true",
                                        nullptr, graph_.get()) >= 0 &&
           avfilter_graph_create_filter(&sink_, avfilter_get_by_name("abuffersink"), "out", nullptr, nullptr,
                                        graph_.get()) >= 0 &&
           avfilter_link(source_, 0, meter, 0) >= 0 && avfilter_link(meter, 0, sink_, 0) >= 0 &&
           avfilter_graph_config(graph_.get(), nullptr) >= 0;
}

// The meter writes its figures so far into the frames it passes on: the integrated loudness
// over everything before, the true peaks of what the frame held.
void LoudnessMeter::take_readings() {
    if (!measured_) measured_.reset(av_frame_alloc());
    while (measured_ && av_buffersink_get_frame(sink_, measured_.get()) >= 0) {
        // The integrated figure is cumulative, so the last frame's value replaces the earlier
        // ones.
        if (const AVDictionaryEntry* entry = av_dict_get(measured_->metadata, "lavfi.r128.I", nullptr, 0))
            reading_.integrated = std::strtod(entry->value, nullptr);
        // True peaks arrive as linear values for each frame; the loudest is kept in dB, so a frame
        // peaking at 0.5 counts as about -6.02 dBTP.
        if (const AVDictionaryEntry* entry = av_dict_get(measured_->metadata, "lavfi.r128.true_peak", nullptr, 0))
            reading_.true_peak = std::max(reading_.true_peak, decibels(std::strtod(entry->value, nullptr)));
        av_frame_unref(measured_.get());
    }
}

bool LoudnessMeter::add(const AVFrame* frame) {
    // A null or empty frame, or one added after finish(), is skipped; the result tells only
    // whether the meter has failed.
    if (failed_ || finished_ || !frame || frame->nb_samples <= 0) return !failed_;
    if (!graph_ && !open(frame)) failed_ = true;
    // A failed open or write marks the meter as failed and returns false; every later call then
    // returns false too.
    if (failed_ || av_buffersrc_write_frame(source_, frame) < 0) return !(failed_ = true);
    take_readings();
    return true;
}

bool LoudnessMeter::add_s16(const int16_t* samples, int count, int channels, int rate) {
    if (count <= 0) return !failed_;
    // One frame is reused for every call, so its buffer is unreferenced and allocated afresh each
    // time.
    if (!block_) block_.reset(av_frame_alloc());
    if (!block_) return false;
    av_frame_unref(block_.get());
    block_->format = AV_SAMPLE_FMT_S16;
    block_->sample_rate = rate;
    block_->nb_samples = count;
    av_channel_layout_default(&block_->ch_layout, channels);
    if (av_frame_get_buffer(block_.get(), 0) < 0) return false;
    memcpy(block_->data[0], samples, static_cast<size_t>(count) * channels * sizeof(int16_t));
    return add(block_.get());
}

LoudnessReading LoudnessMeter::finish() {
    // The null frame flushes the meter, so the readings for the last samples reach the sink before
    // the graph is freed.
    if (!finished_ && graph_ && !failed_ && av_buffersrc_add_frame(source_, nullptr) >= 0) take_readings();
    finished_ = true;
    // Once finished, later calls to add() do nothing, and the destructor finds no graph left to
    // free.
    release_quietly();
    return reading_;
}

LoudnessMeter::~LoudnessMeter() { release_quietly(); }

// The meter prints a summary of its own as it is released; the figures are the caller's to tell.
void LoudnessMeter::release_quietly() {
    if (!graph_) return;
    const int level = av_log_get_level();
    // The log level is capped at warnings only while the graph is freed, then restored, so the
    // meter's summary is not printed.
    av_log_set_level(std::min(level, AV_LOG_WARNING));
    graph_.reset();
    av_log_set_level(level);
}
