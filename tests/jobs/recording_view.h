// A conversion list and wizard buttons that only write down what the batch did to them.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "batch_view.h"

class RecordingView : public BatchView {
public:
    void SetCellText(int row, int column, const std::string& text) override {
        record("text " + std::to_string(row) + " " + std::to_string(column) + " " + text);
    }
    void ShowCellProgress(int row, int column) override {
        record("show " + std::to_string(row) + " " + std::to_string(column));
    }
    void SetCellProgress(int row, int column, int percent) override {
        {
            std::lock_guard lock(mutex_);
            percents.push_back(percent);
            if (row != last_progress_row_) events.push_back("progress " + std::to_string(row) + " " + std::to_string(column));
            last_progress_row_ = row;
        }
        if (on_progress) on_progress(row);
    }
    void HideCellProgress(int row, int column) override {
        record("hide " + std::to_string(row) + " " + std::to_string(column));
    }
    void ShowJobFailure(int row, const std::string& reason) override {
        std::lock_guard lock(mutex_);
        events.push_back("failure " + std::to_string(row));
        failure_reasons.push_back(reason);
    }
    void EnableBack(bool enable) override { record(enable ? "back on" : "back off"); }
    void EnableFinish(bool enable) override { record(enable ? "finish on" : "finish off"); }

    // Progress reports are folded: one "progress row column" entry per run of reports of a row.
    std::vector<std::string> events;
    std::vector<int> percents;
    std::vector<std::string> failure_reasons;
    std::function<void(int row)> on_progress;

private:
    void record(const std::string& event) {
        std::lock_guard lock(mutex_);
        events.push_back(event);
        last_progress_row_ = -1;
    }
    std::mutex mutex_;
    int last_progress_row_ = -1;
};
