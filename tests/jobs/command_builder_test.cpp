#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "command_builder.h"
#include "fixtures.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

ConversionSettings settings_for(int picture_size, ZoomMode mode) {
    ConversionSettings settings;
    settings.picture_size = picture_size;
    settings.zoom_mode = mode;
    return settings;
}

struct FitCase {
    int source_width, source_height;
    int picture_size;
    ZoomMode mode;
    int width, height, pad, crop;
};

TEST(FitPicture, ZoomTable) {
    constexpr int SUBQCIF = 0, QCIF = 1, CIF = 2;
    using enum ZoomMode;
    const FitCase cases[] = {
        {640, 480, QCIF, LetterBox, 176, 132, 6, 0},
        {640, 480, QCIF, PanAndScan, 192, 144, 0, 8},
        {640, 480, SUBQCIF, LetterBox, 128, 96, 0, 0},
        {640, 480, SUBQCIF, PanAndScan, 128, 96, 0, 0},
        {640, 480, SUBQCIF, Stretch, 128, 96, 0, 0},
        {720, 576, QCIF, LetterBox, 176, 140, 2, 0},
        {720, 576, QCIF, PanAndScan, 180, 144, 0, 2},
        {720, 480, SUBQCIF, LetterBox, 128, 86, 6, 0},
        {1280, 720, QCIF, LetterBox, 176, 100, 22, 0},
        {1280, 720, SUBQCIF, PanAndScan, 170, 96, 0, 22},
        {854, 480, QCIF, LetterBox, 176, 98, 24, 0},
        {352, 288, QCIF, LetterBox, 176, 144, 0, 0},
        {352, 288, CIF, PanAndScan, 352, 288, 0, 0},
        {480, 640, QCIF, LetterBox, 176, 144, 0, 0},
        {480, 640, QCIF, PanAndScan, 176, 144, 0, 0},
        {1280, 720, CIF, Stretch, 352, 288, 0, 0},
        // Unknown source size (the probe found no picture): the target as it is.
        {0, 0, QCIF, LetterBox, 176, 144, 0, 0},
        {640, 0, QCIF, PanAndScan, 176, 144, 0, 0},
    };
    for (const FitCase& c : cases) {
        const FittedPicture fitted = fit_picture(settings_for(c.picture_size, c.mode), c.source_width, c.source_height);
        const std::string label = std::to_string(c.source_width) + "x" + std::to_string(c.source_height) + " size " +
                                  std::to_string(c.picture_size) + " mode " + std::to_string(static_cast<int>(c.mode));
        EXPECT_EQ(fitted.width, c.width) << label;
        EXPECT_EQ(fitted.height, c.height) << label;
        EXPECT_EQ(fitted.pad, c.pad) << label;
        EXPECT_EQ(fitted.crop, c.crop) << label;
    }
}

TEST(FitPicture, ExtremeShapesStayEvenAndFinite) {
    const FittedPicture wide = fit_picture(settings_for(2, ZoomMode::PanAndScan), 2000000000, 1);
    EXPECT_EQ(wide.width % 2, 0);
    EXPECT_GT(wide.width, 0);
    EXPECT_EQ(wide.crop % 2, 0);
    const FittedPicture letterbox = fit_picture(settings_for(1, ZoomMode::LetterBox), 2000000000, 1);
    EXPECT_EQ(letterbox.height + 2 * letterbox.pad, 144);
}

TEST(OutputTitle, CutsAtTheFirstDotOfTheName) {
    const std::pair<const char*, const char*> cases[] = {
        {"/videos/Summer Trip.avi", "Summer Trip"},
        {"/videos/Summer.Trip.avi", "Summer"},
        {"/videos/clip", "clip"},
        {"/videos.d/clip", "clip"},
        {"/videos/.hidden.avi", ""},
        {"relative.mpg", "relative"},
        {"/a.b/c d.e.f", "c d"},
    };
    for (const auto& [path, title] : cases) EXPECT_EQ(output_title(path), title) << path;
}

