// The part of a clip and the sound track a job takes: chosen from the row and the settings, and
// written as the engine's own options; rows that choose nothing keep their arguments.
#include <gtest/gtest.h>

#include <algorithm>

#include "planning/command_builder.h"
#include "planning/language_codes.h"
#include "planning/source_selection.h"
#include "terminal/batch_cli_options.h"

namespace {

// S is one second in microseconds, the unit of every time in these rows, so 1500000 is 1.5 s and
// 10 * S is the film's 10 s.
constexpr std::int64_t S = 1000000;

// Builds a two-channel sound track with the given stream index and language; its default flag is
// off unless asked for.
SoundTrack sound(int index, const std::string& language, bool is_default = false) {
    SoundTrack track;
    track.index = index;
    track.language = language;
    track.channels = 2;
    track.is_default = is_default;
    return track;
}

// A 10 s film: picture stream 0, English AC-3 first, French second, Spanish third.
SourceRow film(int chosen_track = -1, std::int64_t start = 0, std::int64_t end = -1) {
    SourceRow row;
    row.path = "/films/film.mkv";
    row.duration_text = "00:00:10";
    row.duration_us = 10 * S;
    row.read = true;
    row.frame_rate = {25, 1};
    row.shape.width = 640;
    row.shape.height = 480;
    row.tracks.video_index = 0;
    // The sound streams are numbered 1 to 3 after picture stream 0, so the track at list position
    // n is input stream n + 1, which is where the "0:1", "0:2" and "0:3" map values below come
    // from.
    row.tracks.sound = {sound(1, "eng"), sound(2, "fre"), sound(3, "spa")};
    // The choices are start, end and sound track in that order; the cases rely on an end of -1
    // meaning the file's end and a track of -1 meaning none chosen.
    row.choices = {start, end, chosen_track};
    return row;
}

// Collects the token after each occurrence of the option; an option that is the last token has no
// value and is skipped, and an absent option gives an empty list, which the cases use for "not
// written".
std::vector<std::string> after(const std::vector<std::string>& tokens, const std::string& option) {
    std::vector<std::string> values;
    for (auto at = tokens.begin(); at != tokens.end(); ++at)
        if (*at == option && at + 1 != tokens.end()) values.push_back(*(at + 1));
    return values;
}

// Codes are matched case-insensitively and by their language part alone ("en-US" and "pt_BR" match
// "eng" and "por"); equal unknown codes match, but two empty codes never do.
TEST(LanguageCodes, TwoAndThreeLetterFormsNameOneLanguage) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"fr", "fre", true},  {"fra", "FRE", true}, {"de", "ger", true}, {"deu", "de", true},
        {"zh", "chi", true},  {"en-US", "eng", true}, {"pt_BR", "por", true},
        {"fr", "en", false}, {"", "", false},        {"xyz", "xyz", true}, {"spa", "es", true},
    };
    for (const Case& c : cases) EXPECT_EQ(same_language(c.a, c.b), c.same) << c.a << " / " << c.b;
    EXPECT_TRUE(is_known_language("fre"));
    EXPECT_FALSE(is_known_language("french"));
}

// Expected values are positions in the track list, not stream indexes, and -1 means no track: a
// chosen position past the last track or a file with no sound gives -1 rather than a fallback.
TEST(SoundTrackChoice, ChosenThenPreferredLanguageThenDefaultFlagThenFirst) {
    struct Case {
        const char* name;
        std::vector<SoundTrack> tracks;
        int chosen;
        std::string language;
        int expected;
    };
    const Case cases[] = {
        {"first without flags", {sound(1, "eng"), sound(2, "fre")}, -1, "", 0},
        {"the default flag", {sound(1, "eng"), sound(2, "fre", true)}, -1, "", 1},
        {"language as fr", {sound(1, "eng", true), sound(2, "fre")}, -1, "fr", 1},
        {"language as fra", {sound(1, "eng", true), sound(2, "fre")}, -1, "fra", 1},
        {"default among the language's", {sound(1, "fre"), sound(2, "fre", true)}, -1, "fr", 1},
        {"language missing: the default", {sound(1, "eng"), sound(2, "ger", true)}, -1, "fr", 1},
        {"chosen beats language", {sound(1, "eng"), sound(2, "fre")}, 0, "fr", 0},
        {"chosen past the last", {sound(1, "eng")}, 3, "", -1},
        {"no sound", {}, -1, "fr", -1},
    };
    for (const Case& c : cases) {
        // The chosen position travels in the row's choices; the row's own tracks are then replaced
        // by the case's.
        SourceRow row = film(c.chosen);
        row.tracks.sound = c.tracks;
        EXPECT_EQ(chosen_sound_track(row, c.language), c.expected) << c.name;
    }
}

