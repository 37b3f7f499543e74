// The audio output path: sync, resampling, FIFO framing and encoding.
#pragma once

#include "transcode/transcode.h"

// `data` holds `size` bytes of signed 16-bit interleaved samples at the source's rate and
// channel count (volume already applied).
void output_audio(OutputFile& output, TargetStream& target, SourceStream& source,
                  const uint8_t* data, int size);

// How one block is brought back in step with its sync source (audio sync with async not 0).
// `lag` is in samples of the target rate (positive: the output is behind the input timestamps);
// `block_size` is the block's size in source bytes.
enum class AudioSyncKind { none, discard, silence, compensate };
struct AudioSyncAction {
    AudioSyncKind kind = AudioSyncKind::none;
    int bytes = 0;          // discard: bytes skipped at the block's start; silence: bytes put before it
    int compensation = 0;   // compensate: samples the resampler spreads over one second
    bool at_start = false;  // the source's at_start after this block
};
struct AudioSyncInput {
    double lag = 0.0;
    int block_size = 0;
    int source_rate = 0, source_channels = 0;
    int target_rate = 0;
    bool at_start = false;
    int async = 0;
    double adrift_threshold = 0.0;  // seconds
};
AudioSyncAction decide_audio_sync(const AudioSyncInput& in);

// Largest block the silence insertion makes, in bytes.
constexpr int MAX_SILENCED_BLOCK = 131072;

// End of input: encodes what the FIFO holds as a short last frame when the encoder accepts one,
// then drains the encoder. Returns the bytes written, which the caller adds to audio_size
// (output_audio counts its own).
int64_t flush_audio_encoder(OutputFile& output, TargetStream& target);

// A converter of s16 interleaved samples from one channel count and rate to another (default
// layouts); nullptr when the library cannot make it.
SwrContextPtr make_s16_resampler(int in_channels, int in_rate, int out_channels, int out_rate);

// Prepares the target for encoding audio once its encoder is open: the converter from s16
// interleaved to the encoder's sample format (none when it takes s16), the frame handed to the
// encoder, and the sample FIFO when the setup has not made one. Ends the run (status 1) when the
// converter cannot be made.
void prepare_audio_encoding(TargetStream& target);
