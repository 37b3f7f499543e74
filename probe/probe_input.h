// Opening a source file for the probe's readers (facts, preview pictures).
#pragma once

#include <string>

#include "owners.h"

// The libraries' text for an error code.
std::string library_error_text(int code);

// The file opened with its format recognised by the library and its stream information read,
// or nullptr with the reason in `error` (if given). Anything but a regular file is refused
// before it is opened (regular_file.h).
InputContextPtr open_with_stream_info(const std::string& path, std::string* error);
