/*
 * Checks what the terminal batch view writes, by writing into a temporary file, reading it back
 * and comparing it to strings built from the view's own bar_line and batch_line. On a terminal,
 * the running bars and the batch line are redrawn in place with escape sequences, while finished
 * and refused files are written above them once. Without a terminal, only plain lines are written,
 * at some progress steps, with a batch line after each finished file. Names, reasons and notes
 * must reach the output with control characters escaped.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "terminal/terminal_batch_view.h"

namespace {

struct FileCloser {
    // Lets File close the temporary file when it goes out of scope.
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Flushes, sizes the buffer from the current write position, rewinds, and trims to what fread
// actually returned.
std::string written(std::FILE* file) {
    std::fflush(file);
    std::string text(static_cast<size_t>(std::ftell(file)), '\0');
    std::rewind(file);
    text.resize(std::fread(text.data(), 1, text.size(), file));
    return text;
}

std::string bar(const std::string& name, int percent) { return TerminalBatchView::bar_line(name, percent); }

// The batch line as the view shows it with one file refused before the batch.
std::string line_with_one_refused(BatchProgress progress) {
    progress.files_refused = 1;
    progress.files_total += 1;
    return TerminalBatchView::batch_line(progress);
}

// On a terminal the running bars and the batch line stay at the bottom and are redrawn in place
// (back to their first line, cleared); finished files are written above them for good.
TEST(TerminalBatchView, TwoRunningFilesAndTheBatchLineRedrawInPlace) {
    const File out(std::tmpfile());
    TerminalBatchView view(out.get(), true,
                           {{"a.avi", ""}, {"bad.avi", "cannot read the file: Invalid data"}, {"c.mov", ""}});
    // The fields read as files done, files to convert, percent and seconds left; in the next test,
    // {1, 2, 50, 30} prints as "1 of 3 files done, 1 refused, 50%, about 0:30 left".
    const BatchProgress start{0, 2, 0, -1};
    const BatchProgress half{1, 2, 50, 12};
    view.ShowBatchProgress(start);
    view.ShowCellProgress(0, PROGRESS_COLUMN);
    view.ShowCellProgress(1, PROGRESS_COLUMN);
    view.SetCellProgress(0, PROGRESS_COLUMN, 40);
    view.SetCellProgress(0, PROGRESS_COLUMN, 40);  // unchanged: nothing drawn
    view.SetCellProgress(0, 1, 70);                // not the progress column: ignored
    view.SetCellText(0, PROGRESS_COLUMN, "Completed");
    view.ShowBatchProgress(half);
    view.SetCellText(1, PROGRESS_COLUMN, "Failed");
    view.ShowJobFailure(1, "the converter stopped unexpectedly (signal 11)");
    view.SetCellText(7, PROGRESS_COLUMN, "Completed");
    view.EnableFinish(true);

    const std::string line_start = line_with_one_refused(start);
    const std::string line_half = line_with_one_refused(half);
    // Each clear returns to the start of the line, moves up over the previously drawn lines and
    // clears to the end of the screen; clear3 goes back over two bars and the batch line.
    const std::string clear1 = "\r\x1b[J", clear2 = "\r\x1b[1A\x1b[J", clear3 = "\r\x1b[2A\x1b[J";
    // The refused bad.avi is written for good at the first redraw. A repeated percent, a column
    // other than the progress column, and row 7, which does not exist, add nothing. Each finished
    // file leaves the block and shrinks the next clear, and finishing writes the batch line once
    // more with a line end.
    const std::string expected =
        line_start +
        clear1 + bar("a.avi", 0) + "\n" + line_start +
        clear2 + "" + bar("bad.avi", 0) + "  Failed: cannot read the file: Invalid data\n" + bar("a.avi", 0) + "\n" +
            bar("c.mov", 0) + "\n" + line_start +
        clear3 + bar("a.avi", 40) + "\n" + bar("c.mov", 0) + "\n" + line_start +
        clear3 + bar("a.avi", 100) + "  Completed\n" + bar("c.mov", 0) + "\n" + line_start +
        clear2 + bar("c.mov", 0) + "\n" + line_half +
        clear2 + bar("c.mov", 0) + "  Failed: the converter stopped unexpectedly (signal 11)\n" + line_half +
        clear1 + line_half + "\n";
    EXPECT_EQ(written(out.get()), expected);
}

TEST(TerminalBatchView, PlainLinesInStepsWithABatchLinePerFinishedFile) {
    const File out(std::tmpfile());
    TerminalBatchView view(out.get(), false,
                           {{"a.avi", ""}, {"b.avi", ""}, {"gone.avi", "cannot read the file: missing"}});
    view.ShowBatchProgress({0, 2, 0, -1});
    view.ShowCellProgress(0, PROGRESS_COLUMN);
    // Only 12 of these percents get a line of their own; the 100% bar appears once, together with
    // its "Completed" status.
    for (const int percent : {3, 9, 12, 19, 100}) view.SetCellProgress(0, PROGRESS_COLUMN, percent);
    view.SetCellText(0, PROGRESS_COLUMN, "Completed");
    view.ShowJobWarning(0, "Warning: the source ended at 4.0 s of its stated 9.0 s");
    // A batch line is written only when a file has finished since the last one, so the 51% update
    // prints nothing. Once every file is done, the line drops the percent and the time left.
    view.ShowBatchProgress({1, 2, 50, 30});
    view.ShowBatchProgress({1, 2, 51, 29});
    view.SetCellText(1, PROGRESS_COLUMN, "Skipped");
    view.ShowBatchProgress({2, 2, 100, 0});
    view.EnableFinish(true);

    // The warning is written after the file's name, padded to 34 characters. The refused gone.avi
    // is written only at the finish.
    const std::string expected = bar("a.avi", 0) + "\n" + bar("a.avi", 12) + "\n" + bar("a.avi", 100) + "  Completed\n" +
                                 "a.avi" + std::string(29, ' ') + "Warning: the source ended at 4.0 s of its stated 9.0 s\n" +
                                 "Batch: 1 of 3 files done, 1 refused, 50%, about 0:30 left\n" + bar("b.avi", 0) + "  Skipped\n" +
                                 "Batch: 2 of 3 files done, 1 refused\n" +
                                 bar("gone.avi", 0) + "  Failed: cannot read the file: missing\n";
    EXPECT_EQ(written(out.get()), expected);
}

TEST(TerminalBatchView, BarLineShowsNameBarAndPercent) {
    // At 50%, 15 of the 30 marks are filled. A name too long for its column keeps its last 29
    // characters after "...".
    EXPECT_EQ(TerminalBatchView::bar_line("x.avi", 50),
              "x.avi                            [###############...............]  50%");
    EXPECT_EQ(TerminalBatchView::bar_line(std::string(40, 'n') + ".avi", 150).substr(0, 34),
              "..." + std::string(25, 'n') + ".avi [");
}

}  // namespace

namespace {

// A name can neither break its line nor reach the terminal as a command.
TEST(TerminalBatchView, ControlCharactersInNamesAndReasonsAreShownEscaped) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain name.avi", "plain name.avi"},
        {"two\nlines.avi", "two\\nlines.avi"},
        {"tab\tand\rreturn", "tab\\tand\\rreturn"},
        {"\x1b[2Jclear.avi", "\\x1b[2Jclear.avi"},
        {"del\x7f.avi", "del\\x7f.avi"},
        {"c1 \xc2\x9b" "31m.avi", "c1 \\u009b31m.avi"},
        {"caf\xc3\xa9 \xe6\x97\xa5.avi", "caf\xc3\xa9 \xe6\x97\xa5.avi"},  // other text stays as it is
    };
    for (const auto& c : cases) EXPECT_EQ(TerminalBatchView::escaped(c.text), c.shown);

    const File out(std::tmpfile());
    // Escaping covers every path to the output: bars, failure reasons, batch notes written with
    // "Note: " in front, and refused rows written at the finish.
    TerminalBatchView view(out.get(), false, {{"a\nb.avi", ""}, {"c\x1b.avi", "cannot read the file: c\x1b.avi"}});
    view.ShowCellProgress(0, PROGRESS_COLUMN);
    view.SetCellText(0, PROGRESS_COLUMN, "Failed");
    view.ShowJobFailure(0, "could not write\nout/a\nb.3gp");
    view.ShowBatchNote("The files' logs cannot be kept (/logs\x1b: Permission denied).");
    view.EnableFinish(true);
    EXPECT_EQ(written(out.get()), bar("a\\nb.avi", 0) + "\n" + bar("a\\nb.avi", 0) +
                                      "  Failed: could not write\\nout/a\\nb.3gp\n" +
                                      "Note: The files' logs cannot be kept (/logs\\x1b: Permission denied).\n" +
                                      bar("c\\x1b.avi", 0) + "  Failed: cannot read the file: c\\x1b.avi\n");
}

}  // namespace
