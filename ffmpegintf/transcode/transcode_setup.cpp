/*
 * Prepares a transcode run and then hands it to run_transcode_loop. Input streams are flattened
 * into source records, and each output stream becomes a target mapped to a source, either by the
 * explicit stream maps or automatically by media kind. Each target is then set up as a stream copy
 * or as an encode, which brings a decoder, resampler, scaler and pass log. After that the
 * encoders, bitstream filters and decoders are opened, in that order, and the headers are written.
 * Most failures end the process through engine_fatal. Allocation and copy failures throw
 * SetupFailed, which transcode turns into -12.
 */
#include <cerrno>
#include <cstring>
#include <string>

#include "sound/audio_output.h"
#include "sound/loudness_setup.h"
#include "picture/burn_in_setup.h"
#include "picture/colour_conversion.h"
#include "files/mpeg4_colour_header.h"
#include "picture/picture_rotation.h"
#include "transcode/quit_control.h"
#include "files/second_pass_statistics.h"
#include "files/mpeg4_level.h"
#include "options/option_ranges.h"
#include "transcode/transcode.h"

// Starting size of the shared encode buffer; raise_encode_buffer_size only ever grows it, to fit a
// video target's frames.
int encode_buffer_size = 262144;

namespace {

// Initial byte size of each audio target's sample FIFO; the FIFO grows past it on demand.
constexpr int SAMPLE_FIFO_BYTES = 262144;
// Return value of transcode when setup throws SetupFailed.
constexpr int FAIL = -12;

// Thrown inside setup for the failures that end the transcode with -12 instead of the run.
struct SetupFailed {};

AVMediaType kind_of(const AVStream* st) { return st->codecpar->codec_type; }

// An encoder context's type wins over the stream's parameters, so stream-copy targets and encoded
// targets answer alike.
AVMediaType kind_of(const OutputStream& stream) {
    return stream.enc ? stream.enc->codec_type : stream.st->codecpar->codec_type;
}

// Resolves a target's file and stream indices back to the OutputStream they came from.
OutputStream& output_stream_of(TranscodeRun& run, const TargetStream& target) {
    return *run.outputs[target.file_index]->streams[target.stream_index];
}

// ---- Records and mapping ----------------------------------------------------------------------

void make_source_records(TranscodeRun& run) {
    // All input streams land in one flat vector; a (file, stream) pair becomes
    // files[file].first_stream + stream.
    size_t total = 0;
    for (InputFile* input : run.inputs) total += input->ctx->nb_streams;
    run.sources.reserve(total);
    for (size_t f = 0; f < run.inputs.size(); ++f) {
        InputFile& input = *run.inputs[f];
        SourceFile file;
        // The offset is the vector's size before this file's streams are appended. For example,
        // with files of 3 and 2 streams, the second file's first_stream is 3.
        file.first_stream = static_cast<int>(run.sources.size());
        file.stream_count = static_cast<int>(input.ctx->nb_streams);
        run.files.push_back(file);
        for (int k = 0; k < file.stream_count; ++k) {
            SourceStream source;
            source.file_index = static_cast<int>(f);
            source.stream_index = k;
            source.stream = input.ctx->streams[k];
            // A file may carry fewer decoders or rate-emulation flags than streams; the missing
            // ones read as no decoder and no emulation.
            source.dec = k < static_cast<int>(input.decoders.size()) ? input.decoders[k].get() : nullptr;
            source.rate_emu = k < static_cast<int>(input.rate_emu.size()) && input.rate_emu[k];
            if (kind_of(source.stream) == AVMEDIA_TYPE_VIDEO) source.rotation = display_rotation(source.stream);
            // The wall-clock start is taken here so emulated streams can later pace themselves
            // against it.
            if (source.rate_emu) source.rate_emu_start = wall_clock_us();
            run.sources.push_back(std::move(source));
        }
    }
}

// Every output must hold at least one stream. When maps are given, there must be exactly one per
// output stream, because map_targets uses them in target order.
int count_targets(const TranscodeRun& run, int map_count) {
    int total = 0;
    for (const OutputFile* output : run.outputs) {
        if (output->streams.empty()) engine_fatal(1, "Output file does not contain any stream\n");
        total += static_cast<int>(output->streams.size());
    }
    if (map_count > 0 && map_count != total)
        engine_fatal(1, "Number of stream maps must match number of output streams\n");
    return total;
}

// Bounds-checks a (file, stream) pair against the source records, so it can only run after
// make_source_records.
bool names_stream(const TranscodeRun& run, int file, int stream) {
    return file >= 0 && file < static_cast<int>(run.files.size()) && stream >= 0 &&
           stream < run.files[file].stream_count;
}

// Both the mapped stream and its sync stream must exist before map_targets indexes with them.
void check_mappings(const TranscodeRun& run, const StreamMapping* map, int map_count) {
    for (int i = 0; i < map_count; ++i) {
        const StreamMapping& m = map[i];
        if (!names_stream(run, m.file_index, m.stream_index))
            engine_fatal(1, "Could not find input stream #%d.%d\n", m.file_index, m.stream_index);
        if (!names_stream(run, m.sync_file_index, m.sync_stream_index))
            engine_fatal(1, "Could not find sync stream #%d.%d\n", m.sync_file_index, m.sync_stream_index);
    }
}

// The first unused input stream of the kind; else the last one of the kind, shared.
int automatic_source(const TranscodeRun& run, const TargetStream& target, AVMediaType kind) {
    int last_of_kind = -1;
    for (size_t i = 0; i < run.sources.size(); ++i) {
        if (kind_of(run.sources[i].stream) != kind || is_cover_picture(run.sources[i].stream)) continue;
        // An ignored flag marks a source not yet claimed by any target, so the first such stream
        // of the kind wins. Cover pictures are never chosen.
        if (run.sources[i].ignored) return static_cast<int>(i);
        last_of_kind = static_cast<int>(i);
    }
    if (last_of_kind < 0)
        engine_fatal(1, "Could not find input stream matching output stream #%d.%d\n", target.file_index,
                     target.stream_index);
    // With every stream of the kind claimed, the last one is shared. For example, two video
    // outputs and one video input both map to that input.
    return last_of_kind;
}

void map_targets(TranscodeRun& run, const StreamMapping* map, int map_count, int target_total) {
    run.targets.reserve(target_total);
    for (size_t f = 0; f < run.outputs.size(); ++f) {
        for (size_t k = 0; k < run.outputs[f]->streams.size(); ++k) {
            const OutputStream& stream = *run.outputs[f]->streams[k];
            TargetStream target;
            target.file_index = static_cast<int>(f);
            target.stream_index = static_cast<int>(k);
            target.stream = stream.st;
            target.enc = stream.enc.get();
            const AVMediaType kind = kind_of(stream);
            if (map_count > 0) {
                // The map entry is the one matching this target's position among all targets;
                // count_targets guaranteed the two counts are equal.
                const StreamMapping& m = map[run.targets.size()];
                target.source = run.files[m.file_index].first_stream + m.stream_index;
                if (kind_of(run.sources[target.source].stream) != kind)
                    engine_fatal(1, "Codec type mismatch for mapping #%d.%d -> #%d.%d\n", m.file_index,
                                 m.stream_index, target.file_index, target.stream_index);
                // Points into run.sources, which make_source_records filled and which no later
                // step grows, so the pointer stays valid for the run.
                target.sync_source = &run.sources[run.files[m.sync_file_index].first_stream + m.sync_stream_index];
            } else {
                target.source = automatic_source(run, target, kind);
                target.sync_source = &run.sources[target.source];
            }
            // Claiming the source here is what makes automatic_source move on to the next unused
            // stream for the following target.
            run.sources[target.source].ignored = 0;
            run.targets.push_back(std::move(target));
        }
    }
}

// ---- Stream copy ------------------------------------------------------------------------------

// The source's tag goes along unless the muxer's tag table would give it another codec.
uint32_t copied_codec_tag(const AVOutputFormat* format, const AVCodecParameters* in) {
    // Without a tag table the muxer takes any tag, so the source's is kept. It is also kept if the
    // table maps it to the same codec, or if the table has no tag for the codec at all. Otherwise
    // 0 lets the muxer choose.
    if (!format->codec_tag) return in->codec_tag;
    if (av_codec_get_id(format->codec_tag, in->codec_tag) == in->codec_id) return in->codec_tag;
    unsigned int known_tag = 0;
    if (!av_codec_get_tag2(format->codec_tag, in->codec_id, &known_tag)) return in->codec_tag;
    return 0;
}

// One tick of the source's codec: a frame for video, a sample for audio.
AVRational codec_tick(const SourceStream& source) {
    const AVCodecParameters* par = source.stream->codecpar;
    // For example, 48000 Hz audio gives 1/48000.
    if (par->codec_type == AVMEDIA_TYPE_AUDIO && par->sample_rate > 0) return AVRational{1, par->sample_rate};
    if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
        // The decoder's frame rate is preferred, then the average rate, then r_frame_rate. For
        // example, 25 fps gives 1/25. No usable rate gives 0/1, which callers read as no tick.
        AVRational rate = source.dec && source.dec->framerate.num > 0 ? source.dec->framerate
                                                                       : source.stream->avg_frame_rate;
        if (rate.num <= 0 || rate.den <= 0) rate = source.stream->r_frame_rate;
        if (rate.num > 0 && rate.den > 0) return av_inv_q(rate);
    }
    return AVRational{0, 1};
}

