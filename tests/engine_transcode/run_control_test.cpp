// Ending a run from outside, damaged input, and taking streams from a reference file.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <atomic>
#include <fstream>
#include <future>
#include <iterator>
#include <cstring>
#include <mutex>
#include <thread>

#include "cvtr.h"
#include "files/packet_writer.h"
#include "transcode/quit_control.h"
#include "temp_dir.h"
#include "transcode_fixtures.h"

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The input is a pipe that never ends, so only the stop request can end this run. The host
// raises it from its progress hook, as the wizard's Cancel does, while packets are flowing; the
// output must still get its trailer.
TEST(StopRequest, EndsARunWaitingForInputWithACompleteFile) {
    TempDir dir;
    ClipSpec spec;
    spec.container = "mpeg";
    spec.duration = 6.0;
    const std::string data = read_file(fixture_clip("six_seconds.mpg", spec));
    ASSERT_GT(data.size(), 65536u);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Non-blocking both ways: a read waiting for data keeps asking the interrupt callback, and
    // the writer never hangs on a pipe nobody reads any more.
    fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);

    static std::once_flag libraries_ready;
    std::call_once(libraries_ready, engine_init_libraries);
    engine_reset();
    clear_stop_request();
    std::atomic<bool> stop_raised{false};
    progress_host.expected_frames = {150};
    progress_host.current_job = 0;
    progress_host.report_progress = [&](int, int, int) {
        stop_raised = true;
        engine_request_stop();
    };
    const std::string output = dir.file("out.avi");
    std::vector<std::string> args{"cvtr", "-y", "-i", "pipe:" + std::to_string(fds[0]), "-vcodec", "copy",
                                  "-acodec", "copy", output};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    FILE* saved_err = engine_err;
    engine_err = tmpfile();
    std::atomic<bool> run_over{false};
    std::thread writer([&] {
        size_t written = 0;
        while (written < data.size() && !stop_raised && !run_over) {
            const ssize_t n = write(fds[1], data.data() + written, std::min<size_t>(4096, data.size() - written));
            if (n > 0) written += static_cast<size_t>(n);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    auto run = std::async(std::launch::async, [&] {
        try {
            return engine_main(static_cast<int>(args.size()), argv.data());
        } catch (const EngineExit& exit_request) {
            return exit_request.status;
        }
    });
    const bool ended = run.wait_for(std::chrono::seconds(120)) == std::future_status::ready;
    run_over = true;
    close(fds[1]);  // lets a run that missed the request end, so the test never hangs
    writer.join();
    const int status = run.get();
    close(fds[0]);
    fclose(engine_err);
    engine_err = saved_err;
    progress_host = ProgressHost{};
    engine_reset();
    clear_stop_request();

    ASSERT_TRUE(ended);
    ASSERT_TRUE(stop_raised);
    EXPECT_EQ(status, 0);
    const MediaSummary out = read_back(output);
    ASSERT_TRUE(out.opened) << out.error;
    const StreamSummary* video = stream_of_kind(out, "video");
    ASSERT_TRUE(video);
    EXPECT_GT(video->packets, 0);
    EXPECT_TRUE(video->first_packet_key);
    EXPECT_EQ(video->decode_errors, 0);
}

// On a terminal, "q" ends the run at once, and the file still gets its trailer. "-re" keeps the
// run going for the clip's own six seconds, so the key arrives while it reads.
TEST(QuitKey, OnATerminalEndsTheRunWithACompleteFile) {
    TempDir dir;
    ClipSpec spec;
    spec.duration = 6.0;
    const std::string source = fixture_clip("six_seconds.avi", spec);
    const std::string output = dir.file("out.mkv");
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        execl(CVTR_PATH, "cvtr", "-y", "-re", "-i", source.c_str(), "-vcodec", "copy", "-acodec", "copy",
              output.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string shown;
    bool sent = false;
    for (;;) {
        pollfd waiting{terminal, POLLIN, 0};
        if (poll(&waiting, 1, 60000) <= 0) break;
        char buffer[4096];
        const ssize_t n = read(terminal, buffer, sizeof buffer);
        if (n <= 0) break;
        shown.append(buffer, static_cast<size_t>(n));
        // The key goes after the first status line, so some packets are written already.
        const size_t prompt = shown.find("Press [q] to stop encoding");
        if (!sent && prompt != std::string::npos && shown.find("bitrate=", prompt) != std::string::npos) {
            sent = write(terminal, "q", 1) == 1;
        }
    }
    int status = -1;
    waitpid(child, &status, 0);
    close(terminal);

    ASSERT_TRUE(sent) << shown;
    ASSERT_TRUE(WIFEXITED(status)) << shown;
    EXPECT_EQ(WEXITSTATUS(status), 0) << shown;
    const MediaSummary out = read_back(output);
    ASSERT_TRUE(out.opened) << out.error;
    const StreamSummary* video = stream_of_kind(out, "video");
    ASSERT_TRUE(video);
    EXPECT_GT(video->packets, 0);
    EXPECT_LT(video->duration, 5.0);
}

TEST(StopRequest, OnlyTheHostRequestInterruptsInputAndOutputWritesFinish) {
    clear_stop_request();
    EXPECT_EQ(engine_interrupt_callback(nullptr), 0);
    engine_request_stop();
    EXPECT_TRUE(engine_stop_requested());
    EXPECT_NE(engine_interrupt_callback(nullptr), 0);
    {
        OutputWriteScope writing;
        EXPECT_EQ(engine_interrupt_callback(nullptr), 0);
    }
    EXPECT_EQ(quit_key_check(), 1);
    clear_stop_request();
    EXPECT_FALSE(engine_stop_requested());
    EXPECT_EQ(engine_interrupt_callback(nullptr), 0);
}

// Damaged audio frames in the middle are reported one by one; the run goes on to the end.
TEST(DamagedInput, ReportsTheStreamAndKeepsConverting) {
    TempDir dir;
    const std::string damaged = dir.file("damaged.mpg");
    write_damaged_copy(two_second_clip("mpeg", "mpg"), damaged, 8000, 1);
    const ProcessResult result =
        run_overwriting({"-i", damaged, "-vcodec", "mpeg4", "-acodec", "libfaac", dir.file("out.3gp")});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("Error while decoding stream #0.1\n"), std::string::npos) << result.err;
    const MediaSummary out = read_back(dir.file("out.3gp"));
    ASSERT_TRUE(out.opened) << out.error;
    EXPECT_GT(stream_of_kind(out, "video")->packets, 40);
    EXPECT_GT(stream_of_kind(out, "audio")->packets, 20);
}

TEST(ReferenceStreams, OutputTakesTheStreamsOfTheReferenceFile) {
    TempDir dir;
    ClipSpec spec;
    spec.container = "matroska";
    spec.subtitle = true;
    const std::string reference = fixture_clip("reference.mkv", spec);
    const std::string path = dir.file("out.mkv");
    OutputFile output;
    AVFormatContext* made = nullptr;
    ASSERT_GE(avformat_alloc_output_context2(&made, nullptr, "matroska", path.c_str()), 0);
    output.ctx.reset(made);

    EXPECT_LT(copy_streams_from_file(output, dir.file("missing.mkv").c_str()), 0);
    ASSERT_EQ(copy_streams_from_file(output, reference.c_str()), 0);

    // The reference is closed by now; compare against a fresh reading of it.
    AVFormatContext* opened = nullptr;
    ASSERT_EQ(avformat_open_input(&opened, reference.c_str(), nullptr, nullptr), 0);
    InputContextPtr ref(opened);
    avformat_find_stream_info(ref.get(), nullptr);
    ASSERT_EQ(output.ctx->nb_streams, ref->nb_streams);
    ASSERT_EQ(output.streams.size(), 3u);
    for (unsigned i = 0; i < ref->nb_streams; ++i) {
        const AVCodecParameters* want = ref->streams[i]->codecpar;
        const AVCodecParameters* got = output.ctx->streams[i]->codecpar;
        EXPECT_EQ(got->codec_type, want->codec_type) << i;
        EXPECT_EQ(got->codec_id, want->codec_id) << i;
        EXPECT_EQ(got->width, want->width) << i;
        EXPECT_EQ(got->sample_rate, want->sample_rate) << i;
        ASSERT_EQ(got->extradata_size, want->extradata_size) << i;
        if (want->extradata_size > 0) {
            EXPECT_EQ(memcmp(got->extradata, want->extradata, want->extradata_size), 0) << i;
            EXPECT_NE(got->extradata, want->extradata) << i;
        }
    }
    // The copies describe streams a muxer takes.
    ASSERT_GE(avio_open(&output.ctx->pb, path.c_str(), AVIO_FLAG_WRITE), 0);
    EXPECT_GE(avformat_write_header(output.ctx.get(), nullptr), 0);
}

}  // namespace
