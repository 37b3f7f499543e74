// An MP4 frame is the picture itself, fitted inside the chosen size; black bars baked into a
// source are taken off through the engine's crop options before the picture is fitted, and a
// letterboxed film comes out without a black line inside its picture.
#include <gtest/gtest.h>

#include <algorithm>

#include "planning/command_builder.h"
#include "fixtures.h"
#include "run_process.h"
#include "temp_dir.h"

namespace {

// Returns the token right after the first occurrence of option, or an empty string when the option
// is absent or is the last token; here it reads the "-level" value.
std::string value_after(const std::vector<std::string>& tokens, const std::string& option) {
    const auto found = std::find(tokens.begin(), tokens.end(), option);
    return found == tokens.end() || found + 1 == tokens.end() ? std::string() : *(found + 1);
}

// The picture part of a job's arguments, from "-s" to the "-aspect" value.
std::string picture_arguments(const std::vector<std::string>& tokens) {
    // The search for "-aspect" starts at "-s", so only an "-aspect" after the size counts; the
    // range ends two past it to take in the ratio value, and a missing "-aspect" gives a marker
    // string that fails the comparison visibly.
    const auto from = std::find(tokens.begin(), tokens.end(), "-s");
    const auto to = std::find(from, tokens.end(), "-aspect");
    return to == tokens.end() ? "(no -aspect)" : join_arguments({from, to + 2});
}

// The picture size is looked up by its label in the list for the same file format, so each case's
// size label must be one of that format's choices.
ConversionSettings settings_for(int file_format, const char* size) {
    ConversionSettings settings;
    apply_file_format(settings, file_format);
    apply_picture_size(settings, picture_size_choices(file_format).index_of(size));
    return settings;
}

TEST(Mp4Frame, IsThePictureFittedInsideTheChosenSize) {
    constexpr Orientation SAME = Orientation::SameAsSource, LANDSCAPE = Orientation::AlwaysLandscape;
    const struct {
        const char* name;
        PictureShape shape;
        const char* size;
        Orientation orientation;
        int width, height;
        int level;  // at 30 pictures a second
    } cases[] = {
        {"2.39:1", square_picture(1920, 804), "1280 x 720", SAME, 1280, 536, 31},
        {"4:3", square_picture(640, 480), "1280 x 720", SAME, 960, 720, 31},
        {"16:9", square_picture(1920, 1080), "1280 x 720", SAME, 1280, 720, 31},
        {"16:9 into 854 x 480", square_picture(1920, 1080), "854 x 480", SAME, 854, 480, 31},
        {"4:3 into 640 x 360", square_picture(640, 480), "640 x 360", SAME, 480, 360, 30},
        {"PAL 16:9, wide pixels", {720, 576, 64, 45}, "1280 x 720", SAME, 1280, 720, 31},
        {"PAL 4:3", {720, 576, 16, 15}, "1280 x 720", SAME, 960, 720, 31},
        {"portrait 9:16", square_picture(1080, 1920), "1280 x 720", SAME, 720, 1280, 31},
        {"portrait 3:4", square_picture(480, 640), "1280 x 720", SAME, 720, 960, 31},
        {"portrait kept landscape", square_picture(1080, 1920), "1280 x 720", LANDSCAPE, 404, 720, 30},
        {"square", square_picture(720, 720), "1280 x 720", SAME, 720, 720, 31},
        {"2.39:1 into 320 x 240", square_picture(1920, 804), "320 x 240", SAME, 320, 134, 30},
    };
    // Worked numbers: 1920x804 into 1280 x 720 keeps the width and takes 1280*804/1920 = 536 rows;
    // 640x480 keeps the height and gets 720*4/3 = 960; the PAL 16:9 source shows 720*64/45 = 1024
    // by 576, so it fills 1280x720; a portrait 1080x1920 kept landscape gets 720*1080/1920 = 405,
    // made even as 404.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConversionSettings settings = settings_for(FILE_FORMAT_MP4, c.size);
        // The rate is fixed at 30 so that the level column, which depends on rate as well as size,
        // is comparable across cases; the smaller frames (480x360, 404x720, 320x134) come out at
        // level 30, the rest at 31.
        settings.frame_rate = frame_rate_choices(FILE_FORMAT_MP4).index_of("30 (NTSC)");
        settings.orientation = c.orientation;
        const PicturePlan plan = plan_picture(settings, c.shape);
        EXPECT_EQ(plan.target.width, c.width);
        EXPECT_EQ(plan.target.height, c.height);
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        const std::vector<std::string> tokens = job_tokens(settings, "/in.mp4", plan.fitted, "/o");
        // Every band is zero and "-aspect" names the frame itself: the MP4 frame is the fitted
        // picture, so nothing is padded or cropped. join_arguments puts "?" between tokens.
        EXPECT_EQ(picture_arguments(tokens), "-s?" + size + "?-padtop?0?-padbottom?0?-padleft?0?-padright?0"
                                             "?-cropleft?0?-cropright?0?-croptop?0?-cropbottom?0?-aspect?" +
                                             std::to_string(c.width) + ":" + std::to_string(c.height));
        EXPECT_EQ(value_after(tokens, "-level"), std::to_string(c.level));
    }
}

