/*
 * Turns the picture options of the command line into settings on the shared engine object. The
 * handlers parse their text with the libraries' or option_ranges' readers, store the result, and
 * call engine_fatal for input they refuse. The listing handlers print the libraries' tables and
 * then call engine_end(0). Crops are taken off the current engine.s size, so a frame size has to
 * be given before the crops that refer to it. Pad sizes are only checked and stored.
 */
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>

extern "C" {
#include <libavutil/parseutils.h>
#include <libavutil/pixdesc.h>
}

#include "cvtr.h"
#include "options/option_handlers.h"
#include "options/option_ranges.h"

namespace {

// Names the engine field an option fills, with two messages: one for an unreadable or out-of-range
// size and one for an odd size.
struct Band {
    int* field;
    const char* incorrect;
    const char* not_even;
};

// Wider bands than the largest picture the libraries take would only overflow the size sums.
constexpr int largest_band = 16384;

// The number is stored before it is checked. The run then ends if it is unreadable, negative or
// above largest_band, and separately if it is odd. For example, "17" passes the range check but
// fails the evenness check, while "-2" fails with the incorrect-size message.
void check_band(const Band& band, const char* arg) {
    int64_t size = 0;
    const bool readable = read_whole_number(arg, INT_MIN, INT_MAX, size);
    *band.field = static_cast<int>(size);
    if (!readable || size < 0 || size > largest_band) engine_fatal(1, "%s", band.incorrect);
    if (size % 2 != 0) engine_fatal(1, "%s", band.not_even);
}

// Crops shrink the current height in place, so they add up. With a height of 480, a top crop of 16
// leaves 464, and a later bottom crop of 464 or more is then refused.
void crop_height(const Band& band, const char* arg) {
    check_band(band, arg);
    if (*band.field >= engine.s.height)
        engine_fatal(1, "Vertical crop dimensions are outside the range of the original image.\n"
                        "Remember to crop first and scale second.\n");
    engine.s.height -= *band.field;
}

// Works like crop_height, but takes each accepted crop off engine.s.width, and the crop must stay
// smaller than the width that is left.
void crop_width(const Band& band, const char* arg) {
    check_band(band, arg);
    if (*band.field >= engine.s.width)
        engine_fatal(1, "Horizontal crop dimensions are outside the range of the original image.\n"
                        "Remember to crop first and scale second.\n");
    engine.s.width -= *band.field;
}

// The encoders divide by every coefficient and keep their products with the quantiser in 16 bits.
uint16_t matrix_coefficient(const char* option, const char* text) {
    return static_cast<uint16_t>(checked_int_option(option, text, 1, 255));
}

// 64 comma-separated coefficients; text after the 64th is ignored.
std::vector<uint16_t> parse_matrix(const char* option, const char* text) {
    std::vector<uint16_t> matrix(64, 0);
    const char* position = text;
    matrix[0] = matrix_coefficient(option, position);
    for (int i = 1; i < 64; ++i) {
        // Each later coefficient starts just after the next comma, so "8,16,..." puts 8 at index 0
        // and 16 at index 1. A missing comma before any of the 64 ends the run.
        position = strchr(position, ',');
        if (!position) engine_fatal(1, "Syntax error in matrix \"%s\" at coeff %d\n", text, i - 1);
        ++position;
        matrix[i] = matrix_coefficient(option, position);
    }
    return matrix;
}

void list_pixel_formats() {
    char line[128];
    // Passing AV_PIX_FMT_NONE makes the library write its column header line instead of a format.
    engine_printf_out("%s\n", av_get_pix_fmt_string(line, sizeof line, AV_PIX_FMT_NONE));
    // Format numbers are walked up from 0 until one has no descriptor, which is taken as the end
    // of the table.
    for (int format = 0; av_pix_fmt_desc_get(static_cast<AVPixelFormat>(format)); ++format)
        engine_printf_out("%s\n", av_get_pix_fmt_string(line, sizeof line, static_cast<AVPixelFormat>(format)));
}

void list_file_formats() {
    struct Roles {
        bool demux = false, mux = false;
        std::string long_name;
    };
    // Keyed by name, the map merges a demuxer and a muxer of the same name into one sorted line.
    // When both have a long name, the muxer's is kept because it is written last.
    std::map<std::string, Roles> formats;
    void* iterator = nullptr;
    while (const AVInputFormat* demuxer = av_demuxer_iterate(&iterator)) {
        Roles& roles = formats[demuxer->name];
        roles.demux = true;
        if (demuxer->long_name) roles.long_name = demuxer->long_name;
    }
    iterator = nullptr;
    while (const AVOutputFormat* muxer = av_muxer_iterate(&iterator)) {
        Roles& roles = formats[muxer->name];
        roles.mux = true;
        if (muxer->long_name) roles.long_name = muxer->long_name;
    }
    for (const auto& [name, roles] : formats)
        engine_printf_out(" %s%s %-15s %s\n", roles.demux ? "D" : " ", roles.mux ? "E" : " ", name.c_str(),
                          roles.long_name.c_str());
}

char media_letter(AVMediaType type) {
    switch (type) {
        case AVMEDIA_TYPE_VIDEO: return 'V';
        case AVMEDIA_TYPE_AUDIO: return 'A';
        case AVMEDIA_TYPE_SUBTITLE: return 'S';
        // Every other media type, attachments included, is shown as D.
        default: return 'D';
    }
}

void list_codecs() {
    const AVCodecDescriptor* descriptor = nullptr;
    while ((descriptor = avcodec_descriptor_next(descriptor))) {
        const bool decoder = avcodec_find_decoder(descriptor->id) != nullptr;
        const bool encoder = avcodec_find_encoder(descriptor->id) != nullptr;
        if (!decoder && !encoder) continue;
        engine_printf_out(" %s%s%c %-15s %s\n", decoder ? "D" : " ", encoder ? "E" : " ",
                          media_letter(descriptor->type), descriptor->name,
                          descriptor->long_name ? descriptor->long_name : "");
    }
}

void list_protocols() {
    std::map<std::string, std::pair<bool, bool>> protocols;
    void* iterator = nullptr;
    while (const char* name = avio_enum_protocols(&iterator, 0)) protocols[name].first = true;
    iterator = nullptr;
    while (const char* name = avio_enum_protocols(&iterator, 1)) protocols[name].second = true;
    for (const auto& [name, roles] : protocols)
        engine_printf_out(" %s%s %s\n", roles.first ? "I" : " ", roles.second ? "O" : " ", name.c_str());
}

}  // namespace

