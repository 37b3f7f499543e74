/*
 * End-to-end tests of the program's batch mode, each run as a child process in a temporary folder,
 * with clips made by the fixture helpers. Most runs go through run_process and check the exit
 * status, the standard output text, and the output files as read back with read_back.
 * BackgroundBatch forks and execs the program so that a test can act while it runs: it finds the
 * converter children through /proc and sends signals to them or to the batch itself, then waits
 * for the exit status. A global LogFolder environment points XDG_STATE_HOME at a temporary folder
 * before any test starts, and every child inherits that setting.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "planning/conversion_settings.h"
#include "fixtures.h"
#include "run_process.h"
#include "planning/size_estimate.h"
#include "planning/source_record.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The batches' logs go to a folder of the test, not the user's.
class LogFolder : public ::testing::Environment {
public:
    // The overwrite flag 1 replaces any value the user has set, so the log folder of every later
    // child process is inside state_.
    void SetUp() override { setenv("XDG_STATE_HOME", state_.path().c_str(), 1); }

private:
    // Lives as long as the environment object, which the test framework owns after
    // AddGlobalTestEnvironment.
    TempDir state_;
};
// Registered during static initialisation, so it is in place before the tests run. The pointer is
// kept only so that the call happens.
const ::testing::Environment* const log_folder = ::testing::AddGlobalTestEnvironment(new LogFolder);

ProcessResult run_quillmere(const std::vector<std::string>& arguments) {
    return run_process(QUILLMERE_PATH, arguments);
}

// The program run where there is no display at all: a QApplication would abort there.
ProcessResult run_without_display(const std::vector<std::string>& arguments) {
    // env -u removes both display variables and QT_QPA_PLATFORM=xcb forces X11, so the program has
    // no display of any kind to find.
    std::vector<std::string> command = {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=xcb", QUILLMERE_PATH};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return run_process("/usr/bin/env", command);
}

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int count_files(const std::string& folder) {
    int count = 0;
    // Counts only regular files, at any depth. An empty new folder does not change the count,
    // which is why the dry-run test checks for "new" separately.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) count += entry.is_regular_file() ? 1 : 0;
    return count;
}

TEST(BatchCli, ConvertsEveryFileTwoAtATimeWithABarEach) {
    TempDir dir;
    ClipSpec spec;
    spec.duration = 1.0;
    for (const auto& [name, container] :
         {std::pair{"a.avi", "avi"}, {"b c.mov", "mov"}, {"d.mpg", "mpeg"}, {"e.mkv", "matroska"}}) {
        spec.container = container;
        make_clip(spec, dir.file(name));
    }

    const ProcessResult result = run_process(
        QUILLMERE_PATH, {"--batch", "--jobs", "2", "-o", "OUT", "a.avi", "b c.mov", "d.mpg", "e.mkv"}, "", dir.path());

    EXPECT_EQ(result.status, 0) << result.out << result.err;
    for (const char* name : {"a.avi", "b c.mov", "d.mpg", "e.mkv"}) {
        EXPECT_NE(result.out.find(name), std::string::npos) << result.out;
    }
    // A full bar is 30 '#' characters; the line is checked for each of the four files together
    // with the batch total.
    EXPECT_NE(result.out.find("[##############################] 100%  Completed"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Batch: 4 of 4 files done, 100%\n"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find('\r'), std::string::npos) << "bars are plain lines when not on a terminal";
    // The default settings give 3GP output at 176 x 144, 15 frames per second, mpeg4 video and
    // 22050 Hz stereo AAC. Each output keeps its source's base name, including the space in "b c".
    for (const char* output : {"OUT/a.3gp", "OUT/b c.3gp", "OUT/d.3gp", "OUT/e.3gp"}) {
        const MediaSummary summary = read_back(dir.file(output));
        ASSERT_TRUE(summary.opened) << output << ": " << summary.error;
        ASSERT_EQ(summary.streams.size(), 2u) << output;
        for (const StreamSummary& stream : summary.streams) {
            if (stream.kind == "video") {
                EXPECT_EQ(stream.codec, "mpeg4");
                EXPECT_EQ(stream.width, 176);
                EXPECT_EQ(stream.height, 144);
                EXPECT_EQ(av_cmp_q(stream.frame_rate, AVRational{15, 1}), 0);
            } else {
                EXPECT_EQ(stream.codec, "aac");
                EXPECT_EQ(stream.sample_rate, 22050);
                EXPECT_EQ(stream.channels, 2);
            }
        }
    }
    // Exactly four entries in OUT, so no hidden partial file or other leftover remains.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("OUT")), fs::directory_iterator()), 4);
}

TEST(BatchCli, FileFormatsPickContainerAndCodecs) {
    struct Case {
        const char* format;
        const char* size;
        const char* output;
        const char* video_codec;
        int width, height;
    };
    const Case cases[] = {
        // The 4:3 clip is fitted inside 1280 x 720 and written at its own shape.
        {"MP4", "1280x720", "OUT/clip.mp4", "h264", 960, 720},
        {"3GPP2", "176x144", "OUT/clip.3g2", "mpeg4", 176, 144},
    };
    TempDir dir;
    ClipSpec spec;
    spec.duration = 0.5;
    make_clip(spec, dir.file("clip.avi"));
    // A 4:3 source fitted into 1280 x 720 is limited by the height: 720 × 4 / 3 = 960 wide. The
    // 3GPP2 size 176 x 144 is kept as asked.
    for (const Case& c : cases) {
        const ProcessResult result = run_process(
            QUILLMERE_PATH, {"--batch", "--file-format", c.format, "--picture-size", c.size, "-o", "OUT", "clip.avi"},
            "", dir.path());
        EXPECT_EQ(result.status, 0) << result.out << result.err;
        const MediaSummary summary = read_back(dir.file(c.output));
        ASSERT_TRUE(summary.opened) << c.output << ": " << summary.error;
        ASSERT_EQ(summary.streams.size(), 2u) << c.output;
        for (const StreamSummary& stream : summary.streams) {
            if (stream.kind == "video") {
                EXPECT_EQ(stream.codec, c.video_codec) << c.format;
                EXPECT_EQ(stream.width, c.width) << c.format;
                EXPECT_EQ(stream.height, c.height) << c.format;
            } else {
                EXPECT_EQ(stream.codec, "aac") << c.format;
                EXPECT_EQ(stream.profile, "LC") << c.format;
            }
        }
    }
    // Choosing another file format changes the extension as well; no .3gp file is written
    // alongside.
    EXPECT_FALSE(fs::exists(dir.file("OUT/clip.3gp")));
}

// A film letterboxed for its first 3 s only: the part given for the batch decides the crop.
TEST(BatchCli, BlackBarsAreJudgedOverThePart) {
    TempDir dir;
    ClipSpec spec;
    spec.width = 320;
    spec.height = 180;
    spec.duration = 6.0;
    spec.bar_top = spec.bar_bottom = 24;
    spec.bars_until = 3.0;
    const struct {
        std::vector<std::string> part;
        std::string name;
        int height;  // in 1280 x 720, the picture at its own shape
    } cases[] = {
        {{"--end", "2"}, "title", 528},  // 320 x 132 once the bars are cropped
        {{"--start", "3"}, "film", 720},
    };
    // For "title" the first 2 s hold bars, so they are cropped: 180 - 24 - 24 = 132 rows, and
    // scaling 320 to 1280 (× 4) makes that 528. For "film" the part starting at 3 s has no bars,
    // so 180 × 4 = 720.
    for (const auto& c : cases) {
        make_clip(spec, dir.file(c.name + ".avi"));
        std::vector<std::string> arguments{"--batch", "--file-format", "MP4", "--picture-size", "1280x720", "-o", "OUT"};
        arguments.insert(arguments.end(), c.part.begin(), c.part.end());
        arguments.push_back(c.name + ".avi");
        const ProcessResult result = run_process(QUILLMERE_PATH, arguments, "", dir.path());
        EXPECT_EQ(result.status, 0) << result.out << result.err;
        const MediaSummary summary = read_back(dir.file("OUT/" + c.name + ".mp4"));
        ASSERT_TRUE(summary.opened) << c.name << ": " << summary.error;
        for (const StreamSummary& stream : summary.streams) {
            if (stream.kind != "video") continue;
            EXPECT_EQ(stream.width, 1280) << c.name;
            EXPECT_EQ(stream.height, c.height) << c.name;
        }
    }
}

TEST(BatchCli, CorruptFileFailsAloneAndTheExitStatusSaysSo) {
    TempDir dir;
    ClipSpec spec;
    spec.duration = 0.5;
    make_clip(spec, dir.file("first.avi"));
    make_clip(spec, dir.file("last.avi"));
    // A 4000-byte start of a valid clip and 20000 bytes of noise give two files that cannot
    // convert, placed between two good ones.
    write_truncated_copy(dir.file("first.avi"), dir.file("cut.avi"), 4000);
    write_random_file(dir.file("noise.avi"), 20000);

    const ProcessResult result = run_process(
        QUILLMERE_PATH, {"--batch", "-o", dir.file("out"), "--audio-format", "AMR-NB", dir.file("first.avi"),
                         dir.file("noise.avi"), dir.file("cut.avi"), dir.file("last.avi")});

    // One failed file is enough to give a non-zero exit status, even though the other files
    // converted.
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.out.find("noise.avi"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Failed: "), std::string::npos) << result.out;
    EXPECT_TRUE(result.err.empty()) << "engine diagnostics must stay out of the terminal: " << result.err;
    // Text containing " @ 0x" must not reach standard output; by the test's message, the
    // libraries' notes belong in the logs.
    EXPECT_EQ(result.out.find(" @ 0x"), std::string::npos) << "the libraries' notes belong in the logs: " << result.out;
    for (const char* output : {"out/first.3gp", "out/last.3gp"}) {
        const MediaSummary summary = read_back(dir.file(output));
        ASSERT_TRUE(summary.opened) << output << ": " << summary.error;
        for (const StreamSummary& stream : summary.streams) {
            if (stream.kind == "audio") {
                EXPECT_EQ(stream.codec, "amr_nb");
            }
        }
    }
    EXPECT_FALSE(fs::exists(dir.file("out/noise.3gp")));
    EXPECT_FALSE(fs::exists(dir.file("out/cut.3gp")));
}

// An elementary stream states no length, so its job expects no frames: the bar must still end
// full and the job completed.
TEST(BatchCli, FileOfUnknownLengthEndsCompleted) {
    TempDir dir;
    ClipSpec spec;
    spec.container = "h264";
    spec.video_codec = "libx264";
    spec.audio = false;
    make_clip(spec, dir.file("raw.h264"));

    const ProcessResult result = run_quillmere({"--batch", "-o", dir.file("out"), dir.file("raw.h264")});

    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("[##############################] 100%  Completed"), std::string::npos) << result.out;
    const MediaSummary summary = read_back(dir.file("out/raw.3gp"));
    ASSERT_TRUE(summary.opened) << summary.error;
    ASSERT_EQ(summary.streams.size(), 1u);
    EXPECT_EQ(summary.streams[0].codec, "mpeg4");
    // The raw stream is still converted at 15 frames per second, and the duration may be off by up
    // to two frames (2/15 s) from the 1 s clip.
    EXPECT_NEAR(summary.streams[0].duration, 1.0, 2.0 / 15);
}

TEST(BatchCli, UsageErrorsAndHelp) {
    const ProcessResult bad = run_quillmere({"--batch", "-o", "/tmp", "--picture-size", "640x480", "x.avi"});
    // Status 2 marks a usage error. 640x480 is not in the 3GP size list, so the error text lists
    // the allowed sizes.
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("\"128 x 96 SubQCIF\", \"176 x 144 QCIF\", \"352 x 288\""), std::string::npos) << bad.err;

    const ProcessResult help = run_quillmere({"--batch", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--batch -o FOLDER"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--zoom-mode"), std::string::npos);
}

TEST(QuillmereCommandLine, HelpAndVersionNeedNoDisplay) {
    const ProcessResult wizard = run_without_display({});
    ASSERT_NE(wizard.status, 0) << "the wizard itself needs a display: without one this test shows nothing";

    for (const char* option : {"--help", "-h"}) {
        const ProcessResult help = run_without_display({option});
        EXPECT_EQ(help.status, 0) << option << help.err;
        // rfind(x, 0) == 0 is a starts-with check: the usage line must be the very first text
        // printed.
        EXPECT_EQ(help.out.rfind("usage: quillmere [FILE...]\n", 0), 0u) << help.out;
        EXPECT_NE(help.out.find("quillmere --batch -o FOLDER"), std::string::npos) << help.out;
    }
    const ProcessResult version = run_without_display({"--version"});
    EXPECT_EQ(version.status, 0) << version.err;
    // QUILLMERE_VERSION is a string macro joined to the literal at compile time; the output must
    // match it exactly, newline included.
    EXPECT_EQ(version.out, "Quillmere 3GP Video Converter " QUILLMERE_VERSION "\n");

    const ProcessResult batch_help = run_without_display({"--batch", "--help"});
    EXPECT_EQ(batch_help.status, 0) << batch_help.err;
    EXPECT_NE(batch_help.out.find("--if-exists keep|replace|skip"), std::string::npos) << batch_help.out;
}

TEST(BatchCli, DryRunTellsNamesAndSizesAndWritesNothing) {
    TempDir dir;
    ClipSpec spec;
    spec.duration = 2.0;
    make_clip(spec, dir.file("trip.part1.avi"));
    // Under a second: its estimate stands on the fraction alone.
    spec.container = "mov";
    spec.duration = 0.6;
    make_clip(spec, dir.file("b c.mov"));
    fs::create_directory(dir.file("taken"));
    // A small text file already named "b c.3gp" in "taken" triggers the --if-exists handling for
    // the second source.
    std::ofstream(dir.file("taken/b c.3gp")) << "older";
    // Taken before any dry run, so the later count shows that no run wrote a file.
    const int files_before = count_files(dir.path());

    // A rate well above what the plain clips hold: their estimates follow their own bit rate.
    ConversionSettings amr;
    // These settings must match the command line below (AMR-NB audio, video bit rate 1200), or the
    // computed sizes would not equal the program's.
    apply_audio_format(amr, AUDIO_AMR_NB);
    amr.video_bit_rate = "1200";
    // The wizard's list reads and estimates a file the same way.
    const auto estimate = [&](const char* name) {
        SourceRow row;
        EXPECT_TRUE(read_source_row(dir.file(name), row));
        return estimated_row_bytes(amr, row);
    };
    const std::int64_t first = estimate("trip.part1.avi"), second_size = estimate("b c.mov");
    // The row estimate for the 2 s clip has to stay below the estimate from its duration and the
    // 1200 rate alone; otherwise the test could not tell the two apart.
    ASSERT_LT(first, estimated_output_bytes(amr, 2.0));
    ASSERT_GT(second_size, 0);
    const struct {
        const char* if_exists;
        const char* second_output;  // and what the second line ends with
    } cases[] = {
        {"keep", "b c (2).3gp: about "},
        {"replace", "b c.3gp: about "},
        {"skip", "b c.3gp: skipped, the file exists"},
    };
    for (const auto& c : cases) {
        // "new/deeper" does not exist, and a dry run must not create it. "taken" already holds a
        // clash for the second file.
        for (const char* folder : {"new/deeper", "taken"}) {
            const ProcessResult result =
                run_process(QUILLMERE_PATH,
                            {"--batch", "--dry-run", "--audio-format", "AMR-NB", "--video-bit-rate", "1200", "--if-exists",
                             c.if_exists, "-o", folder, "trip.part1.avi", "b c.mov"},
                            "", dir.path());
            const std::string out_folder = dir.file(folder);
            const bool taken = std::string(folder) == "taken";
            // Only --if-exists skip into "taken" drops the second file: its line then has no size,
            // and the total counts only the first file, as "1 file".
            const bool skipped = taken && std::string(c.if_exists) == "skip";
            // With keep, the second file gets a free name such as "b c (2).3gp"; with replace it
            // keeps "b c.3gp". Into the empty folder both give "b c.3gp".
            const std::string second = taken ? c.second_output : "b c.3gp: about ";
            const std::string expected =
                "trip.part1.avi -> " + out_folder + "/trip.part1.3gp: about " + size_text(first) + "\n" +
                "b c.mov -> " + out_folder + "/" + second + (skipped ? "" : size_text(second_size)) + "\n" +
                "Total: about " + size_text(skipped ? first : first + second_size) + " for " +
                (skipped ? "1 file" : "2 files") +
                " into " + out_folder + " (dry run: nothing converted)\n";
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(result.out, expected) << c.if_exists << " into " << folder;
        }
    }
    EXPECT_FALSE(fs::exists(dir.file("new")));
    EXPECT_EQ(count_files(dir.path()), files_before);
    EXPECT_EQ(contents(dir.file("taken/b c.3gp")), "older");

    const ProcessResult unreadable =
        run_process(QUILLMERE_PATH, {"--batch", "--dry-run", "-o", "out", "missing.avi", "b c.mov"}, "", dir.path());
    // A file that cannot be read gives status 1. Its line starts the output, and the total covers
    // only the readable file.
    EXPECT_EQ(unreadable.status, 1);
    EXPECT_EQ(unreadable.out.rfind("missing.avi: cannot read the file: ", 0), 0u) << unreadable.out;
    EXPECT_NE(unreadable.out.find("for 1 file into"), std::string::npos) << unreadable.out;
}

TEST(BatchCli, ExistingFilesAreKeptSkippedOrReplacedAsAsked) {
    TempDir dir;
    ClipSpec spec;
    spec.duration = 0.5;
    make_clip(spec, dir.file("clip.avi"));
    const auto convert = [&](const std::vector<std::string>& extra) {
        std::vector<std::string> arguments = {"--batch", "-o", "out"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        arguments.push_back("clip.avi");
        return run_process(QUILLMERE_PATH, arguments, "", dir.path());
    };

    // The first run writes clip.3gp. The second run, with no --if-exists, keeps that file and
    // writes the new one as "clip (2).3gp".
    ASSERT_EQ(convert({}).status, 0);
    const ProcessResult again = convert({});
    EXPECT_EQ(again.status, 0) << again.out << again.err;
    ASSERT_TRUE(read_back(dir.file("out/clip.3gp")).opened);
    ASSERT_TRUE(read_back(dir.file("out/clip (2).3gp")).opened) << "the same file converted twice keeps both";
    // Each file's line comes before the closing count: the new name, its size and the older file.
    const std::string size = size_text(static_cast<std::int64_t>(fs::file_size(dir.file("out/clip (2).3gp"))));
    const size_t made = again.out.find("clip.avi: clip (2).3gp \u2014 " + size + ", beside an older clip.3gp\n");
    EXPECT_NE(made, std::string::npos) << again.out;
    EXPECT_LT(made, again.out.find("1 of 1 file converted into ")) << again.out;

    // The file is overwritten with the text "older" so that a skipped run can be proved by its
    // unchanged contents.
    std::ofstream(dir.file("out/clip.3gp"), std::ios::trunc) << "older";
    const ProcessResult skip = convert({"--if-exists", "skip"});
    EXPECT_EQ(skip.status, 0) << skip.out << skip.err;
    EXPECT_NE(skip.out.find("Skipped"), std::string::npos) << skip.out;
    EXPECT_NE(skip.out.find("clip.avi: skipped: clip.3gp was already there\n"), std::string::npos) << skip.out;
    // Skipping a file is not an error: status 0, and only the skipped count is 1.
    EXPECT_NE(skip.out.find("0 of 1 file converted into " + dir.file("out") + ": 0 completed, 0 failed, 0 stopped, 1 skipped"), std::string::npos)
        << skip.out;
    EXPECT_EQ(contents(dir.file("out/clip.3gp")), "older");
    EXPECT_FALSE(fs::exists(dir.file("out/clip (3).3gp")));

    const ProcessResult replace = convert({"--if-exists", "replace"});
    EXPECT_EQ(replace.status, 0) << replace.out << replace.err;
    EXPECT_TRUE(read_back(dir.file("out/clip.3gp")).opened) << "the older file was replaced";
    // replace writes to the existing name rather than to a new numbered name.
    EXPECT_FALSE(fs::exists(dir.file("out/clip (3).3gp")));

    const ProcessResult bad = convert({"--if-exists", "overwrite"});
    // An unknown --if-exists value is a usage error with status 2, and the error lists the three
    // allowed values.
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("allowed values: keep, replace, skip"), std::string::npos) << bad.err;
}

// The desktop program's batch mode started in the background, its output going to files, or its
// standard output to a pipe that the test reads.
class BackgroundBatch {
public:
    enum class Output { ToFile, ToPipe };

    // Starts the batch at once; if the pipe cannot be made for ToPipe, it returns before forking
    // and pid_ stays -1. In the child, standard output goes to stdout.txt or to the pipe's write
    // end, and standard error always goes to stderr.txt; the child then moves into the folder. It
    // exits with 126 if that setup fails and with 127 if execv fails.
    BackgroundBatch(const TempDir& dir, const std::vector<std::string>& arguments, Output output = Output::ToFile)
        : dir_(dir) {
        int pipe_ends[2] = {-1, -1};
        if (output == Output::ToPipe && pipe(pipe_ends) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            // In ToFile mode pipe_ends stays {-1, -1}, so none of the later pipe steps run.
            const int out = output == Output::ToPipe ? pipe_ends[1]
                                                     : open(dir.file("stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = open(dir.file("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(dir.path().c_str()) != 0) _exit(126);
            // The child closes the read end so that the test holds the only reader. Closing it in
            // the test then makes the child's next write raise SIGPIPE.
            if (pipe_ends[0] >= 0) close(pipe_ends[0]);
            // As a shell starts it (this test process ignores SIGPIPE for its own pipes).
            signal(SIGPIPE, SIG_DFL);
            // argv[0] is the program path itself, followed by the given arguments and a
            // terminating nullptr.
            std::vector<char*> argv{const_cast<char*>(QUILLMERE_PATH)};
            for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(QUILLMERE_PATH, argv.data());
            _exit(127);
        }
        // The parent closes the write end so that a read returns end-of-file once the child is
        // gone.
        if (pipe_ends[1] >= 0) close(pipe_ends[1]);
        output_pipe_ = pipe_ends[0];
    }
    // A batch that was never waited for is killed and reaped, so a test that fails early leaves no
    // batch running or turned into a zombie.
    ~BackgroundBatch() {
        close_output_pipe();
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    // The first line written to the pipe, as "| head -n 1" would read it.
    std::string read_line() const {
        std::string line;
        char c = 0;
        while (output_pipe_ >= 0 && read(output_pipe_, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }
    // Resets the descriptor to -1 after closing it, so the destructor's second call does not close
    // it again.
    void close_output_pipe() {
        if (output_pipe_ >= 0) close(output_pipe_);
        output_pipe_ = -1;
    }

    pid_t pid() const { return pid_; }

    // The pids of the converters it runs now.
    std::vector<pid_t> children() const {
        std::vector<pid_t> pids;
        for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
            std::ifstream stat(entry.path() / "stat");
            std::string line;
            if (!std::getline(stat, line)) continue;
            // pid (comm) state ppid ...
            const size_t close = line.rfind(')');
            if (close == std::string::npos) continue;
            // close + 2 skips the ") " that comes before the state letter and the parent pid.
            std::istringstream rest(line.substr(close + 2));
            char state = 0;
            pid_t parent = 0;
            rest >> state >> parent;
            // std::stoi reads the leading number of the line, which is the pid.
            if (parent == pid_ && state != 'Z') pids.push_back(std::stoi(line));
        }
        return pids;
    }

    // Waits (up to a generous limit, for a loaded machine) until `ready` holds.
    static bool wait_for(const std::function<bool()>& ready) {
        // 6000 tries × 20 ms gives a limit of 120 s.
        for (int i = 0; i < 6000; ++i) {
            if (ready()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // The exit status; 128 + signal number when killed. A batch that has not ended after a
    // generous time (for a loaded machine) is killed and answers -1.
    int wait() {
        int status = 0;
        pid_t ended = 0;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        // Polls with WNOHANG every 20 ms for up to 120 s, so a batch that hangs cannot block the
        // test run.
        while ((ended = waitpid(pid_, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Any result other than pid_, whether the timeout or an error (-1), kills and reaps the
        // batch and returns -1.
        if (ended != pid_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            waited_ = true;
            return -1;
        }
        waited_ = true;
        // Gives the exit code, or 128 + the signal number as a shell shows it: SIGKILL (9) gives
        // 137 and SIGINT (2) gives 130.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::string out() const {
        std::ifstream in(dir_.file("stdout.txt"));
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    // Held by reference: the TempDir has to outlive this object.
    const TempDir& dir_;
    pid_t pid_ = -1;
    int output_pipe_ = -1;
    bool waited_ = false;
};

// Hidden files in the folder that have grown: converters at work.
int partial_outputs_with_data(const std::string& folder) {
    int count = 0;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().filename().string()[0] == '.' && entry.file_size(error) > 4096) ++count;
    }
    return count;
}

// The folder must hold exactly count entries, none of them hidden, and each must open and decode
// at least one video frame.
void expect_only_valid_phone_files(const std::string& folder, size_t count) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names.size(), count);
    for (const std::string& name : names) {
        EXPECT_NE(name[0], '.') << "partial output left: " << name;
        const MediaSummary summary = read_back(folder + "/" + name);
        ASSERT_TRUE(summary.opened) << name << ": " << summary.error;
        for (const StreamSummary& stream : summary.streams) {
            if (stream.kind == "video") {
                EXPECT_GT(stream.decoded_frames, 0) << name;
            }
        }
    }
}

// One 30 s, 320 x 240 clip is made once in the shared fixture folder and copied under each name.
// 30 s is long enough that its converter is still running when the test acts.
std::vector<std::string> long_clips(const TempDir& dir, const std::vector<std::string>& names) {
    ClipSpec spec;
    spec.duration = 30.0;
    spec.width = 320;
    spec.height = 240;
    const std::string clip = fixture_clip("thirty seconds.avi", spec);
    std::vector<std::string> paths;
    for (const std::string& name : names) {
        fs::copy_file(clip, dir.file(name));
        paths.push_back(dir.file(name));
    }
    return paths;
}

TEST(BatchCli, AConverterKilledMidBatchFailsOnlyItsFile) {
    TempDir dir;
    ClipSpec spec;
    spec.duration = 1.0;
    make_clip(spec, dir.file("short.avi"));
    const std::vector<std::string> clips = long_clips(dir, {"long.avi"});
    BackgroundBatch batch(dir, {"--batch", "--jobs", "2", "-o", "OUT", "long.avi", "short.avi"});

    // Waits for a partial output first, so that at least one converter has really started writing.
    ASSERT_TRUE(BackgroundBatch::wait_for([&] { return partial_outputs_with_data(dir.file("OUT")) > 0; }));
    // The short file may be done already; the long one is certainly still running.
    std::vector<pid_t> children;
    ASSERT_TRUE(BackgroundBatch::wait_for([&] { return !(children = batch.children()).empty(); }));
    for (const pid_t child : children) {
        std::ifstream command_line("/proc/" + std::to_string(child) + "/cmdline");
        std::string text((std::istreambuf_iterator<char>(command_line)), std::istreambuf_iterator<char>());
        // /proc/PID/cmdline separates arguments with NUL bytes; the substring search still finds
        // the file name. Only the long file's converter is killed.
        if (text.find("long.avi") != std::string::npos) kill(child, SIGKILL);
    }

    // The killed converter fails only its own file. The batch goes on and ends with status 1.
    EXPECT_EQ(batch.wait(), 1);
    const std::string out = batch.out();
    EXPECT_NE(out.find("Failed: the converter stopped unexpectedly (signal 9)"), std::string::npos) << out;
    // The short file's bar still ends at 100% Completed.
    EXPECT_NE(out.find("100%  Completed"), std::string::npos) << out;
    EXPECT_NE(out.find("1 of 2 files converted"), std::string::npos) << out;
    expect_only_valid_phone_files(dir.file("OUT"), 1);
    EXPECT_TRUE(fs::exists(dir.file("OUT/short.3gp")));
}

// Ctrl+C, the terminal closed, kill, and the reader of the output gone ("| head -n 1") all stop
// every converter, keep the finished files, leave nothing else, and give the status a shell shows
// for that signal.
TEST(BatchCli, EveryStopSignalStopsTheConvertersAndLeavesOnlyWholeFiles) {
    const struct {
        const char* name;
        int signal_number;  // sent with kill; SIGPIPE comes from the closed pipe itself
        BackgroundBatch::Output output;
    } cases[] = {
        {"Ctrl+C", SIGINT, BackgroundBatch::Output::ToFile},
        {"terminal closed", SIGHUP, BackgroundBatch::Output::ToFile},
        {"kill", SIGTERM, BackgroundBatch::Output::ToFile},
        {"reader gone", SIGPIPE, BackgroundBatch::Output::ToPipe},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ClipSpec spec;
        spec.duration = 1.0;
        make_clip(spec, dir.file("first.avi"));
        // Two long clips run with two jobs, so converters are still at work when the stop comes,
        // while the short first.avi finishes before that.
        long_clips(dir, {"two.avi", "three.avi"});
        BackgroundBatch batch(dir, {"--batch", "--jobs", "2", "-o", "OUT", "first.avi", "two.avi", "three.avi"},
                              c.output);

        if (c.output == BackgroundBatch::Output::ToPipe) {
            // Reading one line makes sure the batch has started writing to the pipe before the
            // pipe is closed.
            EXPECT_NE(batch.read_line(), "");
        }
        // Waits until first.avi is finished and a partial output exists, so the stop comes with
        // one file done and others under way.
        ASSERT_TRUE(BackgroundBatch::wait_for([&] { return fs::exists(dir.file("OUT/first.3gp")); }));
        ASSERT_TRUE(BackgroundBatch::wait_for([&] { return partial_outputs_with_data(dir.file("OUT")) > 0; }));
        const std::vector<pid_t> converters = batch.children();
        ASSERT_FALSE(converters.empty());
        if (c.output == BackgroundBatch::Output::ToPipe) {
            // With the read end closed, the batch's next write raises SIGPIPE; no kill is sent.
            batch.close_output_pipe();
        } else {
            kill(batch.pid(), c.signal_number);
        }

        // The batch must end by the signal itself: for example 128 + SIGTERM (15) = 143.
        EXPECT_EQ(batch.wait(), 128 + c.signal_number);
        for (const pid_t converter : converters)
            EXPECT_FALSE(fs::exists("/proc/" + std::to_string(converter))) << "no converter outlives the batch";
        // Only ToFile mode has a stdout.txt to check.
        if (c.output == BackgroundBatch::Output::ToFile) {
            const std::string out = batch.out();
            EXPECT_NE(out.find("Stopped"), std::string::npos) << out;
            EXPECT_EQ(out.find("Failed"), std::string::npos) << out;
        }
        // Only first.3gp may remain: the stopped files' partial outputs must be removed.
        expect_only_valid_phone_files(dir.file("OUT"), 1);
    }
}

// A named pipe among the files would wait for a writer for ever: it is refused at once and the
// other files convert.
TEST(BatchCli, ANamedPipeAmongTheFilesIsRefusedAndTheOthersConvert) {
    TempDir dir;
    ClipSpec spec;
    spec.duration = 0.5;
    make_clip(spec, dir.file("a.avi"));
    make_clip(spec, dir.file("c.avi"));
    // mkfifo makes b.avi a named pipe that no process writes to.
    ASSERT_EQ(mkfifo(dir.file("b.avi").c_str(), 0600), 0);
    BackgroundBatch batch(dir, {"--batch", "-o", "OUT", "a.avi", "b.avi", "c.avi"});

    EXPECT_EQ(batch.wait(), 1);
    const std::string out = batch.out();
    // The file name is padded to 5 + 27 = 32 characters, followed by an empty 30-dot bar at 0%.
    EXPECT_NE(out.find("b.avi" + std::string(27, ' ') + " [..............................]   0%  Failed: cannot read the "
                       "file: not a regular file (a named pipe)\n"),
              std::string::npos)
        << out;
    // The two regular files convert, so the status is 1 for the single failure.
    EXPECT_NE(out.find("2 of 3 files converted"), std::string::npos) << out;
    expect_only_valid_phone_files(dir.file("OUT"), 2);
}

// After the program was killed outright, the next batch into the folder removes what its
// converters left, and nothing else.
TEST(BatchCli, TheNextBatchRemovesWhatAKilledOneLeftAndNothingElse) {
    TempDir dir;
    long_clips(dir, {"long.avi"});
    ClipSpec spec;
    spec.duration = 0.5;
    make_clip(spec, dir.file("short.avi"));
    fs::create_directory(dir.file("OUT"));
    // A hidden file the program did not make; the cleanup must leave it alone.
    std::ofstream(dir.file("OUT/.notes.3gp")) << "not ours";
    {
        // The block ends the BackgroundBatch's life before the next batch runs.
        BackgroundBatch killed(dir, {"--batch", "-o", "OUT", "long.avi"});
        ASSERT_TRUE(BackgroundBatch::wait_for([&] { return partial_outputs_with_data(dir.file("OUT")) > 0; }));
        const std::vector<pid_t> converters = killed.children();
        // SIGKILL gives the program no chance to clean up, so its partial file stays behind. The
        // status is 128 + 9 = 137.
        kill(killed.pid(), SIGKILL);
        EXPECT_EQ(killed.wait(), 128 + SIGKILL);
        // The converters die with it.
        ASSERT_TRUE(BackgroundBatch::wait_for([&] {
            return std::none_of(converters.begin(), converters.end(),
                                [](pid_t pid) { return fs::exists("/proc/" + std::to_string(pid)); });
        }));
    }
    // .notes.3gp holds only a few bytes, so the single hidden file over 4096 bytes is the killed
    // batch's partial output.
    ASSERT_EQ(partial_outputs_with_data(dir.file("OUT")), 1) << "the killed batch left its partial file";

    const ProcessResult next = run_process(QUILLMERE_PATH, {"--batch", "-o", "OUT", "short.avi"}, "", dir.path());

    EXPECT_EQ(next.status, 0) << next.out << next.err;
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.file("OUT"))) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // Sorted for a fixed order: the partial file is gone, while .notes.3gp and the new output
    // remain.
    EXPECT_EQ(names, (std::vector<std::string>{".notes.3gp", "short.3gp"}));
}

// The creation's own error is the reason given, not that the folder is missing afterwards. A
// folder under /sys cannot be made by anyone (permission denied, not permitted, or a read-only
// file system, depending on who runs it); the expected text comes from trying it here.
TEST(BatchCli, OutputFolderThatCannotBeCreatedNamesTheCause) {
    // Creating a folder under /sys fails for any user.
    const std::string folder = "/sys/quillmere-test/new";
    std::error_code cause;
    fs::create_directories(folder, cause);
    // If the folder could be created, the test's premise does not hold, so it stops here.
    ASSERT_TRUE(cause) << "the folder could be made";

    const ProcessResult result = run_quillmere({"--batch", "-o", folder, "x.avi"});

    EXPECT_EQ(result.status, 1);
    // cause.message() comes from the same failed attempt, so the expected text matches whatever
    // reason applies to the user running the test.
    EXPECT_NE(result.err.find("cannot create the output folder \"" + folder + "\": " + cause.message() + "\n"),
              std::string::npos)
        << result.err;
}

}  // namespace
