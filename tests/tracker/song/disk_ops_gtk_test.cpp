// Loading and saving a song through the real GTK file chooser, driven by xdotool from a
// child process while the chooser blocks this thread.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/platform/temp_folder.h"
#include "tests/support/dialog_driver.h"
#include "tracker/app/my_app.h"

namespace {

c_MyApp& NewSong(const char* title, int note) {
    c_MyApp& app = *new c_MyApp();
    app.ClearSamples();
    app.ClearPatterns();
    app.songTitle = title;
    app.songLength = 2;
    app.orderList[1] = 1;
    app.SetCell(2, 64 + 10, {note, 3, 0, 0});
    return app;
}

TEST(DiskChooser, LoadAndSaveASongThroughTheDesktopChooser) {
    alarm(120);  // a chooser nobody closes would block forever
    TempFolder t;
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    mkdir((t / "data").c_str(), 0777);
    ASSERT_EQ(chdir(t.path.c_str()), 0);

    NewSong("from disk___________", 33).BuildModule(String::FromNarrow((t / "data/tune.mod").c_str()), 1);
    c_MyApp& app = NewSong("in memory___________", 20);
    // The first chooser opens in the home folder: the song is named with its whole path.
    pid_t driver = Drive(
        "focus 'Select a File to Load!'\n"
        "xdotool key ctrl+l; xdotool type '" + t / "data/tune.mod" + "'; sleep 0.5; xdotool key Return\n");
    app.LoadModule();
    EXPECT_EQ(Finish(driver), 0);
    EXPECT_EQ(app.statusText.EncodeUtf8(), "ALL RIGHT");
    EXPECT_EQ(app.songTitle.EncodeUtf8(), "from disk___________");
    EXPECT_EQ(app.GetCell(2, 64 + 10).note, 33);
    EXPECT_EQ(app.modulePath.EncodeUtf8(), t / "data/tune.mod");

    // The next one opens where the last song was chosen: a bare name lands beside it.
    driver = Drive(
        "focus 'Enter Filename to save file!'\n"
        "xdotool key ctrl+a; xdotool type copy; sleep 0.5; xdotool key Return\n");
    app.SaveModule();
    EXPECT_EQ(Finish(driver), 0);
    EXPECT_EQ(app.statusText.EncodeUtf8(), "ALL RIGHT");
    EXPECT_EQ(ReadBytes(t / "data/copy.mod"), ReadBytes(t / "data/tune.mod"));

    EXPECT_EQ(chdir(before), 0);
    alarm(0);
}

}  // namespace
