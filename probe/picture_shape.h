// The shape of a source's pictures as the converter meets them: turned upright by their display
// rotation, in coded pixels that need not be square.
#pragma once

struct AVStream;

struct PictureShape {
    int width = 0;   // the coded size, upright: width and height swapped for a quarter turn
    int height = 0;
    int pixel_aspect_num = 1;  // width of one upright pixel against its height, reduced; 1:1 when
    int pixel_aspect_den = 1;  // the source says nothing
    int rotation = 0;          // degrees clockwise that stand the coded pictures upright: 0, 90, 180, 270

    bool known() const { return width > 0 && height > 0; }
    bool square_pixels() const { return pixel_aspect_num == pixel_aspect_den; }
    double pixel_aspect() const { return static_cast<double>(pixel_aspect_num) / pixel_aspect_den; }
    // Width against height as players show the pictures; 0 while the size is unknown.
    double display_ratio() const { return known() ? width * pixel_aspect() / height : 0.0; }
};

// A picture of width x height square pixels, upright as it is.
inline PictureShape square_picture(int width, int height) { return {width, height}; }

// The shape of a video stream's pictures: its coded size and pixel aspect, the stream's own
// (from its coded headers) before the container's, turned by the stream's display rotation.
PictureShape stream_picture_shape(const AVStream* stream);
