// Reads a source file's container type, duration and picture size without converting it. Each
// call opens the file, reads its stream information and closes it again; nothing is kept.
#pragma once

#include <cstdint>
#include <string>

#include "picture_shape.h"
#include "stream_tracks.h"

// The duration text shown for a container that reports no duration; duration_seconds() reads it
// as 0.
inline constexpr const char* UNKNOWN_DURATION_TEXT = "--:--:--";

// "%02d:%02d:%02d" of hours, minutes and whole seconds (cut, not rounded) of a duration in
// microseconds; hours above 99 take the digits they need. AV_NOPTS_VALUE or a negative duration
// gives UNKNOWN_DURATION_TEXT.
std::string format_duration(int64_t duration_us);

// The fastest motion rate the probe reports: what a phone's decoder plays.
inline constexpr int MAX_MOTION_FRAMES_PER_SECOND = 60;

// What the duration text leaves out: the duration to the microsecond (-1 when unknown) and the
// container's overall bit rate in bits per second (0 when unknown).
struct MediaLength {
    int64_t duration_us = -1;
    int64_t bit_rate = 0;
    // The first picture stream's rate as probe_frame_rate() reads it; 0 / 1 when unknown.
    int frame_rate_numerator = 0;
    int frame_rate_denominator = 1;
    // The rate its motion needs (motion_rate.h), at most MAX_MOTION_FRAMES_PER_SECOND; as the
    // frame rate when unknown.
    int motion_rate_numerator = 0;
    int motion_rate_denominator = 1;
    // Whether the file holds a picture stream (cover art aside) and a sound stream.
    bool has_video = false;
    bool has_audio = false;
};

// Fills type_text with the container's long name and duration_text with format_duration() of its
// duration, `shape` (if given) as probe_picture_shape() does, left as it is without a video
// stream, `length` and `tracks` (if given). Returns false when the file cannot be opened or its stream
// information cannot be read; the texts, `shape` and `length` are then left as they were and
// `error` (if given) receives the reason.
bool probe_media_info(const std::string& path, std::string& type_text, std::string& duration_text,
                      std::string* error = nullptr, PictureShape* shape = nullptr, MediaLength* length = nullptr,
                      StreamTracks* tracks = nullptr);

// Stores the picture shape of the first video stream (stream_picture_shape()); other streams,
// and cover art, are passed over. Returns false, storing nothing, when the file cannot be read or
// has no video stream.
bool probe_picture_shape(const std::string& path, PictureShape& shape, std::string* error = nullptr);

// Stores the upright coded size of probe_picture_shape(): width and height swapped when the
// display matrix turns the pictures a quarter way round (phone recordings).
bool probe_picture_size(const std::string& path, int& width, int& height, std::string* error = nullptr);

// Stores the frame rate of the first video stream (as probe_picture_size() chooses it) as a
// reduced fraction: its average rate, or its base rate when the average is unknown; rates above
// 240 per second count as unknown. Returns false, storing nothing, when the file cannot be read,
// has no video stream or no known rate.
bool probe_frame_rate(const std::string& path, int& numerator, int& denominator, std::string* error = nullptr);

// Stores the container's duration in seconds, fractions included. Returns false, storing nothing,
// when the file cannot be read or its container reports no duration.
bool probe_duration_seconds(const std::string& path, double& seconds, std::string* error = nullptr);
