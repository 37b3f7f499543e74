// The stage of a job's plan that takes from the source what the user chose for it: the part of
// the clip between a start and an end, one sound track and the subtitles. It reads the source
// record and the settings' preferred languages; the later stages see the row as the part and track make it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "planning/conversion_settings.h"
#include "planning/source_record.h"

struct SourceSelection {
    std::int64_t start_us = 0;    // the engine seeks here; 0: from the start
    std::int64_t length_us = -1;  // the engine stops after this much; -1: at the file's end
    int sound_track = -1;         // position in the row's tracks.sound; -1: the file has none
    // Stream indices for the engine's "-map 0:i", in the output's stream order (picture first);
    // empty: the engine takes its own choice, which for a file with one sound track is that one.
    std::vector<int> streams;
    SubtitleChoice subtitles;     // burned into the picture
    std::string refusal;          // not empty: the row cannot be converted as chosen
};

// The sound track a file plays when nothing else is asked: the one flagged default, else the
// first; -1 for a file without sound.
int default_sound_track(const std::vector<SoundTrack>& tracks);

// The row's sound track: the one chosen for the row, else the first in `preferred_language`
// (flagged default first among those), else default_sound_track(). -1 when there is none, or
// when the row chose a track the file does not have.
int chosen_sound_track(const SourceRow& row, const std::string& preferred_language);

// The row's subtitles: those chosen for the row (none included), else the first track in
// `preferred_subtitle_language`, else none.
SubtitleChoice chosen_subtitles(const SourceRow& row, const std::string& preferred_subtitle_language);

SourceSelection select_source(const ConversionSettings& settings, const SourceRow& row);

// The row as the later stages plan it: its duration that of the part, its sound that of the
// chosen track (none when the file has none).
SourceRow selected_row(const SourceRow& row, const SourceSelection& selection);

// "1:02:03.5", "2:05", "0:00.25": a time as the user reads it, fractions only where there are.
std::string time_text(std::int64_t microseconds);

// Reads "SECONDS", "MM:SS" or "H:MM:SS", each with an optional fraction ("90", "1:30.5",
// "0:01:30"); minutes and seconds after a colon below 60. Returns false for anything else.
bool parse_time_text(const std::string& text, std::int64_t& microseconds);