// A very fine container time base says little about the stream; the codec's tick serves the
// muxer better then.
AVRational copied_time_base(const SourceStream& source) {
    const AVRational stream_tb = source.stream->time_base;
    const AVRational tick = codec_tick(source);
    // For example, a 1/90000 stream time base is finer than 0.001 and coarser-grained than
    // nothing, while a 25 fps tick of 1/25 is longer, so 1/25 is used. A 1/1000 time base is not
    // below 0.001 and is kept.
    if (tick.num > 0 && av_q2d(tick) > av_q2d(stream_tb) && av_q2d(stream_tb) < 0.001) return tick;
    return stream_tb;
}

void prepare_copy(TargetStream& target, const SourceStream& source, const AVOutputFormat* format) {
    AVCodecParameters* par = target.stream->codecpar;
    const AVCodecParameters* in = source.stream->codecpar;
    // Read before the parameters are copied into the context at the end of this function, which
    // would overwrite the tag the command line chose.
    const uint32_t chosen_tag = target.enc->codec_tag;
    if (avcodec_parameters_copy(par, in) < 0) throw SetupFailed{};
    par->codec_tag = chosen_tag ? chosen_tag : copied_codec_tag(format, in);
    // An MP3 block_align of 1 is reset to 0 on the copy.
    if (par->codec_id == AV_CODEC_ID_MP3 && par->block_align == 1) par->block_align = 0;
    const AVRational time_base = copied_time_base(source);
    target.stream->time_base = time_base;
    if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
        // The container's aspect ratio wins over the codec's when it is set.
        target.stream->sample_aspect_ratio =
            source.stream->sample_aspect_ratio.num ? source.stream->sample_aspect_ratio : par->sample_aspect_ratio;
        target.stream->avg_frame_rate = source.stream->avg_frame_rate;
        target.stream->r_frame_rate = source.stream->r_frame_rate;
    }
    // The copy's context is never opened; it mirrors the stream for whoever reads it.
    avcodec_parameters_to_context(target.enc, par);
    target.enc->time_base = time_base;
}

