/*
 * Runs one conversion: it builds the option templates, parses the arguments into `engine` with
 * open_output_file as the callback for output names, and hands the opened files and maps to
 * transcode(). It then requires that packets were written and closes the outputs. engine_main
 * wraps the run: on an EngineExit with a status other than 0 or 255, it closes and removes the
 * regular files the run opened for writing, then rethrows. The libraries' log goes through a
 * callback to a stream a host can redirect, engine_err by default.
 */
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdarg>
#include <cstring>

#include "cvtr.h"
#include "options/option_table.h"
#include "files/output_open.h"
#include "files/packet_writer.h"
#include "transcode/quit_control.h"
#include "transcode/transcode.h"

EngineOptions engine;
std::atomic<int> received_signal{0};
ProgressHost progress_host;

namespace {

// Decoder threads log too, so the destination is read atomically.
std::atomic<FILE*> log_stream{nullptr};

// Lines above the library's current log level are dropped here. print_prefix is per thread, so
// decoder threads logging at once do not disturb each other's record of whether a line starts
// fresh. Longer lines are cut to the 1024-byte buffer.
void engine_log_callback(void* context, int level, const char* format, va_list args) {
    if (level > av_log_get_level()) return;
    thread_local int print_prefix = 1;
    char line[1024];
    av_log_format_line2(context, level, format, args, line, sizeof line, &print_prefix);
    FILE* stream = log_stream.load();
    fputs(line, stream ? stream : engine_err);
}

// User CPU time in microseconds: 2 s and 500000 us give 2500000.
int64_t user_cpu_time_us() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<int64_t>(usage.ru_utime.tv_sec) * 1000000 + usage.ru_utime.tv_usec;
}

// Allocated without a codec, so the template carries only the generic options; failure ends the
// run with status 1.
CodecContextPtr codec_template(AVMediaType kind) {
    CodecContextPtr context(avcodec_alloc_context3(nullptr));
    if (!context) engine_fatal(1, "Could not allocate the codec option template\n");
    context->codec_type = kind;
    return context;
}

// It is called before the arguments are parsed, so sws_flags here is the value engine_reset left.
SwsContextPtr scaler_template() {
    SwsContextPtr context(sws_alloc_context());
    if (!context) engine_fatal(1, "Could not allocate the scaler option template\n");
    SwsContext* raw = context.get();
    av_opt_set_int(raw, "sws_flags", engine.sws_flags, 0);
    av_opt_set_int(raw, "srcw", 16, 0);
    av_opt_set_int(raw, "srch", 16, 0);
    av_opt_set_int(raw, "dstw", 16, 0);
    av_opt_set_int(raw, "dsth", 16, 0);
    av_opt_set_int(raw, "src_format", 0, 0);
    av_opt_set_int(raw, "dst_format", 0, 0);
    return context;
}


// A run that wrote nothing, or whose file could not be written (a full disk), has not converted
// anything: it must not end as a success. A stop asked for by the user is not a failure.
void check_outputs_written() {
    // Muxers without a byte stream are skipped; the others are flushed first, so
    // stop_on_write_error sees a failed write (a full disk) before the run can end as a success.
    for (int i = 0; i < engine.output_file_count; ++i) {
        AVFormatContext* context = engine.output_files[i]->ctx.get();
        if (!context->pb) continue;
        avio_flush(context->pb);
        stop_on_write_error(context);
    }
    // Outputs are closed through engine_exit before the status-1 throw; engine_main then removes
    // the files written.
    if (engine.packets_written == 0 && !engine.quit_key_pressed && !engine_stop_requested() &&
        !received_signal.load()) {
        engine_exit();
        engine_fatal(1, "Nothing was encoded: the input has no stream that could be converted\n");
    }
}

