#include "sound/loudness_setup.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "files/output_open.h"
#include "sound/coded_loudness.h"
#include "sound/loudest_true_peak.h"
#include "sound/loudness_gain.h"
#include "sound/loudness_survey.h"
#include "sound/trial_part.h"

namespace {

bool gain_given() { return !std::isnan(engine.loudness_gain); }

AVMediaType kind_of(const SourceStream& source) { return source.stream->codecpar->codec_type; }

TargetStream* encoded_sound(TranscodeRun& run) {
    for (TargetStream& target : run.targets)
        if (target.needs_encoding && target.enc && target.enc->codec_type == AVMEDIA_TYPE_AUDIO) return &target;
    return nullptr;
}

// The sound a first pass without its sound would have taken: the first mapped one, else the
// input's first.
const SourceStream* sound_of_first_pass(const TranscodeRun& run) {
    for (int i = 0; i < engine.map_count; ++i) {
        for (const SourceStream& source : run.sources)
            if (source.file_index == engine.map[i].file_index && source.stream_index == engine.map[i].stream_index &&
                kind_of(source) == AVMEDIA_TYPE_AUDIO)
                return &source;
    }
    if (engine.map_count > 0) return nullptr;
    for (const SourceStream& source : run.sources)
        if (kind_of(source) == AVMEDIA_TYPE_AUDIO) return &source;
    return nullptr;
}

double decibels_to_linear(double decibels) { return std::pow(10.0, decibels / 20.0); }

LoudnessReading raised(LoudnessReading reading, double gain) {
    reading.integrated += gain;
    reading.true_peak += gain;
    return reading;
}

// The surveyed samples through the gain and the limiter.
std::vector<int16_t> levelled_samples(const std::vector<int16_t>& samples, double gain, double ceiling,
                                      double release_ms, int channels, int rate) {
    LoudnessLeveller leveller(decibels_to_linear(gain), decibels_to_linear(ceiling), release_ms, channels, rate);
    std::vector<int16_t> levelled;
    levelled.reserve(samples.size());
    constexpr int kBlock = 4096;
    const int total = static_cast<int>(samples.size() / channels);
    for (int at = 0; at <= total; at += kBlock) {
        const int count = std::min(kBlock, total - at);
        const std::vector<uint8_t>& block =
            count > 0 ? leveller.level(reinterpret_cast<const uint8_t*>(samples.data() + static_cast<size_t>(at) * channels), count)
                      : leveller.level(nullptr, 0);
        const auto* first = reinterpret_cast<const int16_t*>(block.data());
        levelled.insert(levelled.end(), first, first + block.size() / sizeof(int16_t));
    }
    return levelled;
}

LoudnessReading loudness_of(const std::vector<int16_t>& samples, int channels, int rate) {
    LoudnessMeter meter(LoudnessMeter::Reads::LoudnessOnly);
    meter.add_s16(samples.data(), static_cast<int>(samples.size() / channels), channels, rate);
    return meter.finish();
}

// Whether a true peak only bounded from the samples could keep the gain from the target or put the
// levelled sound over the ceiling. Without a speech coder a gain that lowers the sound is neither
// capped nor tried, and one that raises it is the one to the target while it keeps under the
// ceiling; a speech coder's trials add its loss to the gain and may add some more.
bool peak_may_matter(const LoudnessReading& bounded, double ceiling, AVCodecID encoder) {
    const double gain = engine.loudness + band_loss(encoder) - bounded.integrated;
    constexpr double kCoderTrialsMayAdd = 2.0;
    if (coding_loss(encoder) > 0) return bounded.true_peak + gain + coding_loss(encoder) + kCoderTrialsMayAdd > ceiling;
    return gain > 0 && bounded.true_peak + gain > ceiling;
}

// A speech coder's encoder, whose coding changes the loudness.
const AVCodec* speech_coder(AVCodecID encoder) {
    if (coding_loss(encoder) <= 0) return nullptr;
    const AVCodec* named = find_encoder_by_job_name(engine.acodec.c_str());
    return named && named->id == encoder ? named : avcodec_find_encoder(encoder);
}

// `bit_rate` is the encoder's (0: not known yet, as in a first pass without sound).
LoudnessGain measured_gain(const TranscodeRun& run, const SourceStream& source, int channels, int rate,
                           AVCodecID encoder, int64_t bit_rate) {
    const double ceiling = limiter_ceiling(encoder);
    const AVCodec* coder = speech_coder(encoder);
    const AVFormatContext* input = run.inputs[source.file_index]->ctx.get();
    const char* url = input->url ? input->url : "";
    if (!*url || strncmp(url, "pipe:", 5) == 0)
        engine_fatal(1, "-loudness: the input cannot be read a second time to measure its sound\n");
    SoundSurvey survey;
    survey.url = url;
    survey.format = (input->iformat->flags & AVFMT_NOFILE) ? nullptr : input->iformat;
    survey.parameters = source.stream->codecpar;
    survey.stream_index = source.stream_index;
    survey.time_offset = engine.input_ts_offsets[source.file_index];
    survey.from = engine.ss;
    survey.until = engine.t > 0 ? engine.ss + engine.t : 0;
    survey.channels = channels;
    survey.rate = rate;
    std::optional<SurveyResult> result = survey_loudness(survey);
    if (!result) {
        engine_printf_err("Loudness: no sound to measure; left as it is\n");
        return {};
    }
    const bool bounded = !peak_may_matter(result->reading, ceiling, encoder);
    if (!bounded) measure_true_peak(*result, channels, rate);
    const LoudnessReading& reading = result->reading;
    const bool kept = !result->samples.empty();
    // Without the samples to code, a speech coder's usual loss is made up for beforehand.
    const double target = engine.loudness + band_loss(encoder) + (coder && !kept ? coding_loss(encoder) : 0.0);
    LoudnessGain gain = loudness_gain(reading, target, ceiling);
    const double release = limiter_release_ms(encoder);
    constexpr int64_t kUsualSpeechRate = 12200;
    const int64_t coder_rate = bit_rate > 0 ? bit_rate : kUsualSpeechRate;
    // A long sound is tried on a part; what the part measures apart from the whole is added back.
    const std::vector<int16_t> part = kept ? trial_part(result->samples, channels, rate) : std::vector<int16_t>{};
    const double part_offset =
        part.size() == result->samples.size() ? 0.0 : reading.integrated - loudness_of(part, channels, rate).integrated;
    const LoudnessTrial levelled = [&](double tried) -> std::optional<LoudnessReading> {
        // Under the ceiling the limiter leaves the sound as the gain made it: nothing to try.
        if (reading.true_peak + tried <= ceiling) return raised(reading, tried);
        LoudnessReading reached = loudness_of(levelled_samples(part, tried, ceiling, release, channels, rate), channels, rate);
        reached.integrated += part_offset;
        return reached;
    };
    // Coding is the dear part of a trial: the sound is coded once, near the gain the limiter alone
    // would want, and later trials take off what the coder dropped there and keep the peak its
    // coding lifted.
    std::optional<LoudnessReading> coded_once;
    double coding_drop = 0.0;
    const LoudnessTrial coded = [&](double tried) -> std::optional<LoudnessReading> {
        std::optional<LoudnessReading> reached = levelled(tried);
        if (!reached) return std::nullopt;
        if (!coded_once) {
            coded_once = coded_loudness(levelled_samples(part, tried, ceiling, release, channels, rate), channels, rate,
                                        coder, coder_rate);
            if (!coded_once) return std::nullopt;
            coded_once->integrated += part_offset;
            coding_drop = reached->integrated - coded_once->integrated;
        }
        reached->integrated -= coding_drop;
        reached->true_peak = coded_once->true_peak;
        return reached;
    };
    // Each try lands nearer: after the first the gain is corrected by how much loudness a decibel
    // of it added.
    constexpr int kTries = 3;
    if (kept && coder) {
        gain = tried_gain(gain, reading, target + coding_loss(encoder), ceiling, kTries, levelled);
        gain = tried_gain(gain, reading, target, ceiling, kTries, coded);
    } else if (kept && gain.gain > 0) {
        gain = tried_gain(gain, reading, target, ceiling, 2, levelled);
    }
    engine_printf_err("Loudness gain: %+.2f dB (measured %.1f LUFS, true peak %s%.1f dBTP)\n", gain.gain,
                      reading.integrated, bounded ? "under " : "", reading.true_peak);
    if (const std::string shortfall = shortfall_text(gain); !shortfall.empty())
        engine_printf_err("Loudness: %s\n", shortfall.c_str());
    return gain;
}

}  // namespace

