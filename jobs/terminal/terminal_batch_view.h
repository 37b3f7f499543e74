// The batch worker's view on a terminal: one progress bar per running file and one line for the
// whole batch, redrawn in place at the bottom when the output is a terminal, written as plain
// lines otherwise. Each file ends with a line "Completed", "Stopped", "Skipped" or "Failed: <reason>".
// Control characters in names and reasons are shown escaped ("\n", "\x1b"), so that a file
// name can neither break a line nor move the cursor.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "running/batch_view.h"

class TerminalBatchView : public BatchView {
public:
    // One entry per file, in the order given: its name as shown and, for a file that never
    // became a job, why (shown as "Failed: <reason>" in its place in the order). The jobs' rows
    // are the entries without a reason, in order. The stream is not owned.
    struct Entry {
        std::string name;
        std::string failed_before_batch;
    };
    TerminalBatchView(std::FILE* out, bool is_terminal, std::vector<Entry> entries);

    void SetCellText(int row, int column, const std::string& text) override;
    void ShowCellProgress(int row, int column) override;
    void SetCellProgress(int row, int column, int percent) override;
    void HideCellProgress(int, int) override {}
    void ShowJobFailure(int row, const std::string& reason) override;
    // A line under the file's: "Warning: " and the warning's first words (the log has it all).
    void ShowJobWarning(int row, const std::string& warning) override;
    void ShowBatchProgress(const BatchProgress& progress) override;
    // A line "Note: <note>".
    void ShowBatchNote(const std::string& note) override;
    void EnableBack(bool) override {}
    // The end of the batch: the entries after the last job and the batch's last figures.
    void EnableFinish(bool) override;

    // The bar line of one file: name, bar and percentage.
    static std::string bar_line(const std::string& name, int percent);
    // The line of the whole batch.
    static std::string batch_line(const BatchProgress& progress);
    // The text with its control characters (C0, DEL, and C1 in UTF-8) written as escapes.
    static std::string escaped(const std::string& text);

private:
    struct Row {
        std::string name;
        size_t entry = 0;
        int percent = 0;
        int shown_percent = -1;
        bool running = false;
    };

    bool valid(int row, int column) const;
    // Queues the failures of entries before `entry` that are not shown yet.
    void queue_entries_before(size_t entry);
    // The row's file is reached in the order of the files: earlier failures are shown first.
    void reach_row(const Row& row);
    void queue_line(const std::string& line) { finished_lines_.push_back(line); }
    void finish_row(int row, const std::string& outcome);
    // Writes the queued lines and, on a terminal, the running bars and the batch line below them.
    void redraw();
    void write_plain_progress(Row& row);

    std::FILE* out_;
    bool is_terminal_;
    std::vector<Entry> entries_;
    std::vector<Row> rows_;
    size_t next_entry_ = 0;  // first entry not shown yet
    std::vector<std::string> finished_lines_;
    std::string batch_text_;
    std::string shown_batch_text_;
    int live_lines_ = 0;  // terminal lines of bars and batch line now on screen
    int shown_files_done_ = -1;
};
