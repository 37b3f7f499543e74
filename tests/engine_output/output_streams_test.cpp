// The streams an output gets from the options before it, inspected before any transcode.
#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures.h"
#include "output_harness.h"
#include "files/output_open.h"
#include "temp_dir.h"

namespace {

std::string clip() { return fixture_clip("streams_clip.avi", ClipSpec{}); }

std::string video_only_clip() {
    ClipSpec spec;
    spec.audio = false;
    return fixture_clip("streams_video_only.avi", spec);
}

// Reads engine state left by the latest parse_outputs call; at() throws if that parse opened fewer
// outputs.
OutputFile& output(int index) { return *engine.output_files.at(index); }

// The job's own argument list for the default settings, with the audio part given.
std::vector<std::string> job_args(const std::vector<std::string>& audio, const std::string& out) {
    // -i comes first so the options after it apply to the output; -y keeps the overwrite question
    // from being asked.
    std::vector<std::string> args{"-i", clip()};
    args.insert(args.end(), audio.begin(), audio.end());
    // Worked numbers: -s 176x132 plus 6 rows of padding top and bottom gives the 176x144 frame
    // checked below, and -aspect 176:144 over that frame means square pixels, hence the 1:1 sample
    // aspect.
    for (const char* token : {"-vol", "256", "-vcodec", "mpeg4", "-r", "15", "-b", "200k", "-s", "176x132",
                              "-padtop", "6", "-padbottom", "6", "-cropleft", "0", "-cropright", "0", "-aspect",
                              "176:144", "-y"})
        args.emplace_back(token);
    args.push_back(out);
    return args;
}

void expect_job_video(const AVCodecContext* video) {
    EXPECT_EQ(video->codec_type, AVMEDIA_TYPE_VIDEO);
    EXPECT_EQ(video->codec_id, AV_CODEC_ID_MPEG4);
    EXPECT_EQ(video->width, 176);
    EXPECT_EQ(video->height, 144);
    // -r 15 becomes a 1/15 time base and -b 200k a bit rate of 200000.
    EXPECT_EQ(av_cmp_q(video->time_base, AVRational{1, 15}), 0);
    EXPECT_EQ(video->bit_rate, 200000);
    EXPECT_EQ(video->pix_fmt, AV_PIX_FMT_YUV420P);
    EXPECT_EQ(av_cmp_q(video->sample_aspect_ratio, AVRational{1, 1}), 0);
    EXPECT_TRUE(video->flags & AV_CODEC_FLAG_GLOBAL_HEADER) << "3gp keeps the headers out of band";
}

TEST(OutputStreams, AacJobGetsExactlyItsParameters) {
    TempDir dir;
    const ParseResult result = parse_outputs(
        job_args({"-acodec", "libfaac", "-profile", "aac_low", "-ar", "22050", "-ab", "48k", "-ac", "2"},
                 dir.file("out.3gp")));
    // Status 0 means parse_arguments returned without an EngineExit.
    ASSERT_EQ(result.status, 0) << result.err;
    ASSERT_EQ(engine.output_file_count, 1);
    ASSERT_EQ(output(0).streams.size(), 2u);
    EXPECT_STREQ(output(0).ctx->oformat->name, "3gp");
    expect_job_video(output_codec(0, 0));

    const OutputStream& audio_stream = *output(0).streams[1];
    const AVCodecContext* audio = audio_stream.enc.get();
    ASSERT_NE(audio_stream.codec, nullptr);
    // The name libfaac resolves to the encoder named aac, and the profile name aac_low to
    // FF_PROFILE_AAC_LOW.
    EXPECT_STREQ(audio_stream.codec->name, "aac");
    EXPECT_EQ(audio->codec_id, AV_CODEC_ID_AAC);
    EXPECT_EQ(audio->profile, FF_PROFILE_AAC_LOW);
    EXPECT_EQ(audio->sample_rate, 22050);
    EXPECT_EQ(audio->bit_rate, 48000);
    EXPECT_EQ(audio->ch_layout.nb_channels, 2);
    EXPECT_EQ(audio->sample_fmt, AV_SAMPLE_FMT_FLTP);
    EXPECT_EQ(av_cmp_q(audio->time_base, AVRational{1, 22050}), 0);
    // Parsing alone creates the output file.
    EXPECT_TRUE(std::filesystem::exists(dir.file("out.3gp")));
}

TEST(OutputStreams, AmrJobGetsExactlyItsParameters) {
    TempDir dir;
    const ParseResult result = parse_outputs(
        job_args({"-acodec", "amr_nb", "-ar", "8000", "-ab", "12.200k", "-ac", "1"}, dir.file("out.3gp")));
    ASSERT_EQ(result.status, 0) << result.err;
    ASSERT_EQ(output(0).streams.size(), 2u);
    expect_job_video(output_codec(0, 0));
    const OutputStream& audio_stream = *output(0).streams[1];
    const AVCodecContext* audio = audio_stream.enc.get();
    ASSERT_NE(audio_stream.codec, nullptr);
    // amr_nb resolves to the libopencore_amrnb encoder.
    EXPECT_STREQ(audio_stream.codec->name, "libopencore_amrnb");
    EXPECT_EQ(audio->codec_id, AV_CODEC_ID_AMR_NB);
    EXPECT_EQ(audio->sample_rate, 8000);
    EXPECT_EQ(audio->bit_rate, 12200);
    EXPECT_EQ(audio->ch_layout.nb_channels, 1);
    EXPECT_EQ(audio->sample_fmt, AV_SAMPLE_FMT_S16);
}

TEST(OutputStreams, WithoutInputsTheMuxerDefaultsAndResetValuesApply) {
    TempDir dir;
    // With no -i, the codecs come from the 3gp muxer's defaults and the rate, sample rate and
    // channel count from the engine's reset values.
    ASSERT_EQ(parse_outputs({dir.file("out.3gp")}).status, 0);
    ASSERT_EQ(output(0).streams.size(), 2u);
    const AVCodecContext* video = output_codec(0, 0);
    const AVCodecContext* audio = output_codec(0, 1);
    EXPECT_EQ(video->codec_id, AV_CODEC_ID_H263);
    EXPECT_EQ(av_cmp_q(video->time_base, AVRational{1, 25}), 0);
    EXPECT_EQ(audio->codec_id, AV_CODEC_ID_AMR_NB);
    EXPECT_EQ(audio->sample_rate, 44100);
    EXPECT_EQ(audio->ch_layout.nb_channels, 1);
    EXPECT_TRUE(std::filesystem::exists(dir.file("out.3gp")));
}

TEST(OutputStreams, StreamKindsFollowInputsAndDisableOptions) {
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        std::vector<std::vector<AVMediaType>> kinds;  // per output
    };
    // -an applies only to the next output, so a.avi has video alone and b.avi has both kinds
    // again. In the last case -newaudio comes after e.avi and appends a third stream to that
    // already opened output, using the -acodec and -alang given before it.
    const Case cases[] = {
        {{"-i", clip(), "-an", dir.file("a.avi"), dir.file("b.avi")},
         {{AVMEDIA_TYPE_VIDEO}, {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO}}},
        {{"-i", clip(), "-vn", dir.file("c.avi")}, {{AVMEDIA_TYPE_AUDIO}}},
        {{"-i", video_only_clip(), dir.file("d.avi")}, {{AVMEDIA_TYPE_VIDEO}}},
        {{"-i", clip(), dir.file("e.avi"), "-acodec", "mp2", "-alang", "eng", "-newaudio"},
         {{AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO, AVMEDIA_TYPE_AUDIO}}},
    };
    for (const Case& c : cases) {
        // Each parse resets the engine, so anything read after the loop comes from the last case
        // only.
        const ParseResult result = parse_outputs(c.args);
        ASSERT_EQ(result.status, 0) << result.err;
        ASSERT_EQ(engine.output_file_count, static_cast<int>(c.kinds.size()));
        for (size_t file = 0; file < c.kinds.size(); ++file) {
            std::vector<AVMediaType> kinds;
            for (const auto& stream : output(static_cast<int>(file)).streams) kinds.push_back(stream->enc->codec_type);
            EXPECT_EQ(kinds, c.kinds[file]) << c.args.back() << " output " << file;
        }
    }
    // Output 0 here is e.avi from the last case; its third stream is the one -newaudio added.
    const OutputStream& added = *output(0).streams[2];
    EXPECT_EQ(added.enc->codec_id, AV_CODEC_ID_MP2);
    EXPECT_EQ(added.language, "eng");
    EXPECT_EQ(engine.acodec, "") << "the added stream consumed the codec name";
}

