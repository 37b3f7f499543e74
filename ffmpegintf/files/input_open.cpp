/*
 * Opens one input named on the command line and folds what it finds into the shared engine option
 * state. open_input_file maps "-" to a pipe and opens the container through open_container, which
 * applies the forced decoders, the generic format options and the demuxer options built from the
 * current engine values. It then probes stream info, seeks for the start option and builds one
 * decoder context per stream through prepare_decoder. Preparing a stream copies its picture size,
 * aspect, frame rate, pixel format, sample rate or channel count into engine, so outputs opened
 * later default to them. Last, the options meant for one input only are cleared.
 */
#include "files/input_open.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <cmath>
#include <cstring>
#include <string>

#include "cvtr.h"
#include "options/option_handlers.h"
#include "options/option_table.h"
#include "picture/picture_rotation.h"
#include "transcode/quit_control.h"

namespace {

// av_dict_free takes the pointer's address, so it frees the dictionary and nulls only the
// deleter's local copy.
struct DictionaryDeleter {
    void operator()(AVDictionary* d) const { av_dict_free(&d); }
};
using DictionaryPtr = std::unique_ptr<AVDictionary, DictionaryDeleter>;

struct IoContextCloser {
    void operator()(AVIOContext* pb) const { avio_closep(&pb); }
};
using IoContextPtr = std::unique_ptr<AVIOContext, IoContextCloser>;

// Any "pipe:" URL counts, e.g. "pipe:0", as does /dev/stdin. The result sets engine.reads_stdin,
// which makes confirm_overwrite refuse rather than prompt on stdin. It also stops
// classify_invalid_data from opening the name a second time.
bool reads_standard_input(const char* name) {
    return strncmp(name, "pipe:", 5) == 0 || strcmp(name, "/dev/stdin") == 0;
}

const AVCodec* forced_decoder(const std::string& name, AVMediaType kind) {
    // An empty name or "copy" forces nothing, so nullptr lets the demuxer's own choice stand.
    if (name.empty() || name == "copy") return nullptr;
    const AVCodec* codec = avcodec_find_decoder_by_name(name.c_str());
    if (!codec) engine_log_fatal(1, "Unknown %s '%s'\n", "decoder", name.c_str());
    // A known decoder of the wrong kind is rejected too, e.g. an audio decoder given as the video
    // codec.
    if (codec->type != kind) engine_log_fatal(1, "Invalid %s type '%s'\n", "decoder", name.c_str());
    return codec;
}

// Numeric generic options given on the command line so far, carried from a template onto a new
// context when the option applies to decoding (and to the media kind asked for).
void copy_generic_options(void* from, void* to, int required_flags) {
    if (!from) return;
    for (const std::string& name : engine.generic_option_names) {
        // The option must exist on the template's class and carry every bit of required_flags. For
        // example, with AUDIO|DECODING a video-only decoding option is skipped.
        const AVOption* option = av_opt_find(from, name.c_str(), nullptr, 0, 0);
        if (!option || (option->flags & required_flags) != required_flags) continue;
        double value = NAN;
        // Only values readable as a number are carried, and a NaN reading is treated as not set.
        if (av_opt_get_double(from, name.c_str(), 0, &value) < 0 || std::isnan(value)) continue;
        av_opt_set_double(to, name.c_str(), value, 0);
    }
}

// The picture and audio values given so far, for the demuxers that take them (raw video and
// audio, image sequences, capture devices). A demuxer ignores the names it does not have.
DictionaryPtr demuxer_options() {
    AVDictionary* options = nullptr;
    // The rate is always passed as "num/den", e.g. 25/1 gives "25/1", even when it is not known.
    const std::string rate = std::to_string(engine.r.num) + "/" + std::to_string(engine.r.den);
    av_dict_set(&options, "framerate", rate.c_str(), 0);
    av_dict_set_int(&options, "sample_rate", engine.ar, 0);
    av_dict_set_int(&options, "channels", engine.ac, 0);
    // The size includes padding, e.g. 320x240 with padleft=padright=8 gives "336x240". It is
    // passed only when both sides are positive.
    const int width = engine.s.width + engine.padleft + engine.padright;
    const int height = engine.s.height + engine.padtop + engine.padbottom;
    if (width > 0 && height > 0) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        av_dict_set(&options, "video_size", size.c_str(), 0);
    }
    // av_get_pix_fmt_name yields null for a format with no name, and then no pixel_format entry is
    // added.
    if (const char* pixel_format = av_get_pix_fmt_name(static_cast<AVPixelFormat>(engine.pix_fmt)))
        av_dict_set(&options, "pixel_format", pixel_format, 0);
    if (engine.vc) av_dict_set_int(&options, "channel", engine.vc, 0);
    if (!engine.tvstd.empty()) av_dict_set(&options, "standard", engine.tvstd.c_str(), 0);
    if (engine.loop_input) av_dict_set(&options, "loop", "1", 0);
    return DictionaryPtr(options);
}

