// Decodes a handful of pictures spread over a file's first video stream, for the readers that
// judge a file by its pictures when it is listed (black bars, how much the pictures hold): cheap
// beside a conversion, and done once.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "owners.h"
#include "picture_shape.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

class PictureSampler {
public:
    PictureSampler(AVFormatContext* input, int stream_index, AVCodecContext* decoder);

    bool ready() const { return packet_ && frame_; }
    // Of the pictures' timestamps.
    AVRational time_base() const { return input_->streams[stream_index_]->time_base; }

    // The first picture at or after `position` (in the stream's time base) that comes later than
    // the picture taken before: a key picture after the position is reached by seeking, one
    // before it where there is none after.
    const AVFrame* picture_at(int64_t position);
    // The picture `apart` pictures on in decoding order.
    const AVFrame* picture_after(int apart);

private:
    // Decodes the next picture into frame_; false at the end of the stream or on an error.
    bool receive();

    AVFormatContext* input_;
    int stream_index_;
    AVCodecContext* decoder_;
    PacketPtr packet_;
    FramePtr frame_;
    int64_t last_time_ = AV_NOPTS_VALUE;
    bool ended_ = false;
};

// Called for each sampled picture; it may read on with the sampler, which then leaves `picture`.
using PictureLook = std::function<void(const AVFrame& picture, PictureSampler& sampler)>;

// The span of a file to look at, in microseconds from its start; end_us -1: to its end.
struct SampledPart {
    std::int64_t start_us = 0;
    std::int64_t end_us = -1;
};

// Calls `look` for `count` pictures of the first video stream, spread evenly over `part` of a file
// that can be sought, else taken a second or so apart from its start, and stores the stream's
// shape in `shape`. Seeking lands on key pictures, which may lie outside a part: those are not
// looked at. Returns false, with the reason in `error` (if given), when the file cannot be read or
// has no video.
bool look_at_spread_pictures(const std::string& path, int count, const PictureLook& look, PictureShape& shape,
                             std::string* error = nullptr, SampledPart part = {});
