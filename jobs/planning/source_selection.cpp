/*
 * Turns a row's start and end, sound-track choice and subtitle choice into a SourceSelection for
 * the engine, and converts times between microseconds and the text users type. select_source
 * checks the range first and picks the sound track only when that leaves no refusal. Subtitles are
 * picked in every case. selected_row then reshapes the row so later stages see the part's duration
 * and whether sound remains.
 */
#include "planning/source_selection.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cinttypes>
#include <cstdio>
#include <cmath>

#include "planning/duration_text.h"
#include "planning/language_codes.h"

namespace {

constexpr std::int64_t MICROSECONDS = 1000000;
// 100000 hours: far beyond any file, and far inside what the engine's options take.
constexpr std::int64_t LONGEST_TIME_US = INT64_C(360000000000000000);

// Prefers the container's duration, else rounds the seconds read from the text, so 90.5 s gives
// 90,500,000. Callers treat 0 or less as unknown.
std::int64_t row_duration_us(const SourceRow& row) {
    if (row.duration_us > 0) return row.duration_us;
    return std::llround(row.duration_seconds() * MICROSECONDS);
}

// The whole-seconds text of the part followed by its fraction, as the probe writes durations.
std::string part_duration_text(std::int64_t length_us) {
    // Whole seconds feed the HH:MM:SS text: 3,725,400,000 us gives 3725 s, "01:02:05", and
    // duration_text_with_fraction adds the fraction.
    const std::int64_t seconds = length_us / MICROSECONDS;
    char text[64];
    std::snprintf(text, sizeof text, "%02" PRId64 ":%02" PRId64 ":%02" PRId64, seconds / 3600, (seconds / 60) % 60,
                  seconds % 60);
    return duration_text_with_fraction(text, length_us);
}

void select_part(const SourceRow& row, SourceSelection& selection) {
    const ClipChoices& choices = row.choices;
    const std::int64_t duration = row_duration_us(row);
    // A negative start counts as the file's start.
    const std::int64_t start = std::max<std::int64_t>(choices.start_us, 0);
    std::int64_t end = choices.end_us;
    // The start is checked only against a known duration; with an unknown one any start passes.
    if (duration > 0 && start >= duration) {
        selection.refusal = "the start " + time_text(start) + " is past the end of the file (" + time_text(duration) + ")";
        return;
    }
    // Only a set end is compared, since -1 means the file's end. An end equal to the start would
    // leave nothing.
    if (end >= 0 && end <= start) {
        selection.refusal = "the end " + time_text(end) + " is not after the start " + time_text(start);
        return;
    }
    // An end past a known duration becomes "to the end": a 60 s file with end 90 s gets length -1.
    if (duration > 0 && end > duration) end = -1;
    selection.start_us = start;
    // Start 10 s and end 25 s give a length of 15,000,000 us.
    selection.length_us = end >= 0 ? end - start : -1;
}

void select_sound(const ConversionSettings& settings, const SourceRow& row, SourceSelection& selection) {
    const std::vector<SoundTrack>& sound = row.tracks.sound;
    const int asked = row.choices.sound_track;
    // An index beyond the file's tracks refuses the row; the message counts tracks from 1 while
    // the index counts from 0.
    if (asked >= 0 && asked >= static_cast<int>(sound.size())) {
        selection.refusal = "the file has no sound track " + std::to_string(asked + 1) + " (it has " +
                            std::to_string(sound.size()) + ")";
        return;
    }
    selection.sound_track = chosen_sound_track(row, settings.preferred_language);
    // With one sound track the engine's own choice is that track: the arguments stay as before.
    if (sound.size() < 2 || selection.sound_track < 0) return;
    // Picture first, then the chosen sound stream, so the output keeps that order; a file without
    // a picture stream maps only sound.
    if (row.tracks.video_index >= 0) selection.streams.push_back(row.tracks.video_index);
    selection.streams.push_back(sound[static_cast<size_t>(selection.sound_track)].index);
}

// Only digits with at most one dot, and not a leading one: "12.5" and "12." pass, while ".5",
// "-1", "1e3" and "" fail, so strtod sees no sign or exponent.
bool read_number(const std::string& text, double& value) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) || c == '.'; }) ||
        text.front() == '.' || std::count(text.begin(), text.end(), '.') > 1)
        return false;
    value = std::strtod(text.c_str(), nullptr);
    return true;
}

}  // namespace

int default_sound_track(const std::vector<SoundTrack>& tracks) {
    for (size_t i = 0; i < tracks.size(); ++i)
        if (tracks[i].is_default) return static_cast<int>(i);
    return tracks.empty() ? -1 : 0;
}

