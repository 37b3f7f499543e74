#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "terminal_batch_view.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string written(std::FILE* file) {
    std::fflush(file);
    std::string text(static_cast<size_t>(std::ftell(file)), '\0');
    std::rewind(file);
    text.resize(std::fread(text.data(), 1, text.size(), file));
    return text;
}

TEST(TerminalBatchView, KeepsFileOrderAndRedrawsInPlaceOnATerminal) {
    const File out(std::tmpfile());
    const File log(std::tmpfile());
    TerminalBatchView view(out.get(), true,
                           {{"a.avi", ""}, {"bad.avi", "cannot read the file: Invalid data"}, {"c.mov", ""}},
                           log.get());
    view.ShowCellProgress(0, PROGRESS_COLUMN);
    view.SetCellProgress(0, PROGRESS_COLUMN, 50);
    view.SetCellProgress(0, PROGRESS_COLUMN, 50);
    view.SetCellProgress(0, 1, 70);  // not the progress column: ignored
    view.HideCellProgress(0, PROGRESS_COLUMN);
    view.SetCellText(0, PROGRESS_COLUMN, "Completed");
    view.ShowCellProgress(1, PROGRESS_COLUMN);
    std::fputs("frame=  3 size=1kB\r/in/c.mov: error while decoding\n", log.get());
    view.HideCellProgress(1, PROGRESS_COLUMN);
    view.SetCellText(1, PROGRESS_COLUMN, "Failed");
    view.ShowJobFailure(1, "");
    view.SetCellText(7, PROGRESS_COLUMN, "Completed");
    view.EnableFinish(true);

    const std::string expected =
        "\r" + TerminalBatchView::bar_line("a.avi", 0) +
        "\r" + TerminalBatchView::bar_line("a.avi", 50) +
        "\r" + TerminalBatchView::bar_line("a.avi", 100) + "  Completed\n" +
        TerminalBatchView::bar_line("bad.avi", 0) + "  Failed: cannot read the file: Invalid data\n" +
        "\r" + TerminalBatchView::bar_line("c.mov", 0) +
        "\r" + TerminalBatchView::bar_line("c.mov", 0) + "  Failed: /in/c.mov: error while decoding\n";
    EXPECT_EQ(written(out.get()), expected);
}

TEST(TerminalBatchView, PlainLinesInStepsAndUnreadableFilesAtTheEnd) {
    const File out(std::tmpfile());
    TerminalBatchView view(out.get(), false, {{"a.avi", ""}, {"gone.avi", "cannot read the file: missing"}}, nullptr);
    view.ShowCellProgress(0, PROGRESS_COLUMN);
    for (const int percent : {3, 9, 12, 19, 100}) view.SetCellProgress(0, PROGRESS_COLUMN, percent);
    view.SetCellText(0, PROGRESS_COLUMN, "Stopped");
    view.EnableFinish(true);

    const std::string expected = TerminalBatchView::bar_line("a.avi", 0) + "\n" +
                                 TerminalBatchView::bar_line("a.avi", 12) + "\n" +
                                 TerminalBatchView::bar_line("a.avi", 100) + "  Stopped\n" +
                                 TerminalBatchView::bar_line("gone.avi", 0) + "  Failed: cannot read the file: missing\n";
    EXPECT_EQ(written(out.get()), expected);
}

TEST(TerminalBatchView, BarLineShowsNameBarAndPercent) {
    EXPECT_EQ(TerminalBatchView::bar_line("x.avi", 50),
              "x.avi                            [###############...............]  50%");
    EXPECT_EQ(TerminalBatchView::bar_line(std::string(40, 'n') + ".avi", 150).substr(0, 34),
              "..." + std::string(25, 'n') + ".avi [");
}

}  // namespace
