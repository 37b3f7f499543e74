#include "planning/engine_tokens.h"

#include <algorithm>

#include "planning/frame_rate.h"
#include "planning/h264_level.h"
#include "planning/picture_plan.h"
#include "planning/video_quality.h"

namespace {

std::string number(int value) { return std::to_string(value); }

std::string rate_text(const SourceFrameRate& rate) {
    if (rate.denominator == 1) return std::to_string(rate.numerator);
    return std::to_string(rate.numerator) + "/" + std::to_string(rate.denominator);
}

// Seconds with the microseconds they have, as the engine's time options read them.
std::string seconds_text(std::int64_t microseconds) {
    std::string text = std::to_string(microseconds / 1000000);
    if (const std::int64_t fraction = microseconds % 1000000; fraction != 0) {
        std::string digits = std::to_string(1000000 + fraction).substr(1);
        while (digits.back() == '0') digits.pop_back();
        text += "." + digits;
    }
    return text;
}

// "cvtr", the input and what is taken from it.
std::vector<std::string> input_tokens(const std::string& source_path, const SourceSelection& selection) {
    std::vector<std::string> tokens{"cvtr"};
    if (selection.start_us > 0) tokens.insert(tokens.end(), {"-ss", seconds_text(selection.start_us)});
    tokens.insert(tokens.end(), {"-i", source_path});
    if (selection.length_us >= 0) tokens.insert(tokens.end(), {"-t", seconds_text(selection.length_us)});
    for (const int stream : selection.streams) tokens.insert(tokens.end(), {"-map", "0:" + std::to_string(stream)});
    return tokens;
}

std::vector<std::string> mp4_job_tokens(const ConversionSettings& settings, const std::string& source_path,
                                        const FittedPicture& picture, const std::string& engine_output_path,
                                        const SourceFrameRate& source_rate, const SourceSelection& selection) {
    const PictureTarget target = fitted_target(settings, picture);
    std::vector<std::string> tokens = input_tokens(source_path, selection);
    tokens.insert(tokens.end(), {
        "-acodec", "aac",
        "-ar", settings.sample_rate,
        "-ab", settings.audio_bit_rate + "k",
        "-ac", settings.channels == 0 ? "1" : "2",
        "-vol", number(256 + settings.volume),
        "-vcodec", "libx264",
    });
    if (!keeps_source_frame_rate(settings)) {
        tokens.insert(tokens.end(), {"-r", number(frames_per_second(settings.frame_rate))});
    } else if (source_rate.known()) {
        tokens.insert(tokens.end(), {"-r", rate_text(kept_frame_rate(source_rate))});
    }
    // Main profile in 4:2:0 is what every phone's hardware decoder is required to play; the level
    // is the lowest that holds the picture and rate, so that no phone refuses the file for it.
    const int level = h264_level(target.width, target.height, job_frames_per_second(settings, source_rate));
    if (uses_constant_quality(settings)) {
        // Constant quality spends what busy pictures need, but never more than the level lets a
        // phone's decoder take.
        const H264RateLimit cap = h264_level_rate_limit(level);
        tokens.insert(tokens.end(), {"-crf", number(settings.quality_factor),
                                     "-maxrate", number(cap.max_kbits_per_second) + "k",
                                     "-bufsize", number(cap.buffer_kbits) + "k"});
    } else {
        tokens.insert(tokens.end(), {"-b", settings.video_bit_rate + "k"});
    }
    tokens.insert(tokens.end(), {
        "-pix_fmt", "yuv420p",
        "-profile", "main",
        "-level", number(level),
        "-s", number(picture.width) + "x" + number(picture.height),
        "-padtop", number(picture.pad),
        "-padbottom", number(picture.pad),
        "-padleft", number(picture.pad_left_right),
        "-padright", number(picture.pad_left_right),
        "-cropleft", number(picture.crop + picture.bars.left),
        "-cropright", number(picture.crop + picture.bars.right),
        "-croptop", number(picture.crop_top_bottom + picture.bars.top),
        "-cropbottom", number(picture.crop_top_bottom + picture.bars.bottom),
        "-aspect", target.aspect,
        // The index ahead of the media data lets a phone play the file while it is still arriving.
        "-movflags", "+faststart",
        "-y",
        engine_output_path,
    });
    return tokens;
}

// The subtitles go last among the options, before "-y" and the output.
std::vector<std::string> with_subtitles(std::vector<std::string> tokens, const SubtitleChoice& subtitles) {
    if (!subtitles.chosen()) return tokens;
    const std::vector<std::string> options = subtitles.file.empty()
                                                 ? std::vector<std::string>{"-burnsubs_track", number(subtitles.track)}
                                                 : std::vector<std::string>{"-burnsubs", subtitles.file};
    tokens.insert(tokens.end() - 2, options.begin(), options.end());
    return tokens;
}

// Loudness evened out follows the volume, which applies on top of it.
std::vector<std::string> with_loudness(std::vector<std::string> tokens, const ConversionSettings& settings) {
    if (settings.loudness == 0) return tokens;
    const auto volume = std::find(tokens.begin(), tokens.end(), "-vol");
    if (volume == tokens.end()) return tokens;
    tokens.insert(volume + 2, {"-loudness", number(settings.loudness)});
    return tokens;
}

}  // namespace