TEST(OutputStreams, CopyWinsOverALaterCodecName) {
    TempDir dir;
    // The first output takes copy for its video and clears both the copy flag and the later name,
    // so neither carries over to another output.
    ASSERT_EQ(parse_outputs({"-i", clip(), "-vcodec", "copy", "-vcodec", "mpeg4", dir.file("out.avi")}).status, 0);
    EXPECT_EQ(output(0).streams[0]->stream_copy, 1);
    EXPECT_EQ(output(0).streams[0]->enc->codec_type, AVMEDIA_TYPE_VIDEO);
    // Copy is chosen per kind; the audio stream is still encoded.
    EXPECT_EQ(output(0).streams[1]->stream_copy, 0);
    EXPECT_EQ(engine.vcodec_copy, 0);
    EXPECT_EQ(engine.vcodec, "");
}

TEST(OutputStreams, SubtitleStreamOnlyWithACodecOrCopy) {
    TempDir dir;
    // Each -newsubtitle adds a stream from the pending codec and language and consumes them, so
    // the copy stream made second has no language.
    ASSERT_EQ(parse_outputs({"-i", clip(), dir.file("out.mp4"), "-scodec", "mov_text", "-slang", "fre", "-newsubtitle",
                             "-scodec", "copy", "-newsubtitle"})
                  .status,
              0);
    ASSERT_EQ(output(0).streams.size(), 4u);
    const OutputStream& text = *output(0).streams[2];
    EXPECT_EQ(text.enc->codec_type, AVMEDIA_TYPE_SUBTITLE);
    EXPECT_EQ(text.enc->codec_id, AV_CODEC_ID_MOV_TEXT);
    EXPECT_EQ(text.language, "fre");
    EXPECT_EQ(output(0).streams[3]->stream_copy, 1);
    EXPECT_EQ(output(0).streams[3]->language, "");
}