// ---- Encoding ---------------------------------------------------------------------------------

int channels_of(const AVCodecContext* c) { return c->ch_layout.nb_channels; }

bool decoder_can_downmix(const AVCodecContext* dec) {
    const AVCodec* decoder = avcodec_find_decoder(dec->codec_id);
    return decoder && decoder->priv_class &&
           av_opt_find(const_cast<AVClass**>(&decoder->priv_class), "downmix", nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ);
}

// `downmix` receives the layout the decoder is asked to mix down to, if any.
void prepare_audio_target(TargetStream& target, const SourceStream& source, std::string& downmix) {
    // The FIFO holds bytes (element size 1) and grows on demand. Allocation failure ends setup
    // with -12.
    target.sample_fifo.reset(av_fifo_alloc2(SAMPLE_FIFO_BYTES, 1, AV_FIFO_FLAG_AUTO_GROW));
    if (!target.sample_fifo) throw SetupFailed{};
    const AVCodecContext* c = target.enc;
    const AVCodecContext* ic = source.dec;
    int in_channels = channels_of(ic);
    target.audio_resample = 1;
    // Same channel count and rate means samples pass straight through.
    if (channels_of(c) == in_channels && c->sample_rate == ic->sample_rate) {
        target.audio_resample = 0;
    } else if ((ic->codec_id == AV_CODEC_ID_AC3 || ic->codec_id == AV_CODEC_ID_DTS) && decoder_can_downmix(ic)) {
        // These decoders mix down themselves, better than a generic resampler would.
        AVChannelLayout layout{};
        // The decoder is asked for the default layout of the output's channel count, passed by
        // name as the decoder's downmix option in open_decoder.
        av_channel_layout_default(&layout, channels_of(c));
        char name[64] = {};
        av_channel_layout_describe(&layout, name, sizeof name);
        av_channel_layout_uninit(&layout);
        downmix = name;
        // The decoder now delivers the output's channel count, so only a rate difference still
        // needs resampling. For example, 6-channel 48000 Hz AC-3 to stereo 48000 Hz needs none.
        in_channels = channels_of(c);
        target.audio_resample = c->sample_rate != ic->sample_rate;
    }
    // An async setting above 1 always goes through the resampler, even when the formats match.
    if (engine.async > 1) target.audio_resample = 1;
    if (!target.audio_resample) return;
    target.resampler = make_s16_resampler(in_channels, ic->sample_rate, channels_of(c), c->sample_rate);
    if (!target.resampler) {
        engine_printf_out("Can't resample.  Aborting.\n");
        fflush(engine_out);
        // Unlike other setup failures, this one exits with status 3 rather than returning -12.
        throw EngineExit(3, "Can't resample.  Aborting.");
    }
}

// Returns null if the frame cannot be allocated, if the encoder has no pixel format, or if the
// buffer cannot be allocated.
FramePtr allocate_picture(const AVCodecContext* c) {
    FramePtr picture(av_frame_alloc());
    if (!picture) return nullptr;
    picture->width = c->width;
    picture->height = c->height;
    picture->format = c->pix_fmt;
    if (c->pix_fmt == AV_PIX_FMT_NONE || av_frame_get_buffer(picture.get(), 0) < 0) return nullptr;
    return picture;
}

int scaler_flags() {
    // A sws_flags value on the scaler template overrides the engine's flags and is written back,
    // so later calls see it too.
    int64_t flags = engine.sws_flags;
    if (engine.scaler_template && av_opt_get_int(engine.scaler_template.get(), "sws_flags", 0, &flags) >= 0)
        engine.sws_flags = static_cast<int>(flags);
    return engine.sws_flags;
}

