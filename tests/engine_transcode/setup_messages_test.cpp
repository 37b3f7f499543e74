// What the transcode setup says about the streams it maps, and the errors that stop it.
#include <gtest/gtest.h>

#include "temp_dir.h"
#include "transcode_fixtures.h"

namespace {

// One table row. name becomes the test's suffix, and args are expanded by expand before the run.
// message must appear somewhere in the standard error text, and status is compared exactly with
// the exit status.
struct SetupCase {
    const char* name;
    std::vector<std::string> args;  // "IN" is the 2-second AVI clip, "VIDEO" a video-only clip,
                                    // "SUBS" a Matroska clip with subtitles, "OUT.x" an output
    const char* message;
    int status;
};

// Replaces the placeholders with real paths and passes every other argument through unchanged, in
// order. Any argument starting with "OUT" is rewritten and keeps what follows: "OUT.mkv" has
// substr(3) == ".mkv" and becomes dir.file("out.mkv"), so each row's output lands in that row's
// own temporary folder.
std::vector<std::string> expand(const std::vector<std::string>& args, const TempDir& dir) {
    ClipSpec video_only;
    video_only.audio = false;
    ClipSpec with_subtitles;
    with_subtitles.container = "matroska";
    with_subtitles.subtitle = true;
    std::vector<std::string> expanded;
    for (const std::string& arg : args) {
        if (arg == "IN") expanded.push_back(two_second_clip("avi", "avi"));
        else if (arg == "VIDEO") expanded.push_back(fixture_clip("video_only.avi", video_only));
        else if (arg == "SUBS") expanded.push_back(fixture_clip("subtitles.mkv", with_subtitles));
        else if (arg.rfind("OUT", 0) == 0) expanded.push_back(dir.file("out" + arg.substr(3)));
        else expanded.push_back(arg);
    }
    return expanded;
}

class SetupMessages : public testing::TestWithParam<SetupCase> {};

// Each row gets its own TempDir. run_overwriting puts "-y" in front, so an existing output never
// stops the run before setup. The message is searched as a substring, and the whole error text is
// printed when it is missing.
TEST_P(SetupMessages, EndsTheRunWithItsMessage) {
    TempDir dir;
    const SetupCase& c = GetParam();
    const ProcessResult result = run_overwriting(expand(c.args, dir));
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(result.status, c.status);
}

// Indices are written file.stream. The only input is file 0, so "1.0" names a file that is absent
// and "0.5" names a stream the clip lacks; in map_sync the part after the colon is the sync
// stream. no_source asks with -newaudio for a second output stream that the video-only input has
// nothing to feed. no_encoder copies only video and audio of the subtitle clip, and the expected
// message names output stream #0.2. The lambda turns each row's name into the test name, which
// gtest needs to be unique and made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, SetupMessages,
    testing::Values(
        SetupCase{"no_stream", {"-i", "IN", "-an", "-vn", "OUT.mkv"}, "Output file does not contain any stream\n", 1},
        SetupCase{"map_count", {"-i", "IN", "-map", "0.0", "-map", "0.1", "-map", "0.0", "OUT.mkv"},
                  "Number of stream maps must match number of output streams\n", 1},
        SetupCase{"map_file", {"-i", "IN", "-map", "1.0", "-map", "0.1", "OUT.mkv"},
                  "Could not find input stream #1.0\n", 1},
        SetupCase{"map_stream", {"-i", "IN", "-map", "0.0", "-map", "0.5", "OUT.mkv"},
                  "Could not find input stream #0.5\n", 1},
        SetupCase{"map_sync", {"-i", "IN", "-map", "0.0:0.7", "-map", "0.1", "OUT.mkv"},
                  "Could not find sync stream #0.7\n", 1},
        SetupCase{"map_kind", {"-i", "IN", "-map", "0.1", "-map", "0.0", "OUT.mkv"},
                  "Codec type mismatch for mapping #0.1 -> #0.0\n", 1},
        SetupCase{"no_source", {"-i", "VIDEO", "OUT.mkv", "-newaudio"},
                  "Could not find input stream matching output stream #0.1\n", 1},
        SetupCase{"no_encoder", {"-i", "SUBS", "-vcodec", "copy", "-acodec", "copy", "OUT.mkv"},
                  "Unsupported codec for output stream #0.2\n", 1},
        SetupCase{"encoder_refuses", {"-i", "IN", "-vn", "-acodec", "amr_nb", "-ar", "44100", "OUT.3gp"},
                  "Error while opening codec for output stream #0.0 - maybe incorrect parameters such as "
                  "bit_rate, rate, width or height\n",
                  1},
        SetupCase{"meta_output", {"-i", "IN", "-map_meta_data", "3:0", "OUT.mkv"},
                  "Invalid output file index 3 map_meta_data(3,0)\n", 1},
        SetupCase{"meta_input", {"-i", "IN", "-map_meta_data", "0:2", "OUT.mkv"},
                  "Invalid input file index 2 map_meta_data(0,2)\n", 1}),
    [](const testing::TestParamInfo<SetupCase>& info) { return std::string(info.param.name); });

