/*
 * Reads and writes the duration texts jobs carry: duration_seconds weighs up to three
 * colon-separated fields as hours, minutes and seconds, exact_duration_seconds adds the fraction
 * after a dot, and the writers produce clock texts or append milliseconds that whole_seconds_text
 * strips again.
 */
#include "planning/duration_text.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

// atoi's reading of one field, saturating instead of overflowing.
long long read_leading_integer(const std::string& field) {
    size_t i = 0;
    while (i < field.size() && std::isspace(static_cast<unsigned char>(field[i]))) ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    long long value = 0;
    for (; i < field.size() && std::isdigit(static_cast<unsigned char>(field[i])); ++i)
        value = std::min(value * 10 + (field[i] - '0'), static_cast<long long>(INT_MAX));
    return negative ? -value : value;
}

}  // namespace

int duration_seconds(const std::string& text) {
    long long fields[3] = {0, 0, 0};
    size_t start = 0;
    for (int k = 0; k < 3 && start <= text.size(); ++k) {
        const size_t colon = text.find(':', start);
        // A third field such as "03.480" stops at the dot, so the fraction never reaches the whole
        // seconds.
        fields[k] = read_leading_integer(text.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    // Fields are weighed from the left, so "01:02:03" gives 3723 and a two-field "1:05" is read as
    // hours and minutes, giving 3900.
    return static_cast<int>(std::clamp((fields[0] * 60 + fields[1]) * 60 + fields[2], static_cast<long long>(INT_MIN),
                                       static_cast<long long>(INT_MAX)));
}

std::string clock_text(int seconds) {
    char text[32];
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    else
        std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    return text;
}

std::string duration_text_with_fraction(const std::string& whole_text, std::int64_t duration_us) {
    const int milliseconds = duration_us > 0 ? static_cast<int>(duration_us % 1000000 / 1000) : 0;
    // A text with other characters, such as "--:--:--", is not a duration and comes back
    // unchanged; 480000 microseconds beyond the whole seconds add ".480".
    if (milliseconds == 0 || whole_text.find_first_not_of("0123456789:") != std::string::npos) return whole_text;
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03d", milliseconds);
    return whole_text + fraction;
}

double exact_duration_seconds(const std::string& text) {
    const size_t dot = text.find('.');
    const double whole = duration_seconds(text);
    if (dot == std::string::npos) return whole;
    return whole + std::atof(text.c_str() + dot);
}

std::string whole_seconds_text(const std::string& text) { return text.substr(0, text.find('.')); }
