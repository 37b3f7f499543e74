#include "output_harness.h"

#include <deque>
#include <mutex>

#include "option_table.h"
#include "output_open.h"

namespace {

void make_option_templates() {
    const AVMediaType kinds[KIND_COUNT] = {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO, AVMEDIA_TYPE_DATA,
                                           AVMEDIA_TYPE_SUBTITLE};
    for (int kind = 0; kind < KIND_COUNT; ++kind) {
        engine.codec_templates[kind].reset(avcodec_alloc_context3(nullptr));
        engine.codec_templates[kind]->codec_type = kinds[kind];
    }
    engine.format_template.reset(avformat_alloc_context());
    engine.scaler_template.reset(sws_alloc_context());
}

std::string read_all(FILE* stream) {
    fflush(stream);
    rewind(stream);
    std::string text;
    char buffer[4096];
    size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, stream)) > 0) text.append(buffer, count);
    return text;
}

std::deque<std::vector<std::string>> kept_args;

}  // namespace

ParseResult parse_outputs(const std::vector<std::string>& args) {
    static std::once_flag once;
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
        make_option_templates();
        parse_arguments(static_cast<int>(argv.size()) - 1, argv.data(), option_table, open_output_file);
    } catch (const EngineExit& exit_request) {
        result.status = exit_request.status;
        result.message = exit_request.message;
    }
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