void prepare_video_target(TargetStream& target, const SourceStream& source) {
    describe_target_colour(target.enc);
    const AVCodecContext* c = target.enc;
    const AVCodecContext* ic = source.dec;
    // The pictures reach the video path turned upright.
    const bool turned = swaps_sides(source.rotation);
    // A rotation that swaps sides exchanges width and height. For example, a 1920x1080 stream
    // turned 90 degrees counts as 1080x1920.
    const int in_width = turned ? ic->height : ic->width;
    const int in_height = turned ? ic->width : ic->height;
    target.crop = engine.croptop || engine.cropbottom || engine.cropleft || engine.cropright;
    target.pad = engine.padtop || engine.padbottom || engine.padleft || engine.padright;
    // Scaling is needed when the output size differs from the cropped-and-padded input size, when
    // the pixel formats differ, or whenever the picture is rotated. For example, 1080x1920 input
    // with 8 cropped at the top and bottom and no padding expects a 1080x1904 output.
    target.rescale_video =
        c->width != in_width - engine.cropleft - engine.cropright + engine.padleft + engine.padright ||
        c->height != in_height - engine.croptop - engine.cropbottom + engine.padtop + engine.padbottom ||
        c->pix_fmt != ic->pix_fmt || source.rotation != 0;
    if (target.crop) {
        // Only the top and left crop are kept on the target; the bottom and right crop shrink the
        // scaler's source size instead.
        target.croptop = engine.croptop;
        target.cropleft = engine.cropleft;
    }
    if (target.pad) {
        target.padtop = engine.padtop;
        target.padbottom = engine.padbottom;
        target.padleft = engine.padleft;
        target.padright = engine.padright;
        // Padding without scaling still needs a frame to pad into; failure here returns -12, while
        // the scaling case below is fatal.
        if (!target.rescale_video) {
            target.scratch_picture = allocate_picture(c);
            if (!target.scratch_picture) throw SetupFailed{};
        }
    }
    if (!target.rescale_video) return;
    // Destination frame for the scaler, at the encoder's full size including padding.
    target.scratch_picture = allocate_picture(c);
    if (!target.scratch_picture) engine_fatal(1, "Cannot allocate temp picture, check pix fmt\n");
    target.scaled_height = in_height - engine.croptop - engine.cropbottom;
    // A damaged stream may not state its pixel format or size until a picture decodes, and the
    // scaler library aborts on an unknown format: the video path fits a scaler to the first picture.
    if (ic->pix_fmt == AV_PIX_FMT_NONE || ic->width <= 0 || ic->height <= 0) return;
    // Reached only when the decoder already knows its size, so the crop can be checked against it.
    if (in_width - engine.cropleft - engine.cropright <= 0)
        engine_fatal(1, "Horizontal crop dimensions are outside the range of the original image.\n"
                        "Remember to crop first and scale second.\n");
    if (target.scaled_height <= 0)
        engine_fatal(1, "Vertical crop dimensions are outside the range of the original image.\n"
                        "Remember to crop first and scale second.\n");
    // A rotated source is scaled from YUV420P rather than from the decoder's own pixel format.
    const AVPixelFormat in_format = source.rotation ? AV_PIX_FMT_YUV420P : ic->pix_fmt;
    // The scaler maps the cropped input onto the output size minus the padding, which is filled in
    // around it.
    const ScalerShape shape{in_width - engine.cropleft - engine.cropright, in_height - engine.croptop - engine.cropbottom,
                            in_format, c->width - engine.padleft - engine.padright,
                            c->height - engine.padtop - engine.padbottom, c->pix_fmt, scaler_flags()};
    target.scaler.reset(sws_getContext(shape.source_width, shape.source_height, in_format, shape.width, shape.height,
                                       c->pix_fmt, shape.flags, nullptr, nullptr, nullptr));
    // Records the geometry the scaler was built for, next to the scaler itself.
    target.scaler_shape = shape;
    if (!target.scaler) engine_fatal(1, "Cannot get resampling context\n");
}

void prepare_pass_log(TargetStream& target, int target_number) {
    const int pass_flags = target.enc->flags & (AV_CODEC_FLAG_PASS1 | AV_CODEC_FLAG_PASS2);
    if (!pass_flags) return;
    char name[1024];
    // Named by the pass log prefix, or "ffmpeg2pass", and the target's index across all outputs.
    // For example, target 0 with no prefix uses ffmpeg2pass-0.log.
    snprintf(name, sizeof name, "%s-%d.log", engine.passlogfile.empty() ? "ffmpeg2pass" : engine.passlogfile.c_str(),
             target_number);
    // When both pass flags are set, the first pass's branch is taken and the log is opened for
    // writing.
    if (target.enc->flags & AV_CODEC_FLAG_PASS1) {
        target.pass_log.reset(fopen(name, "w"));
        if (!target.pass_log) engine_fatal_errno(1, name);
        return;
    }
    FilePtr log(fopen(name, "r"));
    if (!log) engine_fatal_errno(1, name);
    // A second pass reads the whole log into stats_in; open_encoder hands that string to the
    // encoder. The name is kept for second_pass_refusal's messages.
    target.stats_in_name = name;
    char chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, log.get())) > 0) target.stats_in.append(chunk, got);
}

