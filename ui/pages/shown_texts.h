// The wizard's own words for what the jobs hand over in English (the items of the choice lists,
// a row's outcome, the batch's figures, a size plan) and its sizes in the desktop's number format.
// The jobs keep their English texts for the batch mode's lines and the logs.
#pragma once

#include <QString>

#include <cstdint>
#include <string>

#include "planning/size_budget.h"
#include "running/batch_progress.h"

// An item of a fixed choice list as the wizard shows it ("Mono", "Same as source", "No limit",
// "3.5 MB"); items without words ("22050", "AAC-LC") come back as they are.
QString ShownChoice(const std::string& item);

// "12 kB", "3.4 MB", "1.25 GB", in decimal units, with the desktop's decimal point.
QString ShownSize(std::int64_t bytes);

// A size limit as the wizard shows it ("No limit", "3.5 MB"), and a shown or typed limit read back
// into the jobs' own spelling, which parse_size_limit() reads.
QString ShownSizeLimit(std::int64_t bytes);
std::string SizeLimitFromShown(const QString& shown);

// "3 of 8 files done, 1 failed, 42%, about 1:05 left".
QString ShownBatchProgress(const BatchProgress& progress);

// What the plan chose for a row: "fits 300 KB at 128 x 96, 10 fps, AMR-NB 4.75"; "" without a limit.
QString ShownSizePlan(const SizePlan& plan);

// A row's end as the batch worker words it ("Completed", "Completed with a warning, ...",
// "Failed"): its outcome in the wizard's words, any note after it as it came.
QString ShownRowEnd(const std::string& text);
