// First-pass statistics, checked before a second pass hands them back to the encoder.
//
// The encoders built on the MPEG video rate control (MPEG-1, MPEG-2, MPEG-4 Part 2, H.263 and
// their kin) read the engine's log. That rate control, as libavcodec 5.1 builds it, takes the
// whole process down on two refusals it ought to report: a picture number outside the log fails
// an assertion (abort), and a bit rate below what the pictures need at its coarsest quantiser
// makes avcodec_open2 free the rate equation twice (heap corruption). Nothing the caller owns is
// involved, so the only sound course is to recognise both cases here and never open the encoder
// with them.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct AVCodec;
struct AVCodecContext;
struct AVDictionary;

// What a second pass budgets from one picture of the first pass.
struct FirstPassPicture {
    int type = 0;                // AV_PICTURE_TYPE_I, _P, _B or _S
    double lambda = 0;           // the first pass's quantiser, in lambda units
    long long texture_bits = 0;  // coefficients: they shrink in proportion as the quantiser grows
    long long fixed_bits = 0;    // motion vectors and headers: the same at any quantiser
};

// Whether `codec` is one of the encoders with that rate control (they alone take a rate equation).
bool uses_mpeg_rate_control(const AVCodec* codec);

// The pictures of a log as such an encoder's first pass writes it ("in:N out:N type:T q:Q
// itex:I ptex:P mv:M misc:X ...;" per picture, in coding order). nullopt when the text is not
// such a log: a record that does not read, text after the last record, or picture numbers that are
// not 0 to n - 1 once each (an empty log included).
std::optional<std::vector<FirstPassPicture>> read_first_pass_statistics(const std::string& text);

// The fewest bits per second the rate control can make of `pictures` shown at
// `pictures_per_second`: predicted pictures at `coarsest_lambda`, intra ones at that times
// |intra_factor| (the encoder's i_quant_factor). Infinite when intra_factor is 0.
double fewest_second_pass_bits_per_second(const std::vector<FirstPassPicture>& pictures,
                                          double pictures_per_second, double coarsest_lambda, double intra_factor);

// Why a second pass of `enc`, about to be opened with `codec` and its private `options`, would be
// refused by the rate control on `statistics` (the first pass's log read whole, named `log_name`);
// empty when it would not be, or when `codec` has a rate control of its own.
std::string second_pass_refusal(const AVCodec* codec, const AVCodecContext* enc, const AVDictionary* options,
                                const std::string& statistics, const std::string& log_name);

// The H.264 encoder (libx264) keeps its own log, named by its "stats" option. Given more pictures
// in its second pass than that log holds, it goes on in ways that differ from run to run, one of
// which reads through a null pointer; the engine must stop short of that.

// The most pictures the second pass of `codec`, about to be opened with its private `options`,
// can be given; -1 when there is no such limit (another encoder) or the log cannot be read (the
// encoder then refuses to open).
int second_pass_picture_limit(const AVCodec* codec, const AVDictionary* options);
