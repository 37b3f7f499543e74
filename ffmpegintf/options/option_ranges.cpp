#include "options/option_ranges.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cvtr.h"

namespace {

struct NamedRange {
    const char* name;
    NumericRange range;
};

// 65536 is the largest gain whose product with any 16-bit sample still fits an int.
// The mux delays end up in int fields counted in microseconds.
constexpr NamedRange stored_ranges[] = {
    {"fs", {0, 9e18}},
    {"loop_output", {-1, 65535}},
    {"vsync", {-1, 2}},
    {"async", {0, INT_MAX}},
    {"adrift_threshold", {0, 1e6}},
    {"vglobal", {0, 3}},
    {"dts_delta_threshold", {0, 1e6}},
    {"vframes", {0, INT_MAX}},
    {"dframes", {0, INT_MAX}},
    {"aframes", {0, INT_MAX}},
    {"vdt", {AVDISCARD_NONE, AVDISCARD_ALL}},
    {"dc", {8, 11}},
    {"aq", {0, 255}},
    {"vol", {0, 65536}},
    {"loudness", {-31, -10}},
    {"loudness_gain", {-60, 60}},
    {"muxdelay", {0, 2147}},
    {"muxpreload", {0, 2147}},
};

// Library options whose own range is the whole float or int range, while the encoders assert on
// (rate control) or index memory with (motion search) values outside the meaningful one.
constexpr NamedRange library_ranges[] = {
    {"qcomp", {0, 1}},
    {"qblur", {0, 1}},
    {"me_range", {0, INT_MAX}},
    // The H.264 encoder's library would take a negative buffer as a huge one.
    {"bufsize", {0, INT_MAX}},
};

const NumericRange* find_range(const NamedRange* begin, const NamedRange* end, const char* name) {
    for (const NamedRange* entry = begin; entry != end; ++entry)
        if (strcmp(entry->name, name) == 0) return &entry->range;
    return nullptr;
}

}  // namespace

const NumericRange* stored_option_range(const char* name) {
    return find_range(std::begin(stored_ranges), std::end(stored_ranges), name);
}

const NumericRange* library_option_range(const char* name) {
    return find_range(std::begin(library_ranges), std::end(library_ranges), name);
}

bool read_whole_number(const char* text, int64_t min, int64_t max, int64_t& value, int base) {
    errno = 0;
    char* end = nullptr;
    const long long number = strtoll(text, &end, base);
    if (errno == ERANGE) return false;
    value = end == text ? 0 : number;
    return value >= min && value <= max;
}

bool read_real_number(const char* text, double min, double max, double& value) {
    char* end = nullptr;
    const double number = strtod(text, &end);
    value = end == text ? 0.0 : number;
    return std::isfinite(value) && value >= min && value <= max;
}

namespace {

// level_idc values of H.264 (9 is level 1b).
constexpr int h264_levels[] = {9, 10, 11, 12, 13, 20, 21, 22, 30, 31, 32, 40, 41, 42, 50, 51, 52, 60, 61, 62};
// MPEG-4 Part 2: Simple levels 0 to 6 (4 is 4a), 8 and 9 (0 and 0b as the header codes them).
constexpr int mpeg4_levels[] = {0, 1, 2, 3, 4, 5, 6, 8, 9};

template <size_t N>
bool listed(const int (&codes)[N], int code) {
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

bool one_of(const std::string& value, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(), [&](const char* name) { return value == name; });
}

// A level as the H.264 library reads it: "1b", a number of the standard ("3.1") or its code ("31").
bool h264_level_form(const std::string& text) {
    return text == "1b" || (!text.empty() && text.find_first_not_of("0123456789.") == std::string::npos &&
                            std::count(text.begin(), text.end(), '.') <= 1 && text.front() != '.' && text.back() != '.');
}

bool h264_level_listed(const std::string& text) {
    if (text == "1b") return true;
    const double number = strtod(text.c_str(), nullptr);
    return listed(h264_levels, number < 7 ? static_cast<int>(number * 10 + 0.5) : static_cast<int>(number));
}

// Every part of a comma-separated list is one of `names`.
bool all_of_list(const std::string& text, std::initializer_list<const char*> names) {
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        if (!one_of(text.substr(start, comma - start), names)) return false;
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

// What is wrong with a text setting of the H.264 encoder, as the engine words it; empty when
// nothing is.
std::string h264_text_setting_fault(const char* name, const std::string& value) {
    bool known = true;
    if (strcmp(name, "level") == 0) {
        if (!h264_level_form(value)) return "malformed value \"" + value + "\"";
        known = h264_level_listed(value);
        if (!known) return "value out of range";
    } else if (strcmp(name, "profile") == 0) {
        known = one_of(value, {"baseline", "main", "high", "high10", "high422", "high444"});
    } else if (strcmp(name, "preset") == 0) {
        known = one_of(value, {"ultrafast", "superfast", "veryfast", "faster", "fast", "medium", "slow", "slower",
                               "veryslow", "placebo"});
    } else if (strcmp(name, "tune") == 0) {
        known = all_of_list(value, {"film", "animation", "grain", "stillimage", "psnr", "ssim", "fastdecode",
                                    "zerolatency"});
    }
    return known ? std::string() : "unknown value \"" + value + "\"";
}

}  // namespace

void check_encoder_settings(const AVCodec* codec, const AVCodecContext* enc, const AVDictionary* private_options) {
    if (!codec || !enc) return;
    if (enc->level != FF_LEVEL_UNKNOWN) {
        const bool known = codec->id == AV_CODEC_ID_H264    ? listed(h264_levels, enc->level)
                           : codec->id == AV_CODEC_ID_MPEG4 ? listed(mpeg4_levels, enc->level)
                                                            : true;
        if (!known) option_value_out_of_range("level");
    }
    if (codec->id != AV_CODEC_ID_H264) return;
    const AVDictionaryEntry* entry = nullptr;
    while ((entry = av_dict_get(private_options, "", entry, AV_DICT_IGNORE_SUFFIX))) {
        const std::string fault = h264_text_setting_fault(entry->key, entry->value);
        if (!fault.empty()) engine_fatal(1, "-%s: %s\n", entry->key, fault.c_str());
    }
}

void check_level_text(const char* text) {
    if (!h264_level_form(text)) engine_fatal(1, "-level: malformed value \"%s\"\n", text);
}

void option_value_out_of_range(const char* option) { engine_fatal(1, "-%s: value out of range\n", option); }

int checked_int_option(const char* option, const char* text, int min, int max, int base) {
    int64_t value = 0;
    if (!read_whole_number(text, min, max, value, base)) option_value_out_of_range(option);
    return static_cast<int>(value);
}

double checked_real_option(const char* option, const char* text, double min, double max) {
    double value = 0.0;
    if (!read_real_number(text, min, max, value)) option_value_out_of_range(option);
    return value;
}
