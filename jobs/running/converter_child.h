// One converter run as a child process: its argument vector as it is (no shell), standard input
// from /dev/null, standard output and standard error read through pipes by the parent.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

// How a child ended.
struct ChildExit {
    bool signalled = false;
    int code = 0;  // the exit status, or the number of the signal that ended it
};

class ConverterChild {
public:
    // Starts `program` with `arguments` (argument 0 included) and the parent's environment plus
    // `extra_environment` ("NAME=value" entries, replacing variables of the same name). The child
    // runs in a process group of its own, so that a Ctrl+C meant for the parent's terminal does
    // not reach it (the parent decides how its children stop), and it is killed when the thread
    // that started it ends. Throws std::runtime_error with the reason when it cannot start.
    ConverterChild(const std::string& program, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& extra_environment);
    // A child still running is killed and collected.
    ~ConverterChild();
    ConverterChild(const ConverterChild&) = delete;
    ConverterChild& operator=(const ConverterChild&) = delete;

    // The read ends of the child's standard output and standard error (non-blocking); -1 once
    // that stream has ended.
    int output_fd() const { return out_fd_; }
    int error_fd() const { return err_fd_; }
    // Reads what is waiting on `fd` (one of the two above), at most kMaxReadBytes, and appends it
    // to `text`; closes the stream at its end. A child that writes without pause is read in
    // pieces of that size, never all at once.
    void read_available(int fd, std::string& text);
    static constexpr size_t kMaxReadBytes = 256 * 1024;
    bool streams_open() const { return out_fd_ >= 0 || err_fd_ >= 0; }

    // Sends a signal to the child (nothing once it has been collected).
    void send_signal(int signal_number);
    // Collects the child once it has ended, without waiting; the same result after that.
    std::optional<ChildExit> try_collect();

private:
    pid_t pid_ = -1;
    int out_fd_ = -1;
    int err_fd_ = -1;
    std::optional<ChildExit> exit_;
};

// Where the converter program is: `configured` when not empty, else $QUILLMERE_CONVERTER when set
// (how tests and the benchmark point the desktop program at a build), else the "cvtr" beside the
// running executable, else the first "cvtr" on PATH; "" when none is found.
std::string find_converter_program(const std::string& configured);

// The number of processors this process may run on (at least 1).
int usable_cores();
