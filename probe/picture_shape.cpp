/*
 * Builds a PictureShape from a stream's parameters: picks and reduces the pixel aspect, then turns
 * size and aspect by the display rotation.
 */
#include "picture_shape.h"

#include "picture/picture_rotation.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <climits>
#include <utility>

namespace {

// An aspect with a zero or negative part is treated as unset.
bool usable(AVRational aspect) { return aspect.num > 0 && aspect.den > 0; }

}  // namespace

PictureShape stream_picture_shape(const AVStream* stream) {
    const AVCodecParameters* parameters = stream->codecpar;
    AVRational aspect{1, 1};
    if (usable(parameters->sample_aspect_ratio))
        aspect = parameters->sample_aspect_ratio;
    else if (usable(stream->sample_aspect_ratio))
        aspect = stream->sample_aspect_ratio;
    // Reduced so equal aspects compare equal: 32:30 becomes 16:15.
    av_reduce(&aspect.num, &aspect.den, aspect.num, aspect.den, INT_MAX);

    PictureShape shape{parameters->width, parameters->height, aspect.num, aspect.den, display_rotation(stream)};
    // A quarter turn swaps the sides of the picture and of each of its pixels.
    if (swaps_sides(shape.rotation)) {
        // 1920x1080 with pixels 4:3 turned a quarter becomes 1080x1920 with pixels 3:4.
        std::swap(shape.width, shape.height);
        std::swap(shape.pixel_aspect_num, shape.pixel_aspect_den);
    }
    return shape;
}
