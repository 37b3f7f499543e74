/*
 * Flushes a stream, rewinds it and reads everything written so far.
 */
#include "stream_capture.h"

std::string read_all(FILE* stream) {
    fflush(stream);
    rewind(stream);
    std::string text;
    char buffer[4096];
    size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, stream)) > 0) text.append(buffer, count);
    return text;
}
