// The audio path on real encoders and a real muxer: framing, sync corrections, PCM sizes.
#include <gtest/gtest.h>

#include <vector>

#include "sound/audio_output.h"
#include "engine_harness.h"
#include "temp_dir.h"

namespace {

// Each test gets a fresh temporary folder, a reset engine and a decoder context for 8000 Hz mono
// that the source stream points at; at_start begins at 1 and is cleared once a block has been
// placed.
struct AudioPath : ::testing::Test {
    TempDir dir;
    CodecContextPtr decoder = audio_source_context(8000, 1);
    SourceStream source;

    void SetUp() override {
        engine_reset();
        source.dec = decoder.get();
        source.at_start = 1;
    }
    void prepare(TargetStream& target) {
        target.sync_source = &source;
        // A byte FIFO of 262144 one-byte elements holds the samples the encoder has not yet taken
        // as a whole frame; it is set up before prepare_audio_encoding is called.
        target.sample_fifo.reset(av_fifo_alloc2(262144, 1, 0));
        prepare_audio_encoding(target);
    }
    // Hands `bytes` of a tone to the path, stamped at `time_us`.
    void feed(HarnessOutput& out, int bytes, int64_t time_us) {
        // bytes / 2 mono 16-bit samples: a sawtooth from -10000 to 9500 that repeats every 40
        // samples.
        std::vector<int16_t> samples(bytes / 2);
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>((i % 40) * 500 - 10000);
        source.current_time = time_us;
        output_audio(out.output(), out.target(), source, reinterpret_cast<const uint8_t*>(samples.data()), bytes);
    }
    static size_t fifo_bytes(const TargetStream& t) { return av_fifo_can_read(t.sample_fifo.get()); }
};

// AMR-NB at 8000 Hz mono in 3GP; its 160-sample frames are the unit the framing tests count in.
EncoderSpec amr_nb() { return {"3gp", "libopencore_amrnb", 0, 0, {1, 8000}, 8000, 1}; }

TEST_F(AudioPath, FifoCutsBlocksIntoEncoderFrames) {
    HarnessOutput out(dir.file("framed.3gp"), amr_nb());
    TargetStream& target = out.target();
    prepare(target);
    ASSERT_EQ(160, target.enc->frame_size);

    // 1000 bytes are 500 samples: three frames of 160 go out (480), and 20 samples, 40 bytes, wait
    // in the FIFO.
    feed(out, 1000, 0);
    EXPECT_EQ(480, target.sync_position);
    EXPECT_EQ(40u, fifo_bytes(target));
    const int64_t after_first = engine.audio_size;
    EXPECT_GT(after_first, 0);

    // Stamped exactly where the first block ended (500 samples), so nothing is corrected: 20 + 500
    // = 520 samples give three more frames and leave 40, which is 80 bytes.
    feed(out, 1000, 500 * 1000000LL / 8000);
    EXPECT_EQ(480 + 480, target.sync_position);
    EXPECT_EQ(80u, fifo_bytes(target));
    EXPECT_GT(engine.audio_size, after_first);

    const int64_t flushed = flush_audio_encoder(out.output(), target);
    EXPECT_GT(flushed, 0);
    EXPECT_EQ(0u, fifo_bytes(target));
    EXPECT_EQ(960 + 40, target.sync_position);  // the 40 samples left went out as a short last frame
    out.finish();
}

// 500000 us at 8000 Hz is 4000 samples late; 4000 + 500 = 4500 samples are 28 frames (4480) with
// 20 left over.
TEST_F(AudioPath, LateFirstBlockGetsSilenceInFront) {
    engine.async = 1;
    engine.v = 3;
    HarnessOutput out(dir.file("silence.3gp"), amr_nb());
    TargetStream& target = out.target();
    prepare(target);
    ErrorCapture capture;
    feed(out, 1000, 500000);
    EXPECT_EQ("adding 4000 audio samples of silence\n", capture.text());
    // 4000 samples of silence and the 500 of the block: 28 frames and 20 samples left.
    EXPECT_EQ(28 * 160, target.sync_position);
    EXPECT_EQ(40u, fifo_bytes(target));
    EXPECT_EQ(0, source.at_start);
}

TEST_F(AudioPath, EarlyBlockIsDiscardedWholeAndTheStartStaysOpen) {
    engine.async = 1;
    engine.v = 3;
    HarnessOutput out(dir.file("discard.3gp"), amr_nb());
    TargetStream& target = out.target();
    prepare(target);
    // The position is already 1000 while the block is stamped 0, so its 300 samples all fall in
    // the 1000 that are early: the block is dropped, nothing is encoded, and the start is still
    // open.
    target.sync_position = 1000;
    ErrorCapture capture;
    feed(out, 600, 0);
    EXPECT_EQ("discarding 1000 audio samples\n", capture.text());
    EXPECT_EQ(1000, target.sync_position);
    EXPECT_EQ(0u, fifo_bytes(target));
    EXPECT_EQ(0, engine.audio_size);
    EXPECT_EQ(1, source.at_start);
}

TEST_F(AudioPath, SmallDriftAfterTheStartIsLeftAlone) {
    engine.async = 1;
    engine.v = 3;
    HarnessOutput out(dir.file("drift.3gp"), amr_nb());
    TargetStream& target = out.target();
    prepare(target);
    // Past the start, a lag below the threshold gets no silence, and 160 samples make exactly one
    // frame.
    source.at_start = 0;
    ErrorCapture capture;
    feed(out, 320, 400 * 1000000LL / 8000);  // 400 samples late, threshold 800
    EXPECT_EQ("", capture.text());
    EXPECT_EQ(160, target.sync_position);
}

TEST_F(AudioPath, WithoutSyncThePositionFollowsTheInputTimestamps) {
    HarnessOutput out(dir.file("nosync.3gp"), amr_nb());
    TargetStream& target = out.target();
    prepare(target);
    // Two seconds at 8000 Hz is 16000 samples; the block's 160 samples follow as one frame.
    feed(out, 320, 2000000);  // two seconds in: no silence, the position jumps
    EXPECT_EQ(16000 + 160, target.sync_position);
    EXPECT_EQ(0u, fifo_bytes(target));
}

TEST_F(AudioPath, SampleBasedEncodersTakeTheWholeBlock) {
    struct Case {
        const char* encoder;
        int64_t encoded_bytes;
    };
    // 4000 bytes of 16-bit input are 2000 samples; at 2, 1, 4 and 3 bytes a sample they encode to
    // 4000, 2000, 8000 and 6000 bytes.
    const Case cases[] = {{"pcm_s16le", 4000}, {"pcm_u8", 2000}, {"pcm_s32le", 8000}, {"pcm_s24le", 6000}};
    for (const Case& c : cases) {
        engine_reset();
        HarnessOutput out(dir.file(std::string(c.encoder) + ".wav"), {"wav", c.encoder, 0, 0, {1, 8000}, 8000, 1});
        TargetStream& target = out.target();
        prepare(target);
        feed(out, 4000, 0);
        EXPECT_EQ(2000, target.sync_position) << c.encoder;
        EXPECT_EQ(c.encoded_bytes, engine.audio_size) << c.encoder;
        out.finish();
    }
}

TEST_F(AudioPath, PlanarFloatEncoderGetsConvertedSamplesAndAShortLastFrame) {
    HarnessOutput out(dir.file("aac.mp4"), {"mp4", "aac", 0, 0, {1, 8000}, 8000, 1});
    TargetStream& target = out.target();
    prepare(target);
    ASSERT_TRUE(target.to_encoder);
    // 3000 bytes are 1500 samples: one AAC frame of 1024 goes out while feeding, and the other 476
    // go out only when flushed.
    feed(out, 2 * 1500, 0);
    EXPECT_EQ(1024, target.sync_position);
    EXPECT_GT(flush_audio_encoder(out.output(), target), 0);
    EXPECT_EQ(1500, target.sync_position);
    out.finish();
}

}  // namespace
