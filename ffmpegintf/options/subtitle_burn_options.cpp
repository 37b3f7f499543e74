// -burnsubs and -burnsubs_track: checked when they are read, so that a bad file or track number
// ends the run before any output exists.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>

#include "cvtr.h"
#include "options/option_handlers.h"
#include "options/option_ranges.h"

namespace {

constexpr const char* text_subtitle_extensions[] = {".srt", ".ass", ".ssa", ".vtt"};
constexpr int most_subtitle_tracks = 99;

bool has_text_subtitle_extension(const std::string& path) {
    const size_t dot = path.rfind('.');
    // The dot must come after the last slash, so "dir.v2/file" has no extension. The comparison
    // ignores case, so "Movie.SRT" is accepted.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
    std::string extension = path.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::any_of(std::begin(text_subtitle_extensions), std::end(text_subtitle_extensions),
                       [&](const char* known) { return extension == known; });
}

void refuse_both_sources() {
    engine_fatal(1, "-burnsubs and -burnsubs_track cannot be used together\n");
}

}  // namespace

void opt_burn_subtitles(const char* arg) {
    const std::string path = arg ? arg : "";
    // The two sources exclude each other whichever option comes second; a negative track number
    // means no track was chosen.
    if (engine.burnsubs_track >= 0) refuse_both_sources();
    if (!has_text_subtitle_extension(path))
        engine_fatal(1, "-burnsubs: %s: not a text subtitle file (.srt, .ass, .ssa or .vtt)\n", path.c_str());
    // The file is opened only to prove it can be read, and FilePtr closes it when the function
    // returns.
    const FilePtr file(fopen(path.c_str(), "rb"));
    if (!file) engine_fatal(1, "-burnsubs: %s: %s\n", path.c_str(), strerror(errno));
    engine.burnsubs = path;
}

void opt_burn_subtitle_track(const char* arg) {
    if (!engine.burnsubs.empty()) refuse_both_sources();
    // Tracks are counted among the subtitle streams from 0, up to most_subtitle_tracks.
    engine.burnsubs_track = checked_int_option("burnsubs_track", arg, 0, most_subtitle_tracks);
}
