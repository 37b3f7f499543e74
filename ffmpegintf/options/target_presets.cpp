// Disc and camcorder presets: each applies its settings through the ordinary option handlers, so
// a preset behaves exactly as if those options had been typed at its place on the command line.
#include <cstring>

#include "cvtr.h"
#include "options/option_handlers.h"

namespace {

// PAL, NTSC and FILM double as indexes into norm_frame_rates. NO_NORM must never reach an index,
// which opt_target ensures by ending the run first.
enum Norm { PAL = 0, NTSC = 1, FILM = 2, NO_NORM = -1 };

constexpr const char* norm_frame_rates[] = {"25", "30000/1001", "24000/1001"};

struct NormValues {
    const char* pal;
    const char* ntsc;
    const char* film;
    // Any norm that is not PAL or NTSC gets the film value.
    const char* for_norm(Norm norm) const { return norm == PAL ? pal : norm == NTSC ? ntsc : film; }
};

Norm norm_from_millihertz(int64_t millihertz) {
    if (millihertz == 25000) return PAL;
    // 30000/1001 gives 29970 and 24000/1001 gives 23976 after truncation. Both count as NTSC, so a
    // guess never yields FILM.
    if (millihertz == 29970 || millihertz == 23976) return NTSC;
    return NO_NORM;
}

Norm norm_from_inputs() {
    for (int i = 0; i < engine.input_file_count; ++i) {
        const AVFormatContext* ctx = engine.input_files[i]->ctx.get();
        for (unsigned s = 0; s < ctx->nb_streams; ++s) {
            const AVStream* st = ctx->streams[s];
            if (st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) continue;
            // r_frame_rate is used when it has a positive numerator, otherwise the average rate.
            // The first video stream, in file then stream order, with a known rate decides.
            const AVRational rate = st->r_frame_rate.num > 0 ? st->r_frame_rate : st->avg_frame_rate;
            if (rate.num <= 0 || rate.den <= 0) continue;
            const Norm norm = norm_from_millihertz(static_cast<int64_t>(rate.num) * 1000 / rate.den);
            if (norm != NO_NORM) return norm;
        }
    }
    return NO_NORM;
}

Norm guess_norm() {
    Norm norm = NO_NORM;
    // A rate given with -r is checked before the inputs. The sum is done in double and truncated,
    // so 30000/1001 becomes 29970.
    if (engine.r.den != 0) norm = norm_from_millihertz(static_cast<int64_t>(engine.r.num * 1000.0 / engine.r.den));
    if (norm == NO_NORM) norm = norm_from_inputs();
    if (norm != NO_NORM && engine.v != 0) engine_printf_err("Assuming %s for target.\n", norm == PAL ? "PAL" : "NTSC");
    return norm;
}

// Splits a "pal-", "ntsc-" or "film-" prefix off the type; without one the norm is guessed.
Norm take_norm(const char*& type) {
    const std::pair<const char*, Norm> prefixes[] = {{"pal-", PAL}, {"ntsc-", NTSC}, {"film-", FILM}};
    for (const auto& [prefix, norm] : prefixes) {
        if (strncmp(type, prefix, strlen(prefix)) == 0) {
            type += strlen(prefix);
            return norm;
        }
    }
    // Without a prefix, type stays unchanged and the norm is guessed from the rate or the inputs.
    return guess_norm();
}

void apply_vcd(Norm norm) {
    // Each setting goes through the ordinary handler, so values given earlier on the line are
    // replaced, and later options can still override them.
    opt_video_codec("mpeg1video");
    opt_audio_codec("mp2");
    opt_format("vcd");
    opt_frame_size(NormValues{"352x288", "352x240", "352x240"}.for_norm(norm));
    opt_frame_rate(norm_frame_rates[norm]);
    set_generic_option("gop", NormValues{"15", "18", "18"}.for_norm(norm));
    set_generic_option("b", "1150000");
    set_generic_option("maxrate", "1150000");
    set_generic_option("minrate", "1150000");
    set_generic_option("bufsize", "327680");
    set_generic_option("ab", "224000");
    engine.ar = 44100;
    engine.ac = 2;
    set_generic_option("packetsize", "2324");
    set_generic_option("muxrate", "1411200");
    engine.muxpreload = 0.44f;
}

void apply_svcd(Norm norm) {
    opt_video_codec("mpeg2video");
    opt_audio_codec("mp2");
    opt_format("svcd");
    opt_frame_size(NormValues{"480x576", "480x480", "480x480"}.for_norm(norm));
    opt_frame_rate(norm_frame_rates[norm]);
    set_generic_option("gop", NormValues{"15", "18", "18"}.for_norm(norm));
    set_generic_option("b", "2040000");
    set_generic_option("maxrate", "2516000");
    set_generic_option("minrate", "0");
    set_generic_option("bufsize", "1835008");
    set_generic_option("flags", "+SCAN_OFFSET");
    set_generic_option("ab", "224000");
    engine.ar = 44100;
    set_generic_option("packetsize", "2324");
}

void apply_dvd(Norm norm) {
    opt_video_codec("mpeg2video");
    opt_audio_codec("ac3");
    opt_format("dvd");
    opt_frame_size(NormValues{"720x576", "720x480", "720x480"}.for_norm(norm));
    opt_frame_rate(norm_frame_rates[norm]);
    set_generic_option("gop", NormValues{"15", "18", "18"}.for_norm(norm));
    set_generic_option("b", "6000000");
    set_generic_option("maxrate", "9000000");
    set_generic_option("minrate", "0");
    set_generic_option("bufsize", "1835008");
    set_generic_option("packetsize", "2048");
    set_generic_option("muxrate", "10080000");
    set_generic_option("ab", "448000");
    engine.ar = 48000;
}

void apply_dv(Norm norm, const char* type) {
    opt_format("dv");
    opt_frame_size(NormValues{"720x576", "720x480", "720x480"}.for_norm(norm));
    // Any type starting with dv50 gets 4:2:2. Otherwise PAL uses 4:2:0, and NTSC and film use
    // 4:1:1.
    opt_frame_pix_fmt(strncmp(type, "dv50", 4) == 0 ? "yuv422p"
                                                    : NormValues{"yuv420p", "yuv411p", "yuv411p"}.for_norm(norm));
    opt_frame_rate(norm_frame_rates[norm]);
    engine.ar = 48000;
    engine.ac = 2;
}

}  // namespace

void opt_target(const char* arg) {
    const char* type = arg;
    const Norm norm = take_norm(type);
    if (norm == NO_NORM)
        engine_fatal(1,
                     "Could not determine norm (PAL/NTSC/NTSC-Film) for target.\n"
                     "Please prefix target with \"pal-\", \"ntsc-\" or \"film-\",\n"
                     "or set a framerate with \"-r xxx\".\n");
    // dvd has to be compared before the dv prefix test, which would also match it.
    if (strcmp(type, "vcd") == 0)
        apply_vcd(norm);
    else if (strcmp(type, "svcd") == 0)
        apply_svcd(norm);
    else if (strcmp(type, "dvd") == 0)
        apply_dvd(norm);
    else if (strncmp(type, "dv", 2) == 0)
        apply_dv(norm, type);
    else
        engine_fatal(1, "Unknown target: %s\n", type);
}
