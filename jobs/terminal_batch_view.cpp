/*
 * Writes the batch's progress straight to the stream. On a terminal, each job row's bar is
 * rewritten in place with "\r"; otherwise it is written as plain lines in steps of PLAIN_LINE_STEP
 * percent. Each row ends with an outcome line. Row state lives in parallel vectors indexed by row,
 * and refused entries are printed in file order as rows are reached. When an engine log stream is
 * given, the position where each job starts is recorded in it, so that a failure without a reason
 * can show the last line the engine wrote since then.
 */
#include "terminal_batch_view.h"

#include <algorithm>

namespace {

constexpr int BAR_WIDTH = 30;
constexpr size_t NAME_WIDTH = 32;
// Steps between the plain lines written when the output is not a terminal.
constexpr int PLAIN_LINE_STEP = 10;

// Long names keep their end, where the file name is.
std::string fitted_name(const std::string& name) {
    if (name.size() <= NAME_WIDTH) return name + std::string(NAME_WIDTH - name.size(), ' ');
    // Only reached for names longer than NAME_WIDTH; the end of the name, with the file name, is
    // kept behind "...".
    return "..." + name.substr(name.size() - (NAME_WIDTH - 3));
}

}  // namespace

TerminalBatchView::TerminalBatchView(std::FILE* out, bool is_terminal, std::vector<Entry> entries,
                                     std::FILE* engine_log)
    : out_(out), is_terminal_(is_terminal), entries_(std::move(entries)), engine_log_(engine_log) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].failed_before_batch.empty()) continue;
        names_.push_back(entries_[i].name);
        // row_entries_ maps each row, in order, to its entry index.
        row_entries_.push_back(i);
    }
    percent_.assign(names_.size(), 0);
    // -1 means nothing drawn yet for the row.
    shown_percent_.assign(names_.size(), -1);
}

void TerminalBatchView::show_entries_before(size_t entry) {
    for (; next_entry_ < entry && next_entry_ < entries_.size(); ++next_entry_) {
        const Entry& skipped = entries_[next_entry_];
        if (skipped.failed_before_batch.empty()) continue;
        std::fprintf(out_, "%s  Failed: %s\n", bar_line(skipped.name, 0).c_str(), skipped.failed_before_batch.c_str());
    }
    // Flushed even when no line was written.
    std::fflush(out_);
}

std::string TerminalBatchView::bar_line(const std::string& name, int percent) {
    percent = std::clamp(percent, 0, 100);
    const int filled = percent * BAR_WIDTH / 100;
    char number[8];
    std::snprintf(number, sizeof number, "%3d%%", percent);
    return fitted_name(name) + " [" + std::string(filled, '#') + std::string(BAR_WIDTH - filled, '.') + "] " + number;
}

bool TerminalBatchView::valid(int row, int column) const {
    return row >= 0 && static_cast<size_t>(row) < names_.size() && column == PROGRESS_COLUMN;
}

void TerminalBatchView::draw(int row) {
    const int percent = percent_[row];
    if (is_terminal_) {
        // On a terminal the line has no newline, so the next "\r" overwrites it; an unchanged
        // percentage writes nothing.
        if (percent == shown_percent_[row]) return;
        std::fprintf(out_, "\r%s", bar_line(names_[row], percent).c_str());
    } else {
        // The closing line shows the full bar: no plain line of its own for 100 %.
        if (percent == 100 || (shown_percent_[row] >= 0 && percent / PLAIN_LINE_STEP == shown_percent_[row] / PLAIN_LINE_STEP))
            return;
        std::fprintf(out_, "%s\n", bar_line(names_[row], percent).c_str());
    }
    // Updated only when something was written, so skipped steps still count against the last
    // written tenth.
    shown_percent_[row] = percent;
    std::fflush(out_);
}

void TerminalBatchView::finish_line(int row, const std::string& outcome) {
    const std::string line = bar_line(names_[row], percent_[row]) + "  " + outcome;
    // On a terminal, "\r" puts the outcome line over the live bar and the newline ends it, so the
    // next bar starts on a fresh line.
    std::fprintf(out_, is_terminal_ ? "\r%s\n" : "%s\n", line.c_str());
    std::fflush(out_);
}

void TerminalBatchView::reach_row(int row) {
    show_entries_before(row_entries_[row]);
    next_entry_ = std::max(next_entry_, row_entries_[row] + 1);
}

void TerminalBatchView::ShowCellProgress(int row, int column) {
    if (!valid(row, column)) return;
    reach_row(row);
    if (engine_log_) {
        // Flushed so that ftell counts the buffered output; job_log_start_ marks where this job's
        // engine output begins.
        std::fflush(engine_log_);
        job_log_start_ = std::ftell(engine_log_);
    }
    percent_[row] = 0;
    shown_percent_[row] = -1;
    draw(row);
}

void TerminalBatchView::SetCellProgress(int row, int column, int percent) {
    if (!valid(row, column)) return;
    percent_[row] = std::clamp(percent, 0, 100);
    draw(row);
}

void TerminalBatchView::HideCellProgress(int, int) {}

void TerminalBatchView::SetCellText(int row, int column, const std::string& text) {
    // A failure's line waits for its reason (ShowJobFailure).
    if (!valid(row, column) || text == "Failed") return;
    // A skipped row gets no bar first: its entries before it are shown here.
    reach_row(row);
    // An exact match only: any other text keeps the bar at the last percentage.
    if (text == "Completed") percent_[row] = 100;
    finish_line(row, text);
}

void TerminalBatchView::ShowJobFailure(int row, const std::string& reason) {
    if (row < 0 || static_cast<size_t>(row) >= names_.size()) return;
    // The given reason comes first, then the engine's last line, then a fixed text.
    std::string shown = reason.empty() ? last_engine_line() : reason;
    if (shown.empty()) shown = "the conversion did not finish";
    finish_line(row, "Failed: " + shown);
}

std::string TerminalBatchView::last_engine_line() const {
    if (!engine_log_) return {};
    std::fflush(engine_log_);
    const long end = std::ftell(engine_log_);
    if (end <= job_log_start_) return {};
    // Reads every byte the log gained since the job started.
    std::string text(static_cast<size_t>(end - job_log_start_), '\0');
    std::fseek(engine_log_, job_log_start_, SEEK_SET);
    const size_t got = std::fread(text.data(), 1, text.size(), engine_log_);
    // Seeks back to the end, so later writes to the log append instead of overwriting.
    std::fseek(engine_log_, end, SEEK_SET);
    text.resize(got);
    // Status lines end in "\r", messages in "\n": either ends a line.
    size_t last_end = text.find_last_not_of("\r\n");
    if (last_end == std::string::npos) return {};
    const size_t start = text.find_last_of("\r\n", last_end);
    // For "frame=9\rerror: bad\n", last_end is the final 'd' and start is the '\r', so the result
    // is "error: bad".
    return text.substr(start == std::string::npos ? 0 : start + 1, last_end - (start == std::string::npos ? 0 : start + 1) + 1);
}
