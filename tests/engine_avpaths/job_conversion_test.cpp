// Whole jobs as the desktop program runs them: clips of every container the users bring become
// 3GP files with MPEG-4 video and AAC-LC or AMR-NB audio, whole and in sync.
#include <gtest/gtest.h>

#include <cmath>

#include "fixtures.h"
#include "run_process.h"
#include "temp_dir.h"

namespace {

enum class Audio { aac_lc, amr_nb };

struct Picture {
    std::string size;  // "-s"
    int pad = 0, crop = 0;
};

// The job's argument list, in the order the command builder emits it.
std::vector<std::string> job_arguments(const std::string& source, Audio audio, const Picture& picture,
                                       const std::string& output) {
    std::vector<std::string> args = {"-i", source, "-acodec"};
    if (audio == Audio::aac_lc)
        args.insert(args.end(), {"libfaac", "-profile", "aac_low", "-ar", "22050", "-ab", "48k", "-ac", "2"});
    else
        args.insert(args.end(), {"amr_nb", "-ar", "8000", "-ab", "12.200k", "-ac", "1"});
    const std::string pad = std::to_string(picture.pad), crop = std::to_string(picture.crop);
    args.insert(args.end(), {"-vol", "256", "-vcodec", "mpeg4", "-r", "15", "-b", "200k", "-s", picture.size,
                             "-padtop", pad, "-padbottom", pad, "-cropleft", crop, "-cropright", crop, "-aspect",
                             "176:144", "-y", output});
    return args;
}

const StreamSummary* stream_of(const MediaSummary& media, const std::string& kind) {
    for (const StreamSummary& s : media.streams)
        if (s.kind == kind) return &s;
    return nullptr;
}

struct ContainerCase {
    std::string container;
    std::string file_name;
};

void PrintTo(const ContainerCase& c, std::ostream* os) { *os << c.container; }
void PrintTo(Audio audio, std::ostream* os) { *os << (audio == Audio::aac_lc ? "AAC-LC" : "AMR-NB"); }

class JobConversion : public ::testing::TestWithParam<std::tuple<ContainerCase, Audio>> {};

TEST_P(JobConversion, MakesAWholeSynchronised3gp) {
    const auto& [clip, audio] = GetParam();
    ClipSpec spec;
    spec.container = clip.container;
    spec.sample_rate = 44100;
    spec.channels = 2;
    const std::string source = fixture_clip(clip.file_name, spec);
    const MediaSummary original = read_back(source);
    const StreamSummary* original_video = stream_of(original, "video");
    ASSERT_NE(nullptr, original_video) << source << ": " << original.error;

    TempDir dir;
    const std::string output = dir.file("Clip.3gp");
    // A 4:3 source in 176x144: letterboxed by six rows above and below.
    const ProcessResult run = run_cvtr(job_arguments(source, audio, {"176x132", 6, 0}, output));
    ASSERT_EQ(0, run.status) << run.err;

    const MediaSummary media = read_back(output);
    ASSERT_TRUE(media.opened) << media.error;
    EXPECT_NE(std::string::npos, media.format.find("3gp"));
    const StreamSummary* video = stream_of(media, "video");
    const StreamSummary* sound = stream_of(media, "audio");
    ASSERT_NE(nullptr, video);
    ASSERT_NE(nullptr, sound);

    EXPECT_EQ("mpeg4", video->codec);
    EXPECT_EQ(176, video->width);
    EXPECT_EQ(144, video->height);
    EXPECT_NEAR(15.0, av_q2d(video->frame_rate), 0.2);
    EXPECT_EQ(0, video->decode_errors);
    EXPECT_TRUE(video->first_packet_key);

    double audio_frame = 0;
    if (audio == Audio::aac_lc) {
        EXPECT_EQ("aac", sound->codec);
        EXPECT_EQ("LC", sound->profile);
        EXPECT_EQ(22050, sound->sample_rate);
        EXPECT_EQ(2, sound->channels);
        audio_frame = 1024.0 / 22050;
    } else {
        EXPECT_EQ("amr_nb", sound->codec);
        EXPECT_EQ(8000, sound->sample_rate);
        EXPECT_EQ(1, sound->channels);
        audio_frame = 160.0 / 8000;
    }
    EXPECT_EQ(0, sound->decode_errors);
    EXPECT_GT(sound->decoded_frames, 0);

    const double tolerance = 1.0 / 15 + audio_frame + 0.001;
    // An output frame shows the source picture nearest to it, so the pictures end within a frame
    // of the source's; the source's last sound frame may run past its last picture by one frame
    // of its own codec (2048 samples of WMA), and the output keeps that sound.
    const double source_sound_frame = 2048.0 / 22050;
    EXPECT_NEAR(original_video->duration, video->duration, tolerance + 1.0 / 15);
    EXPECT_NEAR(original_video->duration, sound->duration, tolerance);
    EXPECT_NEAR(video->first_pts, sound->first_pts, tolerance);
    EXPECT_NEAR(video->first_pts + video->duration, sound->first_pts + sound->duration, tolerance + source_sound_frame);
}

const ContainerCase containers[] = {
    {"avi", "job.avi"}, {"mpeg", "job.mpg"}, {"asf", "job.asf"}, {"mov", "job.mov"},      {"mp4", "job.mp4"},
    {"3gp", "job.3gp"}, {"dv", "job.dv"},    {"rm", "job.rm"},   {"matroska", "job.mkv"},
};

INSTANTIATE_TEST_SUITE_P(Containers, JobConversion,
                         ::testing::Combine(::testing::ValuesIn(containers),
                                            ::testing::Values(Audio::aac_lc, Audio::amr_nb)),
                         [](const auto& info) {
                             return std::get<0>(info.param).container +
                                    (std::get<1>(info.param) == Audio::aac_lc ? "_aac" : "_amr");
                         });

// A 16:9 source: letterbox puts 22 rows of black above and below, pan & scan cuts 40 columns
// from each side; both end as 176x144 pictures.
TEST(JobPictures, WideSourceLetterboxAndPanAndScan) {
    ClipSpec spec;
    spec.width = 256;
    spec.height = 144;
    const std::string source = fixture_clip("wide.avi", spec);
    TempDir dir;

    const std::string boxed = dir.file("boxed.3gp");
    ProcessResult run = run_cvtr(job_arguments(source, Audio::aac_lc, {"176x100", 22, 0}, boxed));
    ASSERT_EQ(0, run.status) << run.err;
    const DecodedPicture letterbox = decode_picture(boxed, 0.3);
    ASSERT_EQ(176, letterbox.width);
    ASSERT_EQ(144, letterbox.height);
    for (int row : {0, 10, 133, 143}) {
        EXPECT_NEAR(16, letterbox.y_at(88, row), 6) << "row " << row;
        EXPECT_NEAR(128, letterbox.u_at(88, row), 6) << "row " << row;
    }

    const std::string scanned = dir.file("scanned.3gp");
    run = run_cvtr(job_arguments(source, Audio::amr_nb, {"256x144", 0, 40}, scanned));
    ASSERT_EQ(0, run.status) << run.err;
    const MediaSummary media = read_back(scanned);
    const StreamSummary* video = stream_of(media, "video");
    ASSERT_NE(nullptr, video) << media.error;
    EXPECT_EQ(176, video->width);
    EXPECT_EQ(144, video->height);
    EXPECT_EQ(0, video->decode_errors);
}

}  // namespace
