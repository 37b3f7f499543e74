// The benchmark's source clip: 640x480 at 25 pictures per second with 44.1 kHz stereo sound, as a
// camera or a download would bring it (MPEG-4 video and MPEG audio layer 2 in AVI).
#pragma once

#include <string>

// What the picture shows: a moving colour gradient, or a textured scene that stands still, pans
// slowly (1 pixel a frame), moves fast (12 pixels a frame with a block crossing it) or is noise;
// or the slow pan as a 16:9 film stored letterboxed, with 60 black rows above and below.
// Silent names a source made elsewhere without sound (the size-limit benchmark's 1080p ones).
enum class BenchScene { Gradient, Still, SlowPan, FastMotion, Noise, Silent, LetterboxedPan };

// Writes `seconds` of the scene with a tone to `path`; throws std::runtime_error on failure.
void write_bench_clip(const std::string& path, int seconds, BenchScene scene = BenchScene::Gradient);
