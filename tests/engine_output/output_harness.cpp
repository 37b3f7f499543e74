/*
 * Runs the engine's argument parser in the test process with open_output_file as the file
 * callback. It captures the error and output streams in temporary files and turns an EngineExit
 * into a status and message. Each call appends its argument strings to kept_args and never frees
 * them.
 */
#include "output_harness.h"

#include <deque>
#include <mutex>

#include "options/option_table.h"
#include "files/output_open.h"
#include "stream_capture.h"

namespace {

// A deque does not move its elements on append, so pointers into earlier argument lists stay
// valid.
std::deque<std::vector<std::string>> kept_args;

}  // namespace

ParseResult parse_outputs(const std::vector<std::string>& args) {
    static std::once_flag once;
    // Library setup runs once per process; engine_reset still runs on every call.
    std::call_once(once, engine_init_libraries);
    kept_args.push_back({"cvtr"});
    kept_args.back().insert(kept_args.back().end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : kept_args.back()) argv.push_back(a.data());
    argv.push_back(nullptr);

    engine_reset();
    FILE* saved_err = engine_err;
    FILE* saved_out = engine_out;
    engine_err = tmpfile();
    engine_out = tmpfile();
    ParseResult result;
    try {
        create_option_templates();
        // The count leaves out the trailing null pointer.
        parse_arguments(static_cast<int>(argv.size()) - 1, argv.data(), option_table, open_output_file);
    } catch (const EngineExit& exit_request) {
        result.status = exit_request.status;
        result.message = exit_request.message;
    }
    // Read before closing; the saved streams are restored whether or not parsing ended in
    // EngineExit.
    result.err = read_all(engine_err);
    result.out = read_all(engine_out);
    fclose(engine_err);
    fclose(engine_out);
    engine_err = saved_err;
    engine_out = saved_out;
    return result;
}

AVCodecContext* output_codec(int file, int index) {
    return engine.output_files.at(file)->streams.at(index)->enc.get();
}
