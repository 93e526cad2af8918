// files_test.cpp: data paths, file opening and copying, whole-file writes, URL opener.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "tests/platform/temp_folder.h"

namespace {

struct PathCase {
    const char* in;
    const char* out;
};

// With an explicit base, the data, internal and external folders map under it. An unknown folder,
// a missing "//" or a missing slash after the folder gives "". A path without the scheme passes
// through unchanged.
TEST(MapDataPath, SchemeTable) {
    const PathCase cases[] = {
        {"zanthrop://data/a.png", "/opt/qh/data/a.png"},
        {"zanthrop://data/sub/b.dat", "/opt/qh/data/sub/b.dat"},
        {"zanthrop://internal/s.bin", "/opt/qh/internal/s.bin"},
        {"zanthrop://external/e.mod", "/opt/qh/external/e.mod"},
        {"zanthrop://other/x", ""},
        {"zanthrop:data/x", ""},
        {"zanthrop://data", ""},  // the prefix needs its slash
        {"/music/x.mod", "/music/x.mod"},
        {"data/x.mod", "data/x.mod"},
        {"", ""},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(MapDataPathIn("/opt/qh", c.in).EncodeUtf8(), c.out);
    }
}

TEST(MapDataPath, UsesTheExecutablesFolder) {
    char exe[PATH_MAX];
    // readlink does not add a terminator, so the string is built from the returned length n. The
    // substring up to the last '/' is the folder.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    std::string folder(exe, n);
    folder.resize(folder.rfind('/'));
    EXPECT_EQ(AppDirectory().EncodeUtf8(), folder);
    EXPECT_EQ(MapDataPath("zanthrop://data/default.dat").EncodeUtf8(), folder + "/data/default.dat");
    // The unknown scheme folder maps to "", so there is nothing to open and the result is nullptr.
    EXPECT_EQ(OpenFile("zanthrop://nowhere/x", "rb"), nullptr);
}

// Installed, the program is <prefix>/bin/quillharbour and its data <prefix>/share/quillharbour;
// in the build tree and in a copied program folder the data folder sits beside it and wins.
TEST(MapDataPath, FindsTheDataFolderBesideOrInstalledUnderShare) {
    TempFolder t;
    const std::string bin = t / "usr/bin", shared = t / "usr/share/quillharbour";
    // The shell's mkdir -p creates both nested trees at once; the paths are quoted because the
    // temporary folder could contain spaces.
    ASSERT_EQ(system(("mkdir -p '" + bin + "' '" + shared + "'").c_str()), 0);
    // With no data folder beside bin, data resolves to the installed share folder, while internal
    // still resolves beside the program.
    EXPECT_EQ(MapDataPathIn(String::FromFileName(bin), "zanthrop://data/default.dat").EncodeUtf8(),
              shared + "/default.dat");
    EXPECT_EQ(MapDataPathIn(String::FromFileName(bin), "zanthrop://internal/s.bin").EncodeUtf8(), bin + "/internal/s.bin");
    // Once bin/data exists, the folder beside the program takes precedence over share.
    ASSERT_EQ(mkdir((bin + "/data").c_str(), 0755), 0);
    EXPECT_EQ(MapDataPathIn(String::FromFileName(bin), "zanthrop://data/default.dat").EncodeUtf8(),
              bin + "/data/default.dat");
    // Neither folder: the first place looked, so a missing file is named there.
    EXPECT_EQ(MapDataPathIn(String::FromFileName(t.path), "zanthrop://data/x").EncodeUtf8(), t.path + "/data/x");
}

TEST(ResolveDataPath, Table) {
    // A bare relative name gains the data scheme. "./", an absolute path, a drive-like "C:/" or an
    // existing scheme is left as it is. A colon only counts when "/" follows it before any other
    // slash, so "x:y" and "a/b:/c" are both prefixed.
    const PathCase cases[] = {
        {"skin.png", "zanthrop://data/skin.png"},
        {"fonts/a.png", "zanthrop://data/fonts/a.png"},
        {"./skin.png", "./skin.png"},
        {"/tmp/skin.png", "/tmp/skin.png"},
        {"C:/skin.png", "C:/skin.png"},
        {"zanthrop://data/skin.png", "zanthrop://data/skin.png"},
        {"a/b:/c", "zanthrop://data/a/b:/c"},  // the first "/" is not the scheme's
        {"x:y", "zanthrop://data/x:y"},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(ResolveDataPath(c.in).EncodeUtf8(), c.out);
    }
}

TEST(CurrentDir, FollowsChdirWithUtf8Names) {
    TempFolder t;
    std::string folder = t / "caf\xC3\xA9";
    ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    char before[PATH_MAX];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    String dir = CurrentDir();
    // The old directory is restored before any expectation, so a failure cannot leave the process
    // inside a folder that TempFolder removes.
    ASSERT_EQ(chdir(before), 0);
    // 0xE9 as the last unit shows the UTF-8 pair was decoded into one unit rather than kept as two
    // bytes.
    EXPECT_EQ(dir[dir.Length() - 1], 0xE9);  // decoded, one unit
    EXPECT_EQ(dir.EncodeUtf8(), folder);
}

TEST(CopyFile, CopiesBytesAndOverwrites) {
    TempFolder t;
    // The explicit length 7 is needed because the literal starts with a NUL. Splitting the literal
    // keeps "\xC3" from swallowing the hex digits a, b, c that follow it.
    std::string bytes("\x00\xFF\x80\xC3" "abc", 7);
    WriteBytes(t / "src", bytes);
    WriteBytes(t / "dst", "an older and much longer destination file");
    EXPECT_TRUE(CopyFile(String((t / "src").c_str()), String((t / "dst").c_str())));
    EXPECT_EQ(ReadBytes(t / "dst"), bytes);
    // The exact listing shows no temporary file was left beside the copy.
    EXPECT_EQ(t.Entries(), (std::vector<std::string>{"dst", "src"}));  // no temporary file left
}

TEST(CopyFile, FailuresLeaveTheDestinationAlone) {
    TempFolder t;
    WriteBytes(t / "src", "new");
    WriteBytes(t / "dst", "old");
    WriteBytes(t / "plain", "x");
    EXPECT_FALSE(CopyFile(String((t / "missing").c_str()), String((t / "dst").c_str())));
    // "plain" is a regular file, so no path can run beneath it, and "no" does not exist; both
    // copies fail before "dst" is touched.
    EXPECT_FALSE(CopyFile(String((t / "src").c_str()), String((t / "plain/dst").c_str())));
    EXPECT_FALSE(CopyFile(String((t / "src").c_str()), String((t / "no/dst").c_str())));
    EXPECT_EQ(ReadBytes(t / "dst"), "old");
    EXPECT_EQ(t.Entries(), (std::vector<std::string>{"dst", "plain", "src"}));
}

TEST(WriteWholeFile, ReportsEachFailureAndKeepsTheOldFile) {
    TempFolder t;
    WriteBytes(t / "plain", "x");
    ASSERT_EQ(mkdir((t / "folder").c_str(), 0777), 0);
    WriteBytes(t / "keep", "old");
    // A return of 0 means success and -1 means failure.
    EXPECT_EQ(WriteWholeFile(String((t / "keep").c_str()), "new bytes"), 0);
    EXPECT_EQ(ReadBytes(t / "keep"), "new bytes");
    EXPECT_EQ(WriteWholeFile(String((t / "plain/f").c_str()), "y"), -1);    // parent is a file
    EXPECT_EQ(WriteWholeFile(String((t / "missing/f").c_str()), "y"), -1);  // parent missing
    EXPECT_EQ(WriteWholeFile(String("zanthrop://bad/f"), "y"), -1);
    // An existing folder is not replaced by a file.
    EXPECT_EQ(WriteWholeFile(String((t / "folder").c_str()), "y"), -1);
    EXPECT_EQ(t.Entries(), (std::vector<std::string>{"folder", "keep", "plain"}));
    // A device is written in place, never renamed over.
    EXPECT_EQ(WriteWholeFile(String("/dev/null"), "z"), 0);
    struct stat st;
    // The device is still a character device, so it was written rather than renamed over.
    ASSERT_EQ(stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST(WriteWholeFile, ReplacesTheFileBehindALink) {
    TempFolder t;
    WriteBytes(t / "real", "old");
    // The relative target "real" resolves inside t, next to the link.
    ASSERT_EQ(symlink("real", (t / "link").c_str()), 0);
    EXPECT_EQ(WriteWholeFile(String((t / "link").c_str()), "new"), 0);
    EXPECT_EQ(ReadBytes(t / "real"), "new");
    struct stat st;
    // lstat inspects the link itself, so a link still standing after the write means the file it
    // points to took the new bytes.
    ASSERT_EQ(lstat((t / "link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST(OpenUrl, PassesTheUrlAsOneArgumentWithoutAShell) {
    TempFolder t;
    std::string opener = t / "opener";
    std::string out = t / "args";
    // The script writes the argument count and then each argument, each followed by '|'. It writes
    // to a ".part" file and renames it, so the polling loop never reads a half-written result.
    WriteBytes(opener, "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" + out + ".part' && mv '" + out + ".part' '" + out + "'\n");
    ASSERT_EQ(chmod(opener.c_str(), 0755), 0);
    // A shell would split this at the space, run the touch after ';', and expand $HOME.
    std::string url = "http://x/a b;touch " + (t / "pwned") + "&c=$HOME";
    ASSERT_TRUE(OpenUrlWith(opener.c_str(), url));
    // The opener runs apart from this thread, so the output is polled for up to 200 × 10 ms = 2 s.
    for (int i = 0; i < 200 && ReadBytes(out) == "<missing>"; ++i) usleep(10000);
    // "1|" proves the whole URL arrived as a single argument.
    EXPECT_EQ(ReadBytes(out), "1|" + url + "|");
    EXPECT_EQ(ReadBytes(t / "pwned"), "<missing>");
    EXPECT_FALSE(OpenUrlWith((t / "no-such-opener").c_str(), url));
}

}  // namespace
