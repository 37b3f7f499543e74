#include "planning/duration_text.h"

#include <cstdio>
#include <cstdlib>

#include "planning/command_builder.h"

std::string duration_text_with_fraction(const std::string& whole_text, std::int64_t duration_us) {
    const int milliseconds = duration_us > 0 ? static_cast<int>(duration_us % 1000000 / 1000) : 0;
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
