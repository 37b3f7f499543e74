/*
 * Classifies a user's subtitle request and resolves it against a source's subtitle tracks.
 * choose_subtitles tries the forms in a fixed order: none, track number, language code, then file
 * path. names_subtitle_file follows that order, so a file request can be told apart without
 * resolving it. preferred_subtitles serves both language requests and the settings' preferred
 * language.
 */
#include "planning/subtitle_choice.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

std::string lower(const std::string& text) {
    std::string result = text;
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

bool is_language_code(const std::string& text) {
    return (text.size() == 2 || text.size() == 3) &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c); });
}

// At most three digits, so "1234" falls through to the file check and fails there as not a
// subtitle file.
bool is_track_number(const std::string& text) {
    return !text.empty() && text.size() <= 3 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

bool is_text_subtitle_file(const std::string& path) {
    // The extension is lowercased, so "Movie.SRT" counts.
    const std::string extension = lower(std::filesystem::path(path).extension().string());
    return extension == ".srt" || extension == ".ass" || extension == ".ssa" || extension == ".vtt";
}

bool names_subtitle_file(const std::string& request) {
    // The tests follow choose_subtitles's order: "en", "2" and "none" are not files.
    return !request.empty() && lower(request) != "none" && !is_track_number(request) && !is_language_code(request);
}

SubtitleChoice preferred_subtitles(const std::string& language, const std::vector<SubtitleTrack>& tracks) {
    SubtitleChoice choice;
    for (size_t i = 0; i < tracks.size(); ++i) {
        // The first match wins; the default and forced flags play no part.
        if (same_language(language, tracks[i].language)) {
            choice.track = static_cast<int>(i);
            break;
        }
    }
    return choice;
}

bool choose_subtitles(const std::string& request, const std::vector<SubtitleTrack>& tracks, SubtitleChoice& choice,
                      std::string& error) {
    // The choice is reset first, so a failed request leaves none chosen.
    choice = {};
    if (request.empty() || lower(request) == "none") return true;
    if (is_track_number(request)) {
        // At most three digits, so stoi cannot overflow, and tracks count from 0.
        const int track = std::stoi(request);
        if (track >= static_cast<int>(tracks.size())) {
            error = "no subtitle track " + request + " (the file has " + std::to_string(tracks.size()) + ")";
            return false;
        }
        choice.track = track;
        return true;
    }
    if (is_language_code(request)) {
        choice = preferred_subtitles(request, tracks);
        return true;
    }
    if (!is_text_subtitle_file(request)) {
        error = "not a subtitle file (.srt, .ass, .ssa or .vtt): " + request;
        return false;
    }
    std::error_code status;
    // The error-code form reports a failed lookup without throwing; anything but a regular file
    // counts as missing.
    if (!std::filesystem::is_regular_file(request, status)) {
        error = "no subtitle file " + request;
        return false;
    }
    // Stored as an absolute path, resolved against the current working directory at this call.
    choice.file = std::filesystem::absolute(request).string();
    return true;
}
