// Which subtitles a job burns into its picture, and how a user's request ("none", a track
// number, a language or a subtitle file) picks them among a source's subtitle tracks.
#pragma once

#include <string>
#include <vector>

#include "planning/language_codes.h"
#include "stream_tracks.h"

// The subtitles burned in: the track-th subtitle track of the source, or a subtitle file, or none.
struct SubtitleChoice {
    int track = -1;
    std::string file;

    bool chosen() const { return track >= 0 || !file.empty(); }
};

// Whether `path` names a subtitle file the engine draws: .srt, .ass, .ssa or .vtt.
bool is_text_subtitle_file(const std::string& path);

// The subtitles `request` picks for a source with `tracks`:
//   "none" or empty: none;
//   a number N: the source's N-th subtitle track (from 0); an error when it has no such track;
//   two or three letters: the first track in that language, else none (the request holds for a
//   whole batch, and not every file has the language);
//   anything else: a subtitle file path; an error when it is not a .srt, .ass, .ssa or .vtt file
//   that exists.
// False with the reason in `error` when the request cannot be met.
bool choose_subtitles(const std::string& request, const std::vector<SubtitleTrack>& tracks, SubtitleChoice& choice,
                      std::string& error);

// Whether `request` asks for a subtitle file rather than none, a track number or a language.
bool names_subtitle_file(const std::string& request);

// The track in `language` for a preferred language (the settings page): the first such track,
// or none when the source has none in it or no language is preferred.
SubtitleChoice preferred_subtitles(const std::string& language, const std::vector<SubtitleTrack>& tracks);