TEST(BlackBarCrop, BarsGoToTheEngineBesideTheFitsOwnCrops) {
    // BlackBars are given as top, bottom, left, right, as the croptop/cropbottom and
    // cropleft/cropright values below show; 1080 − 2*138 = 804 rows leave 2.39:1, and 1920 − 2*240
    // = 1440 columns leave 4:3.
    const BlackBars LETTERBOX{138, 138, 0, 0}, PILLARBOX{0, 0, 240, 240};
    const PictureShape HD = square_picture(1920, 1080);
    const struct {
        const char* name;
        int file_format;
        const char* size;
        ZoomMode mode;
        BlackBars bars;
        const char* arguments;
    } cases[] = {
        // What is left is 2.39:1: fitted as the film it is, the bars cropped from the source.
        {"3GP, letterboxed", FILE_FORMAT_3GPP, "176 x 144 QCIF", ZoomMode::LetterBox, LETTERBOX,
         "-s?176x348?-padtop?36?-padbottom?36?-cropleft?0?-cropright?0?-croptop?138?-cropbottom?138?-aspect?176:144"},
        {"MP4, letterboxed", FILE_FORMAT_MP4, "1280 x 720", ZoomMode::LetterBox, LETTERBOX,
         "-s?1280x812?-padtop?0?-padbottom?0?-padleft?0?-padright?0?-cropleft?0?-cropright?0?-croptop?138"
         "?-cropbottom?138?-aspect?1280:536"},
        // 4:3 is left; Pan & Scan cuts its sides besides the bars.
        {"3GP, pillarboxed, Pan & Scan", FILE_FORMAT_3GPP, "176 x 144 QCIF", ZoomMode::PanAndScan, PILLARBOX,
         "-s?672x144?-padtop?0?-padbottom?0?-cropleft?248?-cropright?248?-aspect?176:144"},
        {"MP4, pillarboxed", FILE_FORMAT_MP4, "1280 x 720", ZoomMode::LetterBox, PILLARBOX,
         "-s?1440x720?-padtop?0?-padbottom?0?-padleft?0?-padright?0?-cropleft?240?-cropright?240?-croptop?0"
         "?-cropbottom?0?-aspect?960:720"},
        {"3GPP2, bars of unequal height", FILE_FORMAT_3GPP2, "176 x 144 QCIF", ZoomMode::LetterBox, {136, 140, 0, 0},
         "-s?176x348?-padtop?36?-padbottom?36?-cropleft?0?-cropright?0?-croptop?136?-cropbottom?140?-aspect?176:144"},
    };
    // The expected strings add up as the engine applies them: MP4 letterboxed, 812 − 138 − 138 =
    // 536 rows, matching "-aspect 1280:536"; 3GP letterboxed, 348 − 276 = 72 rows plus 36 + 36
    // padding make 144; Pan & Scan crops 248 a side, the 240 of the bars plus 8 of the fit's own,
    // so 672 − 496 = 176. The 3GP lists carry "-croptop" only when it is not zero.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConversionSettings settings = settings_for(c.file_format, c.size);
        settings.zoom_mode = c.mode;
        // plan_picture is given the detected bars as a third argument; only its fitted part goes
        // into the tokens.
        EXPECT_EQ(picture_arguments(job_tokens(settings, "/in", plan_picture(settings, HD, c.bars).fitted, "/o")),
                  c.arguments);
        // Off: the job is the one of a source without bars, to the token.
        settings.black_bar_crop = BlackBarCrop::Off;
        // With cropping off, passing bars must change nothing: the whole token list equals the one
        // planned with no bars at all.
        EXPECT_EQ(job_tokens(settings, "/in", plan_picture(settings, HD, c.bars).fitted, "/o"),
                  job_tokens(settings, "/in", plan_picture(settings, HD).fitted, "/o"));
    }
}

