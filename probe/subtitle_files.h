// Subtitle files kept beside a source under its own name ("film.srt", "film.fr.srt" beside
// "film.mkv"), found when the source is listed.
#pragma once

#include <string>
#include <vector>

struct SubtitleFile {
    std::string path;      // full path, the source's folder joined with the file's name
    std::string language;  // the tag between the source's name and the extension ("fr"); may be empty
    std::string format;    // the extension in lower case: "srt", "ass", "ssa" or "vtt"
};

// The regular files in the source's folder named as the source without its extension, then
// optionally "." and a language tag (letters, digits and "-", at most 8), then ".srt", ".ass",
// ".ssa" or ".vtt" (any case); sorted by name. A folder that cannot be read gives none.
std::vector<SubtitleFile> find_subtitle_files(const std::string& source_path);