TEST(DurationSeconds, ReadsFieldsAsAtoiDoes) {
    const std::pair<const char*, int> cases[] = {
        {"00:01:30", 90},
        {"01:02:03", 3723},
        {"100:00:00", 360000},
        {"--:--:--", 0},
        {"", 0},
        {"garbage", 0},
        {" 1:2x:3", 3723},
        {"1:30", 5400},
        {"9999999:59:59", 2147483647},
    };
    for (const auto& [text, seconds] : cases) EXPECT_EQ(duration_seconds(text), seconds) << '"' << text << '"';
}

TEST(FolderPrefix, AddsOneSlash) {
    EXPECT_EQ(folder_prefix("/out"), "/out/");
    EXPECT_EQ(folder_prefix("/out/"), "/out/");
    EXPECT_EQ(folder_prefix("/"), "/");
}

TEST(JobTokens, VolumeEndsAndFrameRates) {
    ConversionSettings settings;
    const FittedPicture picture{176, 144, 0, 0};
    const auto value_after = [](const std::vector<std::string>& tokens, const std::string& option) {
        for (size_t i = 0; i + 1 < tokens.size(); ++i)
            if (tokens[i] == option) return tokens[i + 1];
        return std::string("(missing)");
    };
    settings.volume = -200;
    EXPECT_EQ(value_after(job_tokens(settings, "/in.avi", picture, "/o.3gp"), "-vol"), "56");
    settings.volume = 200;
    EXPECT_EQ(value_after(job_tokens(settings, "/in.avi", picture, "/o.3gp"), "-vol"), "456");
    settings.frame_rate = 9;
    EXPECT_EQ(value_after(job_tokens(settings, "/in.avi", picture, "/o.3gp"), "-r"), "30");
    settings.frame_rate = 42;
    EXPECT_EQ(value_after(job_tokens(settings, "/in.avi", picture, "/o.3gp"), "-r"), "15");
}

// A source of `width` x `height` with the given name in `dir`.
std::string make_source(const TempDir& dir, const std::string& name, int width = 160, int height = 120) {
    ClipSpec spec;
    spec.width = width;
    spec.height = height;
    spec.duration = 0.2;
    const std::string path = dir.file(name);
    make_clip(spec, path);
    return path;
}

TEST(BuildJobs, WorkedExample) {
    TempDir dir;
    const std::string source = make_source(dir, "Summer Trip.avi", 640, 480);
    ConversionSettings settings;
    settings.output_folder = dir.file("Phone Clips");

    const std::vector<ConversionJob> jobs = build_jobs(settings, {{source, "00:01:30", "AVI", true}});
    ASSERT_EQ(jobs.size(), 1u);
    const ConversionJob& job = jobs[0];
    const std::string out = dir.file("Phone Clips/SummerTrip.3gp");
    EXPECT_EQ(job.arguments, "cvtr?-i?" + source +
                                 "?-acodec?libfaac?-profile?aac_low?-ar?22050?-ab?48k?-ac?2?-vol?256?-vcodec?mpeg4"
                                 "?-r?15?-b?200k?-s?176x132?-padtop?6?-padbottom?6?-cropleft?0?-cropright?0"
                                 "?-aspect?176:144?-y?" + out);
    EXPECT_EQ(job.tokens.size(), 35u);
    EXPECT_EQ(job.tokens[2], source);
    EXPECT_EQ(job.tokens.back(), out);
    EXPECT_EQ(job.engine_output_path, out);
    EXPECT_EQ(job.final_path, dir.file("Phone Clips/Summer Trip.3gp"));
    EXPECT_EQ(job.expected_frames, 1350);
    EXPECT_TRUE(fs::is_directory(dir.file("Phone Clips")));
}

