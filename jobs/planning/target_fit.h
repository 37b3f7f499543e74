// Fitting a source into exactly its target picture (every MP4 job; 3GP jobs of narrow sources
// and of sources with non-square pixels).
#pragma once

#include "picture_shape.h"
#include "planning/conversion_settings.h"
#include "planning/picture_geometry.h"

// The fit into exactly target.width x target.height in every mode, on the shape the source
// shows. Bands are multiples of 2 and the scaled picture plus its two bands fills the target;
// crops are measured in the source's upright coded pixels, which the engine takes off before it
// scales, so that what stays shows at the target's shape.
FittedPicture fit_to_target(const PictureTarget& target, ZoomMode mode, const PictureShape& source);

// The source scaled to fit inside the target at the shape it shows, without bands: the frame is
// the picture. It spans the target's width or height; the other side is the even length nearest
// to the source's shape. A source of unknown size, or of the target's shape, gets the target.
FittedPicture fit_inside_target(const PictureTarget& target, const PictureShape& source);