// The library reports both "no demuxer recognises this" and "the demuxer found bad data" as
// invalid data; probing the content again, without the hint of the name's extension, tells them
// apart. A pipe cannot be read twice.
int classify_invalid_data(const char* name) {
    // With a forced input format, or a name that reads standard input, nothing is reprobed and the
    // result stays -22.
    if (engine.input_format || reads_standard_input(name)) return -22;
    AVIOContext* raw = nullptr;
    // The same interrupt callback as the main open is used, so a quit request can also stop this
    // reopen.
    const AVIOInterruptCB interrupt{engine_interrupt_callback, nullptr};
    // If the reopen fails, the original classification is kept.
    if (avio_open2(&raw, name, AVIO_FLAG_READ, &interrupt, nullptr) < 0) return -22;
    IoContextPtr pb(raw);
    const AVInputFormat* format = nullptr;
    // The empty file name gives the probe no extension hint. A probe failure turns the code into
    // -42; a successful probe keeps -22.
    return av_probe_input_buffer2(pb.get(), &format, "", nullptr, 0, 0) < 0 ? -42 : -22;
}

// Returns an owned, opened context; each failure on the way is passed to engine_fatal.
InputContextPtr open_container(const char* name) {
    const AVCodec* video_decoder = forced_decoder(engine.vcodec, AVMEDIA_TYPE_VIDEO);
    const AVCodec* audio_decoder = forced_decoder(engine.acodec, AVMEDIA_TYPE_AUDIO);
    // The pgmyuv compatibility flag replaces any video decoder forced by name.
    if (engine.pgmyuv_compat) video_decoder = avcodec_find_decoder(AV_CODEC_ID_PGMYUV);

    // From here to avformat_open_input nothing may end the run: the open frees the context on
    // failure, so it is not owned by a handle until it succeeded.
    AVFormatContext* context = avformat_alloc_context();
    if (!context) engine_fatal(1, "%s", open_error_message(name, AVERROR(ENOMEM)).c_str());
    // The callback is set before the open, so a blocking open can be interrupted.
    context->interrupt_callback = {engine_interrupt_callback, nullptr};
    if (video_decoder) {
        // decoder_for later reads these fields back to choose the decoder for every stream of this
        // kind.
        context->video_codec_id = video_decoder->id;
        context->video_codec = video_decoder;
    }
    if (audio_decoder) {
        context->audio_codec_id = audio_decoder->id;
        context->audio_codec = audio_decoder;
    }
    // Only options flagged for decoding are carried onto the format context.
    copy_generic_options(engine.format_template.get(), context, AV_OPT_FLAG_DECODING_PARAM);

    DictionaryPtr options = demuxer_options();
    // avformat_open_input replaces the dictionary with the entries that no demuxer consumed.
    // Releasing it before the call and resetting it after keeps a single owner, so those leftovers
    // are freed when options goes out of scope.
    AVDictionary* remaining = options.release();
    const int result = avformat_open_input(&context, name, engine.input_format, &remaining);
    options.reset(remaining);
    if (result < 0) {
        // Only invalid-data needs telling apart; every other code goes into the message unchanged.
        const int code = result == AVERROR_INVALIDDATA ? classify_invalid_data(name) : result;
        engine_fatal(1, "%s", open_error_message(name, code).c_str());
    }
    return InputContextPtr(context);
}

