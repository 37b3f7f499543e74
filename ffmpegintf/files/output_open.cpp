/*
 * Creates output files from the current option state. It picks the muxer, adds at most one video,
 * one audio and one subtitle stream as the muxer, options and inputs allow, and configures each
 * encoder context from engine values. It then sets metadata, opens the byte stream and applies
 * muxing values. Each add_*_stream call and open_output_file clears the per-output options it
 * used, such as codec names, copy and disable flags, and formats, so the next output starts
 * without them. Streams are created before the file enters engine.output_files, which
 * index_of_output accounts for.
 */
#include <cctype>
#include <cstring>
#include <ctime>

#include "files/encoder_defaults.h"
#include "options/generic_options.h"
#include "options/option_table.h"
#include "files/output_open.h"
#include "transcode/quit_control.h"

namespace {

struct JobEncoderName {
    const char* job_name;
    const char* library_name;
};
// Encoder names the jobs use that this library serves under another name.
constexpr JobEncoderName job_encoder_names[] = {{"libfaac", "aac"}, {"amr_nb", "libopencore_amrnb"}};

// A file not yet registered gets output_file_count, which is the slot open_output_file stores it
// in next.
int index_of_output(const OutputFile& output) {
    for (int i = 0; i < engine.output_file_count; ++i)
        if (engine.output_files[i].get() == &output) return i;
    return engine.output_file_count;  // being created: not yet in the table
}

// The encoder named on the command line for a stream of `type`; ends the run when there is none.
const AVCodec* named_encoder(const std::string& name, AVMediaType type) {
    const AVCodec* codec = find_encoder_by_job_name(name.c_str());
    if (!codec) engine_log_fatal(1, "Unknown %s '%s'\n", "encoder", name.c_str());
    if (codec->type != type) engine_log_fatal(1, "Invalid %s type '%s'\n", "encoder", name.c_str());
    return codec;
}

// Appends a container stream and its encoder context (allocated for `codec`, so that the
// encoder's private options exist; a bare context for stream copy or an unknown encoder).
OutputStream& new_output_stream(OutputFile& output, const AVCodec* codec, AVMediaType type, AVCodecID id) {
    AVFormatContext* ctx = output.ctx.get();
    // Streams per output are capped at MAX_STREAMS_PER_OUTPUT; reaching the cap fails the same way
    // as an allocation failure.
    if (ctx->nb_streams >= MAX_STREAMS_PER_OUTPUT) engine_fatal(1, "Could not alloc stream\n");
    AVStream* st = avformat_new_stream(ctx, nullptr);
    if (!st) engine_fatal(1, "Could not alloc stream\n");
    // The stream id equals its index in the container.
    st->id = static_cast<int>(ctx->nb_streams) - 1;

    auto stream = std::make_unique<OutputStream>();
    stream->st = st;
    stream->codec = codec;
    stream->enc.reset(avcodec_alloc_context3(codec));
    if (!stream->enc) engine_fatal(1, "Could not alloc stream\n");
    // Type and id go on both the context and the stream's parameters, so a stream copy, which is
    // never configured, still has them.
    stream->enc->codec_type = type;
    stream->enc->codec_id = id;
    st->codecpar->codec_type = type;
    st->codecpar->codec_id = id;
    output.streams.push_back(std::move(stream));
    return *output.streams.back();
}

bool muxer_wants_global_header(const OutputFile& output) {
    return (output.ctx->oformat->flags & AVFMT_GLOBALHEADER) != 0;
}

void set_language(OutputStream& stream, std::string& language) {
    if (language.empty()) return;
    // Only the first three characters are kept, e.g. "english" gives "eng". The option is then
    // cleared so it applies to one stream only.
    stream.language = language.substr(0, 3);
    av_dict_set(&stream.st->metadata, "language", stream.language.c_str(), 0);
    language.clear();
}

void set_fixed_quality(OutputStream& stream, float scale) {
    stream.enc->flags |= AV_CODEC_FLAG_QSCALE;
    // Quality is FF_QP2LAMBDA × scale, e.g. 4 gives 472. With sameq and qscale 0, the quality is
    // 0.
    stream.quality = FF_QP2LAMBDA * scale;
    stream.enc->global_quality = static_cast<int>(stream.quality);
}

uint16_t* library_matrix(const std::vector<uint16_t>& matrix) {
    // The matrix is copied into av_malloc'd memory, the form the codec context takes and releases.
    auto* copy = static_cast<uint16_t*>(av_malloc_array(matrix.size(), sizeof(uint16_t)));
    if (!copy) engine_fatal(1, "Could not alloc stream\n");
    std::copy(matrix.begin(), matrix.end(), copy);
    return copy;
}

// "start,end,q" items separated by "/"; q > 0 is a quantiser, q <= 0 a quality factor of -q %.
void set_rc_override(OutputStream& stream, const char* text) {
    stream.rc_override.clear();
    if (!text) return;
    const char* item = text;
    while (item) {
        RcOverride entry{};
        int start = 0, end = 0, q = 0;
        // For example, "0,99,5/100,199,-50" gives frames 0–99 at quantiser 5 (factor 1.0) and
        // frames 100–199 with factor 0.5. Any item that does not parse as three integers is fatal.
        if (sscanf(item, "%d,%d,%d", &start, &end, &q) != 3) engine_fatal(1, "error parsing rc_override\n");
        entry.start_frame = start;
        entry.end_frame = end;
        entry.qscale = q > 0 ? q : 0;
        entry.quality_factor = q > 0 ? 1.0f : -q * 0.01f;
        stream.rc_override.push_back(entry);
        item = strchr(item, '/');
        if (item) ++item;
    }
    AVCodecContext* enc = stream.enc.get();
    // A library-allocated copy goes onto the context, and the stream keeps its own vector.
    enc->rc_override = static_cast<RcOverride*>(av_malloc_array(stream.rc_override.size(), sizeof(RcOverride)));
    if (!enc->rc_override) engine_fatal(1, "Could not alloc stream\n");
    std::copy(stream.rc_override.begin(), stream.rc_override.end(), enc->rc_override);
    enc->rc_override_count = static_cast<int>(stream.rc_override.size());
}

// Keeps the requested format when the codec accepts it or lists none; otherwise it takes the first
// format the codec lists.
AVPixelFormat encoder_pixel_format(const AVCodec* codec) {
    const auto wanted = static_cast<AVPixelFormat>(engine.pix_fmt);
    if (!codec || !codec->pix_fmts) return wanted;
    for (const AVPixelFormat* format = codec->pix_fmts; *format != AV_PIX_FMT_NONE; ++format)
        if (*format == wanted) return wanted;
    return codec->pix_fmts[0];
}

void configure_video_encoder(OutputStream& stream) {
    AVCodecContext* enc = stream.enc.get();
    const AVCodec* codec = stream.codec;
    // Defaults come first, so the generic and private options given by the user override them.
    apply_encoder_quality_defaults(enc, engine.pass == 1);
    copy_generic_options(engine.codec_templates[KIND_VIDEO].get(), enc,
                         AV_OPT_FLAG_VIDEO_PARAM | AV_OPT_FLAG_ENCODING_PARAM);
    apply_private_codec_options(enc);

    const AVRational rate =
        nearest_supported_frame_rate(engine.r, codec ? codec->supported_framerates : nullptr);
    // The time base is the inverse rate, e.g. 25/1 gives 1/25.
    enc->time_base = av_inv_q(rate);
    enc->framerate = rate;
    enc->width = engine.s.width + engine.padleft + engine.padright;
    enc->height = engine.s.height + engine.padtop + engine.padbottom;
    if (enc->width > 0 && enc->height > 0)
        enc->sample_aspect_ratio = av_d2q(static_cast<double>(engine.aspect) * enc->height / enc->width, 255);
    enc->pix_fmt = encoder_pixel_format(codec);
    // A GOP size of 0 makes every frame intra.
    if (engine.intra) enc->gop_size = 0;
    if (engine.qscale != 0.0f || engine.sameq) set_fixed_quality(stream, engine.qscale);

    if (!engine.intra_matrix.empty()) enc->intra_matrix = library_matrix(engine.intra_matrix);
    if (!engine.inter_matrix.empty()) enc->inter_matrix = library_matrix(engine.inter_matrix);
    enc->max_qdiff = engine.qdiff;
    // rc_eq is set only when the encoder's private class has that option.
    if (enc->priv_data && av_opt_find(enc->priv_data, "rc_eq", nullptr, 0, 0))
        av_opt_set(enc->priv_data, "rc_eq", engine.rc_eq, 0);
    enc->thread_count = engine.threads;
    set_rc_override(stream, engine.rc_override);
    // An unset initial occupancy defaults to 3/4 of the buffer, e.g. 1,000,000 bits gives 750,000.
    if (enc->rc_initial_buffer_occupancy == 0) enc->rc_initial_buffer_occupancy = enc->rc_buffer_size * 3 / 4;

    // The option is given in bits and the library takes the offset from 8, so dc=10 gives 2.
    enc->intra_dc_precision = engine.dc - 8;
    enc->strict_std_compliance = engine.strict;
    if (engine.psnr) enc->flags |= AV_CODEC_FLAG_PSNR;
    if (engine.pass == 1) enc->flags |= AV_CODEC_FLAG_PASS1;
    if (engine.pass == 2) enc->flags |= AV_CODEC_FLAG_PASS2;

    // The container stream takes the encoder's time base and SAR, and then its parameters are
    // copied from the context.
    stream.st->time_base = enc->time_base;
    stream.st->sample_aspect_ratio = enc->sample_aspect_ratio;
    avcodec_parameters_from_context(stream.st->codecpar, enc);
}

void configure_audio_encoder(OutputStream& stream) {
    AVCodecContext* enc = stream.enc.get();
    const AVCodec* codec = stream.codec;
    copy_generic_options(engine.codec_templates[KIND_AUDIO].get(), enc,
                         AV_OPT_FLAG_AUDIO_PARAM | AV_OPT_FLAG_ENCODING_PARAM);
    apply_private_codec_options(enc);
    // Any value above the -99999 sentinel counts as a requested audio quality.
    if (engine.aq > -99999.0f) set_fixed_quality(stream, engine.aq);
    enc->thread_count = engine.threads;
    // The codec's first sample format is used, or S16 when there is no codec or no list.
    enc->sample_fmt = codec && codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
}

// ISO 8601 in UTC, as the muxers read "creation_time".
std::string creation_time_text(int64_t seconds) {
    const time_t when = static_cast<time_t>(seconds);
    struct tm utc {};
    // gmtime_r gives UTC; the fraction is always written as zeros.
    gmtime_r(&when, &utc);
    char text[40];
    strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000000Z", &utc);
    return text;
}

void set_metadata(AVFormatContext* ctx) {
    // The author is stored under both "author" and "artist". Each value is cut to 511 characters.
    const std::pair<const char*, const std::string*> texts[] = {
        {"title", &engine.title},         {"author", &engine.author}, {"artist", &engine.author},
        {"copyright", &engine.copyright}, {"comment", &engine.comment}, {"album", &engine.album}};
    for (const auto& [key, text] : texts)
        if (!text->empty()) av_dict_set(&ctx->metadata, key, text->substr(0, 511).c_str(), 0);
    if (engine.timestamp != 0)
        av_dict_set(&ctx->metadata, "creation_time", creation_time_text(engine.timestamp).c_str(), 0);
}

void create_streams(OutputFile& output) {
    const AVOutputFormat* muxer = output.ctx->oformat;
    // A kind is wanted when the muxer has a default codec for it or the command line named a codec
    // or asked for a copy.
    bool video = muxer->video_codec != AV_CODEC_ID_NONE || engine.vcodec_copy || !engine.vcodec.empty();
    bool audio = muxer->audio_codec != AV_CODEC_ID_NONE || engine.acodec_copy || !engine.acodec.empty();
    bool subtitle = muxer->subtitle_codec != AV_CODEC_ID_NONE || engine.scodec_copy || !engine.scodec.empty();
    // Once inputs exist, a kind is kept only if some input has a stream of it that is not a cover
    // picture.
    if (engine.input_file_count > 0) {
        const InputMediaKinds kinds = detect_input_media_kinds();
        video = video && kinds.video;
        audio = audio && kinds.audio;
        subtitle = subtitle && kinds.subtitle;
    }
    if (engine.an) audio = false;
    if (engine.vn) video = false;
    if (engine.sn) subtitle = false;
    if (video) add_video_stream(output);
    if (audio) add_audio_stream(output);
    if (subtitle) add_subtitle_stream(output);
    // The disable options belong to this output even when they removed its only stream.
    engine.vn = engine.an = engine.sn = 0;
}

// Only names that reach a local file are tested: a protocol URL ("pipe:", "http://...") names
// nothing that could be overwritten here, but a path that merely contains ":" is a file.
bool names_local_file(const char* name) {
    // avio_find_protocol_name reports "file" for plain paths, and that is the only protocol
    // tested.
    const char* protocol = avio_find_protocol_name(name);
    return protocol && strcmp(protocol, "file") == 0;
}

void confirm_overwrite(const char* name) {
    // Skipped with -y, for names that are not local files, and for files that do not exist
    // (avio_check < 0).
    if (engine.y || !names_local_file(name) || avio_check(name, 0) < 0) return;
    // With standard input already an input, the answer cannot be read, so an existing file is
    // fatal.
    if (engine.reads_stdin) engine_fatal(1, "File '%s' already exists. Exiting.\n", name);
    engine_printf_err("File '%s' already exists. Overwrite ? [y/N] ", name);
    fflush(engine_err);
    const int answer = fgetc(stdin);
    // Only 'y' or 'Y' allows overwriting; end of input refuses.
    if (answer == EOF || toupper(answer) != 'Y') engine_fatal(1, "Not overwriting - exiting\n");
}

void open_output_byte_stream(OutputFile& output, const char* name) {
    AVFormatContext* ctx = output.ctx.get();
    // Muxers flagged NOFILE open their output themselves.
    if (ctx->oformat->flags & AVFMT_NOFILE) return;
    confirm_overwrite(name);
    ctx->interrupt_callback.callback = engine_interrupt_callback;
    ctx->interrupt_callback.opaque = nullptr;
    if (avio_open2(&ctx->pb, name, AVIO_FLAG_WRITE, &ctx->interrupt_callback, nullptr) < 0)
        engine_fatal(1, "Could not open '%s'\n", name);
    // written_path is recorded only for local files.
    if (names_local_file(name)) output.written_path = name;
}

void set_muxing_values(OutputFile& output) {
    AVFormatContext* ctx = output.ctx.get();
    // Seconds become microseconds, e.g. 0.5 gives 500,000.
    output.preload = static_cast<int64_t>(engine.muxpreload * 1000000);
    output.max_delay = static_cast<int64_t>(engine.muxdelay * 1000000);
    output.loop_output = engine.loop_output;
    output.timestamp = engine.timestamp;
    ctx->max_delay = static_cast<int>(output.max_delay);
    if (ctx->priv_data) {
        if (av_opt_find(ctx->priv_data, "preload", nullptr, 0, 0))
            av_opt_set_int(ctx->priv_data, "preload", output.preload, 0);
        const AVOption* loop = av_opt_find(ctx->priv_data, "loop", nullptr, 0, 0);
        // loop is set only when the value lies within the option's own range.
        if (loop && output.loop_output >= loop->min && output.loop_output <= loop->max)
            av_opt_set_int(ctx->priv_data, "loop", output.loop_output, 0);
    }
    // Generic format options are applied before private ones.
    copy_generic_options(engine.format_template.get(), ctx, AV_OPT_FLAG_ENCODING_PARAM);
    apply_private_format_options(ctx);
}

}  // namespace

