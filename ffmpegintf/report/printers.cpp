/*
 * Prints the program's help, banner, version and license texts, turns file-open errors into
 * messages, and holds option handlers that store checked values in engine. print_usage walks
 * help_groups through print_option_group over option_table, then lists the AVOptions of the codec,
 * format and scaler templates. The show-help, show-version and show-license handlers print their
 * text and then end the run with status 0.
 */
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <string>

#include "cvtr.h"
#include "options/option_handlers.h"
#include "options/option_ranges.h"
#include "options/option_table.h"

namespace {

// A row belongs to the group when its flags, masked by `mask`, equal `value`. Flags VIDEO|EXPERT
// give VIDEO|EXPERT under the Video mask, so that row lands under Advanced Video and not under
// Video.
struct HelpGroup {
    const char* heading;
    uint32_t mask;
    uint32_t value;
};

// The main group leaves SUBTITLE and GRAB out of its mask, so the plain subtitle options are
// listed there and again under their own heading.
constexpr HelpGroup help_groups[] = {
    {"Main options:\n", OPTION_EXPERT | OPTION_VIDEO | OPTION_AUDIO, 0},
    {"\nVideo options:\n", OPTION_EXPERT | OPTION_VIDEO | OPTION_AUDIO | OPTION_GRAB, OPTION_VIDEO},
    {"\nAdvanced Video options:\n", OPTION_EXPERT | OPTION_VIDEO | OPTION_AUDIO | OPTION_GRAB,
     OPTION_VIDEO | OPTION_EXPERT},
    {"\nAudio options:\n", OPTION_EXPERT | OPTION_VIDEO | OPTION_AUDIO | OPTION_GRAB, OPTION_AUDIO},
    {"\nAdvanced Audio options:\n", OPTION_EXPERT | OPTION_VIDEO | OPTION_AUDIO | OPTION_GRAB,
     OPTION_AUDIO | OPTION_EXPERT},
    {"\nSubtitle options:\n", OPTION_SUBTITLE | OPTION_GRAB, OPTION_SUBTITLE},
    {"\nAudio/Video grab options:\n", OPTION_GRAB, OPTION_GRAB},
    {"\nAdvanced options:\n", OPTION_EXPERT | OPTION_VIDEO | OPTION_AUDIO | OPTION_GRAB, OPTION_EXPERT},
};

// Labels longer than this are cut before printing.
constexpr size_t max_label_length = 63;

void print_library_version(const char* name, unsigned version) {
    engine_printf_err("  %s version: %u.%u.%u\n", name, AV_VERSION_MAJOR(version), AV_VERSION_MINOR(version),
                      AV_VERSION_MICRO(version));
}

// Measures the text first, then prints into a string of that length; the size passed to snprintf
// counts the terminator. A failed measure yields an empty string. Callers escape literal percent
// signs as %%.
std::string formatted(const char* format, const char* file_name) {
    const int length = snprintf(nullptr, 0, format, file_name);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0) snprintf(text.data(), text.size() + 1, format, file_name);
    return text;
}

}  // namespace

void print_option_group(const OptionSpec* table, const char* heading, uint32_t mask, uint32_t value) {
    bool first = true;
    // The table ends at a row with no name. The heading prints only before the first matching row,
    // so a group with no rows prints nothing.
    for (const OptionSpec* row = table; row->name; ++row) {
        if ((row->flags & mask) != value) continue;
        if (first) {
            engine_printf_out("%s", heading);
            first = false;
        }
        // An option that takes an argument shows it after a space, as "name arg". The label is
        // padded to 17 columns after the dash.
        std::string label = row->name;
        if (row->flags & OPTION_TAKES_ARG) {
            label += ' ';
            if (row->argname) label += row->argname;
        }
        if (label.size() > max_label_length) label.resize(max_label_length);
        engine_printf_out("-%-17s  %s\n", label.c_str(), row->help);
    }
}

void print_usage() {
    // av_opt_show2 prints through av_log. So stderr is flushed, the log goes to engine_out for the
    // listing, and the redirect is cleared with nullptr at the end.
    fflush(engine_err);
    engine_log_redirect(engine_out);
    const char* program = engine.program_name.empty() ? "cvtr" : engine.program_name.c_str();
    engine_printf_out("usage: %s [[infile options] -i infile]... {[outfile options] outfile}...\n"
                      "Hyper fast Audio and Video encoder\n"
                      "\n",
                      program);
    for (const HelpGroup& group : help_groups) print_option_group(option_table, group.heading, group.mask, group.value);
    // The listing skips options sharing no flag with req_flags; every flag bit lists them all.
    constexpr int any_flag = -1;
    if (engine.codec_templates[KIND_VIDEO])
        av_opt_show2(engine.codec_templates[KIND_VIDEO].get(), nullptr, any_flag, 0);
    if (engine.format_template) av_opt_show2(engine.format_template.get(), nullptr, any_flag, 0);
    if (engine.scaler_template) av_opt_show2(engine.scaler_template.get(), nullptr, any_flag, 0);
    fflush(engine_out);
    engine_log_redirect(nullptr);
}

