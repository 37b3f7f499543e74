// Colour of pictures: what a source's pictures are, what a target's must be, and the scaler set
// up to turn one into the other. Phones assume BT.601 for the 3GP formats and read H.264 by its
// colour description, so every re-encoded picture is converted and every output is described.
#pragma once

#include "owners.h"

struct PictureColour {
    AVColorSpace matrix = AVCOL_SPC_UNSPECIFIED;
    AVColorRange range = AVCOL_RANGE_UNSPECIFIED;
    AVColorTransferCharacteristic transfer = AVCOL_TRC_UNSPECIFIED;
    AVColorPrimaries primaries = AVCOL_PRI_UNSPECIFIED;
    bool operator==(const PictureColour&) const = default;
};

// The colour of a decoded picture (decoders copy the stream's description into every picture),
// every field filled: what the picture says, else the usual defaults: BT.709 above 1024 x 576,
// BT.601 up to it; full range for the JPEG pixel formats and RGB, limited range otherwise.
PictureColour source_colour(const AVFrame* picture);

// The colour the encoder's pictures get, written into its context: what the job set explicitly
// (the codec options colorspace, color_range, color_trc, color_primaries) stays; every field it
// left unspecified becomes BT.601 for MPEG-4 Part 2 and H.263, BT.709 for H.264 and newer codecs,
// and for other codecs BT.709 above 1024 x 576 and BT.601 up to it; limited range except for the
// JPEG pixel formats.
void describe_target_colour(AVCodecContext* enc);

// The colour described by an encoder context (after describe_target_colour).
PictureColour target_colour(const AVCodecContext* enc);

// PQ or HLG: pictures that must be tone-mapped before an SDR target shows them right.
bool is_high_dynamic_range(AVColorTransferCharacteristic transfer);

// True when pictures of `from` need a tone and gamut mapping to look right as `to`: an HDR or
// BT.2020 source going into an SDR target with narrower primaries.
bool needs_tone_mapping(const PictureColour& from, const PictureColour& to);

// Sets `scaler` to convert pictures of colour `from` into `to` (matrix and range); returns false
// when the scaler refuses. Pixel formats without a matrix (RGB) ignore that side's matrix.
bool set_scaler_colour(SwsContext* scaler, const PictureColour& from, const PictureColour& to);

// Whether a picture's matrix or range differs from the target's, so that even a picture of the
// target's size and pixel format has to pass the scaler.
bool colour_differs(const PictureColour& from, const PictureColour& to);