TEST(BuildJobs, AmrNbAudioPart) {
    TempDir dir;
    const std::string source = make_source(dir, "clip.avi");
    ConversionSettings settings;
    settings.output_folder = dir.path() + "/";
    apply_audio_format(settings, AUDIO_AMR_NB);

    const ConversionJob job = build_jobs(settings, {{source, "00:00:00", "AVI", true}}).at(0);
    EXPECT_NE(job.arguments.find("?-acodec?amr_nb?-ar?8000?-ab?12.200k?-ac?1?-vol?"), std::string::npos)
        << job.arguments;
    EXPECT_EQ(job.tokens.size(), 33u);
    EXPECT_EQ(job.engine_output_path, dir.file("clip.3gp"));
    EXPECT_EQ(job.final_path, job.engine_output_path);
    EXPECT_EQ(job.expected_frames, 0);
}

TEST(BuildJobs, TakesOnlyTickedRowsAndKeepsPathsWhole) {
    TempDir dir;
    const std::string odd = make_source(dir, "what? now & then.avi");
    const std::string other = make_source(dir, "other.avi");
    ConversionSettings settings;
    settings.output_folder = dir.file("out");

    const std::vector<ConversionJob> jobs =
        build_jobs(settings, {{other, "00:00:01", "", false}, {odd, "00:00:02", "", true}});
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].tokens[2], odd);
    EXPECT_EQ(jobs[0].engine_output_path, dir.file("out/what?now&then.3gp"));
    EXPECT_EQ(jobs[0].final_path, dir.file("out/what? now & then.3gp"));
    EXPECT_EQ(jobs[0].expected_frames, 30);
    EXPECT_TRUE(build_jobs(settings, {{other, "", "", false}}).empty());
}

TEST(BuildJobs, NeverLetsTwoJobsOrASourceShareAnOutput) {
    TempDir dir;
    const std::string part1 = make_source(dir, "clip.part1.avi");
    const std::string part2 = make_source(dir, "clip.part2.avi");
    const std::string spaced = make_source(dir, "clip 2.avi");
    const std::string inside = make_source(dir, "phone.3gp");
    ConversionSettings settings;
    settings.output_folder = dir.path();

    const std::vector<ConversionJob> jobs = build_jobs(settings, {{part1, "", "", true},
                                                                  {part2, "", "", true},
                                                                  {inside, "", "", true},
                                                                  {spaced, "", "", true}});
    ASSERT_EQ(jobs.size(), 4u);
    EXPECT_EQ(jobs[0].final_path, dir.file("clip.3gp"));
    EXPECT_EQ(jobs[1].engine_output_path, dir.file("clip(2).3gp"));
    EXPECT_EQ(jobs[1].final_path, dir.file("clip (2).3gp"));
    EXPECT_EQ(jobs[2].final_path, dir.file("phone (2).3gp"));
    EXPECT_EQ(jobs[2].engine_output_path, dir.file("phone(2).3gp"));
    // "clip 2" would be written as "clip2.3gp" and renamed "clip 2.3gp": neither is taken.
    EXPECT_EQ(jobs[3].engine_output_path, dir.file("clip2.3gp"));
    EXPECT_EQ(jobs[3].final_path, dir.file("clip 2.3gp"));
}

TEST(BuildJobs, OutputsThatWouldRenameOntoEachOtherGetNewTitles) {
    TempDir dir;
    const std::string spaced = make_source(dir, "a b.avi");
    const std::string plain = make_source(dir, "ab.mpg");
    ConversionSettings settings;
    settings.output_folder = dir.file("out");

    const std::vector<ConversionJob> jobs = build_jobs(settings, {{spaced, "", "", true}, {plain, "", "", true}});
    EXPECT_EQ(jobs[0].engine_output_path, dir.file("out/ab.3gp"));
    EXPECT_EQ(jobs[1].engine_output_path, dir.file("out/ab(2).3gp"));
    EXPECT_EQ(jobs[1].final_path, dir.file("out/ab (2).3gp"));
}

TEST(BuildJobs, CreatesOneMissingFolderLevel) {
    TempDir dir;
    EXPECT_TRUE(ensure_output_folder(dir.file("new")));
    EXPECT_TRUE(fs::is_directory(dir.file("new")));
    EXPECT_FALSE(ensure_output_folder(dir.file("missing/deeper")));
    write_empty_file(dir.file("plain file"));
    EXPECT_FALSE(ensure_output_folder(dir.file("plain file")));
}

}  // namespace