void print_banner(const char* program_name, int start_year) {
    engine_printf_err("%s version SVN-rUNKNOWN, Copyright (c) %d-2007 the FFmpeg developers\n", program_name,
                      start_year);
    engine_printf_err("  configuration: %s\n", avformat_configuration());
    print_library_version("libavutil", avutil_version());
    print_library_version("libavcodec", avcodec_version());
    print_library_version("libavformat", avformat_version());
    engine_printf_err("  built on " __DATE__ " " __TIME__ ", gcc: " __VERSION__ "\n");
}

void print_version(const char* program_name) {
    engine_printf_out("%s SVN-rUNKNOWN\n", program_name);
    engine_printf_out("libavutil   %u\nlibavcodec  %u\nlibavformat %u\n", avutil_version(), avcodec_version(),
                      avformat_version());
}

void print_lgpl_notice() {
    engine_printf_out(
        "FFmpeg is free software; you can redistribute it and/or\n"
        "modify it under the terms of the GNU Lesser General Public\n"
        "License as published by the Free Software Foundation; either\n"
        "version 2.1 of the License, or (at your option) any later version.\n"
        "\n"
        "FFmpeg is distributed in the hope that it will be useful,\n"
        "but WITHOUT ANY WARRANTY; without even the implied warranty of\n"
        "MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE.  See the GNU\n"
        "Lesser General Public License for more details.\n"
        "\n"
        "You should have received a copy of the GNU Lesser General Public\n"
        "License along with FFmpeg; if not, write to the Free Software\n"
        "Foundation, Inc.,\n"
        "51 Franklin Street, Fifth Floor, Boston, MA 02110-1301 USA\n");
}

// The table's codes are the old library's error numbers; this library generation reports the
// same conditions under its own codes.
int open_error_code(int library_error) {
    // AVERROR_INVALIDDATA and AVERROR(EINVAL) both map to -22, so both give the header parsing
    // message. Codes not listed pass through unchanged and get the generic message.
    if (library_error == AVERROR_INVALIDDATA) return -22;
    if (library_error == AVERROR_DEMUXER_NOT_FOUND || library_error == AVERROR(EILSEQ) ||
        library_error == AVERROR(ENOMSG))
        return -42;
    if (library_error == AVERROR_EOF || library_error == AVERROR(EIO)) return -5;
    if (library_error == AVERROR(EDOM)) return -33;
    if (library_error == AVERROR(ENOMEM)) return -12;
    if (library_error == AVERROR(ENOENT)) return -2;
    if (library_error == AVERROR(EINVAL)) return -22;
    return library_error;
}

std::string open_error_message(const char* file_name, int code) {
    // For example, AVERROR(ENOENT) becomes -2 and prints "name: no such file or directory".
    switch (open_error_code(code)) {
    case -33:
        return formatted("%s: Incorrect image filename syntax.\n"
                         "Use '%%d' to specify the image number:\n"
                         "  for img1.jpg, img2.jpg, ..., use 'img%%d.jpg';\n"
                         "  for img001.jpg, img002.jpg, ..., use 'img%%03d.jpg'.\n",
                         file_name);
    case -22:
        return formatted("%s: Error while parsing header\n", file_name);
    case -42:
        return formatted("%s: Unknown format\n", file_name);
    case -5:
        return formatted("%s: I/O error occured\n"
                         "Usually that means that input file is truncated and/or corrupted.\n",
                         file_name);
    case -12:
        return formatted("%s: memory allocation error occured\n", file_name);
    case -2:
        return formatted("%s: no such file or directory\n", file_name);
    default:
        return formatted("%s: Error while opening file\n", file_name);
    }
}

void print_open_error(const char* file_name, int code) {
    engine_printf_err("%s", open_error_message(file_name, code).c_str());
}

// The argument is ignored; the run ends after printing.
void opt_show_license(const char*) {
    print_lgpl_notice();
    engine_end(0);
}

void opt_show_help(const char*) {
    print_usage();
    engine_end(0);
}

void opt_show_version(const char*) {
    print_version("FFmpeg");
    engine_end(0);
}

void opt_verbose(const char* arg) { engine.v = checked_int_option("v", arg, INT_MIN, INT_MAX); }
void opt_rc_eq(const char* arg) { engine.rc_eq = arg; }
void opt_rc_override(const char* arg) { engine.rc_override = arg; }
// A nonzero value makes encode_picture pass the source picture's type to the encoder instead of
// AV_PICTURE_TYPE_NONE.
void opt_me_threshold(const char* arg) { engine.me_threshold = checked_int_option("me_threshold", arg, INT_MIN, INT_MAX); }
void opt_strict(const char* arg) {
    engine.strict = checked_int_option("strict", arg, FF_COMPLIANCE_EXPERIMENTAL, FF_COMPLIANCE_VERY_STRICT);
}
// -1 leaves the field order to each source picture. 0 or 1 is forced on every picture, but only
// when interlaced coding is set on the video codec template.
void opt_top(const char* arg) { engine.top = checked_int_option("top", arg, -1, 1); }
// The resampler and the encoders' frame arithmetic take at most 64 channels; rates beyond
// 768 kHz exist on no audio hardware and only make the buffers overflow.
void opt_audio_rate(const char* arg) { engine.ar = checked_int_option("ar", arg, 1, 768000); }
void opt_audio_channels(const char* arg) { engine.ac = checked_int_option("ac", arg, 1, 64); }
void opt_video_channel(const char* arg) { engine.vc = checked_int_option("vc", arg, INT_MIN, INT_MAX, 0); }
