// What the batch worker sees of the conversion list and the wizard's buttons. The conversion
// page implements it by carrying every call over to the user-interface thread; the command-line
// batch mode implements it on the terminal. All calls come from the worker's thread, one at a
// time, in the order the batch makes them; a row or column that does not exist is ignored.
// Several rows may be running at once: their calls interleave.
#pragma once

#include <string>

#include "running/batch_progress.h"

// Column of the conversion list that shows a job's state.
constexpr int PROGRESS_COLUMN = 2;

class BatchView {
public:
    virtual ~BatchView() = default;

    virtual void SetCellText(int row, int column, const std::string& text) = 0;
    // A progress bar at 0 %, with its percentage as text.
    virtual void ShowCellProgress(int row, int column) = 0;
    // percent is 0 to 100; called whenever the running job's percentage changes.
    virtual void SetCellProgress(int row, int column, int percent) = 0;
    virtual void HideCellProgress(int row, int column) = 0;
    // The job of `row` failed; `reason` says why (never empty). Called after
    // the row shows "Failed", e.g. to set the cell's tool tip.
    virtual void ShowJobFailure(int row, const std::string& reason) = 0;
    // The job of `row` completed with a warning (the converter's "Warning: ..." line). Called
    // after the row shows "Completed".
    virtual void ShowJobWarning(int row, const std::string& warning) = 0;
    // The whole batch's figures; called whenever they change, and once more at its end.
    virtual void ShowBatchProgress(const BatchProgress& progress) = 0;
    // Something about the whole batch the user should know (the jobs' logs cannot be kept);
    // at most once per kind of note. A view may leave it unshown.
    virtual void ShowBatchNote(const std::string&) {}

    virtual void EnableBack(bool enable) = 0;
    virtual void EnableFinish(bool enable) = 0;
};