TEST(OutputStreams, EncoderNamesAreCheckedForKind) {
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The error output must equal the message exactly. The first case names no encoder at all; the
    // other two name real encoders of the wrong media kind for the option.
    for (const Case& c : {Case{{"-vcodec", "no_such_codec", dir.file("a.avi")}, "Unknown encoder 'no_such_codec'\n"},
                          Case{{"-vcodec", "mp2", dir.file("b.avi")}, "Invalid encoder type 'mp2'\n"},
                          Case{{"-acodec", "mpeg4", dir.file("c.avi")}, "Invalid encoder type 'mpeg4'\n"}}) {
        const ParseResult result = parse_outputs(c.args);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, c.message);
    }
}

TEST(OutputStreams, VideoCodingOptionsReachTheEncoder) {
    TempDir dir;
    // Builds "8,9,...,71": 64 coefficients whose last, at index 63, is 8 + 63 = 71.
    std::string matrix = "8";
    for (int i = 1; i < 64; ++i) matrix += "," + std::to_string(8 + i);
    const ParseResult result =
        parse_outputs({"-s", "160x120", "-qscale", "4", "-rc_override", "0,10,2/11,20,-50", "-vtag", "XVID", "-psnr",
                       "-pass", "1", "-dc", "9", "-bufsize", "400000", "-intra_matrix", matrix, "-vbsf", "dump_extra", "-vcodec", "mpeg4",
                       dir.file("out.avi")});
    ASSERT_EQ(result.status, 0) << result.err;
    const OutputStream& stream = *output(0).streams[0];
    const AVCodecContext* video = stream.enc.get();
    EXPECT_TRUE(video->flags & AV_CODEC_FLAG_QSCALE);
    // -qscale 4 sets the fixed-quality flag and a quality of 4 expressed in lambda units.
    EXPECT_EQ(video->global_quality, 4 * FF_QP2LAMBDA);
    EXPECT_TRUE(video->flags & AV_CODEC_FLAG_PSNR);
    EXPECT_TRUE(video->flags & AV_CODEC_FLAG_PASS1);
    // The value the text tag XVID packs to, the same number TagAsTextOrNumberGivesTheSameFourcc
    // checks.
    EXPECT_EQ(video->codec_tag, 0x44495658u);
    // -dc 9 is stored as 9 - 8 = 1.
    EXPECT_EQ(video->intra_dc_precision, 1);
    ASSERT_NE(video->intra_matrix, nullptr);
    EXPECT_EQ(video->intra_matrix[0], 8);
    EXPECT_EQ(video->intra_matrix[63], 71);
    // Only the matrix that was given gets set.
    EXPECT_EQ(video->inter_matrix, nullptr);
    // Three quarters of -bufsize 400000.
    EXPECT_EQ(video->rc_initial_buffer_occupancy, 300000);
    // Entries split at '/' and read start,end,q. A positive q goes to qscale with a factor of 1. A
    // negative q leaves qscale at 0 and becomes the factor -q/100, so -50 gives 0.5.
    ASSERT_EQ(video->rc_override_count, 2);
    EXPECT_EQ(video->rc_override[0].qscale, 2);
    EXPECT_EQ(video->rc_override[0].quality_factor, 1.0f);
    EXPECT_EQ(video->rc_override[1].start_frame, 11);
    EXPECT_EQ(video->rc_override[1].end_frame, 20);
    EXPECT_EQ(video->rc_override[1].qscale, 0);
    EXPECT_FLOAT_EQ(video->rc_override[1].quality_factor, 0.5f);
    // The output's first stream takes the whole pending -vbsf chain, leaving engine.vbsf empty for
    // the next output.
    ASSERT_EQ(engine.stream_bitstream_filters[0][0].size(), 1u);
    EXPECT_STREQ(engine.stream_bitstream_filters[0][0][0]->name, "dump_extra");
    EXPECT_TRUE(engine.vbsf.empty());

    // An entry with two fields instead of three ends the run.
    const ParseResult bad = parse_outputs({"-rc_override", "0,10", dir.file("bad.avi")});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "error parsing rc_override\n");
}

