// A batch view that shows nothing, for benchmarks that only want the batch's results; the
// progress it is told can be read back by a subclass.
#pragma once

#include "running/batch_view.h"

class SilentView : public BatchView {
public:
    void SetCellText(int, int, const std::string&) override {}
    void ShowCellProgress(int, int) override {}
    void SetCellProgress(int, int, int) override {}
    void HideCellProgress(int, int) override {}
    void ShowJobFailure(int, const std::string&) override {}
    void ShowJobWarning(int, const std::string&) override {}
    void ShowBatchProgress(const BatchProgress&) override {}
    void EnableBack(bool) override {}
    void EnableFinish(bool) override {}
};
