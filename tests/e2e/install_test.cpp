// The installed program: <prefix>/bin/quillharbour with its data folder
// <prefix>/share/quillharbour; run from any folder by a user who cannot write the data
// folder, it finds it, starts fully and writes nothing there or into the current directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/e2e/tracker_process.h"

TEST(Install, RunsFromAnyFolderAsAnotherUserWithAReadOnlyDataFolder) {
    char prefixTemplate[] = "/tmp/qh_install_XXXXXX";
    // mkdtemp fills in the XXXXXX of prefixTemplate in place and returns null on failure, so after
    // this assert prefixTemplate holds the created folder's path.
    ASSERT_NE(mkdtemp(prefixTemplate), nullptr);
    const std::string prefix = prefixTemplate;
    // mkdtemp creates the folder with mode 0700, which would keep any other user from even
    // reaching bin and share under it.
    chmod(prefix.c_str(), 0755);  // readable by the other user
    // The install's output is kept so that a missing binary below can be explained by what the
    // install printed.
    std::string log = Shell(std::string(QH_CMAKE) + " --install " + QH_BUILD_DIR + " --prefix " + prefix + " 2>&1");
    const std::string bin = prefix + "/bin", data = prefix + "/share/quillharbour";
    struct stat st {};
    ASSERT_EQ(stat((bin + "/quillharbour").c_str(), &st), 0) << log;
    for (const char* f : {"/config.ini", "/default.dat", "/background2b.bmp", "/panel_font.png"})
        EXPECT_EQ(stat((data + f).c_str(), &st), 0) << f;
    EXPECT_NE(stat((data + "/README.md").c_str(), &st), 0) << "the folder's notes are for developers";
    for (const char* f : {"/applications/quillharbour.desktop", "/man/man1/quillharbour.1",
                          "/metainfo/org.quillharbour.Quillharbour.metainfo.xml"})
        EXPECT_EQ(stat((prefix + "/share" + f).c_str(), &st), 0) << f;
    for (const char* size : {"16x16", "22x22", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256"})
        EXPECT_EQ(stat((prefix + "/share/icons/hicolor/" + size + "/apps/quillharbour.png").c_str(), &st), 0) << size;
    // A file manager hands the entry the module it opens.
    EXPECT_NE(Shell("grep -x 'Exec=quillharbour %f' " + prefix + "/share/applications/quillharbour.desktop"), "");
    // grep -x matches whole lines only, so non-empty output means the entry holds exactly this
    // line.
    EXPECT_NE(Shell("grep -x 'MimeType=audio/x-mod;' " + prefix + "/share/applications/quillharbour.desktop"), "");
    // The write bits are removed before the listing is taken, so the later comparison does not
    // differ just by the mode change.
    Shell("chmod -R a-w " + data);
    // The full-iso time style shows modification times to the nanosecond, so a rewrite that keeps
    // the size within the same second still changes the listing.
    const std::string before = Shell("ls -la --time-style=full-iso " + data);

    TrackerProcess t("install");
    const std::string elsewhere = t.Scratch() + "/elsewhere";
    Shell("mkdir -p " + elsewhere + " && chmod 0777 " + elsewhere);
    TrackerOptions options;
    options.programDir = bin;
    options.executable = bin + "/quillharbour";
    options.workDir = elsewhere;
    // Only root can start the program as another user. Root ignores write bits, so as root without
    // a nobody user only the listing comparison can catch a write into the data folder.
    options.asNobody = getuid() == 0 && Shell("id -u nobody 2>/dev/null") != "";
    if (!options.asNobody) std::printf("note: not root or no user nobody; running as uid %d\n", int(getuid()));
    ASSERT_TRUE(t.Start(options)) << t.Error();
    EXPECT_EQ(t.Close(), 0);
    const std::string out = t.Output();
    EXPECT_EQ(out.find("Missing data file"), std::string::npos) << out;
    EXPECT_EQ(out.find("Cannot"), std::string::npos) << out;
    // ls -A also lists hidden entries, so an empty result means nothing at all, not even a
    // dotfile, was created.
    EXPECT_EQ(Shell("ls -A " + elsewhere), "") << "files written into the current directory";
    EXPECT_EQ(Shell("ls -la --time-style=full-iso " + data), before);
    // On failure the prefix is left for inspection. Otherwise the write bits come back first,
    // because rm cannot delete entries inside folders it cannot write.
    if (!::testing::Test::HasFailure()) Shell("chmod -R u+w " + prefix + " && rm -rf " + prefix);
}
