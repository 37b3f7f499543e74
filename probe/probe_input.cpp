/*
 * Opens sources for the probe: refuses anything but regular files, then opens the file and reads
 * its stream information, turning each failure into text for the caller.
 */
#include "probe_input.h"

#include "regular_file.h"

extern "C" {
#include <libavutil/error.h>
}

std::string library_error_text(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

InputContextPtr open_with_stream_info(const std::string& path, std::string* error) {
    if (const std::string refused = non_regular_file_reason(path); !refused.empty()) {
        if (error) *error = refused;
        return nullptr;
    }
    AVFormatContext* raw = nullptr;
    int status = avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
    if (status < 0) {
        if (error) *error = library_error_text(status);
        return nullptr;
    }
    // Owned from here, so the context is closed when reading stream information fails; a failed
    // avformat_open_input frees its own context.
    InputContextPtr input(raw);
    status = avformat_find_stream_info(input.get(), nullptr);
    if (status < 0) {
        if (error) *error = library_error_text(status);
        return nullptr;
    }
    return input;
}
