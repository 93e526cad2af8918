// gtk_dialogs_test.cpp: the real GTK chooser and message box, driven by xdotool from
// a child process while the dialog blocks this thread.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/dialogs.h"
#include "tests/platform/temp_folder.h"
#include "tests/support/dialog_driver.h"

namespace {

// The chooser starts in data/ under the current directory, as the tracker asks for it.
struct InDataFolder : ::testing::Test {
    // The TempFolder is created before SetUp runs, and before keeps the old working directory so
    // it can be restored.
    TempFolder t;
    char before[4096];
    void SetUp() override {
        // SIGALRM's default action ends the process, so a hung dialog fails the run.
        alarm(90);  // a dialog nobody closes would block forever
        mkdir((t / "data").c_str(), 0777);
        ASSERT_NE(getcwd(before, sizeof before), nullptr);
        ASSERT_EQ(chdir(t.path.c_str()), 0);
    }
    void TearDown() override {
        // Cancels the pending alarm so it cannot fire during a later test.
        alarm(0);
        EXPECT_EQ(chdir(before), 0);
    }
};

TEST_F(InDataFolder, OpenChooserNeedsAnExistingFile) {
    WriteBytes(t / "data/tune.mod", "M.K.");
    // The driver first types a name that does not exist. It dismisses the expected "File not
    // found" box with alt+o, then selects the old text with ctrl+a before typing the real name.
    pid_t driver = Drive(
        "focus 'Select a File to Load!'\n"
        "xdotool key ctrl+l; xdotool type missing.mod; sleep 0.5; xdotool key Return\n"
        "focus 'File not found'; xdotool key alt+o\n"
        "focus 'Select a File to Load!'\n"
        "xdotool key ctrl+l ctrl+a; xdotool type tune.mod; sleep 0.5; xdotool key Return\n");
    // The call blocks this thread while the child process operates the dialog; Finish then waits
    // for the child and returns its status.
    String chosen = RequestFile("Select a File to Load!", "Amiga:mod", false, "data/");
    EXPECT_EQ(Finish(driver), 0);
    EXPECT_EQ(chosen.EncodeUtf8(), t / "data/tune.mod");
}

TEST_F(InDataFolder, SaveChooserAddsTheFiltersExtension) {
    pid_t driver = Drive(
        "focus 'Enter Filename to save file!'\n"
        "xdotool key ctrl+a; xdotool type song; sleep 0.5; xdotool key Return\n");
    // A save request with the "mod" filter turns the typed "song" into "song.mod".
    String chosen = RequestFile("Enter Filename to save file!", "mod", true, "data/");
    EXPECT_EQ(Finish(driver), 0);
    EXPECT_EQ(chosen.EncodeUtf8(), t / "data/song.mod");
}

TEST_F(InDataFolder, CancelReturnsNothing) {
    pid_t driver = Drive("focus 'Select a File to Load!'\nxdotool key Escape\n");
    String chosen = RequestFile("Select a File to Load!", "wav", false, "data/");
    EXPECT_EQ(Finish(driver), 0);
    EXPECT_EQ(chosen.Length(), 0);
}

TEST(GtkMessageBox, OkAndCancel) {
    alarm(60);
    struct Case {
        const char* key;
        bool warning;
        bool result;
    };
    // alt+o and alt+c press OK and Cancel, and Escape counts as cancel.
    const Case cases[] = {{"alt+o", true, true}, {"alt+c", true, false}, {"alt+o", false, true}, {"Escape", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        pid_t driver = Drive(std::string("focus 'Clear Current Sample!'; xdotool key ") + c.key + "\n");
        EXPECT_EQ(Confirm("Clear Current Sample!", "Are you sure ?", c.warning), c.result);
        EXPECT_EQ(Finish(driver), 0);
    }
    alarm(0);
}

}  // namespace
