// Subtitles burned into the picture: drawn at the output size where a viewer expects them and
// nowhere else, at their own time in a part that starts later than the file, read in the
// character set they were written in, and refused with a clear message when the file or track
// cannot be used.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fixtures.h"
#include "picture/subtitle_charset.h"
#include "run_process.h"
#include "temp_dir.h"

namespace {

struct CharsetCase {
    const char* name;
    std::string bytes;
    const char* charset;
};

class SubtitleCharset : public testing::TestWithParam<CharsetCase> {};

// Pure ASCII, a BOM, and valid UTF-8 all count as UTF-8, and so does a multibyte sequence cut off
// at the very end. The overlong and surrogate forms must fall back to ISO-8859-1. Only the
// Windows-1252 case holds bytes from 0x80 to 0x9F; that is the one feature separating it from the
// Latin-1 case.
TEST_P(SubtitleCharset, IsDetectedFromTheBytes) {
    EXPECT_EQ(detect_subtitle_charset(GetParam().bytes), GetParam().charset);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SubtitleCharset,
    testing::Values(CharsetCase{"ascii", "1\n00:00:00,000 --> 00:00:01,000\nHello\n", "UTF-8"},
                    CharsetCase{"utf8", "H\xc3\xa9llo \xe2\x80\x9cw\xc3\xb6rld\xe2\x80\x9d", "UTF-8"},
                    CharsetCase{"utf8_with_bom", "\xef\xbb\xbfH\xc3\xa9llo", "UTF-8"},
                    CharsetCase{"utf8_cut_by_the_read", "caf\xc3", "UTF-8"},
                    CharsetCase{"latin1", "H\xe9llo w\xf6rld \xbfqu\xe9?", "ISO-8859-1"},
                    CharsetCase{"windows1252_quotes", "\x93quoted\x94 \x80 5 \x96 caf\xe9", "CP1252"},
                    CharsetCase{"overlong_slash_is_not_utf8", "a\xc0\xaf", "ISO-8859-1"},
                    CharsetCase{"surrogate_is_not_utf8", "\xed\xa0\xbf", "ISO-8859-1"}),
    [](const testing::TestParamInfo<CharsetCase>& info) { return info.param.name; });

// 16:9 clips whose two cues split the 2 s: "Line 1" then "Line 2", as text or as white bars.
std::string text_clip() {
    // A 320x180 (16:9) Matroska clip, 2 s long and without sound, carrying a text subtitle track.
    ClipSpec spec;
    spec.container = "matroska";
    spec.width = 320;
    spec.height = 180;
    spec.duration = 2.0;
    spec.audio = false;
    spec.subtitle = true;
    return fixture_clip("burn_text.mkv", spec);
}

// Same clip, but its subtitle track is dvdsub pictures instead of text.
std::string bitmap_clip() {
    ClipSpec spec;
    spec.container = "matroska";
    spec.width = 320;
    spec.height = 180;
    spec.duration = 2.0;
    spec.audio = false;
    spec.subtitle = true;
    spec.subtitle_codec = "dvdsub";
    return fixture_clip("burn_bitmap.mkv", spec);
}

// A half-open rectangle. margin grows it by that many pixels on every side. Area{} holds no pixel
// at margin 0, but with margin 4 it holds the 4x4 corner at the origin.
struct Area {
    int x = 0, y = 0, width = 0, height = 0;
    bool holds(int px, int py, int margin = 0) const {
        return px >= x - margin && px < x + width + margin && py >= y - margin && py < y + height + margin;
    }
};

// 176 x 144 as a 3GP job makes it from 16:9: the picture in 176 x 100, bands of 22 above and below.
const std::vector<std::string> banded = {"-vcodec", "mpeg4", "-qscale", "2", "-s", "176x100", "-padtop", "22",
                                         "-padbottom", "22"};
// No bands: the 16:9 source is scaled straight to 176x144.
const std::vector<std::string> full_frame = {"-vcodec", "mpeg4", "-qscale", "2", "-s", "176x144"};
// Stands in the option list for the path of the .srt the test writes.
const std::string srt_marker = "<srt>";

// min_rows and max_rows bound the span from the first to the last changed row inside drawn; a max
// of 0 means nothing may be drawn anywhere.
struct BurnInCase {
    const char* name;
    bool bitmap_source;
    std::vector<std::string> burn_in;  // srt_marker stands for a Windows-1252 .srt the test writes
    std::vector<std::string> picture;
    Area drawn;                        // where the subtitles must show
    int min_rows, max_rows;            // how many rows of the picture they take
};

void PrintTo(const BurnInCase& c, std::ostream* os) { *os << c.name; }

class BurnIn : public testing::TestWithParam<BurnInCase> {};

// Sound is always dropped with -an. A failed run is recorded with EXPECT and the path is still
// returned, so the size checks on the decoded picture end the test.
std::string convert(const std::string& source, std::vector<std::string> options, const std::string& output) {
    std::vector<std::string> args{"-i", source, "-an"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"-y", output});
    const ProcessResult run = run_cvtr(args);
    EXPECT_EQ(run.status, 0) << run.err;
    return output;
}

