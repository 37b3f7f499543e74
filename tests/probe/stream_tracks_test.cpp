// The sound and subtitle tracks a source offers, and the subtitle files kept beside it, as the
// probe lists them when the file is added.
#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <filesystem>
#include <fstream>

#include "fixtures.h"
#include "media_probe.h"
#include "subtitle_files.h"
#include "temp_dir.h"

namespace {

// Every sound track and the one subtitle track are listed with their stream indexes. Each
// container disposition flag becomes its own boolean on the track.
TEST(StreamTracks, ListsEverySoundAndSubtitleTrackWithItsLabels) {
    ClipSpec spec;
    spec.container = "matroska";
    spec.duration = 0.5;
    spec.channels = 2;
    spec.subtitle = true;
    // Each entry is a language, a title and disposition flags. An empty language or title is
    // stored as absent and must read back empty.
    spec.sound_tracks = {
        {"eng", "Surround", 0},
        {"fre", "", AV_DISPOSITION_DEFAULT},
        {"", "Director", AV_DISPOSITION_COMMENT},
        {"spa", "Described", AV_DISPOSITION_HEARING_IMPAIRED},
    };
    spec.subtitle_label = {"ger", "Signs", AV_DISPOSITION_FORCED};
    const std::string clip = fixture_clip("tracks.mkv", spec);

    std::string type, duration, error;
    StreamTracks tracks;
    // The nullptr arguments skip outputs that this test does not need.
    ASSERT_TRUE(probe_media_info(clip, type, duration, &error, nullptr, nullptr, &tracks)) << error;
    EXPECT_EQ(tracks.video_index, 0);
    struct Expected {
        int index;
        const char* language;
        const char* title;
        bool is_default, commentary, hearing_impaired;
    };
    // Indexes count every stream in the file. The video is at 0, so the four sound tracks take 1
    // to 4.
    const Expected expected[] = {
        {1, "eng", "Surround", false, false, false},
        {2, "fre", "", true, false, false},
        {3, "", "Director", false, true, false},
        {4, "spa", "Described", false, false, true},
    };
    ASSERT_EQ(tracks.sound.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const SoundTrack& track = tracks.sound[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(track.index, e.index);
        EXPECT_EQ(track.language, e.language);
        EXPECT_EQ(track.title, e.title);
        // The spec's channel count applies to every sound track.
        EXPECT_EQ(track.channels, 2);
        EXPECT_FALSE(track.codec.empty());
        EXPECT_EQ(track.is_default, e.is_default);
        EXPECT_EQ(track.commentary, e.commentary);
        EXPECT_EQ(track.hearing_impaired, e.hearing_impaired);
    }
    ASSERT_EQ(tracks.subtitles.size(), 1u);
    const SubtitleTrack& subtitle = tracks.subtitles.front();
    // The subtitle follows the sound tracks, giving it index 5. Subrip is text-based, so text must
    // be true.
    EXPECT_EQ(subtitle.index, 5);
    EXPECT_EQ(subtitle.language, "ger");
    EXPECT_EQ(subtitle.title, "Signs");
    EXPECT_EQ(subtitle.codec, "subrip");
    EXPECT_TRUE(subtitle.forced);
    EXPECT_TRUE(subtitle.text);
}

TEST(SubtitleFiles, FoundBesideTheSourceUnderItsName) {
    TempDir folder;
    // Only five of these names may match. Rejected are the wrong extension (.txt, .sub), a
    // different stem (films, other), a tag that is not a short language code (french-canadian),
    // and the source itself.
    const char* names[] = {"film.srt", "film.fr.srt", "film.ENG.ASS", "film.ssa", "film.vtt", "film.txt",
                           "films.srt", "film.french-canadian.srt", "other.srt", "film.mkv", "film.de.sub"};
    for (const char* name : names) std::ofstream(folder.file(name)) << "1\n";
    // A folder named like a subtitle must be skipped.
    std::filesystem::create_directory(folder.file("film.en.srt"));

    const std::vector<SubtitleFile> files = find_subtitle_files(folder.file("film.mkv"));
    struct Expected {
        const char* name;
        const char* language;
        const char* format;
    };
    // The expected order is the byte order of the names: "ENG" sorts before "fr", and "srt" before
    // "ssa". The language keeps its case while the format is lowered, so film.ENG.ASS lists as ENG
    // and ass.
    const Expected expected[] = {
        {"film.ENG.ASS", "ENG", "ass"}, {"film.fr.srt", "fr", "srt"}, {"film.srt", "", "srt"},
        {"film.ssa", "", "ssa"},        {"film.vtt", "", "vtt"},
    };
    ASSERT_EQ(files.size(), std::size(expected));
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(files[i].path, folder.file(expected[i].name));
        EXPECT_EQ(files[i].language, expected[i].language);
        EXPECT_EQ(files[i].format, expected[i].format);
    }
    // A source in a folder that does not exist yields an empty list rather than a failure.
    EXPECT_TRUE(find_subtitle_files(folder.file("gone/film.mkv")).empty());
}

}  // namespace
