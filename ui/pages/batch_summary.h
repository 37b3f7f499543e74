// The message that ends a batch: how many files were converted and into which folder, each file
// made with its size, and which files failed and why.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "running/batch_worker.h"
#include "planning/command_builder.h"
#include "running/made_files.h"

// jobs[i] belongs to results[i]. `folder` is the batch's output folder as the user chose it.
// Empty when there is nothing to tell: a batch without jobs, or one the user stopped.
QString BatchSummaryText(const std::vector<ConversionJob>& jobs, const std::vector<JobResult>& results,
                         const QString& folder);

// The line of the summary that fits a desktop notification.
QString BatchHeadline(const std::vector<JobResult>& results, const QString& folder);

// Files the batch converted.
int CompletedCount(const std::vector<JobResult>& results);

// "portrait60 (2).mp4 — 780 kB of 1 MB, beside an older portrait60.mp4": a made file's line.
QString MadeFileLine(const MadeFile& file);

// The files the batch made that are there now, for the file manager to select.
QStringList MadeFilePaths(const std::vector<ConversionJob>& jobs, const std::vector<JobResult>& results);
