#include "picture/subtitle_layout.h"

#include <algorithm>
#include <cmath>

namespace {

// The layout size of the scripts the text decoders make from .srt and .vtt cues; every script is
// drawn at it so that font sizes and margins below are in the same units.
constexpr double layout_width = 384.0;
constexpr double layout_height = 288.0;
constexpr double font_size = layout_height / 12.0;
constexpr double line_height = font_size * 1.25;  // glyphs plus outline and spacing, in layout units
constexpr double outline = 3.0;

}  // namespace

std::string subtitle_style_override(const BurnInCanvas& canvas) {
    const double to_layout_y = layout_height / std::max(canvas.height, 1);
    const double to_layout_x = layout_width / std::max(canvas.width, 1);
    const double gap = std::max(2.0, canvas.height / 48.0);  // pixels
    const double band = canvas.padbottom * to_layout_y;
    const double margin_v = band >= line_height ? (band - line_height) / 2.0 : band + gap * to_layout_y;
    const double side = std::max(2.0, canvas.width / 40.0);
    const long margin_l = std::lround((canvas.padleft + side) * to_layout_x);
    const long margin_r = std::lround((canvas.padright + side) * to_layout_x);
    return "PlayResX=" + std::to_string(static_cast<int>(layout_width)) +
           ",PlayResY=" + std::to_string(static_cast<int>(layout_height)) +
           ",ScaledBorderAndShadow=yes,WrapStyle=0,Fontsize=" + std::to_string(static_cast<int>(font_size)) +
           ",BorderStyle=1,Outline=" + std::to_string(static_cast<int>(outline)) +
           ",Shadow=0,Alignment=2,PrimaryColour=&H00FFFFFF,OutlineColour=&H00000000,MarginL=" +
           std::to_string(margin_l) + ",MarginR=" + std::to_string(margin_r) +
           ",MarginV=" + std::to_string(std::lround(std::max(0.0, margin_v)));
}
