// Each job's log: its command line as a shell reads it back, its size bounded with both ends kept,
// and its folder and file private to the user.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "running/job_log.h"
#include "run_process.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Only the permission bits. A failed stat leaves info zeroed and gives 0.
mode_t permissions(const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// Plain tokens stay bare. Spaces and glob or shell characters get single quotes, and a quote
// inside becomes '\''. Control characters use $'...' escapes, which keeps the line to one line. An
// empty token becomes ''.
TEST(ShellCommandLine, ReadsBackAsTheSameTokensOnOneLine) {
    const struct {
        std::vector<std::string> tokens;
        std::string line;
    } cases[] = {
        {{"cvtr", "-i", "/videos/clip.avi", "-b", "200k"}, "cvtr -i /videos/clip.avi -b 200k"},
        {{"cvtr", "-i", "/my videos/what? now.avi"}, "cvtr -i '/my videos/what? now.avi'"},
        {{"cvtr", "-i", "it's $HOME `x` \\ *.avi"}, "cvtr -i 'it'\\''s $HOME `x` \\ *.avi'"},
        {{"cvtr", "-i", "two\nlines\t\x1b[31m.avi"}, "cvtr -i $'two\\nlines\\t\\x1b[31m.avi'"},
        {{"cvtr", "", "-y"}, "cvtr '' -y"},
    };
    for (const auto& c : cases) {
        const std::string line = shell_command_line(c.tokens);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(line.find('\n'), std::string::npos);
        // The shell gives every token back, each ended by a NUL.
        const ProcessResult read_back = run_process("/bin/bash", {"-c", "printf '%s\\0' " + line});
        // printf '%s\0' prints each argument followed by a NUL, so this is what a correct reading
        // of the line gives.
        std::string expected;
        for (const std::string& token : c.tokens) expected += token + '\0';
        EXPECT_EQ(read_back.out, expected) << line;
    }
}

TEST(JobLog, KeepsTheBeginningAndTheEndOfALongOutput) {
    TempDir dir;
    std::string path;
    std::string written;
    {
        // The limit of 1000 covers only the output. The command line and a blank line come first
        // and are not counted.
        JobLog log(dir.path(), 0, "/videos/clip.avi", "cvtr -i /videos/clip.avi", 1000);
        // The path is kept so the file can be read after the log leaves the block and is closed.
        path = log.path();
        for (int i = 0; i < 2000; ++i) {
            const std::string line = "line " + std::to_string(i) + "\n";
            log.write(line);
            written += line;
        }
    }
    ASSERT_FALSE(path.empty());
    const std::string text = file_contents(path);
    const std::string head = "cvtr -i /videos/clip.avi\n\n" + written.substr(0, 500);
    const std::string tail = written.substr(written.size() - 500);
    // The 2000 lines come to 18890 bytes, so 17890 are left out between the first 500 and the last
    // 500.
    const std::string note = "\n[... " + std::to_string(written.size() - 1000) + " bytes of output left out here ...]\n";
    EXPECT_EQ(text, head + note + tail);
}

TEST(JobLog, ShortOutputIsKeptWholeInAPrivateFile) {
    TempDir dir;
    std::string path;
    {
        // Row 2 shows as "-3-" in the file name, followed by the source's base name and ".log".
        // 604 bytes is under the limit, so nothing is cut.
        JobLog log(dir.path(), 2, "/videos/a b.avi", "cvtr -i '/videos/a b.avi'", 1000);
        path = log.path();
        log.write(std::string(600, 'x'));
        log.write("end\n");
    }
    EXPECT_NE(path.find("-3-a b.avi.log"), std::string::npos) << path;
    EXPECT_EQ(file_contents(path), "cvtr -i '/videos/a b.avi'\n\n" + std::string(600, 'x') + "end\n");
    EXPECT_EQ(permissions(path), 0600u);
}

// The same row of a batch started again at once (Stop, then Convert) gets a log of its own.
TEST(JobLog, ALogStartedInTheSameSecondKeepsTheEarlierOne) {
    TempDir dir;
    std::vector<std::string> paths;
    for (const char* run : {"first", "second", "third"}) {
        // Each log is closed at the end of its iteration before the next one starts for the same
        // row and source.
        JobLog log(dir.path(), 0, "/videos/a.avi", run, 1000);
        paths.push_back(log.path());
    }
    // Runs that straddle a second get names of their own anyway; the texts must all be there.
    for (size_t run = 0; run < paths.size(); ++run) {
        ASSERT_FALSE(paths[run].empty());
        for (size_t other = 0; other < run; ++other) EXPECT_NE(paths[run], paths[other]);
    }
    // Nothing was written, so each file holds only its command line and the blank line.
    EXPECT_EQ(file_contents(paths[0]), "first\n\n");
    EXPECT_EQ(file_contents(paths[1]), "second\n\n");
    EXPECT_EQ(file_contents(paths[2]), "third\n\n");
}

TEST(JobLog, DefaultFolderIsMadePrivateEvenWhenItWasNot) {
    TempDir state;
    const char* before = std::getenv("XDG_STATE_HOME");
    // Saved so the variable can be restored after the test, or unset if it was absent.
    const std::string saved = before ? before : "";
    setenv("XDG_STATE_HOME", state.path().c_str(), 1);
    fs::create_directories(state.file("quillmere/logs"));
    // Both folders start readable by others, so the function has to tighten folders that already
    // exist.
    fs::permissions(state.file("quillmere"), fs::perms(0755));
    fs::permissions(state.file("quillmere/logs"), fs::perms(0755));

    const std::string folder = default_job_log_folder();

    EXPECT_EQ(folder, state.file("quillmere/logs"));
    EXPECT_EQ(permissions(state.file("quillmere")), 0700u);
    EXPECT_EQ(permissions(state.file("quillmere/logs")), 0700u);
    if (before) setenv("XDG_STATE_HOME", saved.c_str(), 1);
    else unsetenv("XDG_STATE_HOME");
}

}  // namespace
