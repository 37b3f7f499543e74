// Subtitles drawn into the encoder's pictures after scaling and padding, so that they are sized for
// the output picture (legible on 176 x 144) rather than shrunk with the source picture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct AVFormatContext;
struct AVFrame;

// Where the subtitles come from: a text subtitle file, or the `track`-th subtitle stream of
// `input` (counted among its subtitle streams only, from 0).
struct BurnInSource {
    std::string file;
    const AVFormatContext* input = nullptr;
    int track = -1;
    bool forced_only = false;  // only the subtitles marked forced (a track's pictures, or a text track flagged forced)
    int source_width = 0;      // the source picture, which bitmap subtitles are placed on
    int source_height = 0;
    // Microseconds on the subtitles' own timeline where the output's first picture lies.
    int64_t origin = 0;
};

// The encoder's picture and the bands padding put around the source picture in it.
struct BurnInCanvas {
    int width = 0;
    int height = 0;
    int format = -1;  // AVPixelFormat
    int padtop = 0, padbottom = 0, padleft = 0, padright = 0;
};

class SubtitleBurnIn {
public:
    virtual ~SubtitleBurnIn() = default;
    // Draws the subtitles shown `time` microseconds after the output's start into `picture`, which
    // is writable and of the canvas's size and format. False when drawing failed.
    virtual bool draw(AVFrame* picture, int64_t time) = 0;
};

// Reads or prepares the subtitles of `source` for `canvas`; nullptr when none of them is to be drawn
// (forced ones only, from a text track not flagged forced). A file or track that cannot be used
// ends the run with a message naming it (status 1).
std::unique_ptr<SubtitleBurnIn> make_subtitle_burn_in(const BurnInSource& source, const BurnInCanvas& canvas);

// The text renderer's and the bitmap overlay's own constructors, which make_subtitle_burn_in
// chooses between by the subtitles' codec.
std::unique_ptr<SubtitleBurnIn> make_text_subtitle_renderer(const BurnInSource& source, const BurnInCanvas& canvas,
                                                            const std::string& charset);
std::unique_ptr<SubtitleBurnIn> make_bitmap_subtitle_overlay(const BurnInSource& source, const BurnInCanvas& canvas);
