// The picture stage of a job's plan: which picture the job writes for a source of its shape (the
// target size, its orientation) and how the source is fitted into it (scale, bands, crops).
// Reads the settings and the source record only.
#pragma once

#include "black_bars.h"
#include "picture_shape.h"
#include "planning/conversion_settings.h"
#include "planning/picture_geometry.h"

// The table entry for a picture size index of a file format's list; an index out of range gives
// the list's default entry (176 x 144 for 3GP, 1280 x 720 for MP4).
PictureTarget picture_target(int picture_size_index, int file_format = FILE_FORMAT_3GPP);

// The picture a job writes for a source of this shape: the chosen size, turned on its side
// (1280 x 720 becomes 720 x 1280) for a portrait source when an MP4 job keeps the source's
// orientation. A source is portrait when it shows taller than wide (pixel aspect and display
// rotation included); one whose ratio prints as 1.00 is not.
PictureTarget job_picture_target(const ConversionSettings& settings, const PictureShape& source);

// The zoom arithmetic that fits a source into the job's target picture (job_picture_target()).
// It works on the shape the source shows (pixel aspect and display rotation included); crops are
// counted in the source's upright coded pixels, which the engine takes off before it scales.
// Every result is even. A source of unknown size (either side 0 or below) is scaled to the target
// as it is.
// An MP4 job in LetterBox has no bands: its frame is the picture fitted inside the target
// (fit_inside_target()), and players letterbox it themselves.
// Every 3GP output is exactly the target size, with one exception kept from the 3GP formats' fixed
// arithmetic: a square-pixel source wider than a 3GP target has its rows padded or its columns
// cropped by bands computed on the target's scale, and an odd band makes the coded picture two
// rows taller or narrower than the target. Otherwise LetterBox pads rows for a wider source and
// columns for a narrower one; Pan & Scan crops source columns or rows so that what stays has the
// target's shape; Stretch scales the whole picture to the target.
FittedPicture fit_picture(const ConversionSettings& settings, const PictureShape& source);
// The same for source_width x source_height square pixels, upright.
FittedPicture fit_picture(const ConversionSettings& settings, int source_width, int source_height);

// The frame a fitted picture is written in: the chosen size, or the MP4 size on its side for a
// portrait fit; an MP4 frame without bands is the fitted picture's own size ("-aspect" its sides).
PictureTarget fitted_target(const ConversionSettings& settings, const FittedPicture& picture);

// What the picture stage decides for one job.
struct PicturePlan {
    PictureTarget target{};  // the frame the job writes
    FittedPicture fitted;    // the scale, bands and crops that fill it
};
// The plan for a source with `bars` baked into its pictures (SourceRow::black_bars): with
// settings.black_bar_crop Automatic they are cropped and the rest is fitted as its own shape.
PicturePlan plan_picture(const ConversionSettings& settings, const PictureShape& source, const BlackBars& bars = {});
