// The program started under conditions a user's machine may have: a relative TMPDIR, folders
// whose names are not plain UTF-8, a config.ini scale larger than the screen holds.
// Judged by the panel it draws, what it plays and what it prints.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/tracker_process.h"
#include "tests/support/x_window.h"
#include "tools/gen_data/gen_data.h"

namespace {

const uint32_t kFaceColour = Rgb(gen::kPalette[1].r, gen::kPalette[1].g, gen::kPalette[1].b);

// A button face's colour (the first frames may still be on their way under load).
uint32_t FaceColour(TrackerProcess& t) {
    uint32_t seen = 0;
    for (int tries = 0; tries < 20 && seen != kFaceColour; ++tries, SleepMs(100))
        seen = t.Screenshot().At(t.WindowX(122), t.WindowY(9));
    return seen;
}

// The recoloured skin is on the panel (a button face), nothing was missing, and the song plays.
void ExpectSkinAndPlayback(TrackerProcess& t) {
    EXPECT_EQ(FaceColour(t), kFaceColour) << "the skin is drawn";
    EXPECT_EQ(t.Output().find("Missing data file"), std::string::npos) << t.Output();
    EXPECT_EQ(t.Output().find("Cannot"), std::string::npos) << t.Output();
    t.ClickButton("play song");
    EXPECT_TRUE(t.WaitForStatus("ALL RIGHT")) << t.LastStatus();
    t.ClickButton("stop");
}

}  // namespace

// TMPDIR "tmp-rel" under the current folder, which is not the program's folder.
TEST(StartUpConditions, RelativeTmpdirKeepsTheSkinAndThePlayer) {
    TrackerProcess t("reltmp");
    Shell("mkdir -p " + t.Scratch() + "/cwd/tmp-rel");
    TrackerOptions o;
    o.workDir = t.Scratch() + "/cwd";
    o.tmpDir = "tmp-rel";
    ASSERT_TRUE(t.Start(o)) << t.Error();
    ExpectSkinAndPlayback(t);
    EXPECT_NE(Shell("ls " + t.Scratch() + "/cwd/tmp-rel | grep quillharbour"), "") << "the scratch folder is where TMPDIR says";
    EXPECT_EQ(t.Close(), 0) << t.Output();
}

// The program's folder and TMPDIR named with a four-byte character and a Latin-1 byte.
TEST(StartUpConditions, FoldersNamedInAnyBytesHoldTheProgramAndItsScratchFiles) {
    TrackerProcess t("names");
    const std::string tmp = t.Scratch() + "/tmp \xE9\xF0\x9F\x8E\xB5";
    Shell("mkdir -p '" + tmp + "'");
    TrackerOptions o;
    o.appName = "app \xF0\x9F\x8E\xB5 caf\xE9";
    o.tmpDir = tmp;
    ASSERT_TRUE(t.Start(o)) << t.Error();
    ExpectSkinAndPlayback(t);
    EXPECT_NE(Shell("ls '" + tmp + "' | grep quillharbour"), "");
    EXPECT_EQ(t.Close(), 0) << t.Output();
    EXPECT_EQ(Shell("ls '" + tmp + "' | grep quillharbour"), "") << "the scratch folder is removed at the end";
}

// Scale 22 would open a 7480 x 6072 window; the test screen (1280 x 1024) holds scale 3.
TEST(StartUpConditions, ScaleIsReducedToFitTheScreen) {
    TrackerProcess t("scale");
    TrackerOptions o;
    o.configText = "22;1,2,3;4,5,6;7,8,9;10,11,12;13,14,15;16,17,18;19,20,21;22,23,24\n";
    ASSERT_TRUE(t.Start(o)) << t.Error();
    int w = 0, h = 0;
    WindowSize(t.Window(), &w, &h);
    EXPECT_EQ(w, 1020);
    EXPECT_EQ(h, 828);
    EXPECT_NE(t.Output().find("config.ini: scale 22 does not fit the largest screen, using 3"), std::string::npos)
        << t.Output();
    EXPECT_EQ(t.Close(), 0) << t.Output();
}

// TMPDIR missing, below a plain file, or read-only (/proc, which root cannot write either): the
// skin, a song named at start-up, playback and the WAV export need no scratch file. The console
// names the unusable folder once.
TEST(StartUpConditions, AnUnusableTmpdirCostsNeitherTheSkinNorLoadingNorPlaybackNorExport) {
    TrackerProcess scratch("badtmp");
    const std::string plainFile = scratch.Scratch() + "/plain";
    Shell("echo x > " + plainFile);
    const std::string song = scratch.Scratch() + "/song.mod";
    Shell("cp " + std::string(QH_PROGRAM_DIR) + "/data/default.dat " + song);
    for (const std::string& tmp : {scratch.Scratch() + "/missing", plainFile + "/tmp", std::string("/proc")}) {
        SCOPED_TRACE("TMPDIR=" + tmp);
        TrackerProcess t("badtmp_run");
        TrackerOptions o;
        o.tmpDir = tmp;
        o.args = {song};
        ASSERT_TRUE(t.Start(o)) << t.Error();
        EXPECT_TRUE(t.WaitForStatus("ALL RIGHT")) << "the song named at start-up: " << t.LastStatus();
        EXPECT_EQ(FaceColour(t), kFaceColour) << "the skin is drawn";
        t.ClickButton("play song");
        for (int waited = 0; waited < 5000 && t.Output().find("Playing ") == std::string::npos; waited += 100) SleepMs(100);
        EXPECT_NE(t.Output().find("Playing "), std::string::npos) << "the player took the song";
        EXPECT_EQ(t.LastStatus(), "ALL RIGHT");
        t.ClickButton("stop");
        EXPECT_EQ(t.Close(), 0) << t.Output();
        const std::string out = t.Output();
        const std::string said = "in the temporary folder " + tmp + " (";
        EXPECT_NE(out.find(said), std::string::npos) << out;
        EXPECT_EQ(out.find(said), out.rfind(said)) << "said once: " << out;

        const std::string wav = scratch.Scratch() + "/song.wav";
        const std::string exported = Shell("cd /tmp && env -u DISPLAY TMPDIR='" + tmp + "' " + t.AppDir() +
                                           "/quillharbour --export-wav " + song + " " + wav + " 2>&1; echo status $?");
        EXPECT_NE(exported.find("status 0"), std::string::npos) << exported;
        EXPECT_EQ(ReadFileBytes(wav).substr(0, 4), "RIFF");
        Shell("rm -f " + wav);
    }
}
