#include "running/temporary_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {

namespace fs = std::filesystem;

constexpr const char* kTagStart = ".part-";
constexpr const char* kExtensions[] = {".3gp", ".3g2", ".mp4"};
constexpr const char* kStatisticsTag = ".pass";
constexpr const char* kStatisticsSuffixes[] = {"-0.log",          "-x264.log", "-x264.log.temp", "-x264.log.mbtree",
                                               "-x264.log.mbtree.temp", "-pictures.nut", "-1.log"};
constexpr size_t kIdDigits = 8;
constexpr const char* kUnknownId = "00000000";

// The first hexadecimal digits of an id file ("" when it cannot be read).
std::string id_from_file(const char* path) {
    std::ifstream in(path);
    std::string text, digits;
    std::getline(in, text);
    for (const char c : text) {
        if (std::isxdigit(static_cast<unsigned char>(c))) digits += static_cast<char>(std::tolower(c));
        if (digits.size() == kIdDigits) return digits;
    }
    return {};
}

// The system's machine id; without one (some containers), the host name's hash stands in.
std::string machine_id() {
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        const std::string id = id_from_file(path);
        if (!id.empty()) return id;
    }
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') return {};
    std::uint32_t hash = 2166136261u;
    for (const char* c = host; *c; ++c) hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
    char id[kIdDigits + 1];
    std::snprintf(id, sizeof id, "%08x", hash);
    return id;
}

// Start time of a process in clock ticks after boot, "" when it does not run (or /proc cannot
// tell).
std::string process_start_time(const std::string& pid) {
    std::ifstream in("/proc/" + pid + "/stat");
    std::string line;
    if (!std::getline(in, line)) return {};
    // The command name in parentheses may hold anything, blanks and parentheses included.
    const size_t name_end = line.rfind(')');
    if (name_end == std::string::npos) return {};
    std::istringstream fields(line.substr(name_end + 1));
    std::string field;
    // Fields 3 to 22 follow the name; the start time is field 22.
    for (int number = 3; number <= 22; ++number)
        if (!(fields >> field)) return {};
    return field;
}

// The process-id namespace: a program in a container on the same machine counts its processes
// apart ("0" when it cannot be told).
std::string pid_space() {
    struct stat info {};
    return stat("/proc/self/ns/pid", &info) == 0 ? std::to_string(info.st_ino) : "0";
}

struct OwnerTag {
    std::string machine;
    std::string boot;
    std::string space;
    std::string pid;
    std::string start;
};

const OwnerTag& this_process() {
    static const OwnerTag tag = [] {
        const std::string pid = std::to_string(getpid());
        const std::string machine = machine_id();
        const std::string boot = id_from_file("/proc/sys/kernel/random/boot_id");
        const std::string start = process_start_time(pid);
        return OwnerTag{machine.empty() ? kUnknownId : machine, boot.empty() ? kUnknownId : boot, pid_space(), pid,
                        start.empty() ? "0" : start};
    }();
    return tag;
}

std::string random_id() {
    static thread_local std::mt19937 generator{std::random_device{}()};
    char id[kIdDigits + 1];
    std::snprintf(id, sizeof id, "%08x", static_cast<unsigned>(generator()));
    return id;
}

bool is_id(const std::string& text) {
    return text.size() == kIdDigits &&
           text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

bool is_number(const std::string& text) {
    return !text.empty() && text.size() <= 20 && text.find_first_not_of("0123456789") == std::string::npos;
}

// `name` without a statistics file's suffix, as the temporary output it belongs to is named.
std::string without_statistics_suffix(const std::string& name) {
    const size_t tag = name.rfind(kStatisticsTag);
    if (tag == std::string::npos) return name;
    for (const char* suffix : kStatisticsSuffixes)
        if (name.compare(tag + std::strlen(kStatisticsTag), std::string::npos, suffix) == 0) return name.substr(0, tag);
    return name;
}

// The owner of a temporary output's name, or of one of its statistics files; false for any other
// name.
bool read_owner(const std::string& file_name, OwnerTag& owner) {
    const std::string name = without_statistics_suffix(file_name);
    if (name.empty() || name[0] != '.') return false;
    const size_t tag = name.rfind(kTagStart);
    const size_t dot = name.rfind('.');
    if (tag == std::string::npos || tag == 0 || dot <= tag) return false;
    bool known_extension = false;
    for (const char* extension : kExtensions) known_extension = known_extension || name.compare(dot, std::string::npos, extension) == 0;
    if (!known_extension) return false;
    std::array<std::string, 6> fields;
    std::istringstream parts(name.substr(tag + std::strlen(kTagStart), dot - tag - std::strlen(kTagStart)));
    for (std::string& field : fields)
        if (!std::getline(parts, field, '-')) return false;
    if (std::string rest; std::getline(parts, rest)) return false;
    if (!is_id(fields[0]) || !is_id(fields[1]) || !is_number(fields[2]) || !is_number(fields[3]) ||
        !is_number(fields[4]) || !is_id(fields[5]))
        return false;
    owner = {fields[0], fields[1], fields[2], fields[3], fields[4]};
    return true;
}

bool owner_is_gone(const OwnerTag& owner) {
    const OwnerTag& self = this_process();
    // Another machine's processes cannot be seen from here, and without an id this one cannot be
    // told from them.
    if (owner.machine != self.machine || self.machine == kUnknownId) return false;
    if (owner.boot != self.boot) return self.boot != kUnknownId;
    if (owner.space != self.space || self.space == "0") return false;
    // A pid used again by a later process has another start time.
    return self.start != "0" && process_start_time(owner.pid) != owner.start;
}

bool is_ours_to_remove(const fs::path& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) return false;
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

}  // namespace

std::string create_temporary_output(const std::string& output_path, std::string& error) {
    const fs::path output(output_path);
    const OwnerTag& owner = this_process();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string tag = std::string(kTagStart) + owner.machine + "-" + owner.boot + "-" + owner.space + "-" +
                                owner.pid + "-" + owner.start + "-" + random_id();
        const fs::path temporary =
            output.parent_path() / ("." + cut_title(output.stem().string()) + tag + output.extension().string());
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            return temporary.string();
        }
        if (errno != EEXIST) break;
    }
    error = std::string("cannot write in the output folder: ") + std::strerror(errno);
    return {};
}

std::string cut_title(std::string title) {
    if (title.size() <= kMaxTitleBytes) return title;
    size_t end = kMaxTitleBytes;
    while (end > 0 && (static_cast<unsigned char>(title[end]) & 0xC0) == 0x80) --end;
    title.resize(end);
    return title;
}

std::string statistics_prefix(const std::string& temporary) { return temporary + kStatisticsTag; }

std::vector<std::string> statistics_files(const std::string& temporary) {
    std::vector<std::string> files;
    for (const char* suffix : kStatisticsSuffixes) files.push_back(statistics_prefix(temporary) + suffix);
    return files;
}

int remove_leftover_outputs(const std::string& folder) {
    int removed = 0;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        OwnerTag owner;
        if (!read_owner(entry->path().filename().string(), owner) || !owner_is_gone(owner)) continue;
        if (is_ours_to_remove(entry->path()) && unlink(entry->path().c_str()) == 0) ++removed;
    }
    return removed;
}

void keep_temporary_output(const std::string& temporary) { chmod(temporary.c_str(), S_IRUSR | S_IRGRP | S_IROTH); }