// The .srt has CRLF line ends and Windows-1252 quote and accent bytes, and its cue covers 0–1 s,
// as the tracks' first cue does. At 0.4 s both outputs show the first cue, and the only difference
// between them is the burn-in options.
TEST_P(BurnIn, DrawsWhereExpectedAndNowhereElse) {
    const BurnInCase& c = GetParam();
    TempDir dir;
    const std::string srt = dir.file("words.srt");
    std::ofstream(srt, std::ios::binary) << "1\r\n00:00:00,000 --> 00:00:01,000\r\n"
                                            "\x93" "Caf\xe9\x94 at the corner of the street\r\n\r\n";
    std::vector<std::string> options = c.picture;
    for (const std::string& word : c.burn_in) options.push_back(word == srt_marker ? srt : word);
    const std::string source = c.bitmap_source ? bitmap_clip() : text_clip();

    const DecodedPicture plain = decode_picture(convert(source, c.picture, dir.file("plain.3gp")), 0.4);
    const DecodedPicture burned = decode_picture(convert(source, options, dir.file("burned.3gp")), 0.4);
    ASSERT_EQ(plain.width, 176);
    ASSERT_EQ(plain.height, 144);
    ASSERT_EQ(burned.width, 176);
    ASSERT_EQ(burned.height, 144);

    // A pixel counts as changed when its luma differs by more than 48. Inside drawn, a change
    // counts and widens the row span. In the 4-pixel ring around drawn, a change is ignored.
    // Anywhere else, a change fails the test.
    int changed_inside = 0, changed_elsewhere = 0, first_row = burned.height, last_row = -1;
    for (int y = 0; y < burned.height; ++y) {
        for (int x = 0; x < burned.width; ++x) {
            if (std::abs(burned.y_at(x, y) - plain.y_at(x, y)) <= 48) continue;
            if (c.drawn.holds(x, y)) {
                ++changed_inside;
                first_row = std::min(first_row, y);
                last_row = std::max(last_row, y);
            } else if (!c.drawn.holds(x, y, 4)) {  // coding noise stays within a few pixels
                ++changed_elsewhere;
            }
        }
    }
    // Stays 0 when nothing inside changed, since last_row is still -1 and first_row is still the
    // height.
    const int rows = last_row >= first_row ? last_row - first_row + 1 : 0;
    EXPECT_EQ(changed_elsewhere, 0);
    EXPECT_GE(rows, c.min_rows) << "changed pixels: " << changed_inside;
    EXPECT_LE(rows, c.max_rows) << "changed pixels: " << changed_inside;
    // A drawn case must change at least 40 pixels, so a few stray pixels cannot pass for a
    // subtitle.
    if (c.max_rows > 0) {
        EXPECT_GE(changed_inside, 40);
    }
}

// A text line is about 1/12 of the 144 rows; the bar of the bitmap cue (rows 135..157 of 180, the
// middle half of the width) lands at rows 97..108 of the 100-row picture below the 22-row band.
INSTANTIATE_TEST_SUITE_P(
    Pictures, BurnIn,
    testing::Values(BurnInCase{"text_track_in_the_band_below", false, {"-burnsubs_track", "0"}, banded,
                               Area{0, 122, 176, 22}, 7, 16},
                    BurnInCase{"windows1252_srt_at_the_bottom_wrapped", false, {"-burnsubs", srt_marker}, full_frame,
                               Area{3, 96, 170, 48}, 18, 34},
                    BurnInCase{"bitmap_track_scaled", true, {"-burnsubs_track", "0"}, banded,
                               Area{44, 97, 88, 12}, 11, 13},
                    BurnInCase{"forced_only_of_a_track_without_forced_pictures", true,
                               {"-burnsubs_track", "0", "-burnsubs_forced"}, banded, Area{}, 0, 0}),
    [](const testing::TestParamInfo<BurnInCase>& info) { return info.param.name; });

