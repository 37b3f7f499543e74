// Only regular files are opened as sources: a named pipe, a socket or a device is refused without
// being opened, so that nothing waits on it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>

#include "media_probe.h"
#include "regular_file.h"
#include "temp_dir.h"

namespace {

// A listening socket's file, for as long as the object lives.
class SocketFile {
public:
    explicit SocketFile(const std::string& path) : fd_(socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        bound_ = bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~SocketFile() { close(fd_); }
    bool bound() const { return bound_; }

private:
    int fd_;
    bool bound_ = false;
};

TEST(RegularFile, OnlyRegularFilesPass) {
    TempDir dir;
    std::ofstream(dir.file("clip.avi")) << "data";
    std::filesystem::create_symlink(dir.file("clip.avi"), dir.file("link.avi"));
    ASSERT_EQ(mkfifo(dir.file("pipe.avi").c_str(), 0600), 0);
    const SocketFile socket_file(dir.file("socket.avi"));
    ASSERT_TRUE(socket_file.bound());
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {dir.file("clip.avi"), ""},
        {dir.file("link.avi"), ""},
        {dir.file("missing.avi"), ""},  // its reader says why
        {dir.file("pipe.avi"), "not a regular file (a named pipe)"},
        {dir.file("socket.avi"), "not a regular file (a socket)"},
        {"/dev/zero", "not a regular file (a device)"},
        {dir.path(), "not a regular file (a folder)"},
    };
    for (const auto& c : cases) EXPECT_EQ(non_regular_file_reason(c.path), c.reason) << c.path;
}

TEST(RegularFile, TheProbeRefusesANamedPipeWithoutWaitingForAWriter) {
    TempDir dir;
    const std::string pipe_path = dir.file("pipe.avi");
    ASSERT_EQ(mkfifo(pipe_path.c_str(), 0600), 0);
    auto probed = std::async(std::launch::async, [&pipe_path] {
        std::string type, duration, error;
        const bool opened = probe_media_info(pipe_path, type, duration, &error);
        return opened ? std::string("opened") : error;
    });
    if (probed.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        // A writer that comes and goes lets a stuck probe end, so that the failure is reported.
        close(open(pipe_path.c_str(), O_WRONLY));
        ADD_FAILURE() << "the probe waited on the named pipe";
    }
    EXPECT_EQ(probed.get(), "not a regular file (a named pipe)");
}

}  // namespace
