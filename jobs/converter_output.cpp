/*
 * Splits a converter's standard error into lines as chunks arrive, keeping an unfinished tail in
 * pending_ across calls. Each complete line is trimmed of trailing blanks. A status line then
 * updates the percentage; any other line becomes the last message and, if it starts with "Warning:
 * ", the last warning.
 */
#include "converter_output.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The number after `key` in the line, if the key is there and a number follows (blanks allowed).
bool number_after(const std::string& line, const char* key, double& value) {
    const size_t at = line.find(key);
    if (at == std::string::npos) return false;
    const char* start = line.c_str() + at + std::char_traits<char>::length(key);
    char* end = nullptr;
    // strtod skips leading blanks itself; end stays at start only when no number could be read.
    value = std::strtod(start, &end);
    return end != start;
}

bool is_status_line(const std::string& line) {
    return line.find("frame=") != std::string::npos || (line.find("size=") != std::string::npos && line.find("time=") != std::string::npos);
}

// Clamps before truncating, so 150.7 gives 100, -3 gives 0 and 42.9 gives 42.
int clamp_percent(double percent) { return static_cast<int>(std::clamp(percent, 0.0, 100.0)); }

}  // namespace

int status_percent(const std::string& status_line, int expected_frames, double duration_seconds) {
    double value = 0;
    if (expected_frames > 0 && number_after(status_line, "frame=", value))
        return clamp_percent(value * 100.0 / expected_frames);
    if (duration_seconds > 0 && number_after(status_line, "time=", value))
        return clamp_percent(value * 100.0 / duration_seconds);
    return -1;
}

bool ConverterOutput::add_error_text(const std::string& text) {
    const int before = percent_;
    for (const char c : text) {
        if (c != '\r' && c != '\n') {
            pending_ += c;
            continue;
        }
        // Each "\r" or "\n" ends a line, so "\r\n" also hands take_line an empty line, which it
        // drops as blank.
        take_line(pending_);
        pending_.clear();
    }
    return percent_ != before;
}

void ConverterOutput::take_line(const std::string& raw) {
    const size_t last = raw.find_last_not_of(" \t");
    if (last == std::string::npos) return;
    const std::string line = raw.substr(0, last + 1);
    if (is_status_line(line)) {
        const int percent = status_percent(line, expected_frames_, duration_seconds_);
        // A status line that yields no percentage leaves the previous value in place.
        if (percent >= 0) percent_ = percent;
        return;
    }
    last_message_ = line;
    if (line.rfind("Warning: ", 0) == 0) last_warning_ = line;
}
