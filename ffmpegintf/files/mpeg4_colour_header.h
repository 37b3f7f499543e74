// MPEG-4 Part 2 streams carry their colour description in the visual object header (its video
// signal type); the library's encoder leaves that out, so phones and players would have to guess.
#pragma once

#include <cstdint>
#include <vector>

#include "picture/colour_conversion.h"

// `header` (a stream's global header: visual object sequence, visual object, video object layer)
// with the visual object's video signal type set to `colour`; empty when the header has no video
// visual object or already describes its signal.
std::vector<uint8_t> with_colour_description(const uint8_t* header, int size, const PictureColour& colour);

// Writes the colour that `parameters` state into their MPEG-4 Part 2 global header, when there is
// one; false only when memory runs out.
bool describe_mpeg4_colour(AVCodecParameters* parameters);