// Like SetupCase but without a status, because every listing run must succeed. listing need only
// be a contiguous part of the error text, so a row may check just some lines of the mapping block.
struct ListingCase {
    const char* name;
    std::vector<std::string> args;
    const char* listing;
};

class MappingListing : public testing::TestWithParam<ListingCase> {};

// Expands its own placeholders, including AUDIOFIRST, a clip whose audio stream comes before the
// video. The status is checked first, with the error text printed, so a failed run can be told
// apart from a wrong listing.
TEST_P(MappingListing, ShowsWhichInputFeedsEachOutputStream) {
    TempDir dir;
    ClipSpec audio_first;
    audio_first.audio_first = true;
    std::vector<std::string> args;
    for (const std::string& arg : GetParam().args) {
        if (arg == "AUDIOFIRST") args.push_back(fixture_clip("audio_first.avi", audio_first));
        else if (arg == "IN") args.push_back(two_second_clip("avi", "avi"));
        else if (arg.rfind("OUT", 0) == 0) args.push_back(dir.file("out" + arg.substr(3)));
        else args.push_back(arg);
    }
    const ProcessResult result = run_overwriting(args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find(GetParam().listing), std::string::npos) << result.err;
}

// In kinds_matched the audio-first input has audio at #0.0 and video at #0.1, so the listing pairs
// each output stream with the input of its kind and the indices cross. shared_source feeds input
// #0.0 to two output files, #0.0 and #1.0. sync_stream shows the ":0.0" part of a map as "[sync
// #0.0]".
INSTANTIATE_TEST_SUITE_P(
    Table, MappingListing,
    testing::Values(
        ListingCase{"kinds_matched", {"-i", "AUDIOFIRST", "-vcodec", "copy", "-acodec", "copy", "OUT.mkv"},
                    "Stream mapping:\n  Stream #0.1 -> #0.0\n  Stream #0.0 -> #0.1\n"},
        ListingCase{"shared_source",
                    {"-i", "IN", "-an", "-vcodec", "copy", "OUT1.mkv", "-an", "-vcodec", "copy", "OUT2.mkv"},
                    "  Stream #0.0 -> #0.0\n  Stream #0.0 -> #1.0\n"},
        ListingCase{"sync_stream",
                    {"-i", "IN", "-vcodec", "copy", "-acodec", "copy", "-map", "0.0", "-map", "0.1:0.0", "OUT.mkv"},
                    "  Stream #0.0 -> #0.0\n  Stream #0.1 -> #0.1 [sync #0.0]\n"}),
    [](const testing::TestParamInfo<ListingCase>& info) { return std::string(info.param.name); });

}  // namespace
