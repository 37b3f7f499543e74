#include "files/second_pass_statistics.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/avutil.h>
#include <libavutil/dict.h>
#include <libavutil/opt.h>
}

namespace {

// The prediction below lands 2 to 5 bit/s under the bit rate the rate control starts refusing at
// (measured for mpeg4, mpeg1video, mpeg2video, h263, msmpeg4 and flv on 3 to 20 second clips,
// 176x144 and 352x288, 15 and 25 fps, and with lmax and i_qfactor changed), and up to 0.2 %
// under it with a strongly negative i_qoffset, which it leaves out; B-pictures, which it counts
// at the P-pictures' quantiser, put it above. This much more keeps clear of the refusal and gives
// up only rates at which every picture would be at the coarsest quantiser anyway.
constexpr double kHeadroom = 1.005;

const AVOption* private_option(const AVCodec* codec, const char* name) {
    if (!codec->priv_class) return nullptr;
    return av_opt_find(const_cast<AVClass**>(&codec->priv_class), name, nullptr, 0, AV_OPT_SEARCH_FAKE_OBJ);
}

// The coarsest quantiser the rate control may use, in lambda units: the encoder's "lmax", as the
// command line set it or by default. Its "qmax" does not bound the second pass's budget.
double coarsest_lambda(const AVCodec* codec, const AVDictionary* options) {
    if (const AVDictionaryEntry* given = av_dict_get(options, "lmax", nullptr, 0)) {
        char* end = nullptr;
        const long value = std::strtol(given->value, &end, 10);
        if (end != given->value && *end == '\0' && value > 0) return static_cast<double>(value);
    }
    const AVOption* option = private_option(codec, "lmax");
    return option && option->default_val.i64 > 0 ? static_cast<double>(option->default_val.i64) : 31.0 * FF_QP2LAMBDA;
}

// libx264's own default for its "stats" option, which the library leaves unset.
constexpr const char* kX264DefaultLog = "x264_2pass.log";

// One record without its ';'. The fields after "misc" do not enter the budget.
bool read_picture(const std::string& record, int& number, FirstPassPicture& picture) {
    long long motion_bits = 0;
    long long header_bits = 0;
    long long intra_bits = 0;
    long long inter_bits = 0;
    if (std::sscanf(record.c_str(), " in:%d out:%*d type:%d q:%lf itex:%lld ptex:%lld mv:%lld misc:%lld", &number,
                    &picture.type, &picture.lambda, &intra_bits, &inter_bits, &motion_bits, &header_bits) != 7)
        return false;
    if (picture.type < AV_PICTURE_TYPE_I || picture.type > AV_PICTURE_TYPE_S || !(picture.lambda > 0) ||
        intra_bits < 0 || inter_bits < 0 || motion_bits < 0 || header_bits < 0)
        return false;
    picture.texture_bits = intra_bits + inter_bits;
    picture.fixed_bits = motion_bits + header_bits;
    return true;
}

bool only_space(const std::string& text, size_t from) {
    for (size_t i = from; i < text.size(); ++i)
        if (!std::isspace(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

std::string bits_per_second_text(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f b/s", value);
    return text;
}

}  // namespace

bool uses_mpeg_rate_control(const AVCodec* codec) { return private_option(codec, "rc_eq") != nullptr; }

std::optional<std::vector<FirstPassPicture>> read_first_pass_statistics(const std::string& text) {
    std::vector<FirstPassPicture> pictures;
    std::vector<int> numbers;
    size_t start = 0;
    for (size_t end = text.find(';'); end != std::string::npos; start = end + 1, end = text.find(';', start)) {
        FirstPassPicture picture;
        int number = -1;
        if (!read_picture(text.substr(start, end - start), number, picture)) return std::nullopt;
        pictures.push_back(picture);
        numbers.push_back(number);
    }
    if (pictures.empty() || !only_space(text, start)) return std::nullopt;
    std::vector<bool> seen(pictures.size());
    for (const int number : numbers) {
        if (number < 0 || static_cast<size_t>(number) >= seen.size() || seen[number]) return std::nullopt;
        seen[number] = true;
    }
    return pictures;
}

double fewest_second_pass_bits_per_second(const std::vector<FirstPassPicture>& pictures,
                                          double pictures_per_second, double coarsest_lambda, double intra_factor) {
    if (pictures.empty()) return 0;
    double bits = 0;
    for (const FirstPassPicture& picture : pictures) {
        const bool intra = picture.type == AV_PICTURE_TYPE_I;
        if (intra && intra_factor == 0) return std::numeric_limits<double>::infinity();
        const double coarsest = intra ? coarsest_lambda * std::fabs(intra_factor) : coarsest_lambda;
        bits += static_cast<double>(picture.texture_bits) * picture.lambda / coarsest +
                static_cast<double>(picture.fixed_bits);
    }
    return bits * pictures_per_second / static_cast<double>(pictures.size());
}

std::string second_pass_refusal(const AVCodec* codec, const AVCodecContext* enc, const AVDictionary* options,
                                const std::string& statistics, const std::string& log_name) {
    if (!uses_mpeg_rate_control(codec)) return {};
    const std::optional<std::vector<FirstPassPicture>> pictures = read_first_pass_statistics(statistics);
    if (!pictures) return "the first-pass log " + log_name + " is incomplete or was not written by this encoder";
    if (enc->time_base.num <= 0 || enc->time_base.den <= 0) return {};
    const double needed = kHeadroom * fewest_second_pass_bits_per_second(*pictures, av_q2d(av_inv_q(enc->time_base)),
                                                                         coarsest_lambda(codec, options),
                                                                         static_cast<double>(enc->i_quant_factor));
    if (static_cast<double>(enc->bit_rate) >= needed) return {};
    if (std::isinf(needed)) return "no bit rate is enough for a second pass with an I-frame quantiser factor of 0";
    return "bit rate " + bits_per_second_text(static_cast<double>(enc->bit_rate)) + " is below the " +
           bits_per_second_text(needed) + " the pictures of the first pass need at the coarsest quantiser";
}

int second_pass_picture_limit(const AVCodec* codec, const AVDictionary* options) {
    if (std::strcmp(codec->name, "libx264") != 0 && std::strcmp(codec->name, "libx264rgb") != 0) return -1;
    const AVDictionaryEntry* named = av_dict_get(options, "stats", nullptr, 0);
    std::ifstream log(named ? named->value : kX264DefaultLog);
    if (!log) return -1;
    // One line per picture, each starting "in:"; the first line lists the first pass's settings.
    int pictures = 0;
    for (std::string line; std::getline(log, line);)
        if (line.rfind("in:", 0) == 0) ++pictures;
    return pictures;
}