void raise_encode_buffer_size(const TargetStream& target) {
    const AVCodecParameters* par = target.stream->codecpar;
    const int width = target.needs_encoding ? target.enc->width : par->width;
    const int height = target.needs_encoding ? target.enc->height : par->height;
    // Four bytes per pixel of the encoded or copied picture. For example, 1920x1080 gives 8294400.
    // The value is taken only if it does not shrink the buffer and fits an int.
    const int64_t wanted = 4LL * width * height;
    if (wanted >= encode_buffer_size && wanted <= INT32_MAX) encode_buffer_size = static_cast<int>(wanted);
}

void copy_language(TargetStream& target, const SourceStream& source) {
    // A language the output stream already has is left alone; otherwise the source's language is
    // carried over, if it has one.
    if (av_dict_get(target.stream->metadata, "language", nullptr, 0)) return;
    const AVDictionaryEntry* language = av_dict_get(source.stream->metadata, "language", nullptr, 0);
    if (language) av_dict_set(&target.stream->metadata, "language", language->value, 0);
}

void prepare_targets(TranscodeRun& run, std::vector<std::string>& downmix) {
    for (size_t n = 0; n < run.targets.size(); ++n) {
        TargetStream& target = run.targets[n];
        SourceStream& source = run.sources[target.source];
        const OutputStream& stream = output_stream_of(run, target);
        copy_language(target, source);
        if (stream.stream_copy) {
            // The copy reads the muxer's tag table to choose a codec tag.
            prepare_copy(target, source, run.outputs[target.file_index]->ctx->oformat);
        } else {
            if (!source.dec) engine_fatal(1, "Unsupported codec (id=%d) for input stream #%d.%d\n",
                                          source.stream->codecpar->codec_id, source.file_index, source.stream_index);
            const AVMediaType kind = kind_of(stream);
            // The downmix slot is indexed by source, not target, since the decoder is opened once
            // per source.
            if (kind == AVMEDIA_TYPE_AUDIO) prepare_audio_target(target, source, downmix[target.source]);
            if (kind == AVMEDIA_TYPE_VIDEO) prepare_video_target(target, source);
            target.needs_encoding = 1;
            // Only sources feeding an encoded target get opened by open_decoders.
            source.needs_decoding = 1;
            // The pass log number is the target's position in run.targets, counted across every
            // output file.
            prepare_pass_log(target, static_cast<int>(n));
        }
        if (kind_of(stream) == AVMEDIA_TYPE_VIDEO) {
            // Both copied and encoded video grow the encode buffer and get burn-in setup; the flag
            // tells burn-in which case it is.
            raise_encode_buffer_size(target);
            prepare_subtitle_burn_in(target, source, stream.stream_copy);
        }
    }
}

// The first pass of two only measures how costly the pictures are to encode, for the second
// pass to share its bits by. Its decoder may skip the loop filter (a large part of decoding H.264
// and HEVC) and take the decoders' other allowed shortcuts: the pictures lose only some smoothing
// across block edges, which the scaling to a phone's size mostly removes anyway, and their
// measured costs stay in proportion. A skip the command line named stays.
void decode_for_measuring(AVCodecContext* dec) {
    if (dec->skip_loop_filter == AVDISCARD_DEFAULT) dec->skip_loop_filter = AVDISCARD_ALL;
    dec->flags2 |= AV_CODEC_FLAG2_FAST;
}

void open_decoder(SourceStream& source, const std::string& downmix) {
    AVCodecContext* dec = source.dec;
    // Returning early on an open decoder lets take_subtitle_header open one before open_decoders
    // gets to it.
    if (avcodec_is_open(dec)) return;
    const AVCodec* codec = dec->codec ? dec->codec : avcodec_find_decoder(dec->codec_id);
    if (!codec)
        engine_fatal(1, "Unsupported codec (id=%d) for input stream #%d.%d\n", dec->codec_id, source.file_index,
                     source.stream_index);
    // The packet time base is set before opening, from the demuxer's stream.
    dec->pkt_timebase = source.stream->time_base;
    // Only the first pass of video decoding takes the measuring shortcuts.
    if (engine.pass == 1 && dec->codec_type == AVMEDIA_TYPE_VIDEO) decode_for_measuring(dec);
    AVDictionary* options = nullptr;
    if (!downmix.empty()) av_dict_set(&options, "downmix", downmix.c_str(), 0);
    const int opened = avcodec_open2(dec, codec, &options);
    // The options are freed whether or not opening succeeded.
    av_dict_free(&options);
    if (opened < 0)
        engine_fatal(1, "Error while opening codec for input stream #%d.%d\n", source.file_index,
                     source.stream_index);
}

