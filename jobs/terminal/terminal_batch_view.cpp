/*
 * Renders the batch's progress on a stdio stream. Rows are the entries that became jobs; entries
 * refused before the batch are queued as "Failed" lines in file order, once a later row is reached
 * or the batch ends. All output goes through finished_lines_, which redraw() writes. On a
 * terminal, redraw() then moves the cursor back over the live block it drew last time (running
 * bars plus the batch line), clears it and draws it again, so finished lines pile up above it.
 * Without a terminal, only queued lines are written, and bars appear in steps of PLAIN_LINE_STEP
 * percent.
 */
#include "terminal/terminal_batch_view.h"

#include <algorithm>

#include "running/converter_output.h"

namespace {

constexpr int BAR_WIDTH = 30;
constexpr size_t NAME_WIDTH = 32;
// Steps between the plain lines written when the output is not a terminal.
constexpr int PLAIN_LINE_STEP = 10;
constexpr size_t WARNING_WIDTH = 100;

// Long names keep their end, where the file name is.
std::string fitted_name(const std::string& name) {
    // Short names are padded to NAME_WIDTH so the bars line up in one column.
    if (name.size() <= NAME_WIDTH) return name + std::string(NAME_WIDTH - name.size(), ' ');
    // Only reached when the name is longer than NAME_WIDTH, so the subtraction cannot wrap; a
    // 40-character name becomes "..." plus its last 29 characters, 32 in all.
    return "..." + name.substr(name.size() - (NAME_WIDTH - 3));
}

}  // namespace

TerminalBatchView::TerminalBatchView(std::FILE* out, bool is_terminal, std::vector<Entry> entries)
    : out_(out), is_terminal_(is_terminal), entries_(std::move(entries)) {
    // Names and reasons are escaped once here, so every later line built from them is already
    // escaped.
    for (size_t i = 0; i < entries_.size(); ++i) {
        entries_[i].name = escaped(entries_[i].name);
        entries_[i].failed_before_batch = escaped(entries_[i].failed_before_batch);
        // Row index i counts only the entries without a reason, and Row.entry points back to the
        // entry; for entries [a, b refused, c], c is row 1 with entry 2.
        if (entries_[i].failed_before_batch.empty()) rows_.push_back({entries_[i].name, i});
    }
}

std::string TerminalBatchView::escaped(const std::string& text) {
    std::string shown;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        char escape[16];
        if (byte == '\n' || byte == '\t' || byte == '\r') {
            shown += byte == '\n' ? "\\n" : byte == '\t' ? "\\t" : "\\r";
        } else if (byte < 0x20 || byte == 0x7f) {
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            shown += escape;
        } else if (byte == 0xc2 && next >= 0x80 && next <= 0x9f) {
            std::snprintf(escape, sizeof escape, "\\u%04x", next);
            shown += escape;
            // Skips the continuation byte that the escape already covers.
            ++i;
        } else {
            shown += static_cast<char>(byte);
        }
    }
    return shown;
}

std::string TerminalBatchView::bar_line(const std::string& name, int percent) {
    percent = std::clamp(percent, 0, 100);
    // Truncating division: 50 % fills 15 of 30 cells and 99 % fills 29. The clamp keeps filled
    // within 0..30, so the dot count never goes negative.
    const int filled = percent * BAR_WIDTH / 100;
    char number[8];
    // Right-aligned to four characters ("  5%", "100%"), which fits number.
    std::snprintf(number, sizeof number, "%3d%%", percent);
    return fitted_name(name) + " [" + std::string(filled, '#') + std::string(BAR_WIDTH - filled, '.') + "] " + number;
}

std::string TerminalBatchView::batch_line(const BatchProgress& progress) {
    return "Batch: " + batch_progress_text(progress);
}

bool TerminalBatchView::valid(int row, int column) const {
    // Only PROGRESS_COLUMN is accepted; calls for any other column are ignored.
    return row >= 0 && static_cast<size_t>(row) < rows_.size() && column == PROGRESS_COLUMN;
}

void TerminalBatchView::queue_entries_before(size_t entry) {
    // Advances next_entry_ up to `entry`, excluding it. Job entries passed over are only counted,
    // because their rows print their own lines.
    for (; next_entry_ < entry && next_entry_ < entries_.size(); ++next_entry_) {
        const Entry& skipped = entries_[next_entry_];
        if (!skipped.failed_before_batch.empty())
            queue_line(bar_line(skipped.name, 0) + "  Failed: " + skipped.failed_before_batch);
    }
}

void TerminalBatchView::reach_row(const Row& row) {
    queue_entries_before(row.entry);
    // max keeps next_entry_ from moving back when rows finish out of order, so no refused entry is
    // queued twice.
    next_entry_ = std::max(next_entry_, row.entry + 1);
}

