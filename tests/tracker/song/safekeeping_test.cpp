// safekeeping_test.cpp: the recovery folder on a real song object: which left copies are offered
// (only a gone run's, also one left under this process's own id), what a restore makes of the
// song, what is tidied, and the autosave written while unsaved and removed once saved.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tests/platform/temp_folder.h"
#include "tests/support/console_capture.h"
#include "tests/tracker/song/fake_dialogs.h"
#include "tracker/app/my_app.h"

namespace {

c_MyApp& NewSong(const char* title) {
    c_MyApp& a = *new c_MyApp();
    a.ClearSamples();
    a.ClearPatterns();
    a.songTitle = title;
    a.history.Clear();
    return a;
}

std::string ModuleOf(const char* title, int note) {
    c_MyApp& a = NewSong(title);
    a.SetCell(2, 5, {note, 1, 0, 0});
    a.BuildModule(String(), 0);
    return a.moduleOut.ToBytes();
}

struct StateFolder {
    TempFolder t;
    std::string folder = t / "quillharbour";
    StateFolder() {
        setenv("XDG_STATE_HOME", t.path.c_str(), 1);
        setenv("QH_AUTOSAVE_SECONDS", "1", 1);
        mkdir(folder.c_str(), 0700);
    }
    ~StateFolder() {
        unsetenv("XDG_STATE_HOME");
        unsetenv("QH_AUTOSAVE_SECONDS");
    }
    std::string operator/(const std::string& name) const { return folder + "/" + name; }
    std::vector<std::string> Entries() const {
        TempFolder* self = const_cast<TempFolder*>(&t);
        std::string kept = self->path;
        self->path = folder;
        std::vector<std::string> names = self->Entries();
        self->path = kept;
        return names;
    }
};

TEST(Recovery, AGoneRunsCopyIsRestoredUnsavedALiveRunsIsNotOfferedAndLeftoversGo) {
    StateFolder s;
    FakeDialogs dialogs;
    const std::string pid = std::to_string(getpid());
    // Gone: a copy under this very process id (ids are reused), a cut-short temporary file, a
    // lock without a copy. Alive: a copy whose lock another open file holds.
    const std::string gone = ModuleOf("GONE RUN____________", 30);
    WriteBytes(s / ("recovery-" + pid + ".mod"), gone);
    WriteBytes(s / "recovery-7.mod.~7.0", "half");
    WriteBytes(s / "recovery-8.lock", "");
    WriteBytes(s / "recovery-9.mod", ModuleOf("LIVE RUN____________", 31));
    int live = open((s / "recovery-9.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_EQ(flock(live, LOCK_EX | LOCK_NB), 0);

    c_MyApp& a = NewSong("EDITED______________");
    a.StartSafekeeping();
    ASSERT_EQ(a.recoveryPath.EncodeUtf8(), s / ("recovery-" + pid + "-1.mod")) << "the left copy's name is passed over";
    FakeDialogs::confirm = kMessageResultYes;
    a.KeepSafe();
    ASSERT_EQ(FakeDialogs::messages.size(), 1u);
    EXPECT_EQ(FakeDialogs::messages[0].substr(0, 14), "Recover Song!|");
    EXPECT_EQ(a.songTitle.EncodeUtf8(), "GONE RUN____________");
    EXPECT_EQ(a.GetCell(2, 5).note, 30);
    EXPECT_FALSE(a.SongSaved()) << "restored counts as unsaved";
    EXPECT_EQ(a.statusText.EncodeUtf8(), "SONG RESTORED...");
    EXPECT_EQ(ReadBytes(a.recoveryPath.EncodeUtf8()), gone) << "taken over as this run's copy";
    std::vector<std::string> kept{"recovery-" + pid + "-1.lock", "recovery-" + pid + "-1.mod", "recovery-9.lock",
                                  "recovery-9.mod"};
    std::sort(kept.begin(), kept.end());  // a process id starting with 9 sorts after "recovery-9."
    EXPECT_EQ(s.Entries(), kept);

    a.EndSafekeeping();
    EXPECT_EQ(s.Entries(), (std::vector<std::string>{"recovery-9.lock", "recovery-9.mod"})) << "a clean end";
    close(live);
}

TEST(Recovery, DiscardRemovesTheCopyAndNothingIsAskedWhenNoneIsLeft) {
    StateFolder s;
    FakeDialogs dialogs;
    WriteBytes(s / "recovery-7.mod", ModuleOf("GONE RUN____________", 30));
    c_MyApp& a = NewSong("EDITED______________");
    a.StartSafekeeping();
    FakeDialogs::confirm = kMessageResultNo;
    a.KeepSafe();
    EXPECT_EQ(FakeDialogs::messages.size(), 1u);
    EXPECT_EQ(a.songTitle.EncodeUtf8(), "EDITED______________");
    EXPECT_EQ(s.Entries().size(), 1u) << "only this run's lock";

    c_MyApp& b = NewSong("OTHER_______________");
    b.StartSafekeeping();
    b.KeepSafe();
    EXPECT_EQ(FakeDialogs::messages.size(), 1u) << "nothing left to offer";
    a.EndSafekeeping();
    b.EndSafekeeping();
}

// Every second (QH_AUTOSAVE_SECONDS) while unsaved; once saved the copy goes, and a write given
// just before the save cannot bring it back.
TEST(Recovery, TheCopyIsWrittenWhileUnsavedAndRemovedOnceSaved) {
    StateFolder s;
    FakeDialogs dialogs;
    c_MyApp& a = NewSong("EDITED______________");
    a.StartSafekeeping();
    const std::string copy = a.recoveryPath.EncodeUtf8();
    a.KeepSafe();
    for (int k = 0; k < 100; ++k) a.KeepSafe();
    a.recoveryWriter->Finish();
    EXPECT_EQ(ReadBytes(copy), "<missing>") << "nothing unsaved, nothing written";

    a.history.Cells(a, "NOTE", 1, 3, 1, true);
    a.SetCell(1, 3, {40, 2, 0, 0});
    for (int k = 0; k < 49; ++k) a.KeepSafe();
    a.recoveryWriter->Finish();
    EXPECT_EQ(ReadBytes(copy), "<missing>") << "written a second after the change";
    a.KeepSafe();
    a.recoveryWriter->Finish();
    c_MyApp& back = NewSong("");
    ASSERT_EQ(back.ReadSong(String::FromBytes(ReadBytes(copy).data(), ReadBytes(copy).size())), 0);
    EXPECT_EQ(back.GetCell(1, 3).note, 40);
    EXPECT_EQ(back.songTitle.EncodeUtf8(), "EDITED______________");

    a.history.Cells(a, "NOTE", 1, 4, 1, true);
    a.SetCell(1, 4, {41, 2, 0, 0});
    for (int k = 0; k < 50; ++k) a.KeepSafe();  // a newer copy handed to the writer...
    a.history.MarkSaved();                      // ...and the song saved at once
    a.KeepSafe();
    a.recoveryWriter->Finish();
    EXPECT_EQ(ReadBytes(copy), "<missing>");
    a.EndSafekeeping();
    EXPECT_EQ(s.Entries(), std::vector<std::string>{});
}


// A process id that no process has: a child's, once it has ended.
std::string GonePid() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return std::to_string(child);
}

bool Said(const std::string& part) {
    for (const std::string& line : ConsoleCapture::Lines())
        if (line.find(part) != std::string::npos) return true;
    return false;
}

// A song named at start-up while a copy waits: the question names it; Restore restores the copy
// and says the file was not opened; Discard opens the file.
TEST(Recovery, ASongNamedAtStartUpIsNamedInTheQuestionAndOpenedOnlyWhenTheCopyIsDiscarded) {
    for (const int answer : {kMessageResultYes, kMessageResultNo}) {
        SCOPED_TRACE(answer == kMessageResultYes ? "restore" : "discard");
        StateFolder s;
        FakeDialogs dialogs;
        ConsoleCapture console;
        WriteBytes(s / "recovery-7.mod", ModuleOf("KEPT________________", 30));
        const std::string named = s.t / "named.mod";
        WriteBytes(named, ModuleOf("NAMED_______________", 31));
        c_MyApp& a = NewSong("DEFAULT_____________");
        a.startupFile = String::FromFileName(named);
        a.StartSafekeeping();
        FakeDialogs::confirm = answer;
        a.OpenStartupFile();
        a.KeepSafe();
        ASSERT_EQ(FakeDialogs::messages.size(), 1u) << "asked once";
        const std::string& asked = FakeDialogs::messages[0];
        EXPECT_NE(asked.find("Restore opens the kept song instead of " + named), std::string::npos) << asked;
        EXPECT_NE(asked.find("Discard removes the kept song and opens " + named), std::string::npos) << asked;
        if (answer == kMessageResultYes) {
            EXPECT_EQ(a.songTitle.EncodeUtf8(), "KEPT________________");
            EXPECT_EQ(a.statusText.EncodeUtf8(), "FILE NOT OPENED");
            EXPECT_TRUE(Said(named + " was not opened"));
            EXPECT_EQ(ReadBytes(a.recoveryPath.EncodeUtf8()).substr(0, 20), "KEPT________________") << "the copy is kept";
            EXPECT_FALSE(a.SongSaved());
        } else {
            EXPECT_EQ(a.songTitle.EncodeUtf8(), "NAMED_______________");
            EXPECT_EQ(a.statusText.EncodeUtf8(), "ALL RIGHT");
            EXPECT_EQ(a.songFile.EncodeUtf8(), named);
            EXPECT_EQ(ReadBytes(s / "recovery-7.mod"), "<missing>");
        }
        EXPECT_EQ(a.startupFile.Length(), 0);
        a.EndSafekeeping();
    }
}

// A copy that does not read as a module is set aside under a name never offered, and the
// console says why and where; the next start asks nothing.
TEST(Recovery, ACopyThatCannotBeRestoredIsSetAsideAndNotOfferedAgain) {
    StateFolder s;
    FakeDialogs dialogs;
    ConsoleCapture console;
    WriteBytes(s / "recovery-7.mod", "shopping list: bread, milk");
    c_MyApp& a = NewSong("EDITED______________");
    a.StartSafekeeping();
    FakeDialogs::confirm = kMessageResultYes;
    a.KeepSafe();
    EXPECT_EQ(a.statusText.EncodeUtf8(), "RESTORE FAILED...");
    EXPECT_EQ(a.songTitle.EncodeUtf8(), "EDITED______________") << "the song is untouched";
    EXPECT_EQ(ReadBytes(s / "unreadable-recovery-7.mod"), "shopping list: bread, milk");
    EXPECT_TRUE(Said("cannot be restored: it is not a module. It is kept as " + s / "unreadable-recovery-7.mod"))
        << (console.Lines().empty() ? "" : console.Lines().back());

    c_MyApp& b = NewSong("OTHER_______________");
    b.StartSafekeeping();
    b.KeepSafe();
    EXPECT_EQ(FakeDialogs::messages.size(), 1u) << "not offered again";
    a.EndSafekeeping();
    b.EndSafekeeping();
}

// Unsaved work that no copy keeps is told once, on the status line and the console with the
// folder: a folder that cannot be made (below a plain file), and a folder gone after the start
// (a write that fails, as on a full disk).
TEST(Recovery, UnsavedWorkThatNoCopyKeepsIsToldOnceWithTheFolder) {
    StateFolder s;
    FakeDialogs dialogs;
    ConsoleCapture console;
    WriteBytes(s.t / "plain", "x");
    setenv("XDG_STATE_HOME", (s.t / "plain").c_str(), 1);
    c_MyApp& a = NewSong("EDITED______________");
    a.StartSafekeeping();
    a.KeepSafe();
    EXPECT_NE(a.statusText.EncodeUtf8(), "NO RECOVERY COPY!") << "nothing unsaved yet";
    a.history.Cells(a, "NOTE", 1, 3, 1, true);
    a.SetCell(1, 3, {40, 2, 0, 0});
    a.KeepSafe();
    EXPECT_EQ(a.statusText.EncodeUtf8(), "NO RECOVERY COPY!");
    EXPECT_TRUE(Said(s.t.path + "/plain/quillharbour cannot be made (Not a directory)"));
    a.statusText = "EDIT MODE...";
    for (int k = 0; k < 200; ++k) a.KeepSafe();
    EXPECT_EQ(a.statusText.EncodeUtf8(), "EDIT MODE...") << "told once";
    EXPECT_EQ(console.Lines().size(), 1u);

    setenv("XDG_STATE_HOME", s.t.path.c_str(), 1);
    c_MyApp& b = NewSong("EDITED______________");
    b.StartSafekeeping();
    ASSERT_FALSE(b.recoveryPath.IsEmpty());
    EXPECT_EQ(system(("rm -rf '" + s.folder + "'").c_str()), 0);
    b.history.Cells(b, "NOTE", 1, 3, 1, true);
    b.SetCell(1, 3, {40, 2, 0, 0});
    for (int k = 0; k < 50; ++k) b.KeepSafe();
    b.recoveryWriter->Finish();
    b.KeepSafe();
    EXPECT_EQ(b.statusText.EncodeUtf8(), "NO RECOVERY COPY!");
    EXPECT_TRUE(Said(s.folder + " cannot be written (No such file or directory)"));
    b.statusText = "EDIT MODE...";
    for (int k = 0; k < 120; ++k) b.KeepSafe();
    b.recoveryWriter->Finish();
    b.KeepSafe();
    EXPECT_EQ(b.statusText.EncodeUtf8(), "EDIT MODE...") << "told once while the copies keep failing";
    b.EndSafekeeping();
}

// Only names exactly of the recovery copies' forms are tidied or offered; a user's files that
// merely start the same way stay, and so do links.
TEST(Recovery, OnlyTheCopiesOwnNamesAreTouched) {
    StateFolder s;
    FakeDialogs dialogs;
    const std::string gone = GonePid();
    const std::vector<std::string> ours = {"recovery-" + gone + ".mod.~" + gone + ".3", "recovery-" + gone + ".lock.new",
                                           "recovery-" + gone + "-2.lock"};
    const std::vector<std::string> users = {"recovery-notes.txt", "recovery-7.mod.bak", "recovery-7.mod.~12",
                                            "recovery-7.mod.~12.3x", "recovery-.mod", "recovery-7x.mod", "my-recovery-7.mod",
                                            "recovery-7.MOD", "recovery-7-.lock"};
    for (const std::string& n : ours) WriteBytes(s / n, "ours");
    for (const std::string& n : users) WriteBytes(s / n, "users");
    EXPECT_EQ(symlink((s.t / "elsewhere.mod").c_str(), (s / "recovery-8.mod").c_str()), 0);
    WriteBytes(s.t / "elsewhere.mod", ModuleOf("ELSEWHERE___________", 30));

    c_MyApp& a = NewSong("EDITED______________");
    a.StartSafekeeping();
    FakeDialogs::confirm = kMessageResultNo;
    a.KeepSafe();
    EXPECT_EQ(FakeDialogs::messages.size(), 0u) << "a link is no copy of ours";
    for (const std::string& n : ours) EXPECT_EQ(ReadBytes(s / n), "<missing>") << n;
    for (const std::string& n : users) EXPECT_EQ(ReadBytes(s / n), "users") << n;
    EXPECT_EQ(ReadBytes(s.t / "elsewhere.mod").substr(0, 9), "ELSEWHERE");
    a.EndSafekeeping();
}

}  // namespace
