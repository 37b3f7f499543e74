#include "planning/output_names.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

namespace {

std::string without_spaces(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

// One spelling per file, so that "/out/a.3gp", "/out//a.3gp" and a path through a link to the
// same file are seen as the same output.
std::string path_key(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path key = fs::weakly_canonical(fs::path(path), error);
    if (error) key = fs::absolute(fs::path(path), error).lexically_normal();
    return key.string();
}

struct OutputPaths {
    std::string engine_output_path;
    std::string final_path;
};

OutputPaths paths_for_title(const std::string& dir, const std::string& title, const std::string& extension) {
    return {dir + without_spaces(title) + extension, dir + title + extension};
}

bool exists_on_disk(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// Whether the job may not write these paths: one of them belongs to the batch already, or the
// choice about existing files keeps the file on disk where the job would put its own.
bool paths_blocked(const OutputPaths& paths, const std::set<std::string>& taken, ExistingFiles existing) {
    if (taken.count(path_key(paths.engine_output_path)) || taken.count(path_key(paths.final_path))) return true;
    if (paths.engine_output_path != paths.final_path && exists_on_disk(paths.engine_output_path)) return true;
    return existing == ExistingFiles::KeepBoth && exists_on_disk(paths.final_path);
}

}  // namespace

std::string output_extension(const ConversionSettings& settings) {
    switch (settings.file_format) {
    case FILE_FORMAT_3GPP2: return ".3g2";
    case FILE_FORMAT_MP4: return ".mp4";
    default: return ".3gp";
    }
}

std::string output_title(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Leading dots belong to the name (".clip" is a hidden file, not an extension of nothing).
    const size_t first_letter = name.find_first_not_of('.');
    const size_t dot = name.rfind('.');
    return first_letter == std::string::npos || dot == std::string::npos || dot < first_letter ? name
                                                                                                : name.substr(0, dot);
}

std::string folder_prefix(const std::string& folder) {
    if (folder.empty() || folder.back() == '/') return folder;
    return folder + "/";
}

bool ensure_output_folder(const std::string& folder) {
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0) mkdir(folder.c_str(), 0777);
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string safe_output_folder(const std::string& folder) {
    return !folder.empty() && folder.front() == '-' ? "./" + folder : folder;
}

OutputNamer::OutputNamer(const ConversionSettings& settings, const std::vector<SourceRow>& rows)
    : dir_(folder_prefix(safe_output_folder(settings.output_folder))),
      extension_(output_extension(settings)),
      existing_(settings.existing_files) {
    // Outputs must not land on any source of the batch (a later job would read a replaced file)
    // nor on an earlier job's output.
    for (const SourceRow& row : rows)
        if (row.ticked) taken_.insert(path_key(row.path));
}

OutputNames OutputNamer::name(const SourceRow& row) {
    const std::string title = output_title(row.path);
    OutputPaths paths = paths_for_title(dir_, title, extension_);
    for (int n = 2; paths_blocked(paths, taken_, existing_); ++n)
        paths = paths_for_title(dir_, title + " (" + std::to_string(n) + ")", extension_);
    taken_.insert(path_key(paths.engine_output_path));
    taken_.insert(path_key(paths.final_path));

    OutputNames names;
    names.engine_output_path = paths.engine_output_path;
    names.final_path = paths.final_path;
    names.title_path = paths_for_title(dir_, title, extension_).final_path;
    names.replace_existing = existing_ == ExistingFiles::Replace;
    names.skip = existing_ == ExistingFiles::Skip && exists_on_disk(paths.final_path);
    return names;
}
