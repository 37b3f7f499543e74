// Stands in for the converter in the batch worker's tests. It behaves as the file name of its
// source (the token after "-i") says, writes to its output (the last token) like the converter
// does, and notes "start NAME threads=N" / "end NAME" in the file named by $STAND_IN_TRACE.
//   ok...        status lines up to 15 frames, an output file, status 0
//   warn...      as ok, and a "Warning: " line before the totals
//   fail...      part of an output, an error message, status 1
//   crash...     part of an output, then killed by signal 11
//   hang...      a status line, then nothing, forever
//   stubborn...  as hang, deaf to SIGTERM
//   after-X...   waits until the job of source X has started, then as ok
//   empty...     status 0 without writing anything
//   nospace...   part of an output, a write error, its marked repetition ($CVTR_FATAL_MARKER) and a
//                library's note after it, status 1
//   gone...      removes its output folder while it writes, then ends as ok
//   chatty...    the same status line and text without line ends, without pause, forever
//   grow...      a status line, then bytes added to its output and nothing printed, forever
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

void trace(const std::string& line) {
    const char* path = std::getenv("STAND_IN_TRACE");
    if (!path) return;
    const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (fd < 0) return;
    const std::string text = line + "\n";
    (void)!write(fd, text.data(), text.size());
    close(fd);
}

bool traced(const std::string& line_start) {
    const char* path = std::getenv("STAND_IN_TRACE");
    std::ifstream in(path ? path : "");
    std::string got;
    while (std::getline(in, got))
        if (got.rfind(line_start, 0) == 0) return true;
    return false;
}

void status(int frame) {
    std::fprintf(stderr, "frame=%5d fps=  0 q=2.0 size=       1kB time=%0.1f bitrate=  11.7kbits/s    \r", frame, frame / 15.0);
    std::fflush(stderr);
}

void pause_a_little() { std::this_thread::sleep_for(std::chrono::milliseconds(30)); }

[[noreturn]] void hang() {
    for (;;) pause();
}

}  // namespace

int main(int argc, char** argv) {
    std::string source, output = argc > 1 ? argv[argc - 1] : "";
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-i") == 0) source = argv[i + 1];
    const std::string name = source.substr(source.find_last_of('/') + 1);
    const char* threads = std::getenv("CVTR_THREADS");
    trace("start " + name + " threads=" + (threads ? threads : "unset"));
    auto starts = [&name](const char* prefix) { return name.rfind(prefix, 0) == 0; };

    if (starts("stubborn")) signal(SIGTERM, SIG_IGN);
    if (starts("empty")) {
        trace("end " + name);
        return 0;
    }
    std::ofstream(output, std::ios::binary) << "partial ";
    status(1);
    if (starts("fail")) {
        std::fprintf(stderr, "\n%s: Invalid data found when processing input\n", source.c_str());
        trace("end " + name);
        return 1;
    }
    if (starts("nospace")) {
        const std::string error = "Error while writing output file '" + output + "': No space left on device";
        std::fprintf(stderr, "\n%s\n", error.c_str());
        if (const char* marker = std::getenv("CVTR_FATAL_MARKER")) std::fprintf(stderr, "%s%s\n", marker, error.c_str());
        std::fprintf(stderr, "[aac @ 0x55d0c0ffee00] 2 frames left in the queue on closing\n");
        return 1;
    }
    if (starts("chatty")) {
        const std::string noise(4096, 'x');
        for (;;) {
            status(1);
            std::fputs(noise.c_str(), stderr);
        }
    }
    if (starts("grow")) {
        std::ofstream grown(output, std::ios::binary | std::ios::app);
        for (;;) {
            grown << "picture " << std::flush;
            pause_a_little();
        }
    }
    if (starts("gone")) std::filesystem::remove_all(std::filesystem::path(output).parent_path());
    if (starts("crash")) {
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        signal(SIGSEGV, SIG_DFL);
        kill(getpid(), SIGSEGV);
    }
    if (starts("hang") || starts("stubborn")) hang();
    if (starts("after-")) {
        const std::string other = name.substr(6);
        while (!traced("start " + other + " ")) pause_a_little();
    }
    for (int frame = 5; frame <= 15; frame += 5) {
        pause_a_little();
        status(frame);
    }
    std::ofstream(output, std::ios::binary | std::ios::app) << "complete";
    if (starts("warn")) std::fprintf(stderr, "\nWarning: the source ended at 0.5 s of its stated 1.0 s\n");
    std::fprintf(stderr, "\nvideo:1kB audio:0kB global headers:0kB muxing overhead 1.0%%\n");
    trace("end " + name);
    return 0;
}