// Returns the forced decoder for the stream's kind, else the default decoder for its codec id.
// That default may be null, in which case the caller allocates a context with no codec.
const AVCodec* decoder_for(const AVFormatContext* context, const AVStream* stream) {
    const AVMediaType kind = stream->codecpar->codec_type;
    if (kind == AVMEDIA_TYPE_VIDEO && context->video_codec) return context->video_codec;
    if (kind == AVMEDIA_TYPE_AUDIO && context->audio_codec) return context->audio_codec;
    return avcodec_find_decoder(stream->codecpar->codec_id);
}

// Both parts must be positive, so 0/0, 0/1 and negative rates count as unknown.
bool known_rate(AVRational rate) { return rate.num > 0 && rate.den > 0; }

// Takes the stream's properties as the video defaults for the outputs that follow, and sets the
// stream's rate emulation and discard level.
void take_video_stream(AVStream* stream, int& rate_emu) {
    const AVCodecParameters* parameters = stream->codecpar;
    engine.s = {parameters->width, parameters->height};
    const AVRational sample_aspect = av_guess_sample_aspect_ratio(nullptr, stream, nullptr);
    // Display aspect = sample aspect × width / height. For example, SAR 4/3 at 720x576 gives 4/3 ×
    // 720 / 576 ≈ 1.667. It is 0 when the SAR is unknown or the height is 0.
    engine.aspect = known_rate(sample_aspect) && parameters->height > 0
                        ? static_cast<float>(av_q2d(sample_aspect) * parameters->width / parameters->height)
                        : 0.0f;
    // The video path turns the pictures upright, so the defaults of the outputs are upright too.
    if (swaps_sides(display_rotation(stream))) {
        // When the rotation swaps the sides, 1920x1080 becomes 1080x1920 and an aspect of 1.78
        // becomes 0.56.
        engine.s = {parameters->height, parameters->width};
        if (engine.aspect > 0) engine.aspect = 1.0f / engine.aspect;
    }
    engine.pix_fmt = parameters->format;

    const AVRational real_rate = stream->r_frame_rate;
    const AVRational codec_rate = stream->avg_frame_rate;
    // The warning appears only when both rates are known and differ, and verbosity is not
    // negative.
    if (known_rate(real_rate) && known_rate(codec_rate) && av_cmp_q(real_rate, codec_rate) != 0 && engine.v >= 0)
        engine_printf_err("\nSeems stream %d codec frame rate differs from container frame rate: "
                          "%2.2f (%d/%d) -> %2.2f (%d/%d)\n",
                          stream->index, av_q2d(codec_rate), codec_rate.num, codec_rate.den, av_q2d(real_rate),
                          real_rate.num, real_rate.den);
    // An unknown rate must not become the default rate of the outputs that follow.
    if (known_rate(real_rate))
        engine.r = real_rate;
    else if (known_rate(codec_rate))
        engine.r = codec_rate;

    // Rate emulation is taken from engine.re at open time, and engine.re is cleared once the file
    // is added. Streams that never reach this line keep 0.
    rate_emu = engine.re;
    // Disabling video discards the stream entirely; otherwise a nonzero vdt is used as the discard
    // level.
    if (engine.vn)
        stream->discard = AVDISCARD_ALL;
    else if (engine.vdt)
        stream->discard = static_cast<AVDiscard>(engine.vdt);
}

