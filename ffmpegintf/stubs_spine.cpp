// Placeholder definitions; replaced by the real files of this area.
#include "cvtr.h"
#include "input_open.h"
#include "option_handlers.h"
// The shared engine options, default-initialized here.
EngineOptions engine;
// Atomic, so it can be written from a signal handler; it starts at 0.
std::atomic<int> received_signal{0};
ProgressHost progress_host;
// Library setup, reset and exit do nothing, and exit reports 0.
void engine_init_libraries() {}
void engine_reset() {}
int engine_main(int, char**) { engine_fatal(1, "not built yet\n"); }
int engine_exit() { return 0; }
// This handler and each one after it up to opt_tvstd ignore their argument.
void opt_show_license(const char*) {}
void opt_show_help(const char*) {}
void opt_show_version(const char*) {}
void opt_verbose(const char*) {}
void opt_rc_eq(const char*) {}
void opt_rc_override(const char*) {}
void opt_me_threshold(const char*) {}
void opt_strict(const char*) {}
void opt_top(const char*) {}
void opt_audio_rate(const char*) {}
void opt_audio_channels(const char*) {}
void opt_video_channel(const char*) {}
void opt_input_file(const char*) {}
void opt_recording_time(const char*) {}
void opt_start_time(const char*) {}
void opt_input_ts_offset(const char*) {}
void opt_recording_timestamp(const char*) {}
void opt_tvstd(const char*) {}
// Opens nothing.
void open_input_file(const char*) {}
// Gives 0 for any text, without parsing it.
int64_t parse_time_argument(const char*, bool) { return 0; }
