// The one road from an opened encoder to the muxer, shared by the video and audio paths.
#pragma once

#include "transcode/transcode.h"

struct EncodeResult {
    int packets = 0;        // packets written in this call
    int64_t bytes = 0;      // their total size
    int last_size = 0;      // size of the last packet written, 0 when none
    int error = 0;          // the encoder's refusal of the frame (negative), or 0
};

// Sends `frame` (nullptr: end of stream, drains the encoder) to the target's encoder and writes
// every packet the encoder gives back: records the coded-picture facts (quality, picture type,
// per-plane errors, key flag) in target.coded, rescales the timestamps from the encoder's time
// base to the output stream's, appends the encoder's statistics text to pass_log, and hands the
// packet to write_packet (a sound frame on its own thread: later, see write_packet's first
// step, write_pending_audio). The frame stays the caller's. An encoder that is already drained gives
// an empty result.
EncodeResult encode_and_write(OutputFile& output, TargetStream& target, const AVFrame* frame);

// When the run may use more than one core, the frames of sound encoders go to a thread of their
// own (AudioEncodeThread) and their packets are written later, by this: it waits for the sound
// encoders to finish the frames handed to them and writes what they made, in order. Every write
// to an output calls it first, so the muxer gets the packets in a single thread's order. Their
// bytes are added to the run's audio size here, not to encode_and_write's result.
void write_pending_audio();

// Writes what the sound encoders have made so far, without waiting for the frames they are still
// on: keeps the output (and the progress it shows) moving when no other stream writes, as in a
// sound-only conversion. Their order stays a single thread's: those packets were due already.
void write_ready_audio();

// Reads the quality side data of an encoded packet into `coded` (quality, picture type, errors)
// and its key flag and pts; leaves `coded` invalid when the packet carries none.
void read_coded_picture_info(const AVPacket& packet, CodedPictureInfo& coded);
