// The batch worker's view on a terminal: one progress bar per file, redrawn in place with "\r"
// when the output is a terminal, written as plain lines otherwise, and ended by "Completed",
// "Stopped" or "Failed: <reason>".
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "batch_view.h"

class TerminalBatchView : public BatchView {
public:
    // One entry per file, in the order given: its name as shown and, for a file that never
    // became a job, why (shown as "Failed: <reason>" in its place in the order). The jobs' rows
    // are the entries without a reason, in order. `engine_log`, when given, is the stream the
    // engine writes its diagnostics to during the batch: a failure without a message of its own
    // is explained by the last line the engine wrote there for that job. Neither stream is owned.
    struct Entry {
        std::string name;
        std::string failed_before_batch;
    };
    TerminalBatchView(std::FILE* out, bool is_terminal, std::vector<Entry> entries, std::FILE* engine_log);

    void SetCellText(int row, int column, const std::string& text) override;
    void ShowCellProgress(int row, int column) override;
    void SetCellProgress(int row, int column, int percent) override;
    void HideCellProgress(int row, int column) override;
    void ShowJobFailure(int row, const std::string& reason) override;
    void EnableBack(bool) override {}
    // The end of the batch: the entries after the last job are shown.
    void EnableFinish(bool) override { show_entries_before(entries_.size()); }

    // The bar line of one file: name, bar and percentage.
    static std::string bar_line(const std::string& name, int percent);

private:
    bool valid(int row, int column) const;
    // Shows the failures of entries before `entry` that are not shown yet.
    void show_entries_before(size_t entry);
    // Shows the entries before the row's own and marks them shown.
    void reach_row(int row);
    void draw(int row);
    void finish_line(int row, const std::string& outcome);
    std::string last_engine_line() const;

    std::FILE* out_;
    bool is_terminal_;
    std::vector<Entry> entries_;
    std::vector<std::string> names_;    // per row
    std::vector<size_t> row_entries_;   // per row: its entry
    size_t next_entry_ = 0;             // first entry not shown yet
    std::FILE* engine_log_;
    long job_log_start_ = 0;
    std::vector<int> percent_;
    std::vector<int> shown_percent_;
};