// Builds the decoder context for one stream and applies its kind's options. A failure to allocate
// or fill the context is reported to engine_fatal as out of memory.
CodecContextPtr prepare_decoder(const AVFormatContext* context, AVStream* stream, int& rate_emu) {
    CodecContextPtr decoder(avcodec_alloc_context3(decoder_for(context, stream)));
    if (!decoder) engine_fatal(1, "%s", open_error_message(context->url, AVERROR(ENOMEM)).c_str());
    AVCodecContext* dec = decoder.get();
    if (avcodec_parameters_to_context(dec, stream->codecpar) < 0)
        engine_fatal(1, "%s", open_error_message(context->url, AVERROR(ENOMEM)).c_str());
    // Packet timestamps are given in the stream's time base, so the decoder is told that base.
    dec->pkt_timebase = stream->time_base;
    dec->thread_count = engine.threads;

    switch (stream->codecpar->codec_type) {
    case AVMEDIA_TYPE_AUDIO:
        copy_generic_options(engine.codec_templates[KIND_AUDIO].get(), dec,
                             AV_OPT_FLAG_AUDIO_PARAM | AV_OPT_FLAG_DECODING_PARAM);
        // A rate or channel count the file does not state must not become the outputs' default.
        if (stream->codecpar->sample_rate > 0) engine.ar = stream->codecpar->sample_rate;
        // Audio only updates the channel default when the count is known; the layout itself is not
        // kept.
        if (stream->codecpar->ch_layout.nb_channels > 0) engine.ac = stream->codecpar->ch_layout.nb_channels;
        // Disabling audio discards the stream, but its decoder context is still created.
        if (engine.an) stream->discard = AVDISCARD_ALL;
        break;
    case AVMEDIA_TYPE_VIDEO:
        copy_generic_options(engine.codec_templates[KIND_VIDEO].get(), dec,
                             AV_OPT_FLAG_VIDEO_PARAM | AV_OPT_FLAG_DECODING_PARAM);
        // A stream that is_cover_picture accepts gets a decoder but changes neither the video
        // defaults nor its rate emulation.
        if (!is_cover_picture(stream)) take_video_stream(stream, rate_emu);
        break;
    case AVMEDIA_TYPE_SUBTITLE:
        if (engine.sn) stream->discard = AVDISCARD_ALL;
        break;
    default:
        break;
    }
    return decoder;
}

}  // namespace

// Option-table entry point for an input file argument.
void opt_input_file(const char* arg) { open_input_file(arg); }

void open_input_file(const char* name) {
    // "-" is read through the pipe protocol as standard input.
    if (strcmp(name, "-") == 0) name = "pipe:";
    // The count is checked before anything is opened, so the slot at input_file_count is always in
    // range afterwards.
    if (engine.input_file_count >= MAX_FILES) engine_fatal(1, "Too many input files (at most %d)\n", MAX_FILES);
    if (reads_standard_input(name)) engine.reads_stdin = 1;

    InputContextPtr input = open_container(name);
    AVFormatContext* context = input.get();

    // A failed probe is fatal only when verbosity is not negative; with v < 0 the run goes on with
    // what the open found.
    if (avformat_find_stream_info(context, nullptr) < 0 && engine.v >= 0)
        engine_fatal(1, "%s: could not find codec parameters\n", name);

    int64_t start = engine.ss;
    // Both values are microseconds. For example, ss of 10,000,000 with a container start of
    // 1,400,000 gives a target of 11,400,000.
    if (context->start_time != AV_NOPTS_VALUE) start += context->start_time;
    if (engine.ss != 0) {
        // Stream index -1 makes the position read in microseconds, and BACKWARD lands at or before
        // it. A failed seek only warns.
        if (av_seek_frame(context, -1, start, AVSEEK_FLAG_BACKWARD) < 0)
            engine_printf_err("%s: could not seek to position %0.3f\n", name, start * 0.000001);
        // ss is consumed here so it does not apply to the next input, but start keeps it for the
        // offset below.
        engine.ss = 0;
    }

    auto file = std::make_unique<InputFile>();
    // Sized once before the loop, so the element references passed to prepare_decoder stay valid
    // while decoders are pushed.
    file->rate_emu.assign(context->nb_streams, 0);
    for (unsigned i = 0; i < context->nb_streams; ++i)
        file->decoders.push_back(prepare_decoder(context, context->streams[i], file->rate_emu[i]));

    const int index = engine.input_file_count;
    // Without copyts the offset cancels the start. For example, itsoffset 0 and start 11,400,000
    // give -11,400,000, so the first timestamps land near zero.
    engine.input_ts_offsets[index] = engine.itsoffset - (engine.copyts ? 0 : start);
    if (engine.v >= 0) av_dump_format(context, index, name, 0);
    file->ctx = std::move(input);
    engine.input_files[index] = std::move(file);

    engine.input_file_count++;
    // The format, channel and rate emulation options apply to one file only; they are cleared
    // here.
    engine.input_format = nullptr;
    engine.output_format = nullptr;
    engine.vc = 0;
    engine.re = 0;
}
