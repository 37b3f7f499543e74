/*
 * Tells from a stat of the path alone whether a source is a regular file, naming the other kinds
 * it recognises.
 */
#include "regular_file.h"

#include <sys/stat.h>

namespace {

const char* kind_of(mode_t mode) {
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISDIR(mode)) return "a folder";
    // Other kinds get the plain reason without a name.
    return nullptr;
}

}  // namespace

std::string non_regular_file_reason(const std::string& path) {
    struct stat info {};
    // stat follows links; a path it cannot look at gives "", leaving the opener to report the
    // failure.
    if (stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return {};
    const char* kind = kind_of(info.st_mode);
    return kind ? std::string("not a regular file (") + kind + ")" : "not a regular file";
}