// The mean luma of each row of a decoded picture.
std::vector<double> row_means(const DecodedPicture& picture) {
    // One entry per row, indexed by y; each row's luma values are summed and then divided by the
    // width.
    std::vector<double> means(static_cast<size_t>(picture.height), 0.0);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) means[static_cast<size_t>(y)] += picture.y_at(x, y);
        means[static_cast<size_t>(y)] /= picture.width;
    }
    return means;
}

TEST(BlackBarCrop, ALetterboxedFilmComesOutWithoutBlackLinesInItsPicture) {
    // 2.39:1 stored inside 16:9: 46 black rows above and below 268 rows of picture.
    ClipSpec spec;
    spec.width = 640;
    spec.height = 360;
    spec.duration = 1.0;
    spec.bar_top = spec.bar_bottom = 46;
    const std::string source = fixture_clip("letterboxed_film.avi", spec);
    SourceRow row;
    std::string error;
    // The clip is one second of 640x360 with 46-row bars baked in; these assertions stop the test
    // unless the bars are detected exactly, since every case below builds its job from this row.
    ASSERT_TRUE(read_source_row(source, row, &error)) << error;
    ASSERT_EQ(row.black_bars, (BlackBars{46, 46, 0, 0}));

    const struct {
        const char* name;
        int file_format;
        const char* size;
        BlackBarCrop crop;
        int width, height;
        int picture_top, picture_bottom;  // rows of picture; the rest are black bands
    } cases[] = {
        {"3GP", FILE_FORMAT_3GPP, "176 x 144 QCIF", BlackBarCrop::Automatic, 176, 144, 36, 107},
        {"MP4", FILE_FORMAT_MP4, "640 x 360", BlackBarCrop::Automatic, 640, 268, 0, 267},
        {"MP4, bars kept", FILE_FORMAT_MP4, "640 x 360", BlackBarCrop::Off, 640, 360, 46, 313},
    };
    // One temporary folder serves all cases; each case writes into its own subfolder named after
    // the case, so the outputs never collide.
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConversionSettings settings = settings_for(c.file_format, c.size);
        settings.output_folder = dir.file(c.name);
        settings.black_bar_crop = c.crop;
        // The detected bars in row reach the job through build_jobs; at(0) throws if no job came
        // out.
        const ConversionJob job = build_jobs(settings, {row}).at(0);
        // tokens[0] is the program name "cvtr", as the worked example in the command builder tests
        // shows, so it is dropped and the rest passed as arguments.
        const ProcessResult run = run_cvtr({job.tokens.begin() + 1, job.tokens.end()});
        ASSERT_EQ(run.status, 0) << run.err;
        // The frame is decoded at 0.5 s, halfway through the one-second clip.
        const DecodedPicture picture = decode_picture(job.engine_output_path, 0.5);
        ASSERT_EQ(picture.width, c.width);
        ASSERT_EQ(picture.height, c.height);
        const std::vector<double> means = row_means(picture);
        // Worked rows: 3GP gives the picture 72 rows, padded 36 above and below, so rows 36 to 107
        // are picture; MP4 crops to 640x268 with picture in every row; with Off the bars survive
        // at rows 0–45 and 314–359. The thresholds 40 and 22 leave a gap, so each row must be
        // clearly picture or clearly black.
        for (int y = 0; y < c.height; ++y) {
            const bool in_picture = y >= c.picture_top && y <= c.picture_bottom;
            if (in_picture) EXPECT_GT(means[static_cast<size_t>(y)], 40) << "row " << y;
            else EXPECT_LT(means[static_cast<size_t>(y)], 22) << "row " << y;
        }
    }
}

}  // namespace
