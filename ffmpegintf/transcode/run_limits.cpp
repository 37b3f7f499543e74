/*
 * Decides whether a run must end early: on a stop request, when the first output's size passes
 * engine.fs, or when its time reaches engine.t. A limit of zero means none.
 */
#include "transcode/run_limits.h"

#include "cvtr.h"
#include "transcode/quit_control.h"

bool stop_wanted() {
    if (engine_stop_requested() || received_signal.load()) return true;
    // When standard input is one of the run's inputs, no key check is made, so it cannot take
    // bytes from that input.
    return !engine.reads_stdin && quit_key_check();
}

bool output_size_reached() {
    if (engine.fs == 0 || engine.output_file_count == 0 || !engine.output_files[0]) return false;
    AVIOContext* pb = engine.output_files[0]->ctx ? engine.output_files[0]->ctx->pb : nullptr;
    return pb && static_cast<uint64_t>(avio_tell(pb)) > static_cast<uint64_t>(engine.fs);
}

bool recording_time_reached(double output_seconds) {
    // engine.t is in microseconds: 90000000 stops once 90.0 seconds of output are reached.
    return engine.t > 0 && output_seconds >= static_cast<double>(engine.t) / 1000000.0;
}

bool must_stop_writing(double output_seconds) {
    return recording_time_reached(output_seconds) || output_size_reached() || stop_wanted();
}
