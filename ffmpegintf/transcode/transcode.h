// The transcoder's per-run records and its entry point. The records exist only during one
// transcode() call; they own every library object they create (scaler, resampler, FIFO,
// bitstream-filter contexts, pass log), so a run that ends through EngineExit releases them.
#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "sound/audio_encode_thread.h"
#include "sound/loudness_leveller.h"
#include "picture/deinterlace.h"
#include "picture/subtitle_burn_in.h"
#include "cvtr.h"
#include "picture/tone_mapping.h"

// One per input file, in input order.
struct SourceFile {
    int at_end = 0;
    int first_stream = 0;
    int stream_count = 0;  // streams at setup; packets of streams that appear later are dropped
    int64_t read_until = AV_NOPTS_VALUE;  // microseconds: where the latest packet read ends
    bool break_reported = false;          // a jump in its timestamps was named
};

// One per stream of every input; its position in the list is its source position.
struct SourceStream {
    int file_index = 0;
    int stream_index = 0;
    AVStream* stream = nullptr;       // the input container's stream
    AVCodecContext* dec = nullptr;    // its decoder context (owned by the InputFile)
    int ignored = 1;
    int needs_decoding = 0;
    int rate_emu = 0;                 // "-re" was given for this stream
    int64_t rate_emu_start = 0;       // wall clock when the run started
    int64_t rate_emu_origin = AV_NOPTS_VALUE;  // stream time of the first unit passed on
    int64_t next_time = 0;
    int64_t current_time = 0;
    int64_t packets_read = 0;
    int at_start = 1;
    float quality = 0.0f;             // quality of the last decoded picture
    // Microseconds: when the decoded unit being passed on is presented, and where it ends. The
    // decoder's own time for it (reordered pictures, sound whose priming the decoder dropped),
    // which the packet clock above does not know.
    int64_t unit_time = AV_NOPTS_VALUE;
    int64_t unit_end = AV_NOPTS_VALUE;
    int64_t packet_end = AV_NOPTS_VALUE;  // microseconds, in the units' time: where the latest packet ends
    int rotation = 0;                 // degrees clockwise the pictures are turned to stand upright
    std::unique_ptr<Deinterlacer> deinterlacer;  // made at the first picture that needs it
    // Decoded audio is handed on as signed 16-bit interleaved samples at the decoder's rate and
    // channel count; this converts from the decoder's own sample format when it differs.
    SwrContextPtr to_s16;
    int to_s16_format = -1;           // the decoded layout to_s16 was made for
    int to_s16_rate = 0;
    int to_s16_channels = 0;
    int block_rate = 0;               // rate and channel count of the last decoded block
    int block_channels = 0;
    int64_t decoded_units = 0;        // pictures or audio frames the decoder gave
    int64_t samples_end_time = AV_NOPTS_VALUE;  // audio: microseconds where the samples passed on end
    int64_t last_picture_dts = AV_NOPTS_VALUE;  // video: the packet time the last picture carried
};

// What the encoder said about the last picture it coded (packet side data in this library
// generation); read by the progress report and the video statistics.
struct CodedPictureInfo {
    int valid = 0;
    int quality = 0;                  // lambda units; / FF_QP2LAMBDA gives the quantiser
    int pict_type = AV_PICTURE_TYPE_NONE;
    int key_frame = 0;
    int64_t pts = AV_NOPTS_VALUE;     // encoder time base
    std::array<uint64_t, 4> error{};  // per-plane squared error (with the PSNR flag)
};

// The sizes, pixel formats and flags a scaler was made with, kept beside it so that each picture
// is checked against them without asking the scaler for its options by name.
struct ScalerShape {
    int source_width = 0;
    int source_height = 0;
    int source_format = AV_PIX_FMT_NONE;
    int width = 0;
    int height = 0;
    int format = AV_PIX_FMT_NONE;
    int flags = 0;

    bool operator==(const ScalerShape&) const = default;
};

