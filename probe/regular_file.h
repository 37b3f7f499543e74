// Only regular files are read as sources. Opening a named pipe waits for a writer, a device may
// never end, and either would hold up whoever reads it (the window's thread, the whole batch).
#pragma once

#include <string>

// "" when `path` is a regular file (through links) or cannot be looked at (its reader then gives
// its own reason); otherwise why it is refused: "not a regular file (a named pipe)" and the like.
// Never opens the file, so it cannot block on one.
std::string non_regular_file_reason(const std::string& path);
