// Reads a converter's console output as it arrives: the status line gives the job's progress,
// the other lines explain how the run ended.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

// Percentage 0 to 100 of a run from its status line: frames made against the frames expected
// when that is known (expected_frames > 0), else the output time against the source's duration;
// -1 when neither can tell.
int status_percent(const std::string& status_line, int expected_frames, double duration_seconds);

// The first clause of a "Warning: ..." line without that word, cut to `max_bytes` with "..." at a
// character boundary: the few words a row or a terminal line has room for.
std::string short_warning(const std::string& warning_line, size_t max_bytes = 60);

class ConverterOutput {
public:
    // `fatal_marker` begins the line on which the converter repeats its own fatal error (see
    // BatchOptions); "" when it marks none.
    ConverterOutput(int expected_frames, double duration_seconds, std::string fatal_marker = {})
        : expected_frames_(expected_frames), duration_seconds_(duration_seconds), fatal_marker_(std::move(fatal_marker)) {}

    // Takes the next piece of standard error (lines end in "\r" or "\n"); answers true when the
    // percentage changed. A line longer than kMaxLineBytes keeps only its beginning, so that
    // output without line ends cannot fill the memory.
    bool add_error_text(const std::string& text);

    static constexpr size_t kMaxLineBytes = 64 * 1024;

    int percent() const { return percent_; }
    // How many status lines went further than every earlier one (more frames or a later output
    // time): it grows only while the converter makes progress, however much else it prints.
    long advances() const { return advances_; }
    // The last line of standard error that is not a status line nor the fatal mark ("" when
    // there is none).
    const std::string& last_message() const { return last_message_; }
    // The last line of standard error that begins with "Warning:".
    const std::string& last_warning() const { return last_warning_; }
    // "HDR converted to SDR" once the converter said it tone-mapped a picture stream, else "".
    const std::string& picture_note() const { return picture_note_; }
    // "sound raised 12 dB, 3 dB short of the target" once the converter said the sound could not
    // be brought to its loudness target, else "".
    const std::string& sound_note() const { return sound_note_; }
    // The gain the converter chose to even out the loudness, as it wrote it ("+12.00"); "" when
    // it measured none.
    const std::string& loudness_gain() const { return loudness_gain_; }
    // The converter's fatal error as it marked it, without the mark ("" when it marked none).
    const std::string& fatal_message() const { return fatal_message_; }

private:
    void take_line(const std::string& line);
    void note_advance(const std::string& status_line);

    int expected_frames_;
    double duration_seconds_;
    std::string fatal_marker_;
    std::string pending_;
    int percent_ = 0;
    double most_frames_ = -1;
    double latest_time_ = -1;
    long advances_ = 0;
    std::string last_message_;
    std::string last_warning_;
    std::string picture_note_;
    std::string sound_note_;
    std::string loudness_gain_;
    std::string fatal_message_;
};