// Runs after the encoders and bitstream filters are set up; downmix holds one slot per source,
// empty where no downmix was asked.
void open_decoders(TranscodeRun& run, const std::vector<std::string>& downmix) {
    for (size_t i = 0; i < run.sources.size(); ++i) {
        if (run.sources[i].needs_decoding) open_decoder(run.sources[i], downmix[i]);
    }
}

// Subtitle encoders refuse to open without a time base, and text ones without the style header
// that the decoder made.
void take_subtitle_header(AVCodecContext* enc, SourceStream& source) {
    // A missing or non-positive time base is taken from the source stream.
    if (enc->time_base.num <= 0 || enc->time_base.den <= 0) enc->time_base = source.stream->time_base;
    if (enc->subtitle_header) return;
    open_decoder(source, std::string());
    const AVCodecContext* dec = source.dec;
    if (!dec->subtitle_header || dec->subtitle_header_size <= 0) return;
    // One extra zeroed byte keeps the copied header terminated.
    enc->subtitle_header = static_cast<uint8_t*>(av_mallocz(dec->subtitle_header_size + 1));
    if (!enc->subtitle_header) throw SetupFailed{};
    memcpy(enc->subtitle_header, dec->subtitle_header, dec->subtitle_header_size);
    enc->subtitle_header_size = dec->subtitle_header_size;
}

// ---- Listing, codecs, filters, headers ----------------------------------------------------------

void list_mapping(const TranscodeRun& run) {
    // Every output's layout is dumped before the mapping lines, whatever the verbosity.
    for (size_t i = 0; i < run.outputs.size(); ++i) {
        AVFormatContext* oc = run.outputs[i]->ctx.get();
        av_dump_format(oc, static_cast<int>(i), oc->url, 1);
    }
    if (engine.v < 0) return;
    engine_printf_err("Stream mapping:\n");
    for (const TargetStream& target : run.targets) {
        const SourceStream& source = run.sources[target.source];
        engine_printf_err("  Stream #%d.%d -> #%d.%d", source.file_index, source.stream_index, target.file_index,
                          target.stream_index);
        // The sync stream is printed only when it differs from the target's own source.
        if (target.sync_source != &source)
            engine_printf_err(" [sync #%d.%d]", target.sync_source->file_index, target.sync_source->stream_index);
        engine_printf_err("\n");
    }
}

// HDR pictures look washed out unless they are tone-mapped; the log says where that happens.
void list_tone_mapping(const TranscodeRun& run) {
    if (engine.v < 0) return;
    for (const TargetStream& target : run.targets) {
        if (!target.needs_encoding || target.enc->codec_type != AVMEDIA_TYPE_VIDEO) continue;
        const SourceStream& source = run.sources[target.source];
        // Listed only for encoded video whose source uses an HDR transfer, whose output does not,
        // and whose output pixel format ToneMapper can take.
        if (!is_high_dynamic_range(source.stream->codecpar->color_trc) ||
            is_high_dynamic_range(target.enc->color_trc) || ToneMapper::input_format(target.enc->pix_fmt) == AV_PIX_FMT_NONE)
            continue;
        engine_printf_err("  Stream #%d.%d -> #%d.%d: HDR converted to SDR\n", source.file_index,
                          source.stream_index, target.file_index, target.stream_index);
    }
}

// The named private options of the command line that this encoder has.
AVDictionary* private_options_for(const AVCodec* codec) {
    AVDictionary* options = nullptr;
    if (!codec->priv_class) return options;
    // Options the codec's private class does not know are left out rather than passed on. The
    // caller owns and frees the returned dictionary.
    for (const auto& [name, value] : engine.private_codec_options) {
        if (av_opt_find(const_cast<AVClass**>(&codec->priv_class), name.c_str(), nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ))
            av_dict_set(&options, name.c_str(), value.c_str(), 0);
    }
    return options;
}

const AVCodec* encoder_of(TranscodeRun& run, const TargetStream& target) {
    const AVCodecContext* enc = target.enc;
    // The context's codec comes first, then the one chosen for the output stream. A codec whose id
    // disagrees with the context's codec_id is replaced by the registered encoder for that id.
    const AVCodec* codec = enc->codec ? enc->codec : output_stream_of(run, target).codec;
    if (!codec || codec->id != enc->codec_id) codec = avcodec_find_encoder(enc->codec_id);
    if (!codec) engine_fatal(1, "Unsupported codec for output stream #%d.%d\n", target.file_index, target.stream_index);
    return codec;
}

// Some encoders bring the process down on second passes they should refuse
// (second_pass_statistics.h): those are refused here, before the encoder is opened, and the
// pictures a second pass may be given are noted.
void refuse_unusable_second_pass(TargetStream& target, const AVCodec* codec) {
    if (!(target.enc->flags & AV_CODEC_FLAG_PASS2)) return;
    const DictionaryPtr options(private_options_for(codec));
    const std::string refusal =
        second_pass_refusal(codec, target.enc, options.get(), target.stats_in, target.stats_in_name);
    if (!refusal.empty())
        engine_fatal(1, "Error while opening codec for output stream #%d.%d - %s\n", target.file_index,
                     target.stream_index, refusal.c_str());
    // Records how many pictures the second pass may be given, by codec and its private options.
    target.second_pass_pictures = second_pass_picture_limit(codec, options.get());
}

