/*
 * Starts a converter program as a child process with fork and execve, its standard input on
 * /dev/null and its standard output and error on two close-on-exec pipes whose read ends the
 * parent keeps, set non-blocking. The constructor builds every argument and environment pointer
 * before forking, so the child needs only async-signal-safe calls. The parent then polls
 * read_available on the two descriptors and try_collect for the exit, and the destructor kills and
 * reaps a child that was never collected. find_converter_program and usable_cores are standalone
 * lookups with no shared state.
 */
#include "running/converter_child.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <utility>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Owns both ends of a pipe made with O_CLOEXEC, so neither end stays open in any program exec'd
// later; the child's dup2 copies on descriptors 1 and 2 lack that flag and survive. The destructor
// closes whatever is still held, so a throw partway through the constructor closes the pipe, while
// release_read hands the read end out and keeps the destructor from closing it.
class Pipe {
public:
    Pipe() {
        if (pipe2(fds_, O_CLOEXEC) != 0) throw std::runtime_error(std::string("cannot make a pipe: ") + std::strerror(errno));
    }
    ~Pipe() {
        close_read();
        close_write();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    int read_end() const { return fds_[0]; }
    int write_end() const { return fds_[1]; }
    int release_read() { return std::exchange(fds_[0], -1); }
    void close_write() {
        if (fds_[1] >= 0) close(std::exchange(fds_[1], -1));
    }

private:
    void close_read() {
        if (fds_[0] >= 0) close(std::exchange(fds_[0], -1));
    }
    int fds_[2] = {-1, -1};
};

// An entry without '=' gives its whole text as the name.
std::string variable_name(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// Drops each parent entry whose name some extra entry has, then appends every extra entry in its
// given order; e.g. parent PATH=/bin with extra PATH=/opt/bin leaves only PATH=/opt/bin, at the
// end.
std::vector<std::string> child_environment(const std::vector<std::string>& extra) {
    std::vector<std::string> environment;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string text = *entry;
        bool replaced = false;
        for (const std::string& added : extra) replaced = replaced || variable_name(added) == variable_name(text);
        if (!replaced) environment.push_back(text);
    }
    environment.insert(environment.end(), extra.begin(), extra.end());
    return environment;
}

// The pointers point into the strings' own buffers, so `texts` must outlive them and stay
// unchanged; the trailing nullptr ends the array as execve requires.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (std::string& text : texts) result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

// Between fork and exec only async-signal-safe calls: everything is prepared beforehand.
[[noreturn]] void become_child(int null_input, int out, int err, pid_t parent, const char* program, char** argv,
                               char** envp) {
    // Asks for SIGKILL when the thread that forked ends; if the parent died before this took
    // effect, the child already has another parent and exits with 127 instead of running
    // unwatched.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    setpgid(0, 0);
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    // exec resets handled signals but keeps ignored ones and the blocked mask, so both are reset
    // here; otherwise a SIGTERM from the parent could go unheeded.
    for (int signal_number : {SIGINT, SIGTERM, SIGPIPE, SIGQUIT}) sigaction(signal_number, &default_action, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (dup2(null_input, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
    execve(program, argv, envp);
    // Reached only when execve failed; the line goes into the error pipe, where the parent reads
    // it like any converter message, and the exit status is 127.
    const char message[] = "cannot start the converter program\n";
    (void)!write(2, message, sizeof message - 1);
    _exit(127);
}

bool is_executable_file(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

ConverterChild::ConverterChild(const std::string& program, const std::vector<std::string>& arguments,
                               const std::vector<std::string>& extra_environment) {
    // Copied because pointers() needs writable strings; all of these vectors must exist before the
    // fork.
    std::vector<std::string> argument_texts = arguments;
    std::vector<std::string> environment = child_environment(extra_environment);
    std::vector<char*> argv = pointers(argument_texts);
    std::vector<char*> envp = pointers(environment);
    const int null_input = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (null_input < 0) throw std::runtime_error(std::string("cannot open /dev/null: ") + std::strerror(errno));
    Pipe out;
    Pipe err;
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) become_child(null_input, out.write_end(), err.write_end(), parent, program.c_str(), argv.data(), envp.data());
    // errno is saved before close() can overwrite it.
    const int fork_error = errno;
    close(null_input);
    if (pid < 0) throw std::runtime_error(std::string("cannot start the converter: ") + std::strerror(fork_error));
    pid_ = pid;
    // The child is in its own group before the parent signals it, whichever of the two runs first.
    setpgid(pid_, pid_);
    // The parent's copies of the write ends are closed so that reads reach end-of-file once the
    // child closes its own.
    out.close_write();
    err.close_write();
    out_fd_ = out.release_read();
    err_fd_ = err.release_read();
    // Non-blocking, so read_available returns on EAGAIN rather than waiting for the child.
    for (int fd : {out_fd_, err_fd_}) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Only the child's own pid is killed; the wait retries when a signal interrupts it.
ConverterChild::~ConverterChild() {
    if (!exit_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    for (int fd : {out_fd_, err_fd_})
        if (fd >= 0) close(fd);
}

void ConverterChild::read_available(int fd, std::string& text) {
    // A reference to the member, so closing at end of stream also sets the member to -1; a
    // descriptor that is neither stream, or one already ended, returns at once.
    int& stream = fd == out_fd_ ? out_fd_ : err_fd_;
    if (stream < 0 || fd != stream) return;
    char buffer[16384];
    // Reads 16 KiB at a time until 256 KiB are taken, nothing more is waiting, or the stream ends
    // or fails, which closes it.
    for (size_t taken = 0; taken < kMaxReadBytes;) {
        const ssize_t got = read(stream, buffer, sizeof buffer);
        if (got > 0) {
            text.append(buffer, static_cast<size_t>(got));
            taken += static_cast<size_t>(got);
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        close(stream);
        stream = -1;
        return;
    }
}

void ConverterChild::send_signal(int signal_number) {
    if (!exit_ && pid_ > 0) kill(pid_, signal_number);
}

std::optional<ChildExit> ConverterChild::try_collect() {
    if (exit_ || pid_ <= 0) return exit_;
    int status = 0;
    pid_t collected = 0;
    while ((collected = waitpid(pid_, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (collected == pid_) {
        // E.g. exit(3) gives {false, 3}, death by SIGKILL gives {true, 9}; while the child runs,
        // WNOHANG returns 0 and exit_ stays empty.
        exit_ = WIFSIGNALED(status) ? ChildExit{true, WTERMSIG(status)} : ChildExit{false, WEXITSTATUS(status)};
    } else if (collected < 0) {
        // Someone else collected it (a SIGCHLD set to be ignored): its status is lost.
        exit_ = ChildExit{false, 255};
    }
    return exit_;
}

std::string find_converter_program(const std::string& configured) {
    if (!configured.empty()) return configured;
    if (const char* from_environment = std::getenv("QUILLMERE_CONVERTER"); from_environment && *from_environment)
        return from_environment;
    std::error_code error;
    const fs::path beside = fs::read_symlink("/proc/self/exe", error).parent_path() / "cvtr";
    if (!error && is_executable_file(beside)) return beside.string();
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    size_t start = 0;
    // "<=" also visits the empty piece after a trailing ':'; empty pieces are skipped, so
    // "/usr/bin::/bin" checks /usr/bin, then /bin.
    while (start <= folders.size()) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        if (!folder.empty() && is_executable_file(fs::path(folder) / "cvtr")) return (fs::path(folder) / "cvtr").string();
        start = end + 1;
    }
    return {};
}

int usable_cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask counts only allowed processors, e.g. 2 when the process is pinned to two
    // of eight cores.
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}