TEST(SourceSelection, PartAndTrackBecomeTheEnginesOptions) {
    struct Case {
        const char* name;
        SourceRow row;
        std::string language;
        std::vector<std::string> ss, t, map;
        std::string duration_text;
        std::string refusal;
    };
    // The -t value is the part's length, not its end: 1.5 s to 4.25 s writes -t 2.75. An end past
    // the file is cut to the file's 10 s, so 2 s to 60 s keeps 8 s and writes no -t. Refusals
    // count tracks from 1, so position 5 is reported as track 6.
    const Case cases[] = {
        {"whole file, default track", film(), "", {}, {}, {"0:0", "0:1"}, "00:00:10", ""},
        {"start and end", film(-1, 1 * S, 3 * S), "", {"1"}, {"2"}, {"0:0", "0:1"}, "00:00:02", ""},
        {"fractions", film(-1, 1500000, 4250000), "", {"1.5"}, {"2.75"}, {"0:0", "0:1"}, "00:00:02.750", ""},
        {"start only", film(-1, 7 * S), "", {"7"}, {}, {"0:0", "0:1"}, "00:00:03", ""},
        {"end only", film(-1, 0, 4 * S), "", {}, {"4"}, {"0:0", "0:1"}, "00:00:04", ""},
        {"end past the file", film(-1, 2 * S, 60 * S), "", {"2"}, {}, {"0:0", "0:1"}, "00:00:08", ""},
        {"track by number", film(2), "", {}, {}, {"0:0", "0:3"}, "00:00:10", ""},
        {"track by language", film(), "fra", {}, {}, {"0:0", "0:2"}, "00:00:10", ""},
        {"start past the end", film(-1, 12 * S), "", {}, {}, {}, "", "the start 0:12 is past the end of the file (0:10)"},
        {"end before start", film(-1, 5 * S, 4 * S), "", {}, {}, {}, "", "the end 0:04 is not after the start 0:05"},
        {"no such track", film(5), "", {}, {}, {}, "", "the file has no sound track 6 (it has 3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConversionSettings settings;
        settings.output_folder = "/out";
        settings.preferred_language = c.language;
        // A refused row still yields one job, carrying the refusal and an estimate of 0; its
        // tokens are not checked.
        const std::vector<ConversionJob> jobs = plan_jobs(settings, {c.row});
        ASSERT_EQ(jobs.size(), 1u);
        const ConversionJob& job = jobs.front();
        EXPECT_EQ(job.size_limit.refusal, c.refusal);
        if (!c.refusal.empty()) {
            EXPECT_EQ(job.estimated_bytes, 0);
            continue;
        }
        EXPECT_EQ(after(job.tokens, "-ss"), c.ss);
        EXPECT_EQ(after(job.tokens, "-t"), c.t);
        EXPECT_EQ(after(job.tokens, "-map"), c.map);
        // The start is an input option: it comes before the input it seeks in.
        const auto input = std::find(job.tokens.begin(), job.tokens.end(), "-i");
        // When -ss is absent, find returns the end, which is not before "-i", so the comparison is
        // false exactly as an empty ss expects.
        EXPECT_EQ(std::find(job.tokens.begin(), job.tokens.end(), "-ss") < input, !c.ss.empty());
        EXPECT_EQ(job.duration_text, c.duration_text);
    }
}

// The estimate, the size limit and the frame count are the part's, not the file's.
TEST(SourceSelection, EstimatesAndLimitsCountThePart) {
    ConversionSettings settings;
    settings.output_folder = "/out";
    SourceRow short_film = film();
    short_film.duration_us = 5 * S;
    short_film.duration_text = "00:00:05";
    const ConversionJob whole = plan_jobs(settings, {film()}).front();
    const ConversionJob part = plan_jobs(settings, {film(-1, 2 * S, 7 * S)}).front();
    // The part from 2 s to 7 s is 5 s, half the 10 s film, so it expects half the frames and the
    // same estimate as a whole 5 s file.
    EXPECT_EQ(part.expected_frames * 2, whole.expected_frames);
    EXPECT_EQ(part.estimated_bytes, plan_jobs(settings, {short_film}).front().estimated_bytes);
    EXPECT_LT(part.estimated_bytes, whole.estimated_bytes);

    // With a 100000-byte limit, an hour-long file whose part ends at 5 s is judged by those 5 s
    // and passes; once its choices are reset to their defaults, the test expects the whole hour to
    // be judged and refused.
    settings.max_size_bytes = 100000;
    SourceRow long_film = film(-1, 0, 5 * S);
    long_film.duration_us = 3600 * S;
    long_film.duration_text = "01:00:00";
    EXPECT_EQ(plan_jobs(settings, {long_film}).front().size_limit.refusal, "") << "5 s fit in 100 kB";
    long_film.choices = {};
    EXPECT_NE(plan_jobs(settings, {long_film}).front().size_limit.refusal, "") << "an hour does not";
}

TEST(SourceSelection, OneSoundTrackAndNoPartKeepTheArguments) {
    ConversionSettings settings;
    settings.output_folder = "/out";
    SourceRow plain = film();
    // A file with one sound track and no part must give the same tokens as a file whose tracks
    // were never read, so nothing is added when there is nothing to choose.
    plain.tracks.sound.resize(1);
    SourceRow unread = plain;
    unread.tracks = {};
    EXPECT_EQ(plan_jobs(settings, {plain}).front().tokens, plan_jobs(settings, {unread}).front().tokens);
}

// Times are seconds, m:s or h:m:s, with a fraction allowed only on the last field. A leading field
// may exceed 59 ("75:00" is 4500 s), but later fields may not ("1:60"). More than three fields,
// signs, exponents, letters and an empty last field are refused. Example: 1:02:03.25 is 3723.25 s,
// or 3723250000 µs.
TEST(TimeText, ReadsSecondsClockTimesAndFractions) {
    struct Case {
        const char* text;
        bool valid;
        std::int64_t us;
    };
    const Case cases[] = {
        {"90", true, 90 * S},          {"1:30", true, 90 * S},       {"1:30.5", true, 90500000},
        {"0:01:30", true, 90 * S},     {"1:02:03.25", true, 3723250000}, {"75:00", true, 4500 * S},
        {"0.04", true, 40000},         {"", false, 0},               {"1:60", false, 0},
        {"1:2:3:4", false, 0},         {"-5", false, 0},             {"1.5:00", false, 0},
        {"1e3", false, 0},             {"a:10", false, 0},           {"1:", false, 0},
    };
    for (const Case& c : cases) {
        // It starts at -1 so that a valid parse must overwrite it; its value after a refusal is
        // not checked.
        std::int64_t us = -1;
        EXPECT_EQ(parse_time_text(c.text, us), c.valid) << c.text;
        if (c.valid) EXPECT_EQ(us, c.us) << c.text;
    }
    // Formatting leaves out zero hours and pads the seconds to two digits, so 65 s is "1:05".
    EXPECT_EQ(time_text(3723250000), "1:02:03.25");
    EXPECT_EQ(time_text(65 * S), "1:05");
}

// Puts a program name in front as argv[0]; the char pointers point into the by-value copy of the
// arguments, which lives until the parser returns.
bool parse(std::vector<std::string> arguments, BatchCliOptions& options, std::string& error) {
    arguments.insert(arguments.begin(), "quillmere");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    return parse_batch_cli_options(static_cast<int>(arguments.size()), argv.data(), options, error);
}

TEST(BatchCliOptions, PartAndSoundTrackOptions) {
    struct Case {
        std::vector<std::string> arguments;
        std::string error;  // empty: accepted
        std::int64_t start, end;
        int track;
        std::string language;
    };
    // Ending a part with --duration adds the duration to the start, so 5 plus 2.5 gives an end of
    // 7.5 s. --audio-track counts from 1 and is stored from 0 ("2" becomes 1), which is why "0" is
    // refused.
    const Case cases[] = {
        {{"--start", "1:10", "--end", "1:40"}, "", 70 * S, 100 * S, -1, ""},
        {{"--start=5", "--duration", "0:00:02.5"}, "", 5 * S, 7500000, -1, ""},
        {{"--duration", "60"}, "", 0, 60 * S, -1, ""},
        {{"--audio-track", "2"}, "", 0, -1, 1, ""},
        {{"--audio-language", "fre"}, "", 0, -1, -1, "fre"},
        {{"--start", "1:75"}, "invalid value \"1:75\" for --start", 0, -1, -1, ""},
        {{"--end", "3", "--duration", "2"}, "--end and --duration both", 0, -1, -1, ""},
        {{"--start", "4", "--end", "3"}, "the part is empty", 0, -1, -1, ""},
        {{"--audio-track", "0"}, "invalid value \"0\" for --audio-track", 0, -1, -1, ""},
        {{"--audio-language", "french"}, "invalid value \"french\" for --audio-language", 0, -1, -1, ""},
        {{"--audio-track", "1", "--audio-language", "fr"}, "--audio-track and --audio-language both", 0, -1, -1, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        // Every case gets an output folder and one input, so only the options under test can make
        // the parse fail.
        arguments.insert(arguments.end(), {"-o", "/out", "a.mkv"});
        BatchCliOptions options;
        std::string error;
        const bool accepted = parse(arguments, options, error);
        SCOPED_TRACE(c.arguments.front());
        if (!c.error.empty()) {
            EXPECT_FALSE(accepted);
            // The error only has to contain the expected text, not equal it.
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(accepted) << error;
        EXPECT_EQ(options.choices.start_us, c.start);
        EXPECT_EQ(options.choices.end_us, c.end);
        EXPECT_EQ(options.choices.sound_track, c.track);
        EXPECT_EQ(options.settings.preferred_language, c.language);
    }
}

}  // namespace