void open_encoder(TranscodeRun& run, TargetStream& target) {
    AVCodecContext* enc = target.enc;
    const AVCodec* codec = encoder_of(run, target);
    // The refusal check sees the raw statistics before they are attached to the encoder.
    refuse_unusable_second_pass(target, codec);
    // The encoder borrows the target's string; TranscodeRun's destructor clears this pointer
    // before the string goes away.
    if (!target.stats_in.empty()) enc->stats_in = target.stats_in.data();
    if (enc->codec_type == AVMEDIA_TYPE_SUBTITLE) take_subtitle_header(enc, run.sources[target.source]);
    AVDictionary* options = private_options_for(codec);
    const int opened = avcodec_open2(enc, codec, &options);
    av_dict_free(&options);
    if (opened < 0)
        engine_fatal(1,
                     "Error while opening codec for output stream #%d.%d - maybe incorrect parameters such as "
                     "bit_rate, rate, width or height\n",
                     target.file_index, target.stream_index);
    // Every opened encoder's extradata adds to the engine's running total.
    engine.extra_size += enc->extradata_size;
    // The stream's parameters are rebuilt from the opened encoder, and then its colour description
    // is set for MPEG-4.
    if (avcodec_parameters_from_context(target.stream->codecpar, enc) < 0) throw SetupFailed{};
    if (!describe_mpeg4_colour(target.stream->codecpar)) throw SetupFailed{};
    target.stream->time_base = enc->time_base;
    if (enc->codec_type == AVMEDIA_TYPE_VIDEO) {
        target.stream->sample_aspect_ratio = enc->sample_aspect_ratio;
        // A missing average frame rate is taken from the encoder's time base. For example, 1/25
        // gives 25/1.
        if (!target.stream->avg_frame_rate.num && enc->time_base.num) target.stream->avg_frame_rate = av_inv_q(enc->time_base);
    }
    if (enc->codec_type == AVMEDIA_TYPE_AUDIO) prepare_audio_encoding(target);
}

void open_encoders(TranscodeRun& run) {
    // Every encoded target is labelled and checked before any encoder is opened, so a bad setting
    // on a later stream stops the run before earlier encoders open.
    for (const TargetStream& target : run.targets) {
        if (!target.needs_encoding) continue;
        const AVCodec* codec = encoder_of(run, target);
        label_mpeg4_encoder(target.enc);
        const DictionaryPtr options(private_options_for(codec));
        check_encoder_settings(codec, target.enc, options.get());
    }
    for (TargetStream& target : run.targets) {
        if (target.needs_encoding) open_encoder(run, target);
    }
}

// Filter instances for the stream's chain; the stream then describes what leaves the chain.
void make_bitstream_filters(TargetStream& target) {
    // Runs after open_encoders, since the chain starts from the stream parameters the encoder
    // wrote.
    const BitstreamFilterChain& chain = engine.stream_bitstream_filters[target.file_index][target.stream_index];
    const AVCodecParameters* parameters = target.stream->codecpar;
    AVRational time_base = target.stream->time_base;
    for (const AVBitStreamFilter* filter : chain) {
        AVBSFContext* made = nullptr;
        if (av_bsf_alloc(filter, &made) < 0) throw SetupFailed{};
        BsfContextPtr instance(made);
        // Each filter takes the previous filter's output parameters and time base, so the chain
        // feeds forward in command-line order.
        if (avcodec_parameters_copy(instance->par_in, parameters) < 0) throw SetupFailed{};
        instance->time_base_in = time_base;
        const int result = av_bsf_init(instance.get());
        if (result < 0) {
            char reason[AV_ERROR_MAX_STRING_SIZE] = {};
            av_strerror(result, reason, sizeof reason);
            engine_fatal(1, "Error initializing bitstream filter %s for output stream #%d.%d: %s\n", filter->name,
                         target.file_index, target.stream_index, reason);
        }
        parameters = instance->par_out;
        time_base = instance->time_base_out;
        target.bitstream_filters.push_back(std::move(instance));
    }
    // An empty chain leaves the stream as it is; otherwise the stream takes the last filter's
    // output parameters and time base.
    if (chain.empty()) return;
    if (avcodec_parameters_copy(target.stream->codecpar, parameters) < 0) throw SetupFailed{};
    target.stream->time_base = time_base;
}

