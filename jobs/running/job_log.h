// Each job's full console output, kept in a file of its own so that a failure can be looked into
// after the batch, without filling the terminal that started the program. The logs name the
// user's files, so they and their folder are the user's alone (0600, 0700).
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// $XDG_STATE_HOME/quillmere/logs (default ~/.local/state/quillmere/logs), or when that cannot be
// made $XDG_CACHE_HOME/quillmere/logs (default ~/.cache/...); created here, private to the user.
// "" when neither can be made, with the reason in `error` (if given).
std::string default_job_log_folder(std::string* error = nullptr);

// Keeps the newest `keep` ".log" files of the folder and removes the older ones.
void prune_job_logs(const std::string& folder, size_t keep);

// The tokens as one line a POSIX shell reads back as the same tokens: plain tokens as they are,
// others in single quotes, and those with control characters (a newline in a file name) as
// $'...' with escapes, so that the line stays one line.
std::string shell_command_line(const std::vector<std::string>& tokens);

class JobLog {
public:
    // A log keeps at most about this much of the output: its first half and its last half, with
    // a line between them that says how much was left out.
    static constexpr size_t kDefaultMaxBytes = 4 * 1024 * 1024;

    // Opens a new file in `folder` named after the time, this process, the row and the source's
    // file name, and writes the command line at its top. Without a folder, or when the file
    // cannot be made, the log is not kept (path() is "", error() says why).
    JobLog(const std::string& folder, int row, const std::string& source_path, const std::string& command_line,
           size_t max_bytes = kDefaultMaxBytes);
    // Writes the kept end of the output.
    ~JobLog();
    JobLog(const JobLog&) = delete;
    JobLog& operator=(const JobLog&) = delete;

    void write(const std::string& text);
    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }

private:
    void write_to_file(const char* data, size_t size);

    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    std::string path_;
    std::string error_;
    size_t head_room_;   // bytes still written straight to the file
    size_t tail_bytes_;  // how much of the rest is kept for the end
    std::string tail_;
    size_t left_out_ = 0;
};
