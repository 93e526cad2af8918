// safekeeping_test.cpp: the recovery folder on a real song object: which left copies are offered
// (only a gone run's, also one left under this process's own id), what a restore makes of the
// song, what is tidied, and the autosave written while unsaved and removed once saved.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/platform/temp_folder.h"
#include "tests/tracker/song/fake_dialogs.h"
#include "tracker/song/my_app.h"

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
    EXPECT_EQ(s.Entries(), (std::vector<std::string>{"recovery-" + pid + "-1.lock", "recovery-" + pid + "-1.mod",
                                                     "recovery-9.lock", "recovery-9.mod"}));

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

}  // namespace