void opt_format(const char* arg) {
    const char* name = arg;
    // pgmyuv is kept as an alias: it sets the compatibility flag and then looks up image2 instead.
    if (strcmp(name, "pgmyuv") == 0) {
        engine.pgmyuv_compat = 1;
        engine_printf_err("pgmyuv format is deprecated, use image2\n");
        name = "image2";
    }
    engine.input_format = av_find_input_format(name);
    engine.output_format = av_guess_format(name, nullptr, nullptr);
    // A name may be only a demuxer or only a muxer; the run ends only when it is neither.
    if (!engine.input_format && !engine.output_format)
        engine_fatal(1, "Unknown input or output format: %s\n", name);
}

void opt_show_formats(const char*) {
    engine_printf_out("File formats:\n");
    list_file_formats();
    engine_printf_out("\n");
    engine_printf_out("Codecs:\n");
    list_codecs();
    engine_printf_out("\n");
    engine_printf_out("Supported file protocols:\n");
    list_protocols();
    engine_printf_out("\n");
    engine_printf_out("Frame size, frame rate abbreviations:\n"
                      " ntsc pal qntsc qpal sntsc spal film ntsc-film sqcif qcif cif 4cif\n");
    engine_printf_out("\n");
    engine_printf_out("Note, the names of encoders and decoders do not always match, so there are\n"
                      "several cases where the above table shows encoder only or decoder only entries\n"
                      "even though both encoding and decoding are supported. For example, the h263\n"
                      "decoder corresponds to the h263 and h263p encoders, for file formats it is even\n"
                      "worse.\n");
    engine_end(0);
}

void opt_frame_rate(const char* arg) {
    if (av_parse_video_rate(&engine.r, arg) < 0) engine_fatal(1, "Incorrect frame rate\n");
}

void opt_frame_size(const char* arg) {
    if (av_parse_video_size(&engine.s.width, &engine.s.height, arg) < 0) engine_fatal(1, "Incorrect frame size\n");
    if (engine.s.width % 2 != 0 || engine.s.height % 2 != 0) engine_fatal(1, "Frame size must be a multiple of 2\n");
}

void opt_frame_aspect_ratio(const char* arg) {
    double ratio = 0.0;
    // With a colon, both sides must be positive integers. "16:9" gives about 1.778, while "16:" or
    // "0:9" ends the run. Without a colon, the text is read as a real number, and text that is not
    // a number reads as 0 and is refused below.
    if (strchr(arg, ':')) {
        char* tail = nullptr;
        const long x = strtol(arg, &tail, 10);
        long y = 0;
        if (*tail == ':') y = strtol(tail + 1, nullptr, 10);
        if (x <= 0 || y <= 0) engine_fatal(1, "Incorrect aspect ratio specification.\n");
        ratio = static_cast<double>(x) / static_cast<double>(y);
    } else {
        ratio = strtod(arg, nullptr);
    }
    // The negated test also refuses NaN, and the upper bound reuses largest_band.
    if (!(ratio > 0.0 && ratio <= largest_band)) engine_fatal(1, "Incorrect aspect ratio specification.\n");
    engine.aspect = static_cast<float>(ratio);
}

void opt_frame_pix_fmt(const char* arg) {
    if (strcmp(arg, "list") == 0) {
        list_pixel_formats();
        engine_end(0);
    }
    // av_get_pix_fmt gives AV_PIX_FMT_NONE for a name it does not know, and that value is stored
    // as it is.
    engine.pix_fmt = av_get_pix_fmt(arg);
}

