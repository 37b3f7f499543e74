#include "option_ranges.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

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
    {"muxdelay", {0, 2147}},
    {"muxpreload", {0, 2147}},
};

// Library options whose own range is the whole float or int range, while the encoders assert on
// (rate control) or index memory with (motion search) values outside the meaningful one.
constexpr NamedRange library_ranges[] = {
    {"qcomp", {0, 1}},
    {"qblur", {0, 1}},
    {"me_range", {0, INT_MAX}},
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