int run_conversion(int argc, char** argv) {
    create_option_templates();
    if (argc > 0 && argv[0]) {
        // Only the base name is kept: "/usr/bin/cvtr" gives "cvtr".
        const char* slash = strrchr(argv[0], '/');
        engine.program_name = slash ? slash + 1 : argv[0];
    }
    print_banner("FFmpeg", 2000);
    // Only the program name was given: usage, then status 1.
    if (argc <= 1) {
        print_usage();
        engine_end(1);
    }
    parse_arguments(argc, argv, option_table, open_output_file);
    if (engine.output_file_count <= 0) engine_fatal(1, "Must supply at least one output file\n");
    if (engine.input_file_count == 0) engine_fatal(1, "Must supply at least one input file\n");

    std::vector<OutputFile*> outputs;
    for (int i = 0; i < engine.output_file_count; ++i) outputs.push_back(engine.output_files[i].get());
    std::vector<InputFile*> inputs;
    for (int i = 0; i < engine.input_file_count; ++i) inputs.push_back(engine.input_files[i].get());

    // CPU time covers transcode() alone, not parsing or opening files.
    const int64_t cpu_start = user_cpu_time_us();
    const int result = transcode(outputs.data(), engine.output_file_count, inputs.data(),
                                 engine.input_file_count, engine.map.data(), engine.map_count);
    const int64_t cpu_used = user_cpu_time_us() - cpu_start;
    // A run that could not be set up wrote no usable output: it must not end as a success.
    if (result < 0) {
        // The outputs are closed first; the status-1 exception then makes engine_main remove them.
        // It is thrown directly, so nothing is printed to engine_err.
        engine_exit();
        throw EngineExit(1, "Conversion failed: could not prepare the output streams");
    }
    // For example, 1234567 us prints "utime=1.235s".
    if (engine.benchmark) engine_printf_out("bench: utime=%0.3fs\n", cpu_used * 0.000001);
    check_outputs_written();
    return engine_exit();
}

// Whatever a failed run wrote is no result: left behind, it would pass for one with anything that
// only checks that the file exists.
void remove_written_outputs() {
    for (int i = 0; i < engine.output_file_count; ++i) {
        OutputFile* output = engine.output_files[i].get();
        if (!output || output->written_path.empty()) continue;
        // The byte stream is closed first, so the context no longer holds the file open when it is
        // removed.
        if (output->ctx && output->ctx->pb) avio_closep(&output->ctx->pb);
        // Only a regular file is ours to remove: "/dev/full" or a named pipe is not a result.
        struct stat status {};
        if (stat(output->written_path.c_str(), &status) == 0 && S_ISREG(status.st_mode))
            remove(output->written_path.c_str());
        // Clearing the path makes a repeated call skip this output.
        output->written_path.clear();
    }
}

}  // namespace

// There is one codec template per media kind, in MediaKindIndex order; these replace any templates
// already stored, and any failed allocation ends the run with status 1.
void create_option_templates() {
    engine.codec_templates[KIND_VIDEO] = codec_template(AVMEDIA_TYPE_VIDEO);
    engine.codec_templates[KIND_AUDIO] = codec_template(AVMEDIA_TYPE_AUDIO);
    engine.codec_templates[KIND_DATA] = codec_template(AVMEDIA_TYPE_DATA);
    engine.codec_templates[KIND_SUBTITLE] = codec_template(AVMEDIA_TYPE_SUBTITLE);
    engine.format_template.reset(avformat_alloc_context());
    if (!engine.format_template) engine_fatal(1, "Could not allocate the format option template\n");
    engine.scaler_template = scaler_template();
}

// nullptr sends the log back to engine_err.
void engine_log_redirect(FILE* stream) { log_stream.store(stream); }

void engine_init_libraries() { av_log_set_callback(engine_log_callback); }

void engine_reset() {
    // Assigning a fresh record releases every file, context and handle the last run left through
    // their owning pointers' destructors.
    engine = EngineOptions{};
    clear_stop_request();
}

int engine_main(int argc, char** argv) {
    try {
        return run_conversion(argc, argv);
    } catch (const EngineExit& failure) {
        // Status 0 (informational) and 255 (signal, trailer written) keep the files; `throw;`
        // rethrows the original exception object.
        if (failure.status != 0 && failure.status != 255) remove_written_outputs();
        throw;
    }
}

int engine_exit() {
    for (int i = 0; i < engine.output_file_count; ++i) {
        OutputFile* output = engine.output_files[i].get();
        if (!output || !output->ctx) continue;
        AVFormatContext* context = output->ctx.get();
        // Muxers flagged AVFMT_NOFILE have no byte stream of the engine's to close. avio_closep
        // sets pb to null, so remove_written_outputs then skips the already closed stream.
        if (context->oformat && !(context->oformat->flags & AVFMT_NOFILE)) avio_closep(&context->pb);
    }
    fflush(engine_out);
    // A signal turns even a completed run into status 255.
    if (const int signal_number = received_signal.load())
        engine_fatal(255, "Received signal %d: terminating.\n", signal_number);
    return 0;
}
