/*
 * Finds subtitle files beside a source: scans the source's folder, keeps regular files named the
 * source's stem, optionally a dot and a short language tag, then a subtitle extension, and returns
 * them sorted by path. A folder that cannot be read ends the scan with what was found so far.
 */
#include "subtitle_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Matched against the lowercased extension, so ".SRT" counts too.
constexpr const char* FORMATS[] = {"srt", "ass", "ssa", "vtt"};
constexpr size_t LONGEST_LANGUAGE_TAG = 8;

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Letters, digits and hyphens, one to eight of them: "en" or "pt-BR".
bool is_language_tag(const std::string& text) {
    return !text.empty() && text.size() <= LONGEST_LANGUAGE_TAG &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) || c == '-'; });
}

// The file's subtitle format and language tag when `name` belongs to a source named `stem`.
bool belongs_to(const std::string& name, const std::string& stem, SubtitleFile& file) {
    const size_t dot = name.rfind('.');
    // The name must start with the stem, compared case by case, and its last dot must not fall
    // inside it. With stem "movie": "movie.en.srt" gives middle ".en", language "en"; "movie.srt"
    // gives no language; "movies.srt" fails, its middle "s" lacking the dot.
    if (dot == std::string::npos || name.compare(0, stem.size(), stem) != 0 || dot < stem.size()) return false;
    const std::string format = lower(name.substr(dot + 1));
    if (std::find(std::begin(FORMATS), std::end(FORMATS), format) == std::end(FORMATS)) return false;
    const std::string middle = name.substr(stem.size(), dot - stem.size());
    if (!middle.empty() && (middle[0] != '.' || !is_language_tag(middle.substr(1)))) return false;
    file.format = format;
    file.language = middle.empty() ? "" : middle.substr(1);
    return true;
}

}  // namespace

std::vector<SubtitleFile> find_subtitle_files(const std::string& source_path) {
    std::vector<SubtitleFile> files;
    const fs::path source(source_path);
    const std::string stem = source.stem().string();
    // A bare file name is looked for in the current folder.
    const fs::path folder = source.has_parent_path() ? source.parent_path() : fs::path(".");
    std::error_code error;
    // The error-code forms end the loop on a failure instead of throwing.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        std::error_code kind_error;
        if (!entry->is_regular_file(kind_error)) continue;
        SubtitleFile file;
        if (!belongs_to(entry->path().filename().string(), stem, file)) continue;
        // The path is built the way the source was given, so a relative source gives relative
        // paths.
        file.path = (source.has_parent_path() ? source.parent_path() / entry->path().filename()
                                              : entry->path().filename()).string();
        files.push_back(std::move(file));
    }
    // Sorting makes the order independent of the order the folder lists its entries.
    std::sort(files.begin(), files.end(), [](const SubtitleFile& a, const SubtitleFile& b) { return a.path < b.path; });
    return files;
}
