/*
 * Runs the engine inside the test process. Each call builds an argv starting with "cvtr", resets
 * engine state and clears the collected names. It then points engine_err at a temporary file for
 * the run and turns a thrown EngineExit into a status and message. parse runs only the option
 * parser, which hands each non-option argument to collect_file. The library setup runs once per
 * process, however many harnesses are made.
 */
#include "engine_harness.h"

#include <cstdio>
#include <mutex>

#include "cvtr.h"
#include "options/option_table.h"
#include "stream_capture.h"

namespace {

// File-scope list shared by every harness; cleared at the start of each capture.
std::vector<std::string> collected_files;

void collect_file(const char* name) { collected_files.emplace_back(name); }

}  // namespace

EngineHarness::EngineHarness() {
    static std::once_flag once;
    std::call_once(once, engine_init_libraries);
}

// Leaves the engine reset so the next test starts from clean state.
EngineHarness::~EngineHarness() { engine_reset(); }

const std::vector<std::string>& EngineHarness::files() const { return collected_files; }

template <typename Step>
EngineRun EngineHarness::capture(const std::vector<std::string>& args, Step step) {
    kept_args_.push_back({"cvtr"});
    kept_args_.back().insert(kept_args_.back().end(), args.begin(), args.end());
    std::vector<char*> argv;
    // std::string::data() gives a writable char* (C++17), which the char** argv needs.
    for (std::string& a : kept_args_.back()) argv.push_back(a.data());
    // The argv ends with a null pointer as a C argv does; the count passed to step excludes it.
    argv.push_back(nullptr);

    engine_reset();
    collected_files.clear();
    FILE* saved_err = engine_err;
    FILE* err = tmpfile();
    engine_err = err;
    EngineRun result;
    try {
        result.status = step(static_cast<int>(argv.size()) - 1, argv.data());
    } catch (const EngineExit& exit_request) {
        result.status = exit_request.status;
        result.message = exit_request.message;
    }
    // Restored before the temporary file is read and closed.
    engine_err = saved_err;
    result.err = read_all(err);
    fclose(err);
    return result;
}

EngineRun EngineHarness::run(const std::vector<std::string>& args) {
    return capture(args, [](int argc, char** argv) { return engine_main(argc, argv); });
}

EngineRun EngineHarness::parse(const std::vector<std::string>& args) {
    return capture(args, [](int argc, char** argv) {
        create_option_templates();
        parse_arguments(argc, argv, option_table, collect_file);
        return 0;
    });
}
