/*
 * Moves a finished temporary output to a visible name. commit_output either renames over the final
 * path or walks through final_path and then numbered names, asking move_without_replacing for
 * each, which reports Moved, Taken or Failed. Only Taken moves on to the next name. rescue_output
 * calls commit_output again for the full title and then for a cut one.
 */
#include "running/output_commit.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "running/temporary_output.h"

namespace {

namespace fs = std::filesystem;

// Caps the numbered names tried; past it commit_output gives up with "no free name".
constexpr int kMaxNumberedNames = 10000;

enum class MoveResult { Moved, Taken, Failed };

// Moves without ever replacing a file. Folders on file systems that lack an atomic no-replace
// rename (some removable media) fall back to a hard link, and then to a look before the rename.
MoveResult move_without_replacing(const std::string& from, const std::string& to, std::string& error) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return MoveResult::Moved;
    // EEXIST means the name is taken. The three errno values below mean the file system lacks the
    // no-replace flag. Any other errno is a real failure.
    if (errno == EEXIST) return MoveResult::Taken;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        error = std::strerror(errno);
        return MoveResult::Failed;
    }
    // link never overwrites and fails with EEXIST on a taken name; once it succeeds, the temporary
    // name is dropped.
    if (link(from.c_str(), to.c_str()) == 0) {
        unlink(from.c_str());
        return MoveResult::Moved;
    }
    if (errno == EEXIST) return MoveResult::Taken;
    std::error_code ignored;
    if (fs::exists(to, ignored)) return MoveResult::Taken;
    if (std::rename(from.c_str(), to.c_str()) == 0) return MoveResult::Moved;
    error = std::strerror(errno);
    return MoveResult::Failed;
}

}  // namespace

// stem() takes only the last extension off: "a/clip.tar.gz", 2 gives "a/clip.tar (2).gz".
std::string numbered_path(const std::string& path, int n) {
    const fs::path original(path);
    return (original.parent_path() / (original.stem().string() + " (" + std::to_string(n) + ")" + original.extension().string()))
        .string();
}

std::string commit_output(const std::string& temporary, const std::string& final_path, bool replace, std::string& error,
                          const std::string& title_path) {
    if (replace) {
        if (std::rename(temporary.c_str(), final_path.c_str()) == 0) return final_path;
        error = std::strerror(errno);
        return {};
    }
    const std::string& numbered_from = title_path.empty() ? final_path : title_path;
    for (int n = 1; n <= kMaxNumberedNames; ++n) {
        // E.g. final "a (3)" with title "a": tries "a (3)", then "a (2)", skips the repeat "a
        // (3)", then tries "a (4)".
        const std::string candidate = n == 1 ? final_path : numbered_path(numbered_from, n);
        if (n > 1 && candidate == final_path) continue;
        switch (move_without_replacing(temporary, candidate, error)) {
        case MoveResult::Moved: return candidate;
        case MoveResult::Failed: return {};
        case MoveResult::Taken: break;
        }
    }
    error = "no free name for " + final_path;
    return {};
}

std::string rescue_output(const std::string& temporary, const std::string& final_path) {
    const fs::path final_name(final_path);
    const std::string short_path =
        (final_name.parent_path() / (cut_title(final_name.stem().string()) + final_name.extension().string())).string();
    std::string ignored;
    for (const std::string& candidate : {final_path, short_path}) {
        // Each candidate goes through the numbered, no-replace path, and its error text is
        // dropped.
        std::string rescued = commit_output(temporary, candidate, false, ignored);
        if (!rescued.empty()) return rescued;
    }
    return {};
}
