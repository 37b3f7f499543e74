// A job's output is written under a hidden temporary name in its output folder and gets its final
// name only when the job completed, so that a cut-short file never looks like a result and never
// takes the place of an older one.
#pragma once

#include <string>

// Creates an empty hidden file beside `output_path` whose name ends with the same extension (the
// converter picks the container from it) and answers its path; "" with the reason in `error` when
// the folder cannot take it. The caller removes it or commits it.
std::string create_temporary_output(const std::string& output_path, std::string& error);

// Gives the finished `temporary` its final name and answers that name. With `replace` an older
// file at final_path is replaced in one step. Without it nothing is ever replaced: when final_path
// is taken (a file that appeared meanwhile), the next free "title (2)", "title (3)", ... is used.
// Answers "" with the reason in `error` when it cannot be moved; `temporary` is then left as it is.
std::string commit_output(const std::string& temporary, const std::string& final_path, bool replace, std::string& error);

// The path with " (n)" added to its title ("a/clip.3gp", 2 -> "a/clip (2).3gp").
std::string numbered_path(const std::string& path, int n);