const AVCodec* find_encoder_by_job_name(const char* name) {
    // The library's own name is tried first, then the job alias.
    if (const AVCodec* codec = avcodec_find_encoder_by_name(name)) return codec;
    for (const JobEncoderName& job : job_encoder_names)
        if (strcmp(name, job.job_name) == 0) return avcodec_find_encoder_by_name(job.library_name);
    return nullptr;
}

AVRational nearest_supported_frame_rate(AVRational rate, const AVRational* supported) {
    // With no list or an empty list, the rate is returned unchanged.
    if (!supported || supported->den == 0) return rate;
    AVRational best = supported[0];
    // Distances are absolute and ties keep the earlier entry. For example, 30000/1001 against {24,
    // 25, 30} picks 30, at a distance of 30/1001. The list ends at a zero denominator.
    AVRational best_distance = av_sub_q(rate, best);
    best_distance.num = FFABS(best_distance.num);
    for (const AVRational* entry = supported + 1; entry->den != 0; ++entry) {
        AVRational distance = av_sub_q(rate, *entry);
        distance.num = FFABS(distance.num);
        if (av_cmp_q(distance, best_distance) < 0) {
            best = *entry;
            best_distance = distance;
        }
    }
    return best;
}

InputMediaKinds detect_input_media_kinds() {
    InputMediaKinds kinds;
    for (int i = 0; i < engine.input_file_count; ++i) {
        const AVFormatContext* ctx = engine.input_files[i]->ctx.get();
        for (unsigned s = 0; s < ctx->nb_streams; ++s) {
            if (is_cover_picture(ctx->streams[s])) continue;
            switch (ctx->streams[s]->codecpar->codec_type) {
                case AVMEDIA_TYPE_VIDEO: kinds.video = true; break;
                case AVMEDIA_TYPE_AUDIO: kinds.audio = true; break;
                case AVMEDIA_TYPE_SUBTITLE: kinds.subtitle = true; break;
                default: break;
            }
        }
    }
    return kinds;
}

