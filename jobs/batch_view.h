// What the batch worker sees of the conversion list and the wizard's buttons. The conversion
// page implements it by carrying every call over to the user-interface thread; the command-line
// batch mode implements it on the terminal. All calls come from the worker's thread, one at a
// time, in the order the batch makes them; a row or column that does not exist is ignored.
#pragma once

#include <string>

// Column of the conversion list that shows a job's state.
constexpr int PROGRESS_COLUMN = 2;

class BatchView {
public:
    virtual ~BatchView() = default;

    virtual void SetCellText(int row, int column, const std::string& text) = 0;
    // A progress bar at 0 %, with its percentage as text.
    virtual void ShowCellProgress(int row, int column) = 0;
    // percent is 0 to 100; called from the engine's progress report while the job runs.
    virtual void SetCellProgress(int row, int column, int percent) = 0;
    virtual void HideCellProgress(int row, int column) = 0;
    // The job of `row` failed; `reason` is the engine's last message (may be empty). Called after
    // the row shows "Failed", e.g. to set the cell's tool tip.
    virtual void ShowJobFailure(int row, const std::string& reason) = 0;

    virtual void EnableBack(bool enable) = 0;
    virtual void EnableFinish(bool enable) = 0;
};