int chosen_sound_track(const SourceRow& row, const std::string& preferred_language) {
    const std::vector<SoundTrack>& tracks = row.tracks.sound;
    const int asked = row.choices.sound_track;
    // An explicit choice wins even out of range, giving -1 rather than falling back to a language
    // match.
    if (asked >= 0) return asked < static_cast<int>(tracks.size()) ? asked : -1;
    int first_in_language = -1;
    // One pass: a default-flagged track in the language returns at once, else the first match is
    // kept. Tracks [en, fr, fr default] with "fr" give 2.
    for (size_t i = 0; i < tracks.size(); ++i) {
        if (!same_language(tracks[i].language, preferred_language)) continue;
        if (tracks[i].is_default) return static_cast<int>(i);
        if (first_in_language < 0) first_in_language = static_cast<int>(i);
    }
    return first_in_language >= 0 ? first_in_language : default_sound_track(tracks);
}

SubtitleChoice chosen_subtitles(const SourceRow& row, const std::string& preferred_subtitle_language) {
    // A "none" chosen for the row (subtitles_chosen with no track or file) is kept, so the
    // preferred language cannot override it.
    if (row.choices.subtitles_chosen || row.subtitles.chosen()) return row.subtitles;
    return preferred_subtitles(preferred_subtitle_language, row.tracks.subtitles);
}

SourceSelection select_source(const ConversionSettings& settings, const SourceRow& row) {
    SourceSelection selection;
    select_part(row, selection);
    // A refused part skips the sound check, so only the range's refusal is reported.
    if (selection.refusal.empty()) select_sound(settings, row, selection);
    selection.subtitles = chosen_subtitles(row, settings.preferred_subtitle_language);
    return selection;
}

SourceRow selected_row(const SourceRow& row, const SourceSelection& selection) {
    SourceRow part = row;
    // Only a file with listed sound tracks changes its audio flag; no chosen track turns sound
    // off.
    if (!row.tracks.sound.empty()) part.streams.audio = selection.sound_track >= 0;
    if (selection.start_us == 0 && selection.length_us < 0) return part;
    const std::int64_t duration = row_duration_us(row);
    // A part from 30 s to the end of a 100 s file gets 70 s; with an unknown duration the row
    // keeps its own.
    const std::int64_t length = selection.length_us >= 0 ? selection.length_us
                                : duration > 0          ? duration - selection.start_us
                                                        : -1;
    if (length < 0) return part;
    part.duration_us = length;
    part.duration_text = part_duration_text(length);
    return part;
}

std::string time_text(std::int64_t microseconds) {
    // Negative times show as 0:00.
    if (microseconds < 0) microseconds = 0;
    const std::int64_t seconds = microseconds / MICROSECONDS;
    char text[64];
    // Hours appear from one hour on: 3,723,500,000 us gives "1:02:03.5", and 125,000,000 gives
    // "2:05".
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%" PRId64 ":%02" PRId64 ":%02" PRId64, seconds / 3600, (seconds / 60) % 60,
                      seconds % 60);
    else
        std::snprintf(text, sizeof text, "%" PRId64 ":%02" PRId64, seconds / 60, seconds % 60);
    std::string result = text;
    std::int64_t fraction = microseconds % MICROSECONDS;
    if (fraction == 0) return result;
    char digits[16];
    // Six digits with trailing zeros dropped: a 250,000 us fraction gives ".25".
    std::snprintf(digits, sizeof digits, ".%06" PRId64, fraction);
    std::string tail = digits;
    while (tail.back() == '0') tail.pop_back();
    return result + tail;
}

bool parse_time_text(const std::string& text, std::int64_t& microseconds) {
    std::vector<std::string> fields;
    size_t from = 0;
    // Splits at every colon and keeps empty fields, which read_number rejects, so "1::2" fails.
    for (size_t colon; (colon = text.find(':', from)) != std::string::npos; from = colon + 1)
        fields.push_back(text.substr(from, colon - from));
    fields.push_back(text.substr(from));
    if (fields.size() > 3) return false;
    double total = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
        double value = 0;
        const bool last = i + 1 == fields.size();
        // Only the last field may hold a fraction, so "1.5:30" fails.
        if (!read_number(fields[i], value) || (!last && fields[i].find('.') != std::string::npos)) return false;
        // Fields after the first must be under 60: "90" is 90 s but "1:90" fails. The first field
        // has no cap.
        if (i > 0 && value >= 60) return false;
        total = total * 60 + value;
    }
    // "1:30.5" gives 90.5, which is 90,500,000 us.
    const double us = std::round(total * MICROSECONDS);
    // The negated test also rejects NaN, and totals beyond LONGEST_TIME_US fail before the cast.
    if (!(us <= static_cast<double>(LONGEST_TIME_US))) return false;
    microseconds = static_cast<std::int64_t>(us);
    return true;
}
