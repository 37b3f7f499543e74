/*
 * Keeps one log file per job in a private per-user folder. default_job_log_folder finds or makes
 * that folder, and JobLog creates a fresh file there whose first line is the command line from
 * shell_command_line. Output then goes straight to the file until half of max_bytes is used; after
 * that only the latest half stays in memory, and the destructor writes it with a count of the
 * bytes left out. prune_job_logs removes the oldest .log files beyond a given count.
 */
#include "running/job_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxNameBytes = 100;
constexpr mode_t kPrivateFolder = S_IRWXU;
constexpr mode_t kPrivateFile = S_IRUSR | S_IWUSR;
// Logs of one row started within the same second, before the names give up.
constexpr int kMaxLogCopies = 100;

// $variable when it holds an absolute path, else ~/fallback.
fs::path base_folder(const char* variable, const char* fallback) {
    // A relative value is ignored; with it unset and HOME=/home/u the result is
    // /home/u/.local/state, and with no HOME an empty path.
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return value;
    const char* home = std::getenv("HOME");
    return home && home[0] ? fs::path(home) / fallback : fs::path();
}

// A folder of ours that may already exist, made (or made again) private.
bool make_private_folder(const fs::path& folder, std::string& error) {
    // An existing folder is accepted, but lstat then refuses a symlink or anything not owned by
    // this user, and the mode is set back to owner-only.
    if (mkdir(folder.c_str(), kPrivateFolder) != 0 && errno != EEXIST) {
        error = folder.string() + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) {
        error = folder.string() + ": not a folder of this user";
        return false;
    }
    if ((info.st_mode & 07777) != kPrivateFolder) chmod(folder.c_str(), kPrivateFolder);
    if (access(folder.c_str(), W_OK) != 0) {
        error = folder.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool make_log_folder(const fs::path& base, std::string& error) {
    std::error_code made;
    // Only the base is made with default permissions; the two levels below it are made private.
    fs::create_directories(base, made);
    if (made) {
        error = base.string() + ": " + made.message();
        return false;
    }
    return make_private_folder(base / "quillmere", error) && make_private_folder(base / "quillmere" / "logs", error);
}

std::string time_stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    // Year, month and day, a dash, then hours, minutes and seconds, so names sort by starting
    // time.
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool is_plain(const std::string& token) {
    return !token.empty() && std::all_of(token.begin(), token.end(), [](char c) {
        // Tokens made only of these characters are written unquoted.
        return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("_@%+=:,./-", c) != nullptr;
    });
}

bool has_control_character(const std::string& token) {
    return std::any_of(token.begin(), token.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

// Used for tokens with control characters: a newline becomes \n and byte 0x01 becomes \x01 inside
// $'...'.
std::string ansi_c_quoted(const std::string& token) {
    std::string quoted = "$'";
    for (const char c : token) {
        switch (c) {
        case '\n': quoted += "\\n"; break;
        case '\t': quoted += "\\t"; break;
        case '\r': quoted += "\\r"; break;
        case '\\': quoted += "\\\\"; break;
        case '\'': quoted += "\\'"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(c));
                quoted += escape;
            } else {
                quoted += c;
            }
        }
    }
    return quoted + "'";
}

std::string single_quoted(const std::string& token) {
    std::string quoted = "'";
    // Each quote closes, escapes and reopens: it's becomes 'it'\''s'.
    for (const char c : token) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

std::string default_job_log_folder(std::string* error) {
    std::string reason = "no home folder";
    // The state folder is tried first, then the cache folder; `reason` keeps the latest failure,
    // and *error is set only when both fail.
    for (const auto& [variable, fallback] : {std::pair{"XDG_STATE_HOME", ".local/state"}, {"XDG_CACHE_HOME", ".cache"}}) {
        const fs::path base = base_folder(variable, fallback);
        if (base.empty()) continue;
        if (make_log_folder(base, reason)) return (base / "quillmere" / "logs").string();
    }
    if (error) *error = reason;
    return {};
}

void prune_job_logs(const std::string& folder, size_t keep) {
    std::error_code error;
    std::vector<std::pair<fs::file_time_type, fs::path>> logs;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        std::error_code ignored;
        if (entry->path().extension() == ".log" && entry->is_regular_file(ignored))
            logs.emplace_back(entry->last_write_time(ignored), entry->path());
    }
    if (logs.size() <= keep) return;
    // Newest first by modification time, so everything from index `keep` on is removed: with keep
    // 20 and 25 logs, the five oldest go, and keep 0 removes all.
    std::sort(logs.begin(), logs.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t i = keep; i < logs.size(); ++i) fs::remove(logs[i].second, error);
}

std::string shell_command_line(const std::vector<std::string>& tokens) {
    std::string line;
    for (const std::string& token : tokens) {
        if (!line.empty()) line += ' ';
        // E.g. {"conv", "-i", "my file.mkv"} gives conv -i 'my file.mkv'; an empty token is not
        // plain and comes out as ''.
        line += is_plain(token) ? token : has_control_character(token) ? ansi_c_quoted(token) : single_quoted(token);
    }
    return line;
}

JobLog::JobLog(const std::string& folder, int row, const std::string& source_path, const std::string& command_line,
               size_t max_bytes)
    : head_room_(max_bytes / 2), tail_bytes_(max_bytes - max_bytes / 2) {
    if (folder.empty()) {
        error_ = "no folder for the logs";
        return;
    }
    std::string name = fs::path(source_path).filename().string();
    if (name.size() > kMaxNameBytes) name.resize(kMaxNameBytes);
    // Timestamp, process id, row counted from 1, and the source's file name cut to 100 bytes.
    const std::string stem = time_stamp() + "-" + std::to_string(getpid()) + "-" + std::to_string(row + 1) + "-" + name;
    // A batch started again within the same second (Stop, then Convert) must not take the
    // earlier batch's log of the same row.
    fs::path path;
    int fd = -1;
    // O_EXCL turns an existing name into EEXIST, which tries "-2", "-3" and so on up to 100; any
    // other error stops the search, and O_NOFOLLOW refuses a symlink at the name.
    for (int copy = 1; fd < 0 && copy <= kMaxLogCopies; ++copy) {
        path = fs::path(folder) / (stem + (copy > 1 ? "-" + std::to_string(copy) : std::string()) + ".log");
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kPrivateFile);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd >= 0) file_.reset(fdopen(fd, "w"));
    if (!file_) {
        // Reports the last path tried with the last error.
        error_ = path.string() + ": " + std::strerror(errno);
        if (fd >= 0) close(fd);
        return;
    }
    path_ = path.string();
    // Flushed at once so the command line is in the file even if the process dies during the run.
    std::fprintf(file_.get(), "%s\n\n", command_line.c_str());
    std::fflush(file_.get());
}

JobLog::~JobLog() {
    if (!file_) return;
    // Trims to exactly tail_bytes_, since write trims only once the tail passes twice that.
    if (tail_.size() > tail_bytes_) {
        left_out_ += tail_.size() - tail_bytes_;
        tail_.erase(0, tail_.size() - tail_bytes_);
    }
    if (left_out_ > 0) std::fprintf(file_.get(), "\n[... %zu bytes of output left out here ...]\n", left_out_);
    write_to_file(tail_.data(), tail_.size());
}

void JobLog::write_to_file(const char* data, size_t size) {
    if (size == 0) return;
    std::fwrite(data, 1, size, file_.get());
    std::fflush(file_.get());
}

void JobLog::write(const std::string& text) {
    if (!file_ || text.empty()) return;
    // E.g. max 1000: of 1200 bytes written, 500 go to the file and 700 to the tail; the destructor
    // cuts 200, notes them as left out, and writes the last 500.
    const size_t straight = std::min(head_room_, text.size());
    write_to_file(text.data(), straight);
    head_room_ -= straight;
    if (straight == text.size()) return;
    tail_.append(text, straight, std::string::npos);
    // Trimmed in steps, not at every write, so that keeping the tail costs little.
    if (tail_.size() > 2 * tail_bytes_) {
        const size_t cut = tail_.size() - tail_bytes_;
        tail_.erase(0, cut);
        left_out_ += cut;
    }
}
