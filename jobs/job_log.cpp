/*
 * Finds and prunes the folder of per-job log files and writes one job's output into a file there.
 * JobLog opens its file once in the constructor. write then appends and flushes each piece, so the
 * file on disk is always current. When no file was opened, write does nothing.
 */
#include "job_log.h"

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxNameBytes = 100;

// $variable when it holds an absolute path, else ~/fallback.
fs::path base_folder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    // A relative value is ignored. Without HOME the answer is empty, and the caller moves on to
    // the next base.
    if (value && value[0] == '/') return value;
    const char* home = std::getenv("HOME");
    return home && home[0] ? fs::path(home) / fallback : fs::path();
}

bool make_folder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    // An error from create_directories is not checked on its own; only the result counts, which
    // must be a directory this process can write to.
    return fs::is_directory(folder, error) && access(folder.c_str(), W_OK) == 0;
}

std::string time_stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

}  // namespace

std::string default_job_log_folder() {
    for (const auto& [variable, fallback] : {std::pair{"XDG_STATE_HOME", ".local/state"}, {"XDG_CACHE_HOME", ".cache"}}) {
        const fs::path base = base_folder(variable, fallback);
        if (base.empty()) continue;
        const fs::path folder = base / "quillmere" / "logs";
        if (make_folder(folder)) return folder.string();
    }
    return {};
}

void prune_job_logs(const std::string& folder, size_t keep) {
    std::error_code error;
    std::vector<std::pair<fs::file_time_type, fs::path>> logs;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".log" && entry.is_regular_file(error))
            logs.emplace_back(entry.last_write_time(error), entry.path());
    }
    if (logs.size() <= keep) return;
    // Sorts newest first, so the entries from position keep onward are the ones removed. An entry
    // whose time could not be read gets file_time_type::min() and so sorts as oldest.
    std::sort(logs.begin(), logs.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t i = keep; i < logs.size(); ++i) fs::remove(logs[i].second, error);
}

JobLog::JobLog(const std::string& folder, int row, const std::string& source_path, const std::string& command_line) {
    if (folder.empty()) return;
    std::string name = fs::path(source_path).filename().string();
    if (name.size() > kMaxNameBytes) name.resize(kMaxNameBytes);
    const std::string file_name =
        time_stamp() + "-" + std::to_string(getpid()) + "-" + std::to_string(row + 1) + "-" + name + ".log";
    const fs::path path = fs::path(folder) / file_name;
    // "e" is the glibc close-on-exec flag, so a child process started later does not inherit the
    // file.
    file_.reset(std::fopen(path.c_str(), "we"));
    if (!file_) return;
    path_ = path.string();
    std::fprintf(file_.get(), "%s\n\n", command_line.c_str());
    std::fflush(file_.get());
}

void JobLog::write(const std::string& text) {
    if (!file_ || text.empty()) return;
    std::fwrite(text.data(), 1, text.size(), file_.get());
    std::fflush(file_.get());
}