void set_start_times(TranscodeRun& run) {
    for (SourceStream& source : run.sources) {
        const AVFormatContext* ic = run.inputs[source.file_index]->ctx.get();
        const int64_t offset = engine.input_ts_offsets[source.file_index];
        source.current_time = 0;
        source.next_time = 0;
        source.at_start = 1;
        // A source counts as starting at zero when the input's offset cancels the file's start
        // time. For example, a start time of 1400000 with an offset of -1400000. When the start
        // time is unknown, only a zero offset counts.
        const bool starts_at_zero = ic->start_time == AV_NOPTS_VALUE ? offset == 0 : offset == -ic->start_time;
        // Otherwise the next timestamp is left unknown rather than assumed to be zero.
        if (!starts_at_zero) source.next_time = AV_NOPTS_VALUE;
    }
}

void copy_metadata(TranscodeRun& run) {
    static const char* const keys[] = {"title", "author", "artist", "copyright", "comment",
                                       "album", "year",   "date",   "track",     "genre"};
    for (int i = 0; i < engine.map_meta_data_count; ++i) {
        const MetadataMapping& m = engine.map_meta_data[i];
        // Both indices are checked before use; either out of range is fatal.
        if (m.out_file < 0 || m.out_file >= static_cast<int>(run.outputs.size()))
            engine_fatal(1, "Invalid output file index %d map_meta_data(%d,%d)\n", m.out_file, m.out_file, m.in_file);
        if (m.in_file < 0 || m.in_file >= static_cast<int>(run.inputs.size()))
            engine_fatal(1, "Invalid input file index %d map_meta_data(%d,%d)\n", m.in_file, m.out_file, m.in_file);
        AVFormatContext* out = run.outputs[m.out_file]->ctx.get();
        const AVFormatContext* in = run.inputs[m.in_file]->ctx.get();
        // Only these ten keys are carried over; a key the input lacks leaves the output's value
        // untouched, and one it has replaces it.
        for (const char* key : keys) {
            const AVDictionaryEntry* entry = av_dict_get(in->metadata, key, nullptr, 0);
            if (entry) av_dict_set(&out->metadata, key, entry->value, 0);
        }
    }
}

void write_headers(TranscodeRun& run) {
    for (size_t i = 0; i < run.outputs.size(); ++i) {
        // Each header is written inside its own OutputWriteScope.
        OutputWriteScope writing;
        if (avformat_write_header(run.outputs[i]->ctx.get(), nullptr) < 0)
            engine_fatal(1, "Could not write header for output file #%d (incorrect codec parameters ?)\n",
                         static_cast<int>(i));
    }
}

void print_session_description(TranscodeRun& run) {
    std::vector<AVFormatContext*> contexts;
    for (OutputFile* output : run.outputs) {
        // The session description is printed only when every output uses the rtp muxer; the first
        // output that does not returns without printing.
        if (strcmp(output->ctx->oformat->name, "rtp") != 0) return;
        contexts.push_back(output->ctx.get());
    }
    char sdp[2048] = {};
    av_sdp_create(contexts.data(), static_cast<int>(contexts.size()), sdp, sizeof sdp);
    engine_printf_out("SDP:\n%s\n", sdp);
    fflush(engine_out);
}

// The order is needed. Records come before mapping, and preparation before any opening. Encoders
// open before the bitstream filters read their parameters. Headers are written last, once every
// stream is described.
int set_up(TranscodeRun& run, const StreamMapping* map, int map_count) {
    make_source_records(run);
    const int target_total = count_targets(run, map_count);
    check_mappings(run, map, map_count);
    map_targets(run, map, map_count, target_total);
    // One downmix slot per source, filled by prepare_targets and read by open_decoders.
    std::vector<std::string> downmix(run.sources.size());
    prepare_targets(run, downmix);
    list_mapping(run);
    list_tone_mapping(run);
    open_encoders(run);
    set_up_loudness(run);
    for (TargetStream& target : run.targets) make_bitstream_filters(target);
    open_decoders(run, downmix);
    set_start_times(run);
    copy_metadata(run);
    write_headers(run);
    // set_up reaches its return with 0; its failures arrive as engine_fatal exits or as
    // SetupFailed.
    if (!run.outputs.empty()) print_session_description(run);
    return 0;
}

}  // namespace

TranscodeRun::~TranscodeRun() {
    for (TargetStream& target : targets) {
        // Clears an encoder's stats_in only when it points into this target's string, so the
        // context keeps no pointer into memory that goes away with the run.
        if (target.enc && !target.stats_in.empty() && target.enc->stats_in == target.stats_in.data())
            target.enc->stats_in = nullptr;
    }
}

int transcode(OutputFile** output_files, int output_file_count, InputFile** input_files, int input_file_count,
              const StreamMapping* map, int map_count) {
    TranscodeRun run;
    // The run keeps only the caller's file pointers; the files themselves stay the caller's.
    run.outputs.assign(output_files, output_files + output_file_count);
    run.inputs.assign(input_files, input_files + input_file_count);
    try {
        // A SetupFailed from any step becomes -12; otherwise the loop's result is returned.
        if (set_up(run, map, map_count) < 0) return FAIL;
    } catch (const SetupFailed&) {
        return FAIL;
    }
    return run_transcode_loop(run);
}

// Microseconds from av_gettime, used as the rate-emulation start time.
int64_t wall_clock_us() { return av_gettime(); }
