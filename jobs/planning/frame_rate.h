// The frame rate a job runs at: a rate of the format's list, or the source's own for MP4's
// "Same as source", and how many pictures that makes.
#pragma once

#include <string>

#include "planning/conversion_settings.h"
#include "planning/source_record.h"

// Frames per second of a frame rate index; an index out of range gives 15 ("Same as source"
// included: its rate comes from the source, see SourceFrameRate).
int frames_per_second(int frame_rate_index);

// Whether the job keeps the source's frame rate ("Same as source", MP4 only).
bool keeps_source_frame_rate(const ConversionSettings& settings);

// The fastest rate "Same as source" writes: phones' decoders are built for it, and the H.264
// levels that phones declare allow no more at 720p.
constexpr int MAX_KEPT_FRAMES_PER_SECOND = 60;

// The rate "Same as source" writes for a source rate: the rate itself up to
// MAX_KEPT_FRAMES_PER_SECOND; above it the largest of a half, a third, a quarter ... of it that is
// not above, so that the encoder drops pictures evenly (120 gives 60, 100 gives 50, 90 gives 45).
// Reduced; an unknown rate stays unknown.
SourceFrameRate kept_frame_rate(const SourceFrameRate& source_rate);

// The frame rate the encoder will run at; an unknown source rate counts as 30, what most
// recordings use.
double job_frames_per_second(const ConversionSettings& settings, const SourceFrameRate& source_rate);

// Frames the job is expected to make from a duration text: whole seconds times the chosen rate,
// or kept_frame_rate() of the source's rate for "Same as source" (0 while that is unknown).
int expected_frame_count(const ConversionSettings& settings, const std::string& duration_text,
                         const SourceFrameRate& source_rate = {});
