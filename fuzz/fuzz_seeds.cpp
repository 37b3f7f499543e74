// Writes the fuzz targets' seed corpora: argument vectors of real jobs (NUL-separated, as the
// argument fuzzer reads them) and short clips in many containers from the test fixtures.
extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "planning/command_builder.h"
#include "planning/conversion_settings.h"
#include "fixtures.h"

namespace {

namespace fs = std::filesystem;

// Token 0, the program name, is left out because the argument fuzzer puts its own program name in
// front. A NUL goes only between tokens, never after the last one.
void write_argument_seed(const fs::path& path, const std::vector<std::string>& tokens) {
    std::ofstream file(path, std::ios::binary);
    for (size_t i = 1; i < tokens.size(); ++i) {
        file << tokens[i];
        if (i + 1 < tokens.size()) file.put('\0');
    }
}

// Makes 2 audio formats × 3 picture sizes × 3 zoom modes, so 18 seeds named job1 to job18. The
// volume is read before the increment, so job1 gets 0, job2 gets 50, and so on in turn.
void write_argument_seeds(const fs::path& folder) {
    int count = 0;
    for (int audio : {AUDIO_AAC_LC, AUDIO_AMR_NB}) {
        for (int size = 0; size < 3; ++size) {
            for (ZoomMode zoom : {ZoomMode::LetterBox, ZoomMode::PanAndScan, ZoomMode::Stretch}) {
                ConversionSettings settings;
                settings.audio_format = audio;
                settings.picture_size = size;
                settings.zoom_mode = zoom;
                settings.volume = count % 2 ? 50 : 0;
                // Every job is planned as if its source were 320×180.
                const FittedPicture picture = fit_picture(settings, 320, 180);
                write_argument_seed(folder / ("job" + std::to_string(++count)),
                                    job_tokens(settings, "in.avi", picture, "out.3gp"));
            }
        }
    }
}

// Makes one 64×48 clip of half a second in each container, and then a remux of the FLV clip with a
// timestamp jump.
void write_clip_seeds(const fs::path& folder) {
    struct Seed {
        const char* container;
        const char* name;
    };
    for (const Seed& seed : {Seed{"avi", "clip.avi"}, Seed{"mp4", "clip.mp4"}, Seed{"mov", "clip.mov"},
                             Seed{"3gp", "clip.3gp"}, Seed{"matroska", "clip.mkv"}, Seed{"mpeg", "clip.mpg"},
                             Seed{"asf", "clip.asf"}, Seed{"flv", "clip.flv"}, Seed{"wav", "clip.wav"}}) {
        ClipSpec spec;
        spec.container = seed.container;
        spec.width = 64;
        spec.height = 48;
        spec.duration = 0.5;
        // A container that cannot be written is reported, and the clips after it are still made.
        try {
            make_clip(spec, (folder / seed.name).string());
        } catch (const std::exception& error) {
            std::fprintf(stderr, "fuzz_seeds: %s: %s\n", seed.name, error.what());
        }
    }
    // A damaged FLV: one picture, then everything stamped 392,692 s later, which once had the
    // converter copy that picture for days.
    try {
        // This edits clip.flv, which was made above. If that clip failed, the remux's error is
        // caught below, and only jump.flv is missing.
        bool first_picture = true;
        write_edited_remux((folder / "clip.flv").string(), (folder / "jump.flv").string(), "flv",
                           [&first_picture](AVPacket* packet, const AVStream* stream) {
                               const bool picture = stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
                               // Only the first video packet keeps its timestamps; every later
                               // packet, audio included, is moved.
                               if (picture && first_picture) {
                                   first_picture = false;
                                   return true;
                               }
                               // The jump is converted into each stream's own time base, so a
                               // 1/1000 time base adds 392,692,000 ticks.
                               const int64_t jump = av_rescale_q(392692, AVRational{1, 1}, stream->time_base);
                               // A packet without a timestamp keeps none.
                               if (packet->pts != AV_NOPTS_VALUE) packet->pts += jump;
                               if (packet->dts != AV_NOPTS_VALUE) packet->dts += jump;
                               return true;
                           });
    } catch (const std::exception& error) {
        std::fprintf(stderr, "fuzz_seeds: jump.flv: %s\n", error.what());
    }
}

}  // namespace

int main(int argc, char** argv) {
    // A wrong argument count ends with status 2 before anything is written.
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds ARGUMENTS_FOLDER CLIPS_FOLDER\n");
        return 2;
    }
    // Only library errors reach stderr while the seeds are made.
    av_log_set_level(AV_LOG_ERROR);
    fs::create_directories(argv[1]);
    fs::create_directories(argv[2]);
    write_argument_seeds(argv[1]);
    write_clip_seeds(argv[2]);
    return 0;
}
