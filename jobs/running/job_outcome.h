// How one job of a batch ended.
#pragma once

// Shown in the job's row as "Completed", "Stopped", "Failed" or "Skipped" (its file exists and the
// user chose Skip); a job that never started because the batch was stopped is NotRun.
enum class JobOutcome { NotRun, Completed, Stopped, Failed, Skipped };
