// Each job's full console output, kept in a file of its own so that a failure can be looked into
// after the batch, without filling the terminal that started the program.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

// $XDG_STATE_HOME/quillmere/logs (default ~/.local/state/quillmere/logs), or when that cannot be
// made $XDG_CACHE_HOME/quillmere/logs (default ~/.cache/...); created here. "" when neither can.
std::string default_job_log_folder();

// Keeps the newest `keep` ".log" files of the folder and removes the older ones.
void prune_job_logs(const std::string& folder, size_t keep);

class JobLog {
public:
    // Opens a new file in `folder` named after the time, this process, the row and the source's
    // file name, and writes the command line at its top. Without a folder, or when the file
    // cannot be made, the log is silently not kept (path() is "").
    JobLog(const std::string& folder, int row, const std::string& source_path, const std::string& command_line);

    void write(const std::string& text);
    const std::string& path() const { return path_; }

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    std::string path_;
};
