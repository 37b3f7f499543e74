/*
 * Builds the texts shown after a batch from the parallel vectors of jobs and results: a headline
 * chosen by counts of outcomes, one line per file made, a count of skipped files, and each failure
 * with its source path and reason. made_files pairs jobs with results into MadeFile records that
 * both the summary lines and MadeFilePaths read. File paths from the jobs arrive as native bytes
 * and pass through from_native before they are shown.
 */
#include "batch_summary.h"

#include <QCoreApplication>

#include <QDir>
#include <QFile>

#include <algorithm>

#include "planning/size_estimate.h"
#include "planning/size_limit.h"
#include "running/made_files.h"

namespace {

// QFile::decodeName turns local 8-bit file name bytes into a QString the way Qt itself decodes
// file names.
QString from_native(const std::string& text) { return QFile::decodeName(QByteArray::fromStdString(text)); }

bool stopped(const std::vector<JobResult>& results) {
    return std::any_of(results.begin(), results.end(), [](const JobResult& result) { return result.outcome == JobOutcome::Stopped; });
}

int count_of(const std::vector<JobResult>& results, JobOutcome outcome) {
    return static_cast<int>(
        std::count_if(results.begin(), results.end(), [outcome](const JobResult& result) { return result.outcome == outcome; }));
}

// A long batch would make a message taller than the screen: the rest are in the folder.
constexpr int kMostMadeLines = 15;

QString made_lines(const std::vector<MadeFile>& files) {
    QString lines;
    int shown = 0, completed = 0;
    for (const MadeFile& file : files) {
        if (file.outcome != JobOutcome::Completed) continue;
        // completed keeps counting past the cap so the remainder is known: 20 completed files give
        // 15 lines and "and 5 more".
        if (++completed > kMostMadeLines) continue;
        ++shown;
        lines += QLatin1Char('\n') + MadeFileLine(file);
    }
    if (completed > shown) lines += QLatin1Char('\n') + QCoreApplication::translate("BatchSummary", "and %n more", nullptr, completed - shown);
    return lines;
}

}  // namespace

QString MadeFileLine(const MadeFile& file) {
    QString line = from_native(file_name_of(file.output_path));
    // A negative size leaves the line with the name alone; MadeFilePaths leaves such files out as
    // well.
    if (file.bytes >= 0) {
        const QString size = QString::fromStdString(size_text(file.bytes));
        line = file.limit_bytes > 0
                   ? QCoreApplication::translate("BatchSummary", "%1 \u2014 %2 of %3").arg(line, size, QString::fromStdString(size_limit_text(file.limit_bytes)))
                   : QCoreApplication::translate("BatchSummary", "%1 \u2014 %2").arg(line, size);
    }
    // Example: "clip (2).mp4 — 780 kB, beside an older clip.mp4".
    if (!file.older_name.empty()) line = QCoreApplication::translate("BatchSummary", "%1, beside an older %2").arg(line, from_native(file.older_name));
    return line;
}

QStringList MadeFilePaths(const std::vector<ConversionJob>& jobs, const std::vector<JobResult>& results) {
    QStringList paths;
    for (const MadeFile& file : made_files(jobs, results)) {
        if (file.outcome == JobOutcome::Completed && file.bytes >= 0) paths << from_native(file.output_path);
    }
    return paths;
}

int CompletedCount(const std::vector<JobResult>& results) { return count_of(results, JobOutcome::Completed); }

QString BatchHeadline(const std::vector<JobResult>& results, const QString& folder) {
    const int total = static_cast<int>(results.size());
    const int completed = CompletedCount(results);
    const QString where = QDir::toNativeSeparators(folder);
    // Files skipped because their phone files were there already are no failure.
    if (completed == 0 && count_of(results, JobOutcome::Skipped) == total)
        return QCoreApplication::translate("BatchSummary", "No file was converted into %1").arg(where);
    // No file converted, yet not all were skipped: some failed.
    if (completed == 0) return QCoreApplication::translate("BatchSummary", "None of the %n file(s) could be converted.", nullptr, total);
    if (completed == total) {
        return QCoreApplication::translate("BatchSummary", "%n file(s) were converted into %1", nullptr, total).arg(where);
    }
    // %n is filled with the total first, then %1 with the completed count and %2 with the folder:
    // 3 of 5 reads "3 of 5 file(s) were converted into …".
    return QCoreApplication::translate("BatchSummary", "%1 of %n file(s) were converted into %2", nullptr, total).arg(completed).arg(where);
}

QString BatchSummaryText(const std::vector<ConversionJob>& jobs, const std::vector<JobResult>& results,
                         const QString& folder) {
    // One stopped job empties the whole summary, even when other jobs finished.
    if (results.empty() || stopped(results)) return {};
    QString text = BatchHeadline(results, folder);
    // made begins with a newline, so this leaves a blank line between the headline and the first
    // file.
    if (const QString made = made_lines(made_files(jobs, results)); !made.isEmpty()) text += QLatin1Char('\n') + made;
    if (const int skipped = count_of(results, JobOutcome::Skipped); skipped > 0) {
        text += QStringLiteral("\n\n") +
                QCoreApplication::translate("BatchSummary", "%n file(s) were skipped: their phone files were already there.", nullptr, skipped);
    }
    QString failures;
    int failed = 0;
    bool logs = false;
    // The loop is bounded by both vectors, so a failed result without a matching job is neither
    // counted nor listed.
    for (size_t i = 0; i < results.size() && i < jobs.size(); ++i) {
        if (results[i].outcome != JobOutcome::Failed) continue;
        ++failed;
        // The double-click hint appears only when at least one failure has a log.
        logs = logs || !results[i].log_path.empty();
        const QString reason = QString::fromStdString(results[i].message).trimmed();
        // Each failure is a path line, then its reason or a stock sentence, then a newline that
        // becomes the blank line before the next one.
        failures += QLatin1Char('\n') + QDir::toNativeSeparators(from_native(jobs[i].source_path)) + QLatin1Char('\n') +
                    (reason.isEmpty() ? QCoreApplication::translate("BatchSummary", "The conversion of this file failed.") : reason) + QLatin1Char('\n');
    }
    if (failed > 0) {
        text += QStringLiteral("\n\n") + QCoreApplication::translate("BatchSummary", "%n file(s) could not be converted:", nullptr, failed) +
                QLatin1Char('\n');
        text += failures;
        if (logs) text += QLatin1Char('\n') + QCoreApplication::translate("BatchSummary", "Double-click a failed row to read its log.");
    }
    return text;
}
