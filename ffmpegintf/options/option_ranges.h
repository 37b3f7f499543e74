// Numeric option values: read with the lenient syntax of the classic command line (a leading
// number, anything after it ignored) but never outside what their field or the libraries take,
// so no value can overflow the engine's arithmetic or reach a library assertion.
#pragma once

#include <cstdint>

struct AVCodec;
struct AVCodecContext;
struct AVDictionary;

struct NumericRange {
    double min;
    double max;
};

// The accepted range of an option row that stores its value directly (integer, 64-bit or real
// rows), by option name; nullptr when every value of the field's type is acceptable.
const NumericRange* stored_option_range(const char* name);

// The accepted range of a library option given through the catch-all ("qcomp", "b", ...) where
// the library's own range lets a value through that an encoder cannot take; nullptr otherwise.
const NumericRange* library_option_range(const char* name);

// The leading whole number of `text` in `base` (0: any C base); text without one reads as 0.
// False when the number is outside [min, max].
bool read_whole_number(const char* text, int64_t min, int64_t max, int64_t& value, int base = 10);

// The leading real number of `text` (text without one reads as 0). False when it is not finite or
// is outside [min, max].
bool read_real_number(const char* text, double min, double max, double& value);

// Ends the run with "-level: malformed value \"<text>\"" when `text` is no level as the encoders
// write one: digits with at most one point inside ("3", "3.1", "31"), or "1b".
void check_level_text(const char* text);

// Prints "<option>: value out of range" and ends the run with status 1. `option` is the name
// without its "-".
[[noreturn]] void option_value_out_of_range(const char* option);

// read_whole_number / read_real_number that end the run through option_value_out_of_range.
int checked_int_option(const char* option, const char* text, int min, int max, int base = 10);
double checked_real_option(const char* option, const char* text, double min, double max);

// Values that reach an encoder's own settings, as a code (the level) or as text (the private
// options of the H.264 encoder's library: level, profile, preset, tune), checked before any
// encoder is opened: a library that refuses one while it opens does not always clean up after
// itself. Ends the run with "-<option>: value out of range" for a value the encoder would refuse.
void check_encoder_settings(const AVCodec* codec, const AVCodecContext* enc, const AVDictionary* private_options);
