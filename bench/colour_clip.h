// The colour benchmark's sources: moving pictures as phones record them today, HEVC 10-bit with
// PQ and BT.2020 (HDR10 without its metadata), and H.264 8-bit BT.709 as an SDR camera makes them.
#pragma once

#include <string>

enum class ColourClip { sdr_bt709, hdr_pq };

// Writes `seconds` of `width` x `height` pictures at 25 per second, without sound, into a
// Matroska file; throws std::runtime_error on failure.
void write_colour_clip(const std::string& path, ColourClip kind, int width, int height, int seconds);
