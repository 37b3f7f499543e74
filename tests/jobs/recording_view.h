// A conversion list and wizard buttons that only write down what the batch did to them.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "running/batch_view.h"

// Stands in for the batch view. Each call is written to events; the calls for a row are also
// written to that row's own list, and each progress percent to a separate list. The mutex guards
// the row maps and the lists that the progress, batch and note calls append to, so those calls may
// come from another thread while the test reads them.
class RecordingView : public BatchView {
public:
    void SetCellText(int row, int column, const std::string& text) override {
        record(row, column, "text " + text);
    }
    void ShowCellProgress(int row, int column) override { record(row, column, "show"); }
    // A run of reports for a row is folded into a single "progress" entry, both in the row's list
    // and in events, while percents_ keeps every percent. on_progress runs only after the lock is
    // released, so it may call row_events or percents_of without blocking on the mutex, which
    // cannot be locked twice by one thread.
    void SetCellProgress(int row, int column, int percent) override {
        {
            std::lock_guard lock(mutex_);
            percents_[row].push_back(percent);
            std::vector<std::string>& kinds = rows_[row];
            if (kinds.empty() || kinds.back() != "progress") {
                kinds.push_back("progress");
                events.push_back("progress " + std::to_string(row) + " " + std::to_string(column));
            }
        }
        if (on_progress) on_progress(row);
    }
    void HideCellProgress(int row, int column) override { record(row, column, "hide"); }
    // Failures and warnings are recorded against PROGRESS_COLUMN, because these calls give no
    // column.
    void ShowJobFailure(int row, const std::string& reason) override { record(row, PROGRESS_COLUMN, "failure " + reason); }
    void ShowJobWarning(int row, const std::string& warning) override { record(row, PROGRESS_COLUMN, "warning " + warning); }
    void ShowBatchProgress(const BatchProgress& progress) override {
        std::lock_guard lock(mutex_);
        batches.push_back(progress);
        events.push_back("batch " + std::to_string(progress.files_done) + "/" + std::to_string(progress.files_total) + " " +
                         std::to_string(progress.percent) + "%");
    }
    void ShowBatchNote(const std::string& note) override {
        std::lock_guard lock(mutex_);
        notes.push_back(note);
    }
    void EnableBack(bool enable) override { events.push_back(enable ? "back on" : "back off"); }
    void EnableFinish(bool enable) override { events.push_back(enable ? "finish on" : "finish off"); }

    // What happened to one row, in order: "show", "progress" (a run of reports folded into one),
    // "hide", "text <text>", "failure <reason>", "warning <warning>".
    std::vector<std::string> row_events(int row) const {
        std::lock_guard lock(mutex_);
        const auto found = rows_.find(row);
        return found == rows_.end() ? std::vector<std::string>() : found->second;
    }
    // Every percent reported for the row, in order; empty for a row that had none. Both readers
    // return copies made under the lock.
    std::vector<int> percents_of(int row) const {
        std::lock_guard lock(mutex_);
        const auto found = percents_.find(row);
        return found == percents_.end() ? std::vector<int>() : found->second;
    }

    // Every call, "<kind> <row> <column>" for the rows' calls.
    std::vector<std::string> events;
    std::vector<BatchProgress> batches;
    std::vector<std::string> notes;
    std::function<void(int row)> on_progress;

private:
    // The event keeps only the first word of kind; for example, SetCellText(3, 1, "Done") becomes
    // "text 3 1".
    void record(int row, int column, const std::string& kind) {
        std::lock_guard lock(mutex_);
        rows_[row].push_back(kind);
        events.push_back(kind.substr(0, kind.find(' ')) + " " + std::to_string(row) + " " + std::to_string(column));
    }
    // Mutable so that the const readers can lock it.
    mutable std::mutex mutex_;
    std::map<int, std::vector<std::string>> rows_;
    std::map<int, std::vector<int>> percents_;
};
