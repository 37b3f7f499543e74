/*
 * Parses a converter's standard error as it arrives: add_error_text splits pieces into lines at
 * "\r" or "\n", carrying an unfinished line in pending_ across calls, and take_line sorts each
 * finished line. A line starting with the fatal marker sets the fatal message, a status line
 * updates the percentage and the count of advances, and any other line becomes the last message
 * and may set the warning, the notes or the loudness gain. Each later matching line replaces an
 * earlier value.
 */
#include "running/converter_output.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kWarningStart = "Warning:";
constexpr const char* kHdrNote = "HDR converted to SDR";
constexpr const char* kLoudnessStart = "Loudness: ";
constexpr const char* kSoundNoteStart = "Loudness: sound raised";
constexpr const char* kLoudnessGainStart = "Loudness gain: ";

// The number after `key` in the line, if the key is there and a number follows (blanks allowed).
bool number_after(const std::string& line, const char* key, double& value) {
    // Only the first occurrence of the key is read, and strtod skips leading blanks: "frame=  250
    // fps=30" gives 250.
    const size_t at = line.find(key);
    if (at == std::string::npos) return false;
    const char* start = line.c_str() + at + std::char_traits<char>::length(key);
    char* end = nullptr;
    value = std::strtod(start, &end);
    return end != start;
}

bool is_status_line(const std::string& line) {
    return line.find("frame=") != std::string::npos || (line.find("size=") != std::string::npos && line.find("time=") != std::string::npos);
}

// Truncates after clamping: 99.9 gives 99, -5 gives 0, 130 gives 100.
int clamp_percent(double percent) { return static_cast<int>(std::clamp(percent, 0.0, 100.0)); }

// Cuts at a character boundary of UTF-8 text.
std::string cut_text(const std::string& text, size_t max_bytes) {
    // Three bytes are kept for "...", then the cut steps back over UTF-8 continuation bytes so no
    // character is split; 80 bytes with max 60 give at most 57 bytes plus "...".
    if (text.size() <= max_bytes) return text;
    size_t end = max_bytes >= 3 ? max_bytes - 3 : 0;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end) + "...";
}

}  // namespace

int status_percent(const std::string& status_line, int expected_frames, double duration_seconds) {
    double value = 0;
    // Frames win when both are known: 250 of 1000 expected frames gives 25; with no frame count,
    // 30 seconds of output against a 120-second source also gives 25.
    if (expected_frames > 0 && number_after(status_line, "frame=", value))
        return clamp_percent(value * 100.0 / expected_frames);
    if (duration_seconds > 0 && number_after(status_line, "time=", value))
        return clamp_percent(value * 100.0 / duration_seconds);
    return -1;
}

std::string short_warning(const std::string& warning_line, size_t max_bytes) {
    const size_t word = std::char_traits<char>::length(kWarningStart);
    // "Warning: stream 1 has no sound, skipping" becomes "stream 1 has no sound" after this line,
    // the blank strip and the cut at ", ".
    std::string text = warning_line.rfind(kWarningStart, 0) == 0 ? warning_line.substr(word) : warning_line;
    text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
    text = text.substr(0, text.find(", "));
    return cut_text(text, max_bytes);
}

bool ConverterOutput::add_error_text(const std::string& text) {
    const int before = percent_;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        const size_t piece_end = end == std::string::npos ? text.size() : end;
        // Once pending_ holds kMaxLineBytes, the rest of that line is dropped until its line end;
        // "\r\n" yields an empty line, which take_line ignores.
        const size_t room = kMaxLineBytes - std::min(pending_.size(), kMaxLineBytes);
        pending_.append(text, start, std::min(piece_end - start, room));
        if (end == std::string::npos) break;
        take_line(pending_);
        pending_.clear();
        start = end + 1;
    }
    return percent_ != before;
}

void ConverterOutput::note_advance(const std::string& status_line) {
    double frames = 0, time = 0;
    // Starts from -1, so the first status line counts; repeating frame=250 with the same time adds
    // nothing.
    const bool more_frames = number_after(status_line, "frame=", frames) && frames > most_frames_;
    const bool later = number_after(status_line, "time=", time) && time > latest_time_;
    if (more_frames) most_frames_ = frames;
    if (later) latest_time_ = time;
    if (more_frames || later) ++advances_;
}

void ConverterOutput::take_line(const std::string& raw) {
    // Trailing blanks and tabs are trimmed, and an all-blank line is ignored.
    const size_t last = raw.find_last_not_of(" \t");
    if (last == std::string::npos) return;
    const std::string line = raw.substr(0, last + 1);
    // Checked before the status test, so the marked line never becomes last_message.
    if (!fatal_marker_.empty() && line.rfind(fatal_marker_, 0) == 0) {
        fatal_message_ = line.substr(fatal_marker_.size());
        return;
    }
    if (is_status_line(line)) {
        const int percent = status_percent(line, expected_frames_, duration_seconds_);
        if (percent >= 0) percent_ = percent;
        note_advance(line);
        return;
    }
    last_message_ = line;
    if (line.rfind(kWarningStart, 0) == 0) last_warning_ = line;
    if (line.find(kHdrNote) != std::string::npos) picture_note_ = kHdrNote;
    // Keeps the text after "Loudness: ", so "Loudness: sound raised 12 dB" gives "sound raised 12
    // dB".
    if (line.rfind(kSoundNoteStart, 0) == 0) sound_note_ = line.substr(std::strlen(kLoudnessStart));
    if (line.rfind(kLoudnessGainStart, 0) == 0) {
        const std::string gain = line.substr(std::strlen(kLoudnessGainStart));
        // "Loudness gain: +12.00 dB" gives "+12.00".
        loudness_gain_ = gain.substr(0, gain.find(' '));
    }
}