namespace {

// The encoder of a new stream and its codec id: the one named on the command line, else the
// muxer's default for the file name (which may have no encoder); none for a stream copy.
const AVCodec* choose_encoder(const OutputFile& output, int copy, const std::string& name, AVMediaType kind,
                              AVCodecID& id) {
    // A copy has no encoder and id NONE. A named encoder that is unknown or of the wrong kind is
    // fatal. Otherwise the muxer guesses from the URL, and the guessed id may have no encoder.
    id = AV_CODEC_ID_NONE;
    if (copy) return nullptr;
    if (!name.empty()) {
        const AVCodec* codec = named_encoder(name, kind);
        id = codec->id;
        return codec;
    }
    const AVFormatContext* ctx = output.ctx.get();
    id = av_guess_codec(ctx->oformat, nullptr, ctx->url, nullptr, kind);
    return avcodec_find_encoder(id);
}

// A new video or audio stream with its encoder (or none for a copy), the filter chain given for
// its kind (which is consumed) and the thread count.
OutputStream& start_coded_stream(OutputFile& output, AVMediaType kind, int copy, const std::string& name,
                                 BitstreamFilterChain& filters) {
    AVCodecID id = AV_CODEC_ID_NONE;
    const AVCodec* codec = choose_encoder(output, copy, name, kind, id);
    // The file index is taken before the stream is added; the stream's own index then selects the
    // filter slot.
    const int file_index = index_of_output(output);
    OutputStream& stream = new_output_stream(output, codec, kind, id);
    engine.stream_bitstream_filters[file_index][stream.st->index] = std::move(filters);
    // The chain is moved into the slot and the option left empty for the next stream.
    filters.clear();
    stream.enc->thread_count = engine.threads;
    return stream;
}

}  // namespace

