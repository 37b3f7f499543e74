#include "running/size_limited_job.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "files/second_pass_statistics.h"
#include "planning/size_limit.h"
#include "running/temporary_output.h"

namespace {

// Second passes after the first one that missed.
constexpr int kMoreSecondPasses = 2;
// A further second pass aims this far under the limit: the scaling by the excess is a straight
// line through a curve that is not quite one.
constexpr double kRetryShare = 0.96;
// The MPEG-4 rate control's tolerance, in seconds of the video rate.
constexpr int kToleranceSeconds = 2;

// A frame rate lowered for busy pictures leaves this much room over what the first pass measured.
constexpr double kBusyMargin = 1.15;
// Busy pictures lower the frame rate down to this one, then the picture size, and only then the
// frame rate below it, as the plan steps down.
constexpr int kMotionFrameRate = 10;

// The H.264 encoder's rate tolerance, its own option (the generic bit rate tolerance does not
// reach it).
constexpr const char* kH264RateTolerance = "ratetol=0.1";

// The MPEG-4 encoder's coarsest quantiser in lambda units (31 x its lambda step, 118), and the
// factor its intra pictures are quantised by against the predicted ones (its default).
constexpr double kCoarsestLambda = 31.0 * 118.0;
constexpr double kIntraFactor = 0.8;
// The encoder refuses a second pass this close to the rate it needs.
constexpr double kRefusalHeadroom = 1.005;

// The fewest bits per second the MPEG-4 encoder can make of the first pass's pictures at its
// coarsest quantiser: a second pass asked for less refuses to start. 0 when the statistics cannot
// be read (the second pass then says so itself).
double fewest_video_bits_per_second(const std::string& statistics_path, double frames_per_second) {
    std::ifstream in(statistics_path);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto pictures = read_first_pass_statistics(text);
    if (!pictures || frames_per_second <= 0) return 0;
    return kRefusalHeadroom *
           fewest_second_pass_bits_per_second(*pictures, frames_per_second, kCoarsestLambda, kIntraFactor);
}

std::int64_t file_size(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_size) : -1;
}

std::string with_thousands(std::int64_t value) {
    const std::string digits = std::to_string(value);
    std::string text;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0 && digits[i - 1] != '-') text += ',';
        text += digits[i];
    }
    return text;
}

// The first pass of an MPEG-4 job also writes the pictures it hands the encoder, bands and all,
// uncompressed into a file beside the output, and the second passes encode those pictures: the
// decoding and scaling of the source, most of a job's work from a high-definition source into
// a phone's picture, is then done once. The second pass's file comes out the same byte for byte.
// Kept only while the pictures take at most this share of the free space, and this much at most.
constexpr double kPicturesShareOfFreeSpace = 0.5;
constexpr std::int64_t kMostPictureBytes = std::int64_t{4} << 30;

// The value after `option` in `tokens`, "" when there is none.
std::string token_after(const std::vector<std::string>& tokens, const std::string& option) {
    const auto at = std::find(tokens.begin(), tokens.end(), option);
    return at == tokens.end() || at + 1 == tokens.end() ? std::string() : *(at + 1);
}

// The coded picture of the tokens: the "-s" size with the bands of pad around it.
bool coded_picture(const std::vector<std::string>& tokens, int& width, int& height) {
    if (std::sscanf(token_after(tokens, "-s").c_str(), "%dx%d", &width, &height) != 2) return false;
    width += std::atoi(token_after(tokens, "-padleft").c_str()) + std::atoi(token_after(tokens, "-padright").c_str());
    height += std::atoi(token_after(tokens, "-padtop").c_str()) + std::atoi(token_after(tokens, "-padbottom").c_str());
    return width > 0 && height > 0;
}

bool room_for_pictures(const std::string& temporary, const std::vector<std::string>& tokens, int frames) {
    int width = 0, height = 0;
    if (!coded_picture(tokens, width, height) || frames <= 0) return false;
    const double bytes = 1.5 * width * height * frames;
    std::error_code error;
    const auto space = std::filesystem::space(std::filesystem::path(temporary).parent_path(), error);
    return !error && bytes <= static_cast<double>(kMostPictureBytes) &&
           bytes <= kPicturesShareOfFreeSpace * static_cast<double>(space.available);
}

// The first pass's tokens with a second output, the pictures as the first output's encoder gets
// them: the picture options carry over to it.
std::vector<std::string> keeping_pictures(std::vector<std::string> tokens, const std::string& pictures) {
    tokens.insert(tokens.end(), {"-an", "-vcodec", "rawvideo", "-f", "nut", "-y", pictures});
    return tokens;
}

