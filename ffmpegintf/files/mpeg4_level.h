// The profile-and-level label of MPEG-4 Part 2 video, which a player reads to know whether it can
// play the stream at all.
#pragma once

struct AVCodecContext;

struct Mpeg4Label {
    int profile = 0;  // FF_PROFILE_MPEG4_SIMPLE or FF_PROFILE_MPEG4_ADVANCED_SIMPLE
    int level = 0;    // as the header codes it (Simple level 0 is 8, 0b is 9; Advanced Simple 3b is 7)
};

// The lowest level whose limits hold the picture size, the frame rate and the bit rate, of the
// Simple profile, or of the Advanced Simple one when B-frames, quarter-pel motion or interlaced
// coding are used; the highest level of the profile when none does.
Mpeg4Label mpeg4_label(int width, int height, double frames_per_second, long long bits_per_second,
                       bool advanced_tools);

// Sets the label of an MPEG-4 encoder that is about to be opened, from what it is set up to code,
// unless the job's own arguments named a profile or a level.
void label_mpeg4_encoder(AVCodecContext* enc);