std::vector<std::string> job_tokens(const ConversionSettings& settings, const std::string& source_path,
                                    const FittedPicture& picture, const std::string& engine_output_path,
                                    const SourceFrameRate& source_rate, const SourceSelection& selection,
                                    const SubtitleChoice& subtitles) {
    if (is_mp4_format(settings.file_format))
        return with_subtitles(
            with_loudness(mp4_job_tokens(settings, source_path, picture, engine_output_path, source_rate, selection),
                          settings),
            subtitles);
    std::vector<std::string> tokens = input_tokens(source_path, selection);
    tokens.push_back("-acodec");
    if (settings.audio_format == AUDIO_AMR_NB) {
        tokens.push_back("amr_nb");
    } else {
        tokens.insert(tokens.end(), {"libfaac", "-profile", "aac_low"});
    }
    const PictureTarget target = picture_target(settings.picture_size);
    tokens.insert(tokens.end(), {
        "-ar", settings.sample_rate,
        "-ab", settings.audio_bit_rate + "k",
        "-ac", settings.channels == 0 ? "1" : "2",
        "-vol", number(256 + settings.volume),
        "-vcodec", "mpeg4",
        "-r", number(frames_per_second(settings.frame_rate)),
        "-b", settings.video_bit_rate + "k",
        "-s", number(picture.width) + "x" + number(picture.height),
        "-padtop", number(picture.pad),
        "-padbottom", number(picture.pad),
    });
    // Only narrow sources have bands at their sides, and only they or black bars have source rows cut.
    if (picture.pad_left_right > 0)
        tokens.insert(tokens.end(), {"-padleft", number(picture.pad_left_right), "-padright", number(picture.pad_left_right)});
    tokens.insert(tokens.end(), {"-cropleft", number(picture.crop + picture.bars.left),
                                 "-cropright", number(picture.crop + picture.bars.right)});
    const int crop_top = picture.crop_top_bottom + picture.bars.top;
    const int crop_bottom = picture.crop_top_bottom + picture.bars.bottom;
    if (crop_top > 0 || crop_bottom > 0)
        tokens.insert(tokens.end(), {"-croptop", number(crop_top), "-cropbottom", number(crop_bottom)});
    tokens.insert(tokens.end(), {
        "-aspect", target.aspect,
        // Without it the engine would ask on the terminal before replacing an older output.
        "-y",
        engine_output_path,
    });
    return with_subtitles(with_loudness(std::move(tokens), settings), subtitles);
}

std::string join_arguments(const std::vector<std::string>& tokens) {
    std::string text;
    for (const std::string& token : tokens) {
        if (!text.empty()) text += '?';
        text += token;
    }
    return text;
}
