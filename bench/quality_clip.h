// The quality benchmark's sources: camera-like pictures of several kinds, H.264 8-bit BT.709 in
// limited range at 25 pictures per second, without sound, as a phone or a download brings them.
#pragma once

#include <string>

// Detail: a photograph-like scene of fine coloured texture panning slowly. Text: lines of small
// dark and coloured glyphs on a light page scrolling up, as a screen recording shows them. Grain:
// a smooth scene under film grain that changes every picture. FastPan: the detailed scene
// crossing a twentieth of the picture's width every picture. Still: the detailed scene standing.
enum class QualityScene { Detail, Text, Grain, FastPan, Still };

const char* scene_name(QualityScene scene);

// Writes `seconds` of the scene at `width` x `height` into a Matroska file; throws
// std::runtime_error on failure.
void write_quality_clip(const std::string& path, QualityScene scene, int width, int height, int seconds);
