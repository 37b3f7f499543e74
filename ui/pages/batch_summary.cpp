#include "batch_summary.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

QString from_native(const std::string& text) { return QFile::decodeName(QByteArray::fromStdString(text)); }

bool stopped(const std::vector<JobResult>& results) {
    return std::any_of(results.begin(), results.end(), [](const JobResult& result) { return result.outcome == JobOutcome::Stopped; });
}

int count_of(const std::vector<JobResult>& results, JobOutcome outcome) {
    return static_cast<int>(
        std::count_if(results.begin(), results.end(), [outcome](const JobResult& result) { return result.outcome == outcome; }));
}

}  // namespace

int CompletedCount(const std::vector<JobResult>& results) { return count_of(results, JobOutcome::Completed); }

QString BatchHeadline(const std::vector<JobResult>& results, const QString& folder) {
    const int total = static_cast<int>(results.size());
    const int completed = CompletedCount(results);
    const QString where = QDir::toNativeSeparators(folder);
    // Files skipped because their phone files were there already are no failure.
    if (completed == 0 && count_of(results, JobOutcome::Skipped) == total)
        return QStringLiteral("No file was converted into %1").arg(where);
    if (completed == 0) return total == 1 ? QStringLiteral("The file could not be converted.")
                                          : QStringLiteral("None of the %1 files could be converted.").arg(total);
    if (completed == total) {
        return total == 1 ? QStringLiteral("1 file was converted into %1").arg(where)
                          : QStringLiteral("%1 files were converted into %2").arg(total).arg(where);
    }
    return QStringLiteral("%1 of %2 files were converted into %3").arg(completed).arg(total).arg(where);
}

QString BatchSummaryText(const std::vector<ConversionJob>& jobs, const std::vector<JobResult>& results,
                         const QString& folder) {
    if (results.empty() || stopped(results)) return {};
    QString text = BatchHeadline(results, folder);
    if (const int skipped = count_of(results, JobOutcome::Skipped); skipped > 0) {
        text += skipped == 1 ? QStringLiteral("\n\n1 file was skipped: its phone file was already there.")
                             : QStringLiteral("\n\n%1 files were skipped: their phone files were already there.").arg(skipped);
    }
    QString failures;
    int failed = 0;
    bool logs = false;
    for (size_t i = 0; i < results.size() && i < jobs.size(); ++i) {
        if (results[i].outcome != JobOutcome::Failed) continue;
        ++failed;
        logs = logs || !results[i].log_path.empty();
        const QString reason = QString::fromStdString(results[i].message).trimmed();
        failures += QLatin1Char('\n') + QDir::toNativeSeparators(from_native(jobs[i].source_path)) + QLatin1Char('\n') +
                    (reason.isEmpty() ? QStringLiteral("The conversion of this file failed.") : reason) + QLatin1Char('\n');
    }
    if (failed > 0) {
        text += failed == 1 ? QStringLiteral("\n\nThis file could not be converted:\n")
                            : QStringLiteral("\n\nThese files could not be converted:\n");
        text += failures;
        if (logs) text += QStringLiteral("\nDouble-click a failed row to read its log.");
    }
    return text;
}
