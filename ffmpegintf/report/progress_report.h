// The status line, totals, video statistics and the host's progress percentage.
#pragma once

#include "transcode/transcode.h"

// Called after every packet with is_last false, and once at the end with is_last true.
void print_progress_report(OutputFile** outputs, std::vector<TargetStream>& targets, bool is_last);

// One statistics line per encoded video frame into the vstats file.
void write_video_stats(TargetStream& target, int frame_size);

// +infinity for 0, else -10 * log10(d).
double psnr_db(double d);

// The percentage of the running job for frame_count frames: never divides by a count of 0 or
// below (gives -1: nothing to report), never above 100.
int progress_percent(int frame_count, int expected_frames);

// Wall-clock time of the last periodic status line, -1 at process start; not reset by runs.
extern int64_t last_report_time;
