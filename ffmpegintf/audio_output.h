// The audio output path: sync, resampling, FIFO framing and encoding.
#pragma once

#include "transcode.h"

// `data` holds `size` bytes of signed 16-bit interleaved samples at the source's rate and
// channel count (volume already applied).
void output_audio(OutputFile& output, TargetStream& target, SourceStream& source,
                  const uint8_t* data, int size);

// End of input: encodes what the FIFO holds as a short last frame when the encoder accepts one,
// then drains the encoder. Returns the bytes written.
int64_t flush_audio_encoder(OutputFile& output, TargetStream& target);

// Prepares the target for encoding audio (resampler when needed, FIFO, encoder-format
// converter). Called by the transcode setup after the encoder is opened.
void prepare_audio_encoding(TargetStream& target);
