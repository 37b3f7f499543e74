// The conversion engine: one call of engine_main() performs one complete conversion from an
// argument vector in the classic command-line syntax of the media libraries.
//
// All option values and per-run state live in one process-wide record, `engine`. Option handlers
// write it, the transcoder reads it. engine_reset() must precede every engine_main().
// The engine is not reentrant: one run at a time, on one thread.
//
// Failures: the engine has no error return. A fatal condition prints its message and throws
// EngineExit carrying the exit status (see engine_fatal()); informational options end the same
// way with status 0. Everything a run allocated is owned by `engine` or by the transcoder's
// records, so nothing leaks when a run ends through the exception.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/time.h>
#include <libavutil/fifo.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "owners.h"

// Capacity of the engine's file, map and per-output stream tables.
constexpr int MAX_FILES = 20;
constexpr int MAX_STREAMS_PER_OUTPUT = 20;

// Media kinds in the order the engine's per-kind tables use.
enum MediaKindIndex { KIND_VIDEO = 0, KIND_AUDIO = 1, KIND_DATA = 2, KIND_SUBTITLE = 3, KIND_COUNT = 4 };

// Thrown by the fatal path. `status` is the process exit status the command line returns;
// `message` is the last text the engine printed for it (empty for informational options).
struct EngineExit : std::exception {
    int status;
    std::string message;
    EngineExit(int status_, std::string message_) : status(status_), message(std::move(message_)) {}
    const char* what() const noexcept override { return message.c_str(); }
};

// One "-map" entry: input file, input stream, sync file, sync stream.
struct StreamMapping {
    int file_index = 0;
    int stream_index = 0;
    int sync_file_index = 0;
    int sync_stream_index = 0;
};

// One "-map_meta_data" entry.
struct MetadataMapping {
    int out_file = 0;
    int in_file = 0;
};

struct FrameSize {
    int width = 0;
    int height = 0;
};

// An opened input: the demuxer context and one decoder context per stream it had when opened.
// decoders[i] carries the stream's parameters (avcodec_parameters_to_context) and the decoding
// options of the command line; it is opened by the transcode setup.
struct InputFile {
    InputContextPtr ctx;
    std::vector<CodecContextPtr> decoders;
    std::vector<int> rate_emu;  // per stream: "-re" asked for rate emulation on it
};

// One stream of an output: the container stream plus the encoder-side codec context that the
// options fill in. For a stream copy `enc` only carries parameters and is never opened.
struct OutputStream {
    AVStream* st = nullptr;      // owned by the output's format context
    CodecContextPtr enc;         // allocated for the chosen encoder (so private options exist)
    const AVCodec* codec = nullptr;  // the encoder, or nullptr (copy, or none found)
    int stream_copy = 0;
    float quality = 0.0f;        // fixed quality set from -qscale / -aq (lambda units)
    std::string language;        // ISO 639, at most 3 characters; empty: none
    std::vector<RcOverride> rc_override;  // as parsed; enc->rc_override holds an av_malloc'd copy (the context frees it)
};

// A created output: the muxer context with its file opened (unless the muxer needs none), the
// streams in creation order, and the muxing values that have no field in the library any more.
struct OutputFile {
    OutputContextPtr ctx;
    std::vector<std::unique_ptr<OutputStream>> streams;
    int64_t preload = 0;      // microseconds
    int64_t max_delay = 0;    // microseconds
    int loop_output = -1;
    int64_t timestamp = 0;    // recording date, seconds
    std::string written_path; // the local file this run opened for writing; empty: none
};

using BitstreamFilterChain = std::vector<const AVBitStreamFilter*>;