void add_video_stream(OutputFile& output) {
    OutputStream& stream =
        start_coded_stream(output, AVMEDIA_TYPE_VIDEO, engine.vcodec_copy, engine.vcodec, engine.vbsf);
    AVCodecContext* enc = stream.enc.get();
    AVCodecContext* video_template = engine.codec_templates[KIND_VIDEO].get();
    if (engine.vtag) enc->codec_tag = static_cast<unsigned>(engine.vtag);
    // Bit 1 of vglobal forces a global header and 0 defers to the muxer. The template gets the
    // flag too: if "flags" was given, configure_video_encoder copies it from the template and
    // would otherwise overwrite enc->flags.
    if ((engine.vglobal & 1) || (engine.vglobal == 0 && muxer_wants_global_header(output))) {
        enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (video_template) video_template->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    // Bit 2 of vglobal asks for local headers, set on the template for the same reason.
    if (engine.vglobal & 2) {
        enc->flags2 |= AV_CODEC_FLAG2_LOCAL_HEADER;
        if (video_template) video_template->flags2 |= AV_CODEC_FLAG2_LOCAL_HEADER;
    }
    if (engine.vcodec_copy)
        stream.stream_copy = 1;
    else
        configure_video_encoder(stream);

    // These video options apply to one stream and are cleared here.
    engine.vn = 0;
    engine.vcodec_copy = 0;
    engine.vcodec.clear();
}

void add_audio_stream(OutputFile& output) {
    OutputStream& stream =
        start_coded_stream(output, AVMEDIA_TYPE_AUDIO, engine.acodec_copy, engine.acodec, engine.absf);
    AVCodecContext* enc = stream.enc.get();
    AVCodecContext* audio_template = engine.codec_templates[KIND_AUDIO].get();
    enc->strict_std_compliance = engine.strict;
    if (engine.atag) enc->codec_tag = static_cast<unsigned>(engine.atag);
    if (muxer_wants_global_header(output)) {
        enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (audio_template) audio_template->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if (engine.acodec_copy)
        stream.stream_copy = 1;
    else
        configure_audio_encoder(stream);

    av_channel_layout_uninit(&enc->ch_layout);
    // engine.ac picks the default layout, e.g. 2 channels gives stereo.
    av_channel_layout_default(&enc->ch_layout, engine.ac);
    enc->sample_rate = engine.ar;
    // The time base is 1/sample rate, falling back to 1/1 when the rate is unknown.
    enc->time_base = AVRational{1, engine.ar > 0 ? engine.ar : 1};
    stream.st->time_base = enc->time_base;
    // A copy keeps the parameters set at stream creation.
    if (!stream.stream_copy) avcodec_parameters_from_context(stream.st->codecpar, enc);
    set_language(stream, engine.alang);

    engine.an = 0;
    engine.acodec_copy = 0;
    engine.acodec.clear();
}

void add_subtitle_stream(OutputFile& output) {
    const AVCodec* codec = nullptr;
    AVCodecID id = AV_CODEC_ID_NONE;
    // Subtitles have no muxer-guessed encoder: without a name, codec stays null and id NONE.
    if (!engine.scodec_copy && !engine.scodec.empty()) {
        codec = named_encoder(engine.scodec, AVMEDIA_TYPE_SUBTITLE);
        id = codec->id;
    }
    OutputStream& stream = new_output_stream(output, codec, AVMEDIA_TYPE_SUBTITLE, id);
    if (engine.scodec_copy) {
        stream.stream_copy = 1;
    } else {
        copy_generic_options(engine.codec_templates[KIND_SUBTITLE].get(), stream.enc.get(),
                             AV_OPT_FLAG_SUBTITLE_PARAM | AV_OPT_FLAG_ENCODING_PARAM);
        // Private options are applied only when an encoder exists to own them.
        if (codec) apply_private_codec_options(stream.enc.get());
    }
    set_language(stream, engine.slang);

    engine.sn = 0;
    engine.scodec_copy = 0;
    engine.scodec.clear();
}

void open_output_file(const char* given_name) {
    // "-" writes through the pipe protocol.
    const char* name = strcmp(given_name, "-") == 0 ? "pipe:" : given_name;
    if (engine.output_file_count >= MAX_FILES) engine_fatal(1, "Too many output files (at most %d)\n", MAX_FILES);
    // When no format was forced, it is guessed from the name and must exist.
    if (!engine.output_format) {
        engine.output_format = av_guess_format(nullptr, name, nullptr);
        if (!engine.output_format) engine_fatal(1, "Unable to find a suitable output format for '%s'\n", name);
    }
    AVFormatContext* raw = nullptr;
    if (avformat_alloc_output_context2(&raw, engine.output_format, nullptr, name) < 0 || !raw)
        engine_fatal(1, "Could not open '%s'\n", name);
    auto output = std::make_unique<OutputFile>();
    output->ctx.reset(raw);

    create_streams(*output);
    set_metadata(raw);

    OutputFile& created = *output;
    // Registered before the byte stream is opened, so output_file_count already counts it.
    engine.output_files[engine.output_file_count++] = std::move(output);

    // Muxers flagged NEEDNUMBER require a name that av_filename_number_test accepts, e.g.
    // "img%03d.jpg"; otherwise the run exits through EngineExit.
    if ((raw->oformat->flags & AVFMT_NEEDNUMBER) && !av_filename_number_test(name)) {
        print_open_error(name, -33);
        throw EngineExit(1, std::string(name) + ": Incorrect image filename syntax.");
    }
    open_output_byte_stream(created, name);
    set_muxing_values(created);

    // Both format options apply to one file only and are cleared here.
    engine.output_format = nullptr;
    engine.input_format = nullptr;
}
