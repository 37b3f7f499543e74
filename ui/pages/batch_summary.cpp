#include "batch_summary.h"

#include <QCoreApplication>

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
        return QCoreApplication::translate("BatchSummary", "No file was converted into %1").arg(where);
    if (completed == 0) return QCoreApplication::translate("BatchSummary", "None of the %n file(s) could be converted.", nullptr, total);
    if (completed == total) {
        return QCoreApplication::translate("BatchSummary", "%n file(s) were converted into %1", nullptr, total).arg(where);
    }
    return QCoreApplication::translate("BatchSummary", "%1 of %n file(s) were converted into %2", nullptr, total).arg(completed).arg(where);
}

QString BatchSummaryText(const std::vector<ConversionJob>& jobs, const std::vector<JobResult>& results,
                         const QString& folder) {
    if (results.empty() || stopped(results)) return {};
    QString text = BatchHeadline(results, folder);
    if (const int skipped = count_of(results, JobOutcome::Skipped); skipped > 0) {
        text += QStringLiteral("\n\n") +
                QCoreApplication::translate("BatchSummary", "%n file(s) were skipped: their phone files were already there.", nullptr, skipped);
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
