// The message that ends a batch: how many files were converted and into which folder, and which
// files failed and why.
#pragma once

#include <QString>

#include <vector>

#include "running/batch_worker.h"
#include "planning/command_builder.h"

// jobs[i] belongs to results[i]. `folder` is the batch's output folder as the user chose it.
// Empty when there is nothing to tell: a batch without jobs, or one the user stopped.
QString BatchSummaryText(const std::vector<ConversionJob>& jobs, const std::vector<JobResult>& results,
                         const QString& folder);

// The line of the summary that fits a desktop notification.
QString BatchHeadline(const std::vector<JobResult>& results, const QString& folder);

// Files the batch converted.
int CompletedCount(const std::vector<JobResult>& results);
