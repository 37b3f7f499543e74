// Deinterlacing before the picture is scaled to a progressive target: a motion-adaptive filter of
// the filter library, which rebuilds the missing field's lines from both fields where the picture
// stands still and from its own field where it moves, so a moving edge stays as sharp as a still
// one (blending the fields would leave a half-tone ghost beside it).
#pragma once

#include <deque>

#include "owners.h"

class Deinterlacer {
public:
    // `every_picture`: deinterlace all pictures (the stream or the job says it is interlaced);
    // otherwise only those the decoder marks as interlaced. `per_field`: one picture for each
    // field, at twice the picture rate, for targets fast enough to show the fields' own motion.
    explicit Deinterlacer(bool every_picture, bool per_field = false)
        : every_picture_(every_picture), per_field_(per_field) {}

    bool per_field() const { return per_field_; }

    // Hands a picture in (its pts in microseconds). False when the filter cannot take pictures of
    // this kind; the picture is then to be used as it is. A picture of another size or format
    // than the ones before gets a filter of its own, after the pictures of the old one.
    bool push(const AVFrame* picture);
    // Signals the end of the pictures, so that next() gives the ones the filter still holds.
    void finish();
    // The next deinterlaced picture, with the pts of the picture it came from; false when none is
    // ready. The filter gives each picture back once the one after it has come in.
    bool next(AVFrame* out);

private:
    bool open(const AVFrame* picture);

    bool every_picture_;
    bool per_field_;
    std::deque<FramePtr> held_back_;  // pictures of the previous size, not yet taken
    FilterGraphPtr graph_;
    AVFilterContext* source_ = nullptr;
    AVFilterContext* sink_ = nullptr;
    int width_ = 0, height_ = 0, format_ = -1;
};

// Whether pictures of this stream are to be deinterlaced: -deinterlace, a stream flagged with a
// field order, or a picture the decoder marks as interlaced, when the target is coded progressive.
bool wants_deinterlacing(const AVStream* stream, const AVFrame& picture);
// Whether every picture of the stream is (the stream or the job says so), not only marked ones.
bool deinterlace_every_picture(const AVStream* stream);
// Whether a target of `target_rate` pictures a second shows each field of a stream of
// `picture_rate` as a picture of its own: it runs at (nearly) twice the picture rate or faster.
bool shows_every_field(AVRational picture_rate, AVRational target_rate);
