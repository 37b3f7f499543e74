// Loudness evened out ("-loudness", "-loudness_gain"): the gain is chosen from a measurement of
// the sound before the conversion starts, or taken from an earlier pass, and the sound target
// gets the gain and the limiter as its last step. The first of two passes makes no sound but
// measures it all the same, and says the gain for the later passes.
#pragma once

#include "transcode/transcode.h"

// Whether the command line asks for loudness to be evened out.
bool loudness_asked();

// Prints the measurement and the gain ("Loudness gain: +12.00 dB (...)") and, when the target
// cannot be reached, "Loudness: sound raised 12 dB, 3 dB short of the target". Ends the run when
// the input cannot be read again or the filters cannot be made.
void set_up_loudness(TranscodeRun& run);
