/*
 * Measures the loudness of the chosen part of one input stream by opening the input again,
 * decoding only that stream, converting each frame in the part to 16-bit samples at the output's
 * channel count and rate, and feeding a loudness meter as the frames come. survey_loudness drives
 * open_again, open_decoder, in_part and an S16Converter. Samples are kept until they would pass
 * kMostKeptSurveyBytes, and while they are kept the true peak is only bounded; measure_true_peak
 * later swaps that bound for the measured peak. Past the cap, the kept samples' true peak is
 * measured, a second meter takes the rest, and the samples are dropped.
 */
#include "sound/loudness_survey.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "sound/loudest_true_peak.h"
#include "sound/s16_converter.h"

namespace {

// AV_NOPTS_VALUE passes through unrescaled, so in_part can tell a missing time from a real one;
// 90000 in a 1/90000 time base gives 1000000.
int64_t microseconds(int64_t timestamp, AVRational time_base) {
    return timestamp == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : av_rescale_q(timestamp, time_base, AV_TIME_BASE_Q);
}

// Every other stream is discarded, so the demuxer hands back only the surveyed stream's packets.
InputContextPtr open_again(const SoundSurvey& survey) {
    AVFormatContext* opened = nullptr;
    if (avformat_open_input(&opened, survey.url.c_str(), survey.format, nullptr) < 0) return nullptr;
    InputContextPtr input(opened);
    // Stream info is probed only when the header alone lists too few streams to reach
    // stream_index.
    if (static_cast<int>(input->nb_streams) <= survey.stream_index && avformat_find_stream_info(opened, nullptr) < 0)
        return nullptr;
    if (static_cast<int>(input->nb_streams) <= survey.stream_index) return nullptr;
    for (unsigned i = 0; i < input->nb_streams; ++i)
        if (static_cast<int>(i) != survey.stream_index) input->streams[i]->discard = AVDISCARD_ALL;
    if (survey.from > 0) {
        // `from` is in output time, so subtracting time_offset gives the stream's own time: from
        // 10 s with a 2 s offset seeks to 8 s. Seeking backward starts at or before that point,
        // and in_part drops the early frames; an unchecked failed seek leaves reading at the
        // start, where in_part drops them just the same.
        const int64_t position = survey.from - survey.time_offset;
        if (position > 0) av_seek_frame(opened, -1, position, AVSEEK_FLAG_BACKWARD);
    }
    return input;
}

CodecContextPtr open_decoder(const SoundSurvey& survey) {
    // The decoder is built from the parameters the first opening found, not from the reopened
    // stream's.
    const AVCodec* codec = avcodec_find_decoder(survey.parameters->codec_id);
    if (!codec) return nullptr;
    CodecContextPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), survey.parameters) < 0 ||
        avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return nullptr;
    return decoder;
}

// Whether the frame lies in the part the output takes; `past` when it is beyond it.
bool in_part(const SoundSurvey& survey, const AVFrame* frame, AVRational time_base, bool& past) {
    const int64_t time = microseconds(frame->best_effort_timestamp, time_base);
    // A frame without a time is taken whole and leaves `past` as it was.
    if (time == AV_NOPTS_VALUE) return true;
    const int64_t output_time = time + survey.time_offset;
    // until <= 0 means no end, so `past` stays false.
    past = survey.until > 0 && output_time >= survey.until;
    // The frame's length in microseconds, with the rate kept at 1 or more to avoid dividing by
    // zero: 1024 samples at 48000 give 21333.
    const int64_t length = av_rescale(frame->nb_samples, AV_TIME_BASE, std::max(frame->sample_rate, 1));
    // A frame that only partly overlaps the part's start is taken whole.
    return !past && output_time + length > survey.from;
}

}  // namespace

// Gives nothing when there are no parameters, when reopening, the decoder or an allocation fails,
// or when no frame reached the meter.
std::optional<SurveyResult> survey_loudness(const SoundSurvey& survey) {
    if (!survey.parameters) return std::nullopt;
    InputContextPtr input = open_again(survey);
    if (!input) return std::nullopt;
    CodecContextPtr decoder = open_decoder(survey);
    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    if (!decoder || !packet || !frame) return std::nullopt;
    const AVRational time_base = input->streams[survey.stream_index]->time_base;
    S16Converter converter(survey.channels, survey.rate);
    // The loudness is measured as the sound comes. The true peak is left to the kept samples, and
    // only when they grow too many to keep is it measured: over the kept samples' loudest parts and
    // by a meter of its own from there on.
    LoudnessMeter meter(LoudnessMeter::Reads::LoudnessOnly);
    std::optional<LoudnessMeter> peaks;
    // Read only once `peaks` exists, and set just before it is made.
    double kept_peak = LoudnessReading{}.true_peak;
    SurveyResult result;
    bool past = false, measured = false, keep = true;
    // Drains every frame the decoder has ready and stops as soon as in_part marks one as past the
    // end.
    auto take_frames = [&] {
        while (!past && avcodec_receive_frame(decoder.get(), frame.get()) >= 0) {
            int count = 0;
            if (in_part(survey, frame.get(), time_base, past)) {
                const int16_t* samples = converter.convert(frame.get(), count);
                if (samples && meter.add_s16(samples, count, survey.channels, survey.rate)) measured = true;
                const size_t values = static_cast<size_t>(count) * survey.channels;
                // The cap is checked before appending, so the frame that would cross it is not
                // kept. It goes to the new `peaks` meter instead, so each measured frame counts
                // towards exactly one of the two true peaks.
                if (keep && (result.samples.size() + values) * sizeof(int16_t) > kMostKeptSurveyBytes) {
                    keep = false;
                    kept_peak = loudest_true_peak(result.samples, survey.channels, survey.rate);
                    peaks.emplace();
                }
                if (samples && keep) result.samples.insert(result.samples.end(), samples, samples + values);
                if (samples && peaks) peaks->add_s16(samples, count, survey.channels, survey.rate);
            }
            av_frame_unref(frame.get());
        }
    };
    while (!past && av_read_frame(input.get(), packet.get()) >= 0) {
        // A packet the decoder refuses is skipped, not retried.
        if (packet->stream_index == survey.stream_index && avcodec_send_packet(decoder.get(), packet.get()) >= 0)
            take_frames();
        av_packet_unref(packet.get());
    }
    // The null packet flushes the decoder so its buffered last frames are measured as well.
    if (!past && avcodec_send_packet(decoder.get(), nullptr) >= 0) take_frames();
    if (!measured) return std::nullopt;
    result.reading = meter.finish();
    if (peaks) {
        // The samples are cleared here because they hold only the part before the cap.
        result.reading.true_peak = std::max(kept_peak, peaks->finish().true_peak);
        result.samples.clear();
    } else {
        // Every sample was kept, so only the cheap bound is taken and flagged for
        // measure_true_peak.
        result.reading.true_peak = true_peak_bound(result.samples);
        result.true_peak_bounded = true;
    }
    return result;
}

// Does nothing unless the peak is still a bound; `channels` and `rate` must be the survey's.
// Clearing the flag makes a second call do nothing.
void measure_true_peak(SurveyResult& result, int channels, int rate) {
    if (!result.true_peak_bounded) return;
    result.reading.true_peak = loudest_true_peak(result.samples, channels, rate);
    result.true_peak_bounded = false;
}