bool loudness_asked() { return engine.loudness != 0.0f || gain_given(); }

void set_up_loudness(TranscodeRun& run) {
    if (!loudness_asked()) return;
    TargetStream* target = encoded_sound(run);
    if (!target) {
        const SourceStream* source = engine.pass == 1 && !gain_given() ? sound_of_first_pass(run) : nullptr;
        const AVCodec* encoder = find_encoder_by_job_name(engine.acodec.c_str());
        if (source && engine.loudness != 0.0f)
            measured_gain(run, *source, std::max(engine.ac, 1), engine.ar, encoder ? encoder->id : AV_CODEC_ID_NONE, 0);
        return;
    }
    const int channels = std::max(target->enc->ch_layout.nb_channels, 1);
    const int rate = target->enc->sample_rate;
    const double ceiling = limiter_ceiling(target->enc->codec_id);
    double gain = engine.loudness_gain;
    if (!gain_given())
        gain = engine.loudness != 0.0f
                   ? measured_gain(run, run.sources[target->source], channels, rate, target->enc->codec_id,
                                   target->enc->bit_rate)
                         .gain
                   : 0.0;
    // The volume setting is the user's own change, on top of the even loudness.
    const double linear = decibels_to_linear(gain) * engine.vol / 256.0;
    target->leveller = std::make_unique<LoudnessLeveller>(linear, decibels_to_linear(ceiling),
                                                          limiter_release_ms(target->enc->codec_id), channels, rate);
    if (!target->leveller->ok()) engine_fatal(1, "-loudness: the loudness filters could not be made\n");
}
