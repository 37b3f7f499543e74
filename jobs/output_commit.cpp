/*
 * Creates the hidden temporary file for a job's output and later moves it to its final name.
 * create_temporary_output reserves a random name with an exclusive create. commit_output either
 * renames over final_path, or walks final_path, "title (2)", ... through move_without_replacing
 * until a name is free.
 */
#include "output_commit.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

namespace {

namespace fs = std::filesystem;

constexpr int kMaxNumberedNames = 10000;

std::string random_tag() {
    // Seeded once per thread. 64 random bits print as 16 hex digits plus the terminator, hence 17
    // bytes.
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    char tag[17];
    std::snprintf(tag, sizeof tag, "%016llx", static_cast<unsigned long long>(generator()));
    return tag;
}

enum class MoveResult { Moved, Taken, Failed };

// Moves without ever replacing a file. Folders on file systems that lack an atomic no-replace
// rename (some removable media) fall back to a hard link, and then to a look before the rename.
MoveResult move_without_replacing(const std::string& from, const std::string& to, std::string& error) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return MoveResult::Moved;
    // The target name exists; commit_output then tries the next number.
    if (errno == EEXIST) return MoveResult::Taken;
    // Only these errors mean the kernel or file system lacks no-replace renames; any other error
    // ends the move.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        error = std::strerror(errno);
        return MoveResult::Failed;
    }
    if (link(from.c_str(), to.c_str()) == 0) {
        // link fails on an existing target, so link followed by unlink never replaces a file.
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

std::string create_temporary_output(const std::string& output_path, std::string& error) {
    const fs::path output(output_path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path temporary =
            output.parent_path() / ("." + output.stem().string() + ".part-" + random_tag() + output.extension().string());
        // O_EXCL makes the create fail when the name already exists, so two jobs never share a
        // temporary; a clash retries with a new tag, up to 100 times.
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            return temporary.string();
        }
        // An error other than a name clash is not cured by a new tag.
        if (errno != EEXIST) break;
    }
    error = std::string("cannot write in the output folder: ") + std::strerror(errno);
    return {};
}

std::string numbered_path(const std::string& path, int n) {
    const fs::path original(path);
    return (original.parent_path() / (original.stem().string() + " (" + std::to_string(n) + ")" + original.extension().string()))
        .string();
}

std::string commit_output(const std::string& temporary, const std::string& final_path, bool replace, std::string& error) {
    if (replace) {
        if (std::rename(temporary.c_str(), final_path.c_str()) == 0) return final_path;
        error = std::strerror(errno);
        return {};
    }
    for (int n = 1; n <= kMaxNumberedNames; ++n) {
        const std::string candidate = n == 1 ? final_path : numbered_path(final_path, n);
        switch (move_without_replacing(temporary, candidate, error)) {
        case MoveResult::Moved: return candidate;
        case MoveResult::Failed: return {};
        case MoveResult::Taken: break;
        }
    }
    error = "no free name for " + final_path;
    return {};
}