void opt_frame_crop_top(const char* arg) {
    crop_height({&engine.croptop, "Incorrect top crop size\n", "Top crop size must be a multiple of 2\n"}, arg);
}
void opt_frame_crop_bottom(const char* arg) {
    crop_height({&engine.cropbottom, "Incorrect bottom crop size\n", "Bottom crop size must be a multiple of 2\n"},
                arg);
}
void opt_frame_crop_left(const char* arg) {
    crop_width({&engine.cropleft, "Incorrect left crop size\n", "Left crop size must be a multiple of 2\n"}, arg);
}
void opt_frame_crop_right(const char* arg) {
    crop_width({&engine.cropright, "Incorrect right crop size\n", "Right crop size must be a multiple of 2\n"}, arg);
}

// Pad bands only pass check_band; unlike crops, they leave engine.s unchanged.
void opt_frame_pad_top(const char* arg) {
    check_band({&engine.padtop, "Incorrect top pad size\n", "Top pad size must be a multiple of 2\n"}, arg);
}
void opt_frame_pad_bottom(const char* arg) {
    check_band({&engine.padbottom, "Incorrect bottom pad size\n", "Bottom pad size must be a multiple of 2\n"}, arg);
}
void opt_frame_pad_left(const char* arg) {
    check_band({&engine.padleft, "Incorrect left pad size\n", "Left pad size must be a multiple of 2\n"}, arg);
}
void opt_frame_pad_right(const char* arg) {
    check_band({&engine.padright, "Incorrect right pad size\n", "Right pad size must be a multiple of 2\n"}, arg);
}

void opt_pad_color(const char* arg) {
    // The colour is read in base 16 within 24 bits and turned into Y, Cb and Cr with weights
    // scaled by 1024. The Y row sums to 1024 and each chroma row to 0, so white (FFFFFF) gives
    // 255, 128, 128, and any grey keeps its level with both chroma values at 128.
    const int rgb = checked_int_option("padcolor", arg, 0, 0xFFFFFF, 16);
    const int r = rgb >> 16;
    const int g = (rgb >> 8) & 0xFF;
    const int b = rgb & 0xFF;
    engine.padcolor[0] = (306 * r + 601 * g + 117 * b + 512) >> 10;
    engine.padcolor[1] = ((512 * b - 339 * g - 173 * r + 511) >> 10) + 128;
    engine.padcolor[2] = ((512 * r - 429 * g - 83 * b + 511) >> 10) + 128;
}

void opt_qscale(const char* arg) {
    double qscale = 0.0;
    // Any float is read and stored first; only values above 0 and up to 255 then pass.
    const bool in_range = read_real_number(arg, -FLT_MAX, FLT_MAX, qscale);
    engine.qscale = static_cast<float>(qscale);
    if (!in_range || !(qscale > 0 && qscale <= 255)) engine_fatal(1, "qscale must be > 0.0 and <= 255\n");
}

void opt_qdiff(const char* arg) {
    int64_t qdiff = 0;
    const bool in_range = read_whole_number(arg, 1, 31, qdiff);
    engine.qdiff = static_cast<int>(qdiff);
    if (!in_range) engine_fatal(1, "qdiff must be >= 1 and <= 31\n");
}

// The H.264 encoder takes the factor as one of its own options, which other encoders lack; its
// library would take any value and silently clip it to 51.
void opt_crf(const char* arg) {
    char factor[32];
    // The factor is checked against 0 to 51 and rewritten with %g, so "23.50" is passed on as
    // "23.5". Its name goes into the generic option list, and the name and value pair into the
    // private codec options.
    std::snprintf(factor, sizeof factor, "%g", checked_real_option("crf", arg, 0, 51));
    engine.generic_option_names.emplace_back("crf");
    engine.private_codec_options.emplace_back("crf", factor);
}

void opt_thread_count(const char* arg) {
    engine.threads = checked_int_option("threads", arg, 0, 64);
    // The warning is printed whenever the verbosity is not negative, whatever count is given.
    if (engine.v >= 0) engine_printf_err("Warning: not compiled with thread support, using thread emulation\n");
}

void opt_pass(const char* arg) {
    int64_t pass = 0;
    if (!read_whole_number(arg, 1, 2, pass)) engine_fatal(1, "pass number can be only 1 or 2\n");
    engine.pass = static_cast<int>(pass);
}

void opt_intra_matrix(const char* arg) { engine.intra_matrix = parse_matrix("intra_matrix", arg); }
void opt_inter_matrix(const char* arg) { engine.inter_matrix = parse_matrix("inter_matrix", arg); }

void opt_vstats_file(const char* arg) { engine.vstats_file = arg; }

void opt_vstats(const char*) {
    // The name comes from the local time of day, so a run at 14:05:09 writes vstats_140509.log;
    // runs started in the same second get the same name.
    const time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    char name[40];
    snprintf(name, sizeof name, "vstats_%02d%02d%02d.log", local.tm_hour, local.tm_min, local.tm_sec);
    engine.vstats_file = name;
}

int opt_bitstream_filter(const char* name, const char* arg) {
    const AVBitStreamFilter* filter = av_bsf_get_by_name(arg);
    if (!filter) engine_fatal(1, "Unknown bitstream filter %s\n", arg);
    (name[0] == 'v' ? engine.vbsf : engine.absf).push_back(filter);
    return 0;
}
