// A job writes its output under a hidden temporary name in the output folder (output_commit.h gives
// it its final name). The name says whose it is: the machine, its boot, the process-id namespace,
// and the process id and start time of the program that runs the batch, so that a later batch can
// tell a file whose program is gone (killed, or the machine lost power) from one still being
// written, here, in a container, or on another machine that shares the folder.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Titles in file names the program makes beyond the user's own are cut to this many bytes, which
// keeps them well under the file systems' 255.
inline constexpr size_t kMaxTitleBytes = 100;

// The title cut to kMaxTitleBytes at a character boundary (UTF-8).
std::string cut_title(std::string title);

// Creates an empty hidden file beside `output_path` whose name ends with the same extension (the
// converter picks the container from it) and carries this process's owner tag; answers its path,
// or "" with the reason in `error` when the folder cannot take it. The caller removes it or
// commits it.
std::string create_temporary_output(const std::string& output_path, std::string& error);

// The two-pass statistics files of the job writing `temporary`: the engine's log of the first video
// stream, and the H.264 encoder's own file with its macroblock tree and the files both are written
// to before they are renamed; the pictures an MPEG-4 first pass keeps for the second, and the
// empty log of their stream. They carry the temporary output's name, so that they are told apart
// and cleared up with it.
std::string statistics_prefix(const std::string& temporary);
std::vector<std::string> statistics_files(const std::string& temporary);
// Their places in that list.
inline constexpr size_t kEngineStatistics = 0;
inline constexpr size_t kH264Statistics = 1;
inline constexpr size_t kHeldPictures = 5;

// Removes from `folder` the temporary outputs of programs that are gone: only hidden regular files
// of this user, named as create_temporary_output() names them, whose tag names this machine and
// either an earlier boot or, in this process-id namespace, a process that no longer runs, and the
// statistics files beside them. A file made read-only is kept: that is how a finished output that
// could not be named is kept for the user. Answers how many were removed.
int remove_leftover_outputs(const std::string& folder);

// Makes `temporary` read-only so that remove_leftover_outputs() keeps it.
void keep_temporary_output(const std::string& temporary);
