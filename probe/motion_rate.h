// The rate at which a source's motion happens, which a job that keeps the source's rate must
// write so that no movement is merged or spread: an interlaced source moves once a field, a
// source of varying rate (phones) moves at its fastest stretches.
#pragma once

extern "C" {
#include <libavformat/avformat.h>
}

// The field rate of an interlaced `stream` (twice `average`); the peak rate of a stream whose
// pictures come at varying intervals, read from its first pictures' timestamps and put on the
// nearest common rate; `average` otherwise. Never above `highest` per second when it differs
// from `average`. Reads packets of `input` from where it stands (right after opening it).
AVRational motion_rate(AVFormatContext* input, const AVStream* stream, AVRational average, int highest);
