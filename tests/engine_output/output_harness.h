// Runs the engine's parser inside the test process with the real output callback, so that the
// outputs and their streams can be inspected before any transcode.
#pragma once

#include <string>
#include <vector>

#include "cvtr.h"

struct ParseResult {
    int status = 0;       // 0 when the whole vector was parsed; the EngineExit status otherwise
    std::string message;  // the EngineExit message
    std::string err;      // everything the engine wrote to its error stream
    std::string out;      // everything the engine wrote to its output stream
};

// engine_reset, the option templates engine_main makes, then parse_arguments over
// {"cvtr", args...} with open_output_file as the file callback. The argument strings are kept for
// the life of the process (the engine keeps pointers into them).
ParseResult parse_outputs(const std::vector<std::string>& args);

// The codec context of stream `index` of output `file`.
AVCodecContext* output_codec(int file, int index);
