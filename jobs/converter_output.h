// Reads a converter's console output as it arrives: the status line gives the job's progress,
// the other lines explain how the run ended.
#pragma once

#include <string>

// Percentage 0 to 100 of a run from its status line: frames made against the frames expected
// when that is known (expected_frames > 0), else the output time against the source's duration;
// -1 when neither can tell.
int status_percent(const std::string& status_line, int expected_frames, double duration_seconds);

class ConverterOutput {
public:
    ConverterOutput(int expected_frames, double duration_seconds)
        : expected_frames_(expected_frames), duration_seconds_(duration_seconds) {}

    // Takes the next piece of standard error (lines end in "\r" or "\n"); answers true when the
    // percentage changed.
    bool add_error_text(const std::string& text);

    int percent() const { return percent_; }
    // The last line of standard error that is not a status line ("" when there is none).
    const std::string& last_message() const { return last_message_; }
    // The last line of standard error that begins with "Warning: ".
    const std::string& last_warning() const { return last_warning_; }

private:
    void take_line(const std::string& line);

    int expected_frames_;
    double duration_seconds_;
    std::string pending_;
    int percent_ = 0;
    std::string last_message_;
    std::string last_warning_;
};
