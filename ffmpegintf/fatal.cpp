/*
 * Carries the engine's diagnostics and its fatal path. The printf helpers write to engine_err and
 * engine_out, stderr and stdout unless a host changes them. Each fatal function formats its text,
 * writes it out and throws EngineExit, whose message is the text without trailing line ends.
 */
#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "cvtr.h"

FILE* engine_err = stderr;
FILE* engine_out = stdout;

namespace {

std::string vformat(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    // The size is measured on a copy, because vsnprintf consumes the list it is given. "x=%d\n"
    // with 42 gives 5; a negative result (a formatting error) yields an empty string.
    const int length = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    // size()+1 leaves room for the terminator that vsnprintf writes at text[size()].
    if (length > 0) vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

// The message a host keeps for the user: the text without its trailing line ends.
std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

}  // namespace

void engine_printf_err(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vfprintf(engine_err, format, args);
    va_end(args);
}

void engine_printf_out(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vfprintf(engine_out, format, args);
    va_end(args);
}

void engine_fatal(int status, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = vformat(format, args);
    va_end(args);
    fputs(text.c_str(), engine_err);
    fflush(engine_err);
    throw EngineExit(status, trimmed(text));
}

void engine_log_fatal(int status, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = vformat(format, args);
    va_end(args);
    // Going through av_log, the text reaches the log callback and its redirected stream, and is
    // dropped when the log level is below error.
    av_log(nullptr, AV_LOG_ERROR, "%s", text.c_str());
    throw EngineExit(status, trimmed(text));
}

void engine_end(int status) {
    // Both streams are flushed, so a listing printed by an informational option is complete before
    // the run ends.
    fflush(engine_out);
    fflush(engine_err);
    throw EngineExit(status, std::string());
}

void engine_fatal_errno(int status, const char* what) {
    // errno is read here, so it must still hold the failing call's error: "out.mp4: No such file
    // or directory".
    const std::string text = std::string(what) + ": " + strerror(errno);
    fprintf(engine_err, "%s\n", text.c_str());
    fflush(engine_err);
    throw EngineExit(status, text);
}
