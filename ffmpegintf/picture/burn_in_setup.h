// Connects the engine's subtitle burn-in options to a video target of the run.
#pragma once

#include "transcode/transcode.h"

// Gives `target` the subtitles the options ask to burn in, for its encoder's picture and pads;
// nothing when none were asked. A copied video stream cannot have subtitles burned in: the run
// ends with a message saying so.
void prepare_subtitle_burn_in(TargetStream& target, const SourceStream& source, bool stream_copy);