TEST(OutputStreams, MuxingValuesAndMetadata) {
    TempDir dir;
    const ParseResult result = parse_outputs({"-title", "Trip", "-author", "Ann", "-timestamp", "2007-06-01 12:00:00",
                                              "-muxpreload", "0.44", "-muxrate", "1411200", dir.file("out.mpg")});
    ASSERT_EQ(result.status, 0) << result.err;
    AVFormatContext* ctx = output(0).ctx.get();
    EXPECT_STREQ(av_dict_get(ctx->metadata, "title", nullptr, 0)->value, "Trip");
    EXPECT_STREQ(av_dict_get(ctx->metadata, "author", nullptr, 0)->value, "Ann");
    ASSERT_NE(av_dict_get(ctx->metadata, "creation_time", nullptr, 0), nullptr);
    // -timestamp is stored as creation_time; only its date part is compared.
    EXPECT_EQ(std::string(av_dict_get(ctx->metadata, "creation_time", nullptr, 0)->value).substr(0, 10), "2007-06-01");
    EXPECT_EQ(ctx->max_delay, 700000);
    int64_t preload = 0, muxrate = 0;
    // preload and muxrate live in the muxer's private options, read back through AVOptions;
    // -muxpreload 0.44 seconds becomes 440000 microseconds.
    ASSERT_GE(av_opt_get_int(ctx->priv_data, "preload", 0, &preload), 0);
    ASSERT_GE(av_opt_get_int(ctx->priv_data, "muxrate", 0, &muxrate), 0);
    EXPECT_EQ(preload, 440000);
    EXPECT_EQ(muxrate, 1411200);
}

TEST(NearestSupportedFrameRate, PicksTheClosestEntryExactly) {
    // Each list ends with a {0,0} entry. 30000/1001 is nearer 30 than 24. 25 lies exactly between
    // 24 and 26, and the earlier entry wins. A null list returns the requested rate unchanged.
    const AVRational ntsc{30000, 1001};
    const AVRational pal_and_ntsc[] = {{25, 1}, {30000, 1001}, {0, 0}};
    const AVRational film_and_thirty[] = {{24, 1}, {30, 1}, {0, 0}};
    const AVRational tie[] = {{24, 1}, {26, 1}, {0, 0}};
    EXPECT_EQ(av_cmp_q(nearest_supported_frame_rate(ntsc, pal_and_ntsc), ntsc), 0);
    EXPECT_EQ(av_cmp_q(nearest_supported_frame_rate(ntsc, film_and_thirty), AVRational{30, 1}), 0);
    EXPECT_EQ(av_cmp_q(nearest_supported_frame_rate(AVRational{25, 1}, tie), AVRational{24, 1}), 0);
    EXPECT_EQ(av_cmp_q(nearest_supported_frame_rate(ntsc, nullptr), ntsc), 0);
}

}  // namespace