// The job's tokens reading the held pictures in place of the source's: they are the coded size
// already, so the crop and pad options go and the size names the coded picture; the sound and the
// file's metadata still come from the source.
std::vector<std::string> from_held_pictures(const std::vector<std::string>& tokens, const std::string& pictures) {
    static const char* const bands[] = {"-padtop",  "-padbottom", "-padleft",  "-padright",
                                        "-croptop", "-cropbottom", "-cropleft", "-cropright"};
    int width = 0, height = 0;
    coded_picture(tokens, width, height);
    std::vector<std::string> result{tokens.front(), "-i", pictures};
    for (size_t i = 1; i < tokens.size(); ++i) {
        const std::string& token = tokens[i];
        if (i + 1 < tokens.size() && std::find(std::begin(bands), std::end(bands), token) != std::end(bands)) {
            ++i;
            continue;
        }
        result.push_back(token);
        if (token == "-s" && i + 1 < tokens.size()) {
            result.push_back(std::to_string(width) + "x" + std::to_string(height));
            ++i;
        } else if (token == "-i" && i + 1 < tokens.size()) {
            result.push_back(tokens[++i]);
            result.insert(result.end(), {"-map_meta_data", "0:1"});
        }
    }
    return result;
}

std::string over_limit_text(std::int64_t size, std::int64_t limit) {
    return "the file came to " + with_thousands(size) + " bytes, over the limit of " + size_limit_text(limit);
}

}  // namespace

SizeLimitedJob::SizeLimitedJob(const ConversionJob& job, std::string temporary)
    : tokens_(job.tokens), temporary_(std::move(temporary)), statistics_prefix_(statistics_prefix(temporary_)),
      limit_(job.size_limit.limit_bytes), other_bytes_(job.size_limit.other_bytes),
      video_rate_(job.size_limit.video_bits_per_second) {
    if (!tokens_.empty()) tokens_.back() = temporary_;
    smaller_tokens_ = job.size_limit.smaller_picture_tokens;
    video_ = job.size_limit.video;
    h264_ = std::find(tokens_.begin(), tokens_.end(), "libx264") != tokens_.end();
    pictures_ = statistics_files()[kHeldPictures];
    hold_pictures_ = video_ && !h264_ && room_for_pictures(temporary_, tokens_, job.expected_frames);
    const auto rate = std::find(tokens_.begin(), tokens_.end(), "-r");
    frames_per_second_ = rate != tokens_.end() && rate + 1 != tokens_.end() ? std::atof((rate + 1)->c_str()) : 0;
}

SizeLimitedJob::~SizeLimitedJob() {
    for (const std::string& path : statistics_files()) std::remove(path.c_str());
}

std::vector<std::string> SizeLimitedJob::statistics_files() const { return ::statistics_files(temporary_); }

std::vector<std::string> SizeLimitedJob::arguments() const {
    // Sound alone is made as it is: there is no picture to measure or steer.
    if (!video_) return tokens_;
    const bool first_pass = second_passes_ == 0;
    std::vector<std::string> arguments = !first_pass && pictures_held_ ? from_held_pictures(tokens_, pictures_) : tokens_;
    auto rate = std::find(arguments.begin(), arguments.end(), "-b");
    if (rate != arguments.end() && rate + 1 != arguments.end()) *(rate + 1) = std::to_string(video_rate_);
    std::vector<std::string> pass{"-pass", first_pass ? "1" : "2", "-passlogfile", statistics_prefix_};
    if (h264_) {
        // With its default tolerance the H.264 encoder's second pass lands 3 to 14 per cent under
        // its rate on clips of seconds; a tight one brings it within about one per cent.
        pass.insert(pass.end(), {"-stats", statistics_files()[kH264Statistics], "-x264-params", kH264RateTolerance});
    } else {
        // The MPEG-4 encoder's second pass steers back towards its budget only once it is off by
        // this many bits; its default, megabits, is more than a small file holds, and without it
        // the file misses its size by up to a tenth either way.
        pass.insert(pass.end(), {"-bt", std::to_string(video_rate_ * kToleranceSeconds)});
    }
    // The first pass only measures the pictures: the sound would cost time and change nothing.
    if (first_pass) pass.push_back("-an");
    // Its sound is measured all the same when loudness is evened out: the gain it chose goes
    // with the second passes.
    if (!first_pass && !loudness_gain_.empty()) pass.insert(pass.end(), {"-loudness_gain", loudness_gain_});
    const auto output_option = arguments.end() - std::min<std::ptrdiff_t>(2, static_cast<std::ptrdiff_t>(arguments.size()));
    arguments.insert(output_option, pass.begin(), pass.end());
    return first_pass && hold_pictures_ ? keeping_pictures(arguments, pictures_) : arguments;
}

