// Opening inputs through the cvtr program: containers, positioning, standard input, forced decoders.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>

#include "fixtures.h"
#include "owners.h"
#include "run_process.h"
#include "temp_dir.h"

namespace {

// The last line of a run given inputs but no output file. Ending with it shows that opening every
// input succeeded.
const std::string no_output = "Must supply at least one output file\n";

// The size check comes first so compare never gets a start position before the text.
bool ends_with(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Reads the whole file in binary, to feed to the program's standard input.
std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// An MP4 clip whose frames come every 40 ms for 20 frames and then every 120 ms: the
// container's base rate (25) and the average rate differ.
void write_uneven_rate_clip(const std::string& path) {
    AVFormatContext* raw = nullptr;
    ASSERT_GE(avformat_alloc_output_context2(&raw, nullptr, "mp4", path.c_str()), 0);
    OutputContextPtr output(raw);
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    ASSERT_NE(codec, nullptr);
    CodecContextPtr encoder(avcodec_alloc_context3(codec));
    encoder->width = 160;
    encoder->height = 120;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    // A 1/1000 time base makes every pts a count of milliseconds.
    encoder->time_base = {1, 1000};
    // MP4 stores codec setup data in its header, so the encoder must emit a global header.
    encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    ASSERT_GE(avcodec_open2(encoder.get(), codec, nullptr), 0);
    AVStream* stream = avformat_new_stream(raw, nullptr);
    avcodec_parameters_from_context(stream->codecpar, encoder.get());
    stream->time_base = {1, 1000};
    ASSERT_GE(avio_open(&raw->pb, path.c_str(), AVIO_FLAG_WRITE), 0);
    // The muxer may change the stream's time base here, so drain rescales against
    // stream->time_base as it stands after this call.
    ASSERT_GE(avformat_write_header(raw, nullptr), 0);

    FramePtr frame(av_frame_alloc());
    frame->width = 160;
    frame->height = 120;
    frame->format = AV_PIX_FMT_YUV420P;
    ASSERT_GE(av_frame_get_buffer(frame.get(), 0), 0);
    PacketPtr packet(av_packet_alloc());
    // Writes every packet the encoder has ready; any non-zero result (needs more input, or end of
    // stream) ends the loop.
    auto drain = [&] {
        while (avcodec_receive_packet(encoder.get(), packet.get()) == 0) {
            av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
            packet->stream_index = 0;
            av_interleaved_write_frame(raw, packet.get());
        }
    };
    for (int i = 0; i < 30; ++i) {
        av_frame_make_writable(frame.get());
        // YUV420P chroma planes have half the luma height, hence 60 rows against 120. The fill
        // value rises by 4 per frame so no two frames are alike.
        for (int plane = 0; plane < 3; ++plane)
            memset(frame->data[plane], 16 + i * 4, static_cast<size_t>(frame->linesize[plane]) * (plane ? 60 : 120));
        // Frame 19 gets 760, frame 20 gets 800 and frame 21 gets 920: 40 ms steps, then 120 ms
        // steps.
        frame->pts = i < 20 ? i * 40 : 800 + (i - 20) * 120;
        ASSERT_GE(avcodec_send_frame(encoder.get(), frame.get()), 0);
        drain();
    }
    // A null frame flushes the encoder, and the second drain writes the delayed packets.
    avcodec_send_frame(encoder.get(), nullptr);
    drain();
    ASSERT_GE(av_write_trailer(raw), 0);
}

TEST(InputOpen, FrameRateMismatchIsReportedAndTheRunGoesOn) {
    TempDir dir;
    const std::string clip = dir.file("uneven.mp4");
    write_uneven_rate_clip(clip);
    // No output is named, so the run describes the input and then stops for lack of an output
    // file.
    const ProcessResult result = run_cvtr({"-i", clip});
    const std::regex mismatch("\nSeems stream 0 codec frame rate differs from container frame rate: "
                              "\\d+\\.\\d\\d \\(\\d+/\\d+\\) -> 25\\.00 \\(25/1\\)\\n");
    EXPECT_TRUE(std::regex_search(result.err, mismatch)) << result.err;
    EXPECT_TRUE(ends_with(result.err, no_output)) << result.err;
}

TEST(InputOpen, EveryFixtureContainerIsDescribed) {
    struct Case {
        std::string container, file, demuxer;
        int width, height;
    };
    // The mov, mp4 and 3gp fixtures all report the same combined demuxer name. The 3gp and dv
    // fixtures use their own frame sizes instead of 160x120.
    const Case cases[] = {
        {"avi", "in.avi", "avi", 160, 120},       {"mpeg", "in.mpg", "mpeg", 160, 120},
        {"asf", "in.wmv", "asf", 160, 120},       {"mov", "in.mov", "mov,mp4,m4a,3gp,3g2,mj2", 160, 120},
        {"mp4", "in.mp4", "mov,mp4,m4a,3gp,3g2,mj2", 160, 120},
        {"3gp", "in.3gp", "mov,mp4,m4a,3gp,3g2,mj2", 176, 144},
        {"matroska", "in.mkv", "matroska,webm", 160, 120}, {"flv", "in.flv", "flv", 160, 120},
        {"rm", "in.rm", "rm", 160, 120},          {"mpegts", "in.ts", "mpegts", 160, 120},
        {"dv", "in.dv", "dv", 720, 576},
    };
    for (const Case& c : cases) {
        ClipSpec spec;
        spec.container = c.container;
        spec.width = c.width;
        spec.height = c.height;
        const std::string clip = fixture_clip("open_" + c.file, spec);
        const ProcessResult result = run_cvtr({"-i", clip});
        // Status 1 comes from the missing output file, not from the input.
        EXPECT_EQ(result.status, 1) << c.container;
        EXPECT_NE(result.err.find("Input #0, " + c.demuxer + ", from '" + clip + "':"), std::string::npos)
            << c.container << "\n" << result.err;
        EXPECT_NE(result.err.find("Video: "), std::string::npos) << c.container;
        EXPECT_NE(result.err.find("Audio: "), std::string::npos) << c.container;
        EXPECT_TRUE(ends_with(result.err, no_output)) << c.container << "\n" << result.err;
    }
}

TEST(InputOpen, StandardInputIsReadThroughThePipe) {
    ClipSpec spec;
    spec.container = "mpegts";
    const std::string bytes = file_bytes(fixture_clip("stdin.ts", spec));
    // All three spellings read standard input, and each is described as a "pipe:" source.
    for (const char* name : {"-", "pipe:", "pipe:0"}) {
        const ProcessResult result = run_cvtr({"-i", name}, bytes);
        EXPECT_NE(result.err.find("Input #0, mpegts, from 'pipe:"), std::string::npos) << name << result.err;
        EXPECT_TRUE(ends_with(result.err, no_output)) << name << "\n" << result.err;
    }
}

TEST(InputOpen, StartOffsetSeeksOrSaysWhereItCouldNot) {
    ClipSpec spec;
    spec.container = "mpegts";
    spec.duration = 2.0;
    const std::string clip = fixture_clip("seek.ts", spec);
    // A seekable file positioned 1 s into its 2 s produces no seek message.
    const ProcessResult seekable = run_cvtr({"-ss", "1", "-i", clip});
    EXPECT_EQ(seekable.err.find("could not seek"), std::string::npos) << seekable.err;
    EXPECT_TRUE(ends_with(seekable.err, no_output));

    // A transport stream on a pipe cannot be positioned: the message gives the target (the
    // offset plus the stream's start) and the run goes on.
    spec.start_time = 2.0;
    const std::string late = fixture_clip("seek_start2.ts", spec);
    const ProcessResult piped = run_cvtr({"-ss", "10", "-i", "-"}, file_bytes(late));
    // With -ss 10 and a 2 s start, the target is 10 + 2 = 12 s; the regex allows any milliseconds
    // after "12.".
    EXPECT_TRUE(std::regex_search(piped.err, std::regex("\npipe:: could not seek to position 12\\.\\d\\d\\d\n")))
        << piped.err;
    EXPECT_TRUE(ends_with(piped.err, no_output)) << piped.err;
}

TEST(InputOpen, ForcedDecodersAreChecked) {
    ClipSpec spec;
    spec.container = "avi";
    const std::string clip = fixture_clip("forced.avi", spec);
    struct Case {
        std::vector<std::string> args;
        std::string end;
    };
    // An unknown name, an audio decoder forced as video, and a video decoder forced as audio each
    // stop the run. The matching case goes on to the usual missing-output ending.
    const Case cases[] = {
        {{"-vcodec", "nosuchcodec", "-i", clip}, "Unknown decoder 'nosuchcodec'\n"},
        {{"-vcodec", "mp3", "-i", clip}, "Invalid decoder type 'mp3'\n"},
        {{"-acodec", "mpeg4", "-i", clip}, "Invalid decoder type 'mpeg4'\n"},
        {{"-vcodec", "mpeg4", "-i", clip}, no_output},
    };
    for (const Case& c : cases) {
        const ProcessResult result = run_cvtr(c.args);
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(ends_with(result.err, c.end)) << c.args[1] << "\n" << result.err;
    }
}

TEST(InputOpen, VerbosityBelowZeroLeavesTheDescriptionOut) {
    ClipSpec spec;
    spec.container = "avi";
    // At verbosity -1 the input description is suppressed, while the missing-output message still
    // ends the run.
    const ProcessResult result = run_cvtr({"-v", "-1", "-i", fixture_clip("quiet.avi", spec)});
    EXPECT_EQ(result.err.find("Input #0"), std::string::npos);
    EXPECT_TRUE(ends_with(result.err, no_output));
}

}  // namespace
