// A job's output is written under a hidden temporary name in its output folder
// (temporary_output.h) and gets its final name only when the job completed, so that a cut-short
// file never looks like a result and never takes the place of an older one.
#pragma once

#include <string>

// Gives the finished `temporary` its final name and answers that name. With `replace` an older
// file at final_path is replaced in one step. Without it nothing is ever replaced: when final_path
// is taken (a file that appeared meanwhile), the next free "title (2)", "title (3)", ... is used,
// numbered from `title_path` (the path the title gives before any number; "" is final_path), so
// that a job already moved on to "a (3)" goes on to "a (4)", never "a (3) (2)".
// Answers "" with the reason in `error` when it cannot be moved; `temporary` is then left as it is.
std::string commit_output(const std::string& temporary, const std::string& final_path, bool replace, std::string& error,
                          const std::string& title_path = {});

// After commit_output failed: moves the finished `temporary` to a free visible name beside it,
// from final_path's title, cut short if it must be (a title too long for the file system), and
// numbered so that nothing is replaced. Answers that name, or "" when the folder takes no name.
std::string rescue_output(const std::string& temporary, const std::string& final_path);

// The path with " (n)" added to its title ("a/clip.3gp", 2 -> "a/clip (2).3gp").
std::string numbered_path(const std::string& path, int n);
