// The engine's own defaults for encoders whose library defaults leave picture quality unused at
// the same number of bytes. They are set before the options a command line names are copied in,
// so any of them named there still wins.
#pragma once

#include "owners.h"

// MPEG-4 Part 2: macroblock modes chosen by rate and distortion, and trellis
// quantisation (both within Simple Profile). On the quality benchmark's 1080p and 2160p sources
// into the 3GP formats' default job: +0.67 dB PSNR-Y and +0.003 SSIM-Y (median, equal bytes) for
// about 15 % more encoding time, which at 176 x 144 is a small part of a job's time beside
// decoding the source. Not in the first pass of two, which only measures the pictures: its
// statistics then come from the faster plain decisions, and the second pass's rate control
// scales them to its budget all the same.
void apply_encoder_quality_defaults(AVCodecContext* enc, bool first_pass);