// One per stream of every output; its position in the list is its target number.
struct TargetStream {
    int file_index = 0;
    int stream_index = 0;
    int source = 0;                   // source position
    AVStream* stream = nullptr;       // the output container's stream
    AVCodecContext* enc = nullptr;    // its encoder context (owned by the OutputStream)
    int needs_encoding = 0;
    int frame_count = 0;
    SourceStream* sync_source = nullptr;
    int64_t sync_position = 0;        // video: encoder ticks; audio: samples

    // Video
    int rescale_video = 0;
    FramePtr scratch_picture;         // target size and pixel format, for scaling and padding
    SwsContextPtr scaler;
    ScalerShape scaler_shape;         // what the scaler was made for
    std::optional<std::pair<PictureColour, PictureColour>> scaler_colour;  // what the scaler converts between
    std::unique_ptr<ToneMapper> tone_mapper;  // for HDR and BT.2020 pictures
    FramePtr tone_input;              // the tone mapper's input at the target's inner size
    int scaled_height = 0;
    FramePtr held_picture;            // the source picture shown until the next one comes
    int crop = 0, croptop = 0, cropleft = 0;
    int pad = 0, padtop = 0, padbottom = 0, padleft = 0, padright = 0;
    std::unique_ptr<SubtitleBurnIn> burn_in;  // subtitles drawn into every encoded picture; null: none

    // Audio
    int audio_resample = 0;
    SwrContextPtr resampler;          // s16 at the source's layout/rate -> s16 at the target's
    FifoPtr sample_fifo;              // bytes of s16 interleaved samples, 262144 bytes
    SwrContextPtr to_encoder;         // s16 interleaved -> the encoder's sample format
    FramePtr encoder_frame;           // reused frame handed to the encoder
    std::unique_ptr<LoudnessLeveller> leveller;  // loudness evened out: the last step before the encoder

    // Output side
    FilePtr pass_log;
    std::string stats_in;             // second-pass statistics handed to the encoder
    std::string stats_in_name;        // the file they were read from
    int second_pass_pictures = -1;    // the most pictures the encoder's second pass takes; -1: any
    std::vector<BsfContextPtr> bitstream_filters;  // instances of the stream's filter chain
    CodedPictureInfo coded;
    double mux_time = 0.0;            // seconds: where the last packet given to the muxer ends
    int64_t last_mux_dts = AV_NOPTS_VALUE;  // output stream time base
    int64_t copy_pts_delay = 0;       // stream copy: pts - dts of the last packet that had both

    // Sound encoding on its own thread (runs with more than one thread); stopped before the rest.
    std::unique_ptr<AudioEncodeThread> encode_thread;
};

// The records of one transcode() call, in the order the run made them. Destroying it releases
// everything the run created and takes back from the encoders what they borrowed from it (the
// second-pass statistics), so a run ended by EngineExit leaves nothing behind.
struct TranscodeRun {
    std::vector<OutputFile*> outputs;
    std::vector<InputFile*> inputs;
    std::vector<SourceFile> files;
    std::vector<SourceStream> sources;
    std::vector<TargetStream> targets;
    TranscodeRun() = default;
    TranscodeRun(const TranscodeRun&) = delete;
    TranscodeRun& operator=(const TranscodeRun&) = delete;
    ~TranscodeRun();
};

// After setup: the read/decode/encode loop, the drain, the trailers and the final report.
// Returns 0.
int run_transcode_loop(TranscodeRun& run);

// Process-wide size of the encode buffer: starts at 262144, raised by setup, never lowered.
extern int encode_buffer_size;

// Runs the conversion of the parsed run. Returns 0 after a complete run, -12 on fail.
int transcode(OutputFile** output_files, int output_file_count, InputFile** input_files,
              int input_file_count, const StreamMapping* map, int map_count);

// Decodes one packet (nullptr: drain at end of input) of `sources[position]` and dispatches the
// result to every target fed by it. Returns 0, or -1 when decoding failed.
int process_input_packet(std::vector<SourceStream>& sources, int position,
                         std::vector<TargetStream>& targets, const AVPacket* packet);

// Microseconds: when the unit the source is passing on is presented (its packet time when the
// decoder gave none).
int64_t presentation_time(const SourceStream& source);

// Microseconds of the wall clock.
int64_t wall_clock_us();
