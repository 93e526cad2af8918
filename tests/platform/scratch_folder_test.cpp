// The private scratch folder: where it is made (an absolute place even for a relative TMPDIR),
// how it is named, and the removal of folders left by earlier runs whose process is gone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/scratch_folder.h"
#include "platform/stream.h"
#include "tests/platform/temp_folder.h"
#include "tests/runtime/child_process.h"

namespace {

// A process id that no process has now: a child that has already ended.
pid_t GonePid() {
    pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

TEST(ScratchFolderName, OnlyOurOwnPatternCarriesAProcess) {
    EXPECT_EQ(ScratchFolderOwner("quillharbour-1234-aB3xYz"), 1234);
    for (const char* other : {"quillharbour-aB3xYz", "quillharbour--aB3xYz", "quillharbour-12-abc", "quillharbour-12-abcdefg",
                              "quillharbour-12-ab.def", "quillharbour-0-abcdef", "xquillharbour-12-abcdef",
                              "quillharbour-99999999999-abcdef"})
        EXPECT_EQ(ScratchFolderOwner(other), 0) << other;
}

TEST(ScratchFolder, FoldersOfEndedRunsGoOthersStay) {
    struct TempFolder t;
    const std::string gone = std::to_string(GonePid());
    auto folderWithFile = [&](const std::string& name) {
        mkdir((t / name).c_str(), 0700);
        WriteBytes(t / name + "/BG000.DAT", "x");
        return t / name;
    };
    const std::string stale = folderWithFile("quillharbour-" + gone + "-abcdef");
    const std::string running = folderWithFile("quillharbour-1-abcdef");  // init always runs
    const std::string mine = folderWithFile("quillharbour-" + std::to_string(getpid()) + "-abcdef");
    const std::string oldStyle = folderWithFile("quillharbour-abcdef");
    const std::string foreign = folderWithFile("other-" + gone + "-abcdef");
    // A link named like ours leads elsewhere: neither it nor what it points to is touched.
    const std::string target = folderWithFile("target");
    symlink(target.c_str(), (t / ("quillharbour-" + gone + "-linked")).c_str());
    WriteBytes(t / ("quillharbour-" + gone + "-plainf"), "a file, not a folder");
    // Another user's folder stays (only root can make one to try).
    const std::string otherUser = folderWithFile("quillharbour-" + gone + "-nobody");
    const bool haveOtherUser = chown(otherUser.c_str(), 65534, 65534) == 0;

    EXPECT_EQ(RemoveStaleTempFolders(t.path), haveOtherUser ? 1 : 2);
    EXPECT_FALSE(Exists(stale));
    for (const std::string& kept : {running, mine, oldStyle, foreign, target})
        EXPECT_TRUE(Exists(kept + "/BG000.DAT")) << kept;
    EXPECT_TRUE(Exists(t / ("quillharbour-" + gone + "-linked")));
    EXPECT_TRUE(Exists(t / ("quillharbour-" + gone + "-plainf")));
    if (haveOtherUser) {
        EXPECT_TRUE(Exists(otherUser + "/BG000.DAT"));
    }
}

// A relative TMPDIR names a folder under the current folder at start: the scratch files are
// found there even after the current folder changes, and relative names would be taken as
// data-folder names. The folder is gone after a normal exit.
TEST(ScratchFolder, RelativeTmpdirIsMadeAbsoluteOnce) {
    struct TempFolder t;
    mkdir((t / "rel").c_str(), 0700);
    static std::string base;
    base = t.path;
    ChildResult r = RunInChild([] {
        if (chdir(base.c_str()) != 0) _exit(2);
        setenv("TMPDIR", "rel", 1);
        String path = TempPath("x.bin");
        SaveBytes(String("abc"), path, 3);
        if (chdir("/") != 0) _exit(3);
        std::printf("%s\n%s\n", path.ToFileName().c_str(), LoadBytes(path).ToFileName().c_str());
        std::fflush(stdout);
        std::exit(0);
    });
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string path = r.out.substr(0, r.out.find('\n'));
    EXPECT_EQ(path.rfind(t / "rel/quillharbour-", 0), 0u) << path;
    EXPECT_EQ(r.out.substr(r.out.find('\n') + 1), "abc\n");
    struct TempFolder listing;
    listing.path = t / "rel";
    EXPECT_TRUE(listing.Entries().empty()) << "the scratch folder is removed at exit";
    listing.path.clear();
}

}  // namespace