void TerminalBatchView::redraw() {
    std::string text;
    // live_lines_ is only non-zero on a terminal. The last live line has no newline, so the cursor
    // is on it: three live lines give "\r\x1b[2A\x1b[J", which goes up two lines and clears to the
    // end of the screen.
    if (is_terminal_ && live_lines_ > 0) {
        // Back to the first live line and clear everything below it.
        text += "\r";
        if (live_lines_ > 1) text += "\x1b[" + std::to_string(live_lines_ - 1) + "A";
        text += "\x1b[J";
    }
    // Queued lines take the place of the old live block and each ends with a newline, so they stay
    // while the live block is drawn again below them.
    for (const std::string& line : finished_lines_) text += line + "\n";
    finished_lines_.clear();
    live_lines_ = 0;
    if (is_terminal_) {
        std::string live;
        for (Row& row : rows_) {
            if (!row.running) continue;
            live += (live.empty() ? "" : "\n") + bar_line(row.name, row.percent);
            // Records what is on screen, so SetCellProgress skips a redraw when the percentage has
            // not changed.
            row.shown_percent = row.percent;
            ++live_lines_;
        }
        if (!batch_text_.empty()) {
            live += (live.empty() ? "" : "\n") + batch_text_;
            ++live_lines_;
        }
        text += live;
        // Lets ShowBatchProgress skip a redraw when the batch line is unchanged.
        shown_batch_text_ = batch_text_;
    }
    std::fputs(text.c_str(), out_);
    std::fflush(out_);
}

void TerminalBatchView::write_plain_progress(Row& row) {
    // The closing line shows the full bar: no plain line of its own for 100 %.
    if (row.percent == 100 || (row.shown_percent >= 0 && row.percent / PLAIN_LINE_STEP == row.shown_percent / PLAIN_LINE_STEP))
        return;
    row.shown_percent = row.percent;
    queue_line(bar_line(row.name, row.percent));
    redraw();
}

void TerminalBatchView::ShowCellProgress(int row, int column) {
    if (!valid(row, column)) return;
    Row& shown = rows_[row];
    // Reached first, so the refused files before this one appear above its bar.
    reach_row(shown);
    shown.percent = 0;
    // Reset, so a row started again is drawn again from 0 %.
    shown.shown_percent = -1;
    shown.running = true;
    if (is_terminal_) redraw();
    else write_plain_progress(shown);
}

void TerminalBatchView::SetCellProgress(int row, int column, int percent) {
    if (!valid(row, column)) return;
    Row& shown = rows_[row];
    shown.percent = std::clamp(percent, 0, 100);
    if (!is_terminal_) write_plain_progress(shown);
    else if (shown.percent != shown.shown_percent) redraw();
}

// Takes the row out of the live block and queues its outcome line, with the bar at the last
// percentage it had.
void TerminalBatchView::finish_row(int row, const std::string& outcome) {
    Row& shown = rows_[row];
    // A row that never ran (skipped) still keeps its place in the order of the files.
    reach_row(shown);
    shown.running = false;
    queue_line(bar_line(shown.name, shown.percent) + "  " + outcome);
    redraw();
}

void TerminalBatchView::SetCellText(int row, int column, const std::string& text) {
    // A failure's line waits for its reason (ShowJobFailure).
    if (!valid(row, column) || text == "Failed") return;
    // rfind at position 0 is a prefix test, so "Completed" with any suffix fills the bar to 100 %.
    if (text.rfind("Completed", 0) == 0) rows_[row].percent = 100;
    finish_row(row, text);
}

void TerminalBatchView::ShowJobFailure(int row, const std::string& reason) {
    if (row < 0 || static_cast<size_t>(row) >= rows_.size()) return;
    // An empty reason is replaced by a fixed text; a given reason is escaped here.
    finish_row(row, "Failed: " + (reason.empty() ? std::string("the conversion did not finish") : escaped(reason)));
}

void TerminalBatchView::ShowJobWarning(int row, const std::string& warning) {
    if (row < 0 || static_cast<size_t>(row) >= rows_.size()) return;
    // Adds a line without changing the row's state; the warning goes through short_warning with
    // WARNING_WIDTH and is escaped afterwards.
    queue_line(fitted_name(rows_[row].name) + "  Warning: " + escaped(short_warning(warning, WARNING_WIDTH)));
    redraw();
}

void TerminalBatchView::ShowBatchNote(const std::string& note) {
    queue_line("Note: " + escaped(note));
    redraw();
}

void TerminalBatchView::ShowBatchProgress(const BatchProgress& jobs_progress) {
    // The files refused before the batch are files of the batch all the same.
    BatchProgress progress = jobs_progress;
    // rows_ holds only the entries without a reason, so the difference counts the refused files.
    // With 5 entries and 4 rows, files_refused becomes 1 and files_total rises by 1.
    progress.files_refused = static_cast<int>(entries_.size() - rows_.size());
    progress.files_total += progress.files_refused;
    batch_text_ = batch_line(progress);
    if (is_terminal_) {
        // On a terminal the live batch line is redrawn only when its text changes. Plain output
        // writes it once per change in files_ended, and never for 0.
        if (batch_text_ != shown_batch_text_) redraw();
    } else if (jobs_progress.files_ended() != shown_files_done_ && jobs_progress.files_ended() > 0) {
        // Plain output gets the batch's line each time a file ends.
        shown_files_done_ = jobs_progress.files_ended();
        queue_line(batch_text_);
        redraw();
    }
}

void TerminalBatchView::EnableFinish(bool) {
    // Queues the refused entries after the last job and drops every bar from the live block.
    queue_entries_before(entries_.size());
    for (Row& row : rows_) row.running = false;
    const std::string last_batch_line = batch_text_;
    batch_text_.clear();
    // batch_text_ is cleared so the live area no longer draws it. On a terminal its last text is
    // queued instead and stays on screen; plain output has already written it.
    if (is_terminal_ && !last_batch_line.empty()) queue_line(last_batch_line);
    redraw();
}