// A part from 2 s of a 6 s film whose one cue shows from 3 s to 4 s after the film's start, in a
// track or in a .srt beside it: the cue shows from 1 s to 2 s of the output, whether the start is
// given before the input (sought) or after it (decoded past), and however late the film's own
// timestamps begin.
struct LaterStartCase {
    const char* name;
    bool start_before_input;
    double film_start;                 // the film's first timestamp
    const char* subtitle_codec;        // of the track; "" text
    bool from_file;                    // the .srt rather than the track
};

void PrintTo(const LaterStartCase& c, std::ostream* os) { *os << c.name; }

class BurnInAfterAStart : public testing::TestWithParam<LaterStartCase> {};

TEST_P(BurnInAfterAStart, CuesKeepTheirTimeOnTheOutputsClock) {
    const LaterStartCase& c = GetParam();
    TempDir dir;
    ClipSpec spec;
    spec.container = "matroska";
    spec.width = 320;
    spec.height = 180;
    spec.duration = 6.0;
    spec.start_time = c.film_start;
    spec.audio = false;
    spec.subtitle = true;
    spec.subtitle_codec = c.subtitle_codec;
    spec.subtitle_cues = {{3.0, 4.0}};
    // The name records the track's codec (an empty one is named text) and the late start, so each
    // different spec gets its own file name.
    const std::string film = fixture_clip(std::string("burn_late_") + (*c.subtitle_codec ? c.subtitle_codec : "text") +
                                              (c.film_start > 0 ? "_starting_late" : "") + ".mkv",
                                          spec);
    const std::string srt = dir.file("film.srt");
    // The file's cue has the same 3–4 s as the track's cue.
    std::ofstream(srt) << "1\n00:00:03,000 --> 00:00:04,000\nThe cue of the part\n\n";
    // With -ss before -i the input is sought; after it, the frames before 2 s are decoded and
    // dropped.
    const auto convert_part = [&](const std::vector<std::string>& burn_in, const std::string& output) {
        std::vector<std::string> args;
        if (c.start_before_input) args = {"-ss", "2", "-i", film};
        else args = {"-i", film, "-ss", "2"};
        args.insert(args.end(), {"-an", "-vcodec", "mpeg4", "-qscale", "2", "-s", "176x144"});
        args.insert(args.end(), burn_in.begin(), burn_in.end());
        args.insert(args.end(), {"-y", output});
        const ProcessResult run = run_cvtr(args);
        EXPECT_EQ(run.status, 0) << run.err;
        return output;
    };
    // Encoded the same way without burn-in, as the baseline for each moment.
    const std::string plain = convert_part({}, dir.file("plain.3gp"));
    const std::string burned = convert_part(
        c.from_file ? std::vector<std::string>{"-burnsubs", srt} : std::vector<std::string>{"-burnsubs_track", "0"},
        dir.file("burned.3gp"));

    // The cue moves to 1–2 s of the output, and the moments sit 0.15 s either side of each edge:
    // 0.85 must be clean and 1.15 drawn, 1.85 drawn and 2.15 clean. Where nothing should show, not
    // one pixel may differ.
    const struct {
        double at;  // seconds into the output
        bool shown;
    } moments[] = {{0.5, false}, {0.85, false}, {1.15, true}, {1.5, true}, {1.85, true}, {2.15, false}, {3.0, false}};
    for (const auto& moment : moments) {
        SCOPED_TRACE(moment.at);
        const DecodedPicture without = decode_picture(plain, moment.at);
        const DecodedPicture with = decode_picture(burned, moment.at);
        ASSERT_EQ(with.width, 176);
        ASSERT_EQ(without.width, 176);
        int changed = 0;
        for (int y = 0; y < with.height; ++y)
            for (int x = 0; x < with.width; ++x) changed += std::abs(with.y_at(x, y) - without.y_at(x, y)) > 48;
        if (moment.shown) EXPECT_GE(changed, 40);
        else EXPECT_EQ(changed, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Parts, BurnInAfterAStart,
    testing::Values(LaterStartCase{"text_track_sought", true, 0.0, "", false},
                    LaterStartCase{"text_track_decoded_past", false, 0.0, "", false},
                    LaterStartCase{"text_track_of_a_film_starting_late", true, 1.0, "", false},
                    LaterStartCase{"srt_sought", true, 0.0, "", true},
                    LaterStartCase{"srt_decoded_past", false, 0.0, "", true},
                    LaterStartCase{"srt_beside_a_film_starting_late", true, 1.0, "", true},
                    LaterStartCase{"bitmap_track_sought", true, 0.0, "dvdsub", false},
                    LaterStartCase{"bitmap_track_of_a_film_starting_late", true, 1.0, "dvdsub", false}),
    [](const testing::TestParamInfo<LaterStartCase>& info) { return info.param.name; });

// message must be what the error stream ends with, not just text somewhere in it.
struct Refusal {
    const char* name;
    std::vector<std::string> options;  // "<dir>" stands for the test's folder
    std::string message;               // the last line printed; "<dir>" as above
};

void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class BurnInRefused : public testing::TestWithParam<Refusal> {};

// Replaces each "<dir>" (five characters) with the folder, searching again from the start each
// time.
std::string with_folder(std::string text, const std::string& folder) {
    for (size_t at = text.find("<dir>"); at != std::string::npos; at = text.find("<dir>"))
        text.replace(at, 5, folder);
    return text;
}

// notes.txt holds valid cues but has the wrong extension. empty.srt has no bytes. folder.srt is a
// directory. Only the no_subtitle_track_at_all case uses a clip without a subtitle track; every
// other case uses the one-track text clip, which is why its message says "it has 1". The run must
// exit with status 1 and leave no output file.
TEST_P(BurnInRefused, EndsBeforeTheOutputExists) {
    TempDir dir;
    std::ofstream(dir.file("notes.txt")) << "1\n00:00:00,000 --> 00:00:01,000\nHello\n";
    std::ofstream(dir.file("good.srt")) << "1\n00:00:00,000 --> 00:00:01,000\nHello\n";
    std::ofstream(dir.file("empty.srt"));
    std::filesystem::create_directory(dir.file("folder.srt"));
    ClipSpec no_subtitles;
    no_subtitles.duration = 0.4;
    const std::string output = dir.file("out.3gp");
    std::vector<std::string> args{"-i", GetParam().name == std::string("no_subtitle_track_at_all")
                                            ? fixture_clip("burn_none.avi", no_subtitles)
                                            : text_clip()};
    args.insert(args.end(), {"-vcodec", "mpeg4", "-an"});
    for (const std::string& word : GetParam().options) args.push_back(with_folder(word, dir.path()));
    args.push_back(output);

    const ProcessResult result = run_cvtr(args);

    EXPECT_EQ(result.status, 1) << result.err;
    const std::string message = with_folder(GetParam().message, dir.path());
    // Checked first because substr with a start past the end throws, and size() − message.size()
    // would wrap around.
    ASSERT_GE(result.err.size(), message.size()) << result.err;
    EXPECT_EQ(result.err.substr(result.err.size() - message.size()), message) << result.err;
    EXPECT_FALSE(std::filesystem::exists(output));
}

INSTANTIATE_TEST_SUITE_P(
    Options, BurnInRefused,
    testing::Values(
        Refusal{"missing_file", {"-burnsubs", "<dir>/gone.srt"}, "-burnsubs: <dir>/gone.srt: No such file or directory\n"},
        Refusal{"not_a_subtitle_file_name",
                {"-burnsubs", "<dir>/notes.txt"},
                "-burnsubs: <dir>/notes.txt: not a text subtitle file (.srt, .ass, .ssa or .vtt)\n"},
        Refusal{"unreadable_file", {"-burnsubs", "<dir>/folder.srt"}, "-burnsubs: <dir>/folder.srt: Is a directory\n"},
        Refusal{"file_without_subtitles",
                {"-burnsubs", "<dir>/empty.srt"},
                "-burnsubs: <dir>/empty.srt: Invalid data found when processing input\n"},
        Refusal{"negative_track", {"-burnsubs_track", "-1"}, "-burnsubs_track: value out of range\n"},
        Refusal{"track_past_the_last",
                {"-burnsubs_track", "1"},
                "-burnsubs_track: input file #0 has no subtitle track 1 (it has 1)\n"},
        Refusal{"no_subtitle_track_at_all",
                {"-burnsubs_track", "0"},
                "-burnsubs_track: input file #0 has no subtitle track 0 (it has 0)\n"},
        Refusal{"file_and_track",
                {"-burnsubs", "<dir>/good.srt", "-burnsubs_track", "0"},
                "-burnsubs and -burnsubs_track cannot be used together\n"},
        Refusal{"forced_from_a_file",
                {"-burnsubs", "<dir>/good.srt", "-burnsubs_forced"},
                "-burnsubs_forced applies to a subtitle track of the input (-burnsubs_track)\n"},
        Refusal{"copied_video", {"-burnsubs_track", "0", "-vcodec", "copy"},
                "Subtitles cannot be burned into a copied video stream\n"}),
    [](const testing::TestParamInfo<Refusal>& info) { return info.param.name; });

}  // namespace
