// The output folder's files: temporary names that say whose they are, the clean-up of those whose
// program is gone, and final names that never replace anything.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "running/output_commit.h"
#include "temp_dir.h"
#include "running/temporary_output.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> folder_names(const std::string& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The id of a process that has ended.
std::string ended_pid() {
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    int status = 0;
    waitpid(pid, &status, 0);
    return std::to_string(pid);
}

// The owner fields of a temporary name: machine, boot, pid namespace, pid, start time, random part.
std::vector<std::string> tag_fields(const std::string& temporary) {
    const std::string name = fs::path(temporary).filename().string();
    const size_t start = name.rfind(".part-") + 6;
    std::vector<std::string> fields;
    std::istringstream parts(name.substr(start, name.rfind('.') - start));
    for (std::string field; std::getline(parts, field, '-');) fields.push_back(field);
    return fields;
}

std::string tagged_name(const std::string& title, const std::vector<std::string>& fields, const std::string& extension) {
    std::string name = "." + title + ".part-";
    for (size_t i = 0; i < fields.size(); ++i) name += (i ? "-" : "") + fields[i];
    return name + extension;
}

TEST(TemporaryOutput, IsHiddenKeepsTheExtensionAndFitsTheFileSystem) {
    TempDir dir;
    std::string error;
    const std::string temporary = create_temporary_output(dir.file("clip.3gp"), error);
    ASSERT_FALSE(temporary.empty()) << error;
    EXPECT_EQ(fs::path(temporary).filename().string().rfind(".clip.part-", 0), 0u) << temporary;
    EXPECT_EQ(fs::path(temporary).extension(), ".3gp");
    EXPECT_EQ(tag_fields(temporary).size(), 6u) << temporary;

    // A title near the file system's limit still leaves room for the tag.
    const std::string long_title(250, 'n');
    const std::string long_temporary = create_temporary_output(dir.file(long_title + ".mp4"), error);
    ASSERT_FALSE(long_temporary.empty()) << error;
    EXPECT_LT(fs::path(long_temporary).filename().string().size(), 255u);

    EXPECT_TRUE(create_temporary_output(dir.file("missing/clip.3gp"), error).empty());
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

// Only what a program that is gone left is removed; anything whose owner may still be at work, or
// that is not such a file at all, stays.
TEST(LeftoverOutputs, OnlyThoseOfProgramsThatAreGoneAreRemoved) {
    TempDir dir;
    std::string error;
    const std::string ours = create_temporary_output(dir.file("running.3gp"), error);
    ASSERT_FALSE(ours.empty()) << error;
    const std::vector<std::string> self = tag_fields(ours);
    const std::string dead_pid = ended_pid();
    const auto with = [&self](size_t field, const std::string& value) {
        std::vector<std::string> fields = self;
        fields[field] = value;
        return fields;
    };
    const std::string other_id = self[0] == "0123abcd" ? "4567cdef" : "0123abcd";
    // A program in a container on this machine: the pid means nothing here.
    std::vector<std::string> in_container = with(3, dead_pid);
    in_container[2] = "12345";

    const struct {
        std::string name;
        bool removed;
    } cases[] = {
        {tagged_name("killed", with(3, dead_pid), ".3gp"), true},
        {tagged_name("killed mp4", with(3, dead_pid), ".mp4"), true},
        // A killed two-pass job's statistics, but nothing else that merely starts like them.
        {tagged_name("killed mp4", with(3, dead_pid), ".mp4") + ".pass-0.log", true},
        {tagged_name("killed mp4", with(3, dead_pid), ".mp4") + ".pass-x264.log.mbtree", true},
        {tagged_name("killed mp4", with(3, dead_pid), ".mp4") + ".pass-notes.log", false},
        {tagged_name("killed mp4", with(3, dead_pid), ".mp4") + ".pass-0.log.txt", false},
        {tagged_name("pid used again", with(4, "1"), ".3g2"), true},  // this pid, another start
        {tagged_name("earlier boot", with(1, other_id), ".3gp"), true},
        {tagged_name("other machine", with(0, other_id), ".3gp"), false},
        {tagged_name("in a container", in_container, ".3gp"), false},
        {tagged_name("not a video", with(3, dead_pid), ".txt"), false},
        {tagged_name("bad tag", with(5, "xyz"), ".3gp"), false},
        {".notes.3gp", false},
        {".clip.part-1234.3gp", false},
        {"visible.part-" + dead_pid + ".3gp", false},
    };
    for (const auto& c : cases) std::ofstream(dir.file(c.name)) << "data";
    // Kept for the user after its name could not be given.
    const std::string kept = tagged_name("kept", with(3, dead_pid), ".3gp");
    std::ofstream(dir.file(kept)) << "whole file";
    keep_temporary_output(dir.file(kept));
    // A folder is never removed, whatever its name.
    const std::string folder = tagged_name("folder", with(3, dead_pid), ".3gp");
    fs::create_directory(dir.file(folder));

    int expected_removed = 0;
    for (const auto& c : cases) expected_removed += c.removed ? 1 : 0;
    const std::string our_statistics = statistics_files(ours).front();
    std::ofstream(our_statistics) << "first pass";
    EXPECT_EQ(remove_leftover_outputs(dir.path()), expected_removed);

    for (const auto& c : cases) EXPECT_EQ(fs::exists(dir.file(c.name)), !c.removed) << c.name;
    EXPECT_TRUE(fs::exists(ours)) << "this program's own file is at work";
    EXPECT_TRUE(fs::exists(our_statistics));
    EXPECT_TRUE(fs::exists(dir.file(kept)));
    EXPECT_TRUE(fs::is_directory(dir.file(folder)));
}

TEST(CommitOutput, KeepBothNumbersFromTheTitleAndNeverReplaces) {
    const struct {
        std::vector<std::string> existing;
        std::string final_name;
        std::string title_name;
        std::string expected;
    } cases[] = {
        {{}, "a.3gp", "", "a.3gp"},
        {{"a.3gp"}, "a.3gp", "", "a (2).3gp"},
        {{"a.3gp", "a (2).3gp"}, "a.3gp", "", "a (3).3gp"},
        // A job planned as "a (3)" whose name was taken meanwhile goes on from the title.
        {{"a.3gp", "a (2).3gp", "a (3).3gp"}, "a (3).3gp", "a.3gp", "a (4).3gp"},
        {{"a.3gp", "a (3).3gp"}, "a (3).3gp", "a.3gp", "a (2).3gp"},
        // A source whose own title ends in a number keeps it.
        {{"a (3).3gp"}, "a (3).3gp", "a (3).3gp", "a (3) (2).3gp"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        for (const std::string& name : c.existing) std::ofstream(dir.file(name)) << "older";
        std::ofstream(dir.file(".new.3gp")) << "new";
        std::string error;
        const std::string committed = commit_output(dir.file(".new.3gp"), dir.file(c.final_name), false, error,
                                                    c.title_name.empty() ? "" : dir.file(c.title_name));
        EXPECT_EQ(committed, dir.file(c.expected)) << c.final_name << ": " << error;
        for (const std::string& name : c.existing) {
            std::ifstream older(dir.file(name));
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(older), {}), "older") << name;
        }
        EXPECT_EQ(folder_names(dir.path()).size(), c.existing.size() + 1) << c.final_name;
    }
}

}  // namespace