SizeLimitedJob::Next SizeLimitedJob::after_run(bool ended_well, const std::string& loudness_gain) {
    if (!ended_well) return Next::Done;
    if (second_passes_ == 0 && !loudness_gain.empty()) loudness_gain_ = loudness_gain;
    if (!video_) {
        const std::int64_t size = file_size(temporary_);
        if (size >= 0 && size <= limit_) return Next::Done;
        failure_ = over_limit_text(size, limit_);
        return Next::Failed;
    }
    if (second_passes_ == 0) {
        pictures_held_ = hold_pictures_ && file_size(pictures_) > 0;
        const double fewest =
            h264_ ? 0 : fewest_video_bits_per_second(statistics_files()[kEngineStatistics], frames_per_second_);
        if (fewest > static_cast<double>(video_rate_)) {
            // Measured again at the lower rate: fewer pictures each change more.
            if (step_down(fewest)) return Next::Run;
            failure_ = "the pictures are too busy for " + size_limit_text(limit_) + ": the video needs at least " +
                       std::to_string(std::llround(fewest / 1000)) + " kbit/s where " +
                       std::to_string(video_rate_ / 1000) + " kbit/s are left, even at " +
                       value_after("-s") + ", " + short_number(frames_per_second_) + " fps; choose a larger limit";
            return Next::Failed;
        }
        second_passes_ = 1;
        return Next::Run;
    }
    const std::int64_t size = file_size(temporary_);
    if (size >= 0 && size <= limit_) return Next::Done;
    if (second_passes_ > kMoreSecondPasses) {
        failure_ = over_limit_text(size, limit_) +
                   ", after " + std::to_string(second_passes_) + " tries";
        return Next::Failed;
    }
    const double made_video = std::max<double>(static_cast<double>(size - other_bytes_), 1.0);
    const double wanted_video = static_cast<double>(limit_) * kRetryShare - static_cast<double>(other_bytes_);
    video_rate_ = std::max<std::int64_t>(1000, std::llround(static_cast<double>(video_rate_) * wanted_video / made_video));
    ++second_passes_;
    return Next::Run;
}

bool SizeLimitedJob::step_down(double fewest_bits_per_second) {
    if (lower_frame_rate(fewest_bits_per_second, kMotionFrameRate) || take_smaller_picture() ||
        lower_frame_rate(fewest_bits_per_second, 0)) {
        note_ = "at " + (smaller_taken_ ? value_after("-s") + ", " : std::string()) + value_after("-r") +
                " fps for its busy pictures";
        return true;
    }
    return false;
}

bool SizeLimitedJob::lower_frame_rate(double fewest_bits_per_second, int lowest) {
    const double fitting = frames_per_second_ * static_cast<double>(video_rate_) / fewest_bits_per_second / kBusyMargin;
    int lower = 0;
    for (int index = 0; index < FRAME_RATE_SAME_AS_SOURCE; ++index) {
        const int rate = frames_per_second(index);
        if (rate >= lowest && rate < frames_per_second_ - 0.01 && (lower == 0 || rate <= fitting)) lower = rate;
    }
    const auto rate = std::find(tokens_.begin(), tokens_.end(), "-r");
    if (lower == 0 || rate == tokens_.end() || rate + 1 == tokens_.end()) return false;
    *(rate + 1) = std::to_string(lower);
    if (planned_frames_per_second_ == 0) planned_frames_per_second_ = frames_per_second_;
    frames_per_second_ = lower;
    return true;
}

bool SizeLimitedJob::take_smaller_picture() {
    if (smaller_taken_ || smaller_tokens_.empty()) return false;
    const std::string rate = value_after("-r");
    tokens_ = smaller_tokens_;
    tokens_.back() = temporary_;
    const auto option = std::find(tokens_.begin(), tokens_.end(), "-r");
    if (option != tokens_.end() && option + 1 != tokens_.end()) *(option + 1) = rate;
    smaller_taken_ = true;
    return true;
}

std::string SizeLimitedJob::value_after(const std::string& option) const {
    const auto at = std::find(tokens_.begin(), tokens_.end(), option);
    if (at == tokens_.end() || at + 1 == tokens_.end()) return {};
    std::string value = *(at + 1);
    // "176x144" reads "176 x 144", as the settings name picture sizes
    if (const size_t by = value.find('x'); option == "-s" && by != std::string::npos) value.replace(by, 1, " x ");
    return value;
}

int SizeLimitedJob::expected_frames(int planned) const {
    if (planned_frames_per_second_ == 0) return planned;
    return static_cast<int>(std::lround(planned * frames_per_second_ / planned_frames_per_second_));
}

int SizeLimitedJob::overall_percent(int run_percent) {
    const int percent = std::clamp(run_percent, 0, 100);
    if (!video_) return percent;
    const int overall = second_passes_ == 0 ? percent * kFirstPassPercent / 100
                                            : kFirstPassPercent + percent * (100 - kFirstPassPercent) / 100;
    shown_percent_ = std::max(shown_percent_, overall);
    return shown_percent_;
}