// A still picture stored with the media (cover art of a music file), which demuxers list as a
// video stream: it is never the video to convert.
inline bool is_cover_picture(const AVStream* stream) {
    return (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
}

struct EngineOptions {
    // Input and output selection
    const AVInputFormat* input_format = nullptr;
    const AVOutputFormat* output_format = nullptr;
    int pgmyuv_compat = 0;
    std::array<std::unique_ptr<InputFile>, MAX_FILES> input_files{};
    int input_file_count = 0;
    std::array<int64_t, MAX_FILES> input_ts_offsets{};
    std::array<std::unique_ptr<OutputFile>, MAX_FILES> output_files{};
    int output_file_count = 0;
    std::array<StreamMapping, MAX_FILES> map{};
    int map_count = 0;
    std::array<MetadataMapping, MAX_FILES> map_meta_data{};
    int map_meta_data_count = 0;
    int reads_stdin = 0;

    // Picture
    FrameSize s{};
    float aspect = 0.0f;
    int pix_fmt = -1;
    int padtop = 0, padbottom = 0, padleft = 0, padright = 0;
    std::array<int, 3> padcolor{16, 128, 128};
    int croptop = 0, cropbottom = 0, cropleft = 0, cropright = 0;
    AVRational r{25, 1};
    std::array<int, KIND_COUNT> frame_limits{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX};

    // Video coding
    std::string vcodec;  // empty: none
    int vcodec_copy = 0;
    int vn = 0;
    int vdt = 0;
    int vtag = 0;
    float qscale = 0.0f;
    int qdiff = 3;
    const char* rc_eq = "tex^qComp";  // the argument itself: the vector outlives the run
    const char* rc_override = nullptr;
    std::vector<uint16_t> intra_matrix;  // empty or 64 coefficients
    std::vector<uint16_t> inter_matrix;
    int sameq = 0;
    int intra = 0;
    int deinterlace = 0;
    int strict = 0;
    int top = -1;
    int me_threshold = 0;
    int dc = 8;
    int psnr = 0;
    int pass = 0;
    std::string passlogfile;
    int vsync = 1;
    int vglobal = 0;
    int qphist = 0;
    std::string vstats_file;
    int vc = 0;
    std::string tvstd;
    int threads = 1;
    BitstreamFilterChain vbsf;

    // Audio and subtitles
    std::string acodec;
    int acodec_copy = 0;
    int an = 0;
    int atag = 0;
    int ar = 44100;
    int ac = 1;
    float aq = -99999.0f;
    std::string alang;
    int vol = 256;
    // Loudness evened out to this integrated loudness (LUFS); 0: the sound keeps its own. The gain
    // an earlier pass measured for it, NaN when this run measures it.
    float loudness = 0.0f;
    float loudness_gain = std::numeric_limits<float>::quiet_NaN();
    int async = 0;
    float adrift_threshold = 0.1f;
    BitstreamFilterChain absf;
    std::string scodec;
    int scodec_copy = 0;
    int sn = 0;
    std::string slang;
    // Subtitles burned into the picture: a text subtitle file, or the N-th subtitle track of the
    // video's input (-1: none); with burnsubs_forced only the forced ones of that track.
    std::string burnsubs;
    int burnsubs_track = -1;
    int burnsubs_forced = 0;

    // Timing, muxing, metadata and general
    int64_t t = 0;
    int64_t ss = 0;
    int64_t itsoffset = 0;
    int64_t timestamp = 0;
    int64_t fs = 0;
    float muxpreload = 0.5f;
    float muxdelay = 0.7f;
    int loop_input = 0;
    int loop_output = -1;
    int copyts = 0;
    int shortest = 0;
    float dts_delta_threshold = 10.0f;
    int re = 0;
    int isync = 0;
    std::string title, author, copyright, comment, album;  // empty: none
    int y = 0;
    std::string program_name;  // base name of argv[0], for the usage line
    int benchmark = 0;
    int dump = 0, hex = 0;
    int v = 1;
    int sws_flags = SWS_BICUBIC;
    std::vector<std::string> generic_option_names;
    // Private codec options given through the catch-all (e.g. "profile" "aac_low", "rc_eq"),
    // applied by name to every later encoder that has them.
    std::vector<std::pair<std::string, std::string>> private_codec_options;
    // Private muxer options given through the catch-all (e.g. "muxrate"), applied to every later
    // output whose muxer has them.
    std::vector<std::pair<std::string, std::string>> private_format_options;
    std::array<CodecContextPtr, KIND_COUNT> codec_templates{};
    FormatContextPtr format_template;
    SwsContextPtr scaler_template;
    std::array<std::array<BitstreamFilterChain, MAX_STREAMS_PER_OUTPUT>, MAX_FILES> stream_bitstream_filters{};

    // Run state and counters
    int quit_key_pressed = 0;
    FilePtr vstats_handle;
    int64_t timer_start = 0;
    int64_t video_size = 0, audio_size = 0, extra_size = 0;
    int frames_duplicated = 0, frames_dropped = 0;
    int64_t packets_written = 0;  // packets handed to the muxers in this run
};

// The process-wide record.
extern EngineOptions engine;

// Signal number received during a transcode; not reset, a run that sees it ends with 255.
extern std::atomic<int> received_signal;

// Enables the libraries once per process (a no-op beyond logging setup in this library generation).
void engine_init_libraries();

// Stores the Reset value of every EngineOptions field and releases what the last run left.
void engine_reset();

// One complete conversion. argv[0] prefixes parser messages; argv[argc] is nullptr. The strings
// must stay valid until the call returns. Returns 0 after a completed run; throws EngineExit
// otherwise (also for informational options, with status 0). A run that ends with a status other
// than 0 or 255 (a signal: the file got its trailer) first closes and removes every local output
// file it opened, whether it created it or opened an existing one for overwriting, since neither
// holds a usable result.
int engine_main(int argc, char** argv);

// Closing step of a run: closes the outputs' byte streams; throws EngineExit(255) after a signal.
int engine_exit();

// ---- Host hooks -----------------------------------------------------------------------------

// Asks a running conversion to stop as the quit key would: the loop ends, trailers are written.
// Safe to call from any thread. engine_reset() clears it.
void engine_request_stop();
bool engine_stop_requested();

// Progress host: the engine reports frame_count * 100 / expected_frames[current_job] of the
// running job through report_progress(current_job, 2, percent). No hook: nothing is reported.
struct ProgressHost {
    std::function<void(int job, int column, int percent)> report_progress;
    int current_job = 0;
    std::vector<int> expected_frames;
};
extern ProgressHost progress_host;

// Streams the engine writes its diagnostics (stderr) and listings (stdout) to; the libraries'
// log goes to engine_err as well. A host may point them elsewhere; defaults are stderr/stdout.
extern FILE* engine_err;
extern FILE* engine_out;

// ---- Fatal path -----------------------------------------------------------------------------

// Prints the formatted message to engine_err and throws EngineExit(status, message).
[[noreturn]] void engine_fatal(int status, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Logs the message through the libraries' log at error level, then throws EngineExit(status).
[[noreturn]] void engine_log_fatal(int status, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Ends the run without a message (informational options: status 0).
[[noreturn]] void engine_end(int status);
// Prints the runtime's error line for `what` ("what: reason") and throws EngineExit(status).
[[noreturn]] void engine_fatal_errno(int status, const char* what);

// Formatted output to the engine's streams.
void engine_printf_err(const char* format, ...) __attribute__((format(printf, 1, 2)));
void engine_printf_out(const char* format, ...) __attribute__((format(printf, 1, 2)));
