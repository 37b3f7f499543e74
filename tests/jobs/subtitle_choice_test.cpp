// The subtitles a job burns in: how a request picks them among a file's tracks, and the engine
// tokens they add (and only when some are chosen).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "fixtures.h"
#include "planning/engine_tokens.h"
#include "planning/subtitle_choice.h"
#include "planning/source_record.h"
#include "temp_dir.h"

namespace {

// One row of the choice table: a request and what choose_subtitles should leave in the choice and
// the error.
struct ChoiceCase {
    std::string request;  // "<dir>" stands for the test's folder
    int track;            // the track chosen; -1 none
    bool file;            // a file is chosen
    std::string error;    // empty: accepted
};

TEST(SubtitleChoice, RequestsPickATrackALanguageOrAFile) {
    TempDir dir;
    // film.srt exists with a subtitle extension; notes.txt exists too, but its extension makes it
    // a refused request.
    std::ofstream(dir.file("film.srt")) << "1\n00:00:00,000 --> 00:00:01,000\nHello\n";
    std::ofstream(dir.file("notes.txt")) << "Hello\n";
    const auto track = [](int index, const char* language, bool forced) {
        SubtitleTrack made;
        made.index = index;
        made.language = language;
        made.forced = forced;
        return made;
    };
    // Stream indexes 2 to 4 differ from list positions 0 to 2, so the cases show that a number
    // request is a position: "0" is accepted, and "3" is refused although stream 3 exists.
    const std::vector<SubtitleTrack> tracks = {track(2, "eng", false), track(3, "fra", false), track(4, "fre", true)};
    // A language picks its first matching track, so "fr" takes "fra" at position 1 before the
    // forced "fre" at position 2. A language the file lacks is accepted with no track. File
    // requests are accepted only when the file exists and has a subtitle extension.
    const ChoiceCase cases[] = {
        {"", -1, false, ""},
        {"none", -1, false, ""},
        {"NONE", -1, false, ""},
        {"0", 0, false, ""},
        {"2", 2, false, ""},
        {"3", -1, false, "no subtitle track 3 (the file has 3)"},
        {"en", 0, false, ""},
        {"fr", 1, false, ""},
        {"fre", 1, false, ""},
        {"FRA", 1, false, ""},
        {"deu", -1, false, ""},  // a language the file lacks: none, the batch goes on
        {"<dir>/film.srt", -1, true, ""},
        {"<dir>/gone.srt", -1, false, "no subtitle file <dir>/gone.srt"},
        {"<dir>/notes.txt", -1, false, "not a subtitle file (.srt, .ass, .ssa or .vtt): <dir>/notes.txt"},
    };
    for (const ChoiceCase& c : cases) {
        // Replaces the first "<dir>" with the temporary folder's path, in both the request and the
        // expected error.
        auto in_dir = [&](std::string text) {
            if (const size_t at = text.find("<dir>"); at != std::string::npos) text.replace(at, 5, dir.path());
            return text;
        };
        SubtitleChoice choice;
        std::string error;
        // choose_subtitles should return true exactly when no error is expected.
        EXPECT_EQ(choose_subtitles(in_dir(c.request), tracks, choice, error), c.error.empty()) << c.request;
        EXPECT_EQ(error, in_dir(c.error)) << c.request;
        EXPECT_EQ(choice.track, c.track) << c.request;
        EXPECT_EQ(choice.file, c.file ? in_dir(c.request) : "") << c.request;
    }
}

// Unlike pairs from the table, a code outside it matches only itself, and an empty code matches
// nothing.
TEST(SubtitleChoice, LanguagesCompareAcrossTheirCodes) {
    EXPECT_TRUE(same_language("de", "ger"));
    EXPECT_TRUE(same_language("deu", "GER"));
    EXPECT_TRUE(same_language("zh", "zho"));
    EXPECT_TRUE(same_language("tlh", "tlh"));  // outside the table: equal codes only
    EXPECT_FALSE(same_language("tlh", "en"));
    EXPECT_FALSE(same_language("fr", "en"));
    EXPECT_FALSE(same_language("", ""));
}

TEST(SubtitleChoice, TracksAreReadFromTheFile) {
    ClipSpec with_text;
    with_text.container = "matroska";
    with_text.duration = 0.4;
    with_text.audio = false;
    with_text.subtitle = true;
    ClipSpec without;
    without.duration = 0.4;
    SourceRow row;
    // The same row is read twice, so the second read must leave no subtitle tracks from the first
    // file behind.
    ASSERT_TRUE(read_source_row(fixture_clip("choice_text.mkv", with_text), row));
    EXPECT_EQ(row.tracks.subtitles.size(), 1u);
    ASSERT_TRUE(read_source_row(fixture_clip("choice_none.avi", without), row));
    EXPECT_TRUE(row.tracks.subtitles.empty());
}

// The tokens between the last picture option and the output.
std::vector<std::string> before_output(const std::vector<std::string>& tokens, size_t count) {
    // Takes the count tokens just before the last two, which the test below expects to be "-y" and
    // the output path; the tokens must hold at least count + 2 entries.
    return {tokens.end() - 2 - static_cast<std::ptrdiff_t>(count), tokens.end() - 2};
}

TEST(SubtitleChoice, TokensNameTheTrackOrTheFileBeforeTheOutput) {
    // The default settings and the MP4 format are both checked, so the subtitle tokens must land
    // before the output in either format's token list.
    ConversionSettings three_gp;
    ConversionSettings mp4;
    apply_file_format(mp4, FILE_FORMAT_MP4);
    const FittedPicture picture{176, 144};
    for (const ConversionSettings& settings : {three_gp, mp4}) {
        const std::vector<std::string> plain = job_tokens(settings, "/in.mkv", picture, "/o");
        const std::vector<std::string> track = job_tokens(settings, "/in.mkv", picture, "/o", {}, {}, {2, ""});
        // The file path contains a space and must still come through as one token.
        const std::vector<std::string> file = job_tokens(settings, "/in.mkv", picture, "/o", {}, {}, {-1, "/s/a b.srt"});
        // A chosen track adds exactly two tokens, and plain tokens contain neither subtitle
        // option.
        EXPECT_EQ(track.size(), plain.size() + 2);
        EXPECT_EQ(before_output(track, 2), (std::vector<std::string>{"-burnsubs_track", "2"}));
        EXPECT_EQ(before_output(file, 2), (std::vector<std::string>{"-burnsubs", "/s/a b.srt"}));
        EXPECT_EQ(std::vector<std::string>(track.end() - 2, track.end()), (std::vector<std::string>{"-y", "/o"}));
        EXPECT_EQ(std::count(plain.begin(), plain.end(), "-burnsubs") + std::count(plain.begin(), plain.end(), "-burnsubs_track"), 0);
    }
}

}  // namespace
