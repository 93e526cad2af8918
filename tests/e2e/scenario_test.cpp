// End-to-end scenarios: the real program in a scratch copy of its folder, driven only from
// outside (xdotool, the window manager's close request), judged by window captures, the
// status lines it logs, the files it writes and the sound it plays into files.
#include <gtest/gtest.h>
#include <signal.h>

#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "platform/stream.h"
#include "tests/e2e/panel_text.h"
#include "tests/e2e/tracker_process.h"
#include "tests/support/x_window.h"
#include "tools/gen_data/gen_data.h"
#include "tracker/view/panel_layout.h"
#include "tracker/app/editor.h"
#include "tracker/song/mod_effects.h"

namespace {

uint32_t PaletteColour(int k) { return Rgb(gen::kPalette[k].r, gen::kPalette[k].g, gen::kPalette[k].b); }
const uint32_t kFaceColour = PaletteColour(1);   // "nnn": button faces
const uint32_t kTextColour = PaletteColour(3);   // panel values and the status line
const uint32_t kClearColour = PaletteColour(6);  // around the panel
const uint32_t kRowColour = PaletteColour(4);    // pattern rows other than the current one

// The song in a module file, read with the tracker's own reader; null when it refuses it.
c_Editor* SongFromFile(const std::string& path) {
    c_Editor* app = new c_Editor();
    app->moduleText = LoadBytes(String::DecodeText(reinterpret_cast<const uint8_t*>(path.data()), int(path.size())));
    if (app->ParseModule() != 0) return nullptr;
    app->songPosition = 0;  // the reader leaves its pattern count here
    return app;
}

// Text of pattern row r as the pattern view shows it while `current` is the current row
// (not for the current row itself, which is drawn in the big font).
std::string PatternRowOnScreen(const ScreenImage& shot, int scale, int r, int current) {
    int y = r < current ? 187 + 7 * (r - current) : 194 + 7 * (r - current);
    return ReadPanelText(shot, scale, 8, y, 38, kRowColour, 7);
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string StatusOnScreen(const TrackerProcess& t) {
    std::string s = ReadPanelText(t.Screenshot(), t.Scale(), 88, 125, 20, kTextColour);
    return s.erase(s.find_last_not_of(' ') + 1);
}

// The current sample's finetune, volume, length, loop start and loop length as the panel shows them.
std::vector<std::string> SampleValuesOnScreen(const TrackerProcess& t) {
    ScreenImage shot = t.Screenshot();
    std::vector<std::string> out;
    for (int y : {34, 56, 67, 78, 89}) out.push_back(ReadPanelText(shot, t.Scale(), 64, y, 4, kTextColour));
    return out;
}

}  // namespace

TEST(Scenario, StartUpShowsThePanelWithTheDefaultSong) {
    TrackerProcess t("startup");
    ASSERT_TRUE(t.Start()) << t.Error();
    int w = 0, h = 0;
    WindowSize(t.Window(), &w, &h);
    EXPECT_EQ(w, 680);
    EXPECT_EQ(h, 552);
    EXPECT_EQ(t.StatusLines(), std::vector<std::string>{"QUILLHARBOUR V1.0"});

    ScreenImage shot = t.Screenshot();
    ASSERT_EQ(shot.width, 680);
    WritePng(ArtifactDir() + "/startup.png", shot);
    EXPECT_EQ(shot.At(675, 5), kClearColour);  // the top-left corner holds the pointer
    EXPECT_EQ(shot.At(679, 551), kClearColour);
    // The recoloured skin sits at the panel offset and scale: a face pixel of every wide
    // button, just inside its bottom-left corner, below the label.
    for (const panel::PanelButton& b : panel::kPanelButtons) {
        if (b.w != panel::kWideW || b.x + b.w > 320) continue;
        EXPECT_EQ(shot.At(t.WindowX(b.x + 2), t.WindowY(b.y + 9)), kFaceColour) << b.action;
    }
    EXPECT_EQ(ReadPanelText(shot, t.Scale(), 88, 125, 17, kTextColour), "QUILLHARBOUR V1.0");
    // The default song: its title and its seven positions.
    EXPECT_EQ(Upper(ReadPanelText(shot, t.Scale(), 104, 100, 14, kTextColour)), "HARBOUR LIGHTS");
    EXPECT_EQ(ReadPanelText(shot, t.Scale(), 64, 23, 4, kTextColour), "0007");
    c_Editor* song = SongFromFile(t.AppDir() + "/data/default.dat");
    ASSERT_NE(song, nullptr);
    for (int r = 1; r <= 7; ++r)
        EXPECT_EQ(PatternRowOnScreen(shot, t.Scale(), r, 0), song->PatternRowText(r).EncodeUtf8()) << "row " << r;
    EXPECT_EQ(t.Close(), 0) << t.Output();
}

// A desktop finds the window's entry and icon by its class, so the class stays what the desktop
// entry names whatever the title says, in a window a scale change opens too; the window carries
// the data folder's icon; the title, like --version, says the project's version.
TEST(Scenario, TheWindowHasTheEntrysClassTheIconAndTheProjectsVersion) {
    const std::string dist = std::string(QH_SOURCE_DIR) + "/dist/";
    const std::string entry = ReadFileBytes(dist + "quillharbour.desktop");
    ASSERT_NE(entry.find("\nStartupWMClass=Quillharbour\n"), std::string::npos) << entry;
    // The manual page and the metainfo carry copies of the version: they must not drift from it.
    EXPECT_NE(ReadFileBytes(dist + "quillharbour.1").find("\"quillharbour " QH_VERSION "\""), std::string::npos);
    EXPECT_NE(ReadFileBytes(dist + "org.quillharbour.Quillharbour.metainfo.xml").find("<release version=\"" QH_VERSION "\""),
              std::string::npos);
    TrackerProcess t("window_class");
    ASSERT_TRUE(t.Start()) << t.Error();
    for (int scale : {2, 3}) {
        SCOPED_TRACE(scale);
        const std::string id = std::to_string(t.Window());
        EXPECT_EQ(Shell("xprop -id " + id + " WM_CLASS"), "WM_CLASS(STRING) = \"quillharbour\", \"Quillharbour\"\n");
        // _NET_WM_ICON: width, height, then the pixels; the data folder's picture is 64 x 64.
        EXPECT_EQ(Shell("xprop -id " + id + " -notype 32c _NET_WM_ICON | cut -d' ' -f1-4"), "_NET_WM_ICON = 64, 64,\n");
        EXPECT_EQ(t.WindowTitle(), "Quillharbour v" QH_VERSION " by Vedra/Brindlecot - untitled");
        if (scale == 3) break;
        t.Focus();
        t.Key("ctrl+plus");
        SleepMs(500);
        ASSERT_TRUE(t.FindWindowAgain());
    }
    EXPECT_EQ(t.Close(), 0);
}

// The window is drawn only where frames change, copied from a buffer the window system does
// not see: it must show the whole panel from the start on (nothing changes once the meters
// rest), again after the window system lost its picture (unmapped and mapped again), and in
// the new window a scale change opens.
TEST(Scenario, TheWindowShowsTheWholePanelFromTheStartAndAfterItWasHidden) {
    TrackerProcess t("window");
    ASSERT_TRUE(t.Start()) << t.Error();
    for (int scale : {2, 3}) {
        SCOPED_TRACE(scale);
        ASSERT_EQ(t.Scale(), scale);
        SleepMs(300);
        const ScreenImage started = t.Screenshot();
        EXPECT_EQ(ReadPanelText(started, scale, 88, 125, 17, kTextColour), "QUILLHARBOUR V1.0");
        EXPECT_EQ(started.At(t.WindowX(325), t.WindowY(262)), kClearColour);  // the canvas border
        const std::string id = std::to_string(t.Window());
        Shell("xdotool windowunmap --sync " + id + " && xdotool windowmap --sync " + id);
        SleepMs(300);
        EXPECT_TRUE(ImagesMatch(t.Screenshot(), started, "window_mapped_again"));
        if (scale == 3) break;
        t.Focus();
        t.Key("ctrl+plus");  // 2 -> 3: a new window
        SleepMs(500);
        ASSERT_TRUE(t.FindWindowAgain());
    }
    EXPECT_EQ(t.Close(), 0);
}

TEST(Scenario, CloseButtonEndsTheProgramWithStatusZeroAndRemovesItsScratchFiles) {
    TrackerProcess t("close");
    ASSERT_TRUE(t.Start()) << t.Error();
    // It keeps running until asked.
    SleepMs(300);
    ASSERT_TRUE(t.Running());
    EXPECT_EQ(t.Close(), 0) << t.Output();
    EXPECT_EQ(t.Output().find("AL lib"), std::string::npos) << "the sound device is closed: " << t.Output();
    EXPECT_EQ(Shell("ls -A " + t.Scratch() + "/tmp | grep quillharbour"), "") << "private temporary folder left behind";
    EXPECT_EQ(Shell("xdotool search --onlyvisible --name '^Quillharbour v" QH_VERSION " ' 2>/dev/null"), "");
}

// Ctrl+C, kill, a closed terminal and a runtime error (a fatal signal) end the program as
// before, and each removes its scratch folder; folders of earlier runs whose process is gone
// are removed at start-up, those of running ones are not.
TEST(Scenario, EndingSignalsEndTheProgramAndRemoveItsScratchFolder) {
    const std::pair<int, int> cases[] = {{SIGINT, 128 + SIGINT}, {SIGTERM, 128 + SIGTERM}, {SIGHUP, 128 + SIGHUP},
                                         {SIGSEGV, 255}};
    for (auto [sig, status] : cases) {
        SCOPED_TRACE(sig);
        TrackerProcess t("signal");
        const std::string tmp = t.Scratch() + "/tmp";
        Shell("mkdir -p " + tmp + "/quillharbour-999999999-abcdef " + tmp + "/quillharbour-1-abcdef && touch " + tmp +
              "/quillharbour-999999999-abcdef/modfiletemp.tmp");
        ASSERT_TRUE(t.Start()) << t.Error();
        EXPECT_EQ(Shell("ls " + tmp + " | grep -c '^quillharbour-[0-9]*-......$'"), "2\n")
            << "the folder of a gone process is removed, that of init and ours are there";
        EXPECT_EQ(Shell("ls " + tmp + " | grep -c '^quillharbour-999999999-'"), "0\n");
        t.Signal(sig);
        EXPECT_EQ(t.WaitForExit(5000), status) << "the sound library's handler swallowed the signal";
        EXPECT_EQ(Shell("ls " + tmp + " | grep quillharbour"), "quillharbour-1-abcdef\n") << "scratch folder left behind";
    }
}

namespace {

// Home, then Down until the current row is `row`.
void GoToRow(TrackerProcess& t, int row) {
    std::string keys = "Home";
    for (int i = 0; i < row; ++i) keys += " Down";
    t.Key(keys);
}

// Pattern rows 0..6 and 16..22 as the pattern view shows them (seven rows either side of the
// current one), read from two captures: current row 7, then 23.
std::vector<std::string> RowsOnScreen(TrackerProcess& t, const std::vector<int>& rows) {
    std::vector<std::string> out;
    GoToRow(t, 7);
    ScreenImage upper = t.Screenshot();
    t.Key("Next");  // Page Down: row 23
    ScreenImage lower = t.Screenshot();
    for (int r : rows) out.push_back(r < 7 ? PatternRowOnScreen(upper, t.Scale(), r, 7) : PatternRowOnScreen(lower, t.Scale(), r, 23));
    return out;
}

// Shift held while the cursor goes one row down and one field right: the notes and samples of
// the cursor row and the next are selected.
void MarkTwoRows() {
    Shell("xdotool keydown Shift_L");
    SleepMs(100);
    Shell("xdotool key Down");
    SleepMs(100);
    Shell("xdotool key Right");
    SleepMs(100);
    Shell("xdotool keyup Shift_L");
    SleepMs(100);
}

// Notes on two channels, a sample number by digits, an effect, a block copied and pasted
// lower, channel 1 transposed; pattern 5 (unused by the default song) is the one edited.
void Compose(TrackerProcess& t) {
    for (int i = 0; i < 5; ++i) t.ClickButton("pattern up");
    t.Key("space");
    ASSERT_TRUE(t.WaitForStatus("EDIT MODE...")) << t.LastStatus();
    t.Key("Home");
    t.Type("qe");                  // channel 1: C-3 and E-3 with sample 1, rows 0 and 1
    t.Key("Tab Home");             // channel 2, row 0
    t.Key("z");                    // the key right of the left Shift (German Y): C-2, sample 1
    t.Key("Up Right Right");       // row 0, sample low digit
    t.Type("3");                   // sample 3
    t.Key("Up Right");             // effect column
    t.Type("c");
    t.Key("Up Right");             // parameter high digit
    t.Type("2");                   // C20: volume 32
    t.Key("Tab Tab Tab Home");     // channel 1, row 0
    t.Key("Left Left Left Left");  // its note column: the selection starts from the cursor's field
    MarkTwoRows();
    t.Key("F7");
    ASSERT_TRUE(t.WaitForStatus("BLOCK COPIED...")) << t.LastStatus();
    t.Key("Home Next");            // row 16
    t.Key("F8");
    ASSERT_TRUE(t.WaitForStatus("BLOCK PASTED...")) << t.LastStatus();
    t.Key("KP_Add");               // keypad "+": channel 1 up a semitone
}

const std::vector<int> kComposedRows = {0, 1, 2, 16, 17};
const std::vector<std::string> kComposedText = {
    "00 C#301000 C-203C20 ---00000 ---00000", "01 F-301000 ---00000 ---00000 ---00000",
    "02 ---00000 ---00000 ---00000 ---00000", "10 C#301000 ---00000 ---00000 ---00000",
    "11 F-301000 ---00000 ---00000 ---00000"};

}  // namespace

TEST(Scenario, ComposeWithNoteKeysDigitsBlocksAndTransposition) {
    TrackerProcess t("compose");
    ASSERT_TRUE(t.Start()) << t.Error();
    Compose(t);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(ReadPanelText(t.Screenshot(), t.Scale(), 64, 12, 4, kTextColour), "0005");
    EXPECT_EQ(RowsOnScreen(t, kComposedRows), kComposedText);
    t.RequestClose();
    EXPECT_TRUE(t.AnswerMessage("Unsaved Changes!", "alt+d"));
    EXPECT_EQ(t.WaitForExit(10000), 0);
}

// The X server's keyboard layout for one test; US again afterwards, also when the test fails.
struct Layout {
    explicit Layout(const char* name) { Shell(std::string("setxkbmap ") + name); }
    ~Layout() { Shell("setxkbmap us"); }
};

TEST(Scenario, TheSameKeysGiveTheSameNotesOnEveryLayout) {
    // X key codes (evdev) of positions: bottom letter row's first three keys, the key above
    // the second, the right end of the home row, the top row's first key and the digit above
    // its second. Their characters differ between the layouts; the notes must not.
    const char* keys = "52 39 53 47 24 11";
    const std::vector<std::string> expected = {
        "00 C-201000 ---00000 ---00000 ---00000", "01 C#201000 ---00000 ---00000 ---00000",
        "02 D-201000 ---00000 ---00000 ---00000", "03 D#301000 ---00000 ---00000 ---00000",
        "04 C-301000 ---00000 ---00000 ---00000", "05 C#301000 ---00000 ---00000 ---00000"};
    for (const char* name : {"us", "de", "fr"}) {
        SCOPED_TRACE(name);
        Layout layout(name);
        TrackerProcess t(std::string("layout_") + name);
        ASSERT_TRUE(t.Start()) << t.Error();
        for (int i = 0; i < 5; ++i) t.ClickButton("pattern up");  // pattern 5, empty
        t.Key("space");
        ASSERT_TRUE(t.WaitForStatus("EDIT MODE...")) << t.LastStatus();
        t.Key("Home");
        t.Key(keys);
        EXPECT_EQ(RowsOnScreen(t, {0, 1, 2, 3, 4, 5}), expected);
        t.RequestClose();
        EXPECT_TRUE(t.AnswerMessage("Unsaved Changes!", "alt+d")) << "the typed notes are not saved";
        EXPECT_EQ(t.WaitForExit(10000), 0);
    }
}

// The upper row's G# key types "-" on a French keyboard: it plays and writes its note, in edit
// mode or not, and never transposes the channel; the keypad's "-" still does.
TEST(Scenario, OnAFrenchKeyboardTheNoteKeyThatTypesMinusOnlyPlaysItsNote) {
    Layout layout("fr");
    TrackerProcess t("layout_minus");
    ASSERT_TRUE(t.Start()) << t.Error();
    for (int i = 0; i < 5; ++i) t.ClickButton("pattern up");  // pattern 5, empty
    t.Key("space");
    ASSERT_TRUE(t.WaitForStatus("EDIT MODE...")) << t.LastStatus();
    t.Key("Home");
    t.Key("24 15");  // evdev key codes: the top row's first key (C-3) and the digit row's sixth (G#3, "-")
    EXPECT_EQ(RowsOnScreen(t, {0, 1}), (std::vector<std::string>{"00 C-301000 ---00000 ---00000 ---00000",
                                                                 "01 G#301000 ---00000 ---00000 ---00000"}));
    t.Key("space");
    ASSERT_TRUE(t.WaitForStatus("ALL RIGHT")) << t.LastStatus();
    t.Key("15");
    t.Key("KP_Subtract");
    EXPECT_EQ(RowsOnScreen(t, {0, 1}), (std::vector<std::string>{"00 B-201000 ---00000 ---00000 ---00000",
                                                                 "01 G-301000 ---00000 ---00000 ---00000"}))
        << "one semitone down, by the keypad only";
    t.RequestClose();
    EXPECT_TRUE(t.AnswerMessage("Unsaved Changes!", "alt+d"));
    EXPECT_EQ(t.WaitForExit(10000), 0);
}

TEST(Scenario, ScaleChangedAtRunTimeComesBackAfterARestartWithTheDataFolderReadOnly) {
    TrackerProcess t("scale");
    ASSERT_TRUE(t.Start()) << t.Error();
    const std::string data = t.AppDir() + "/data";
    const std::string shipped = ReadFileBytes(data + "/config.ini");
    ASSERT_TRUE(t.Close() == 0);
    Shell("chmod -R a-w '" + data + "'");
    TrackerOptions again;
    again.programDir = t.AppDir();  // the same copy and the same home folder

    ASSERT_TRUE(t.Start(again)) << t.Error();
    ASSERT_EQ(t.Scale(), 2);
    t.Key("ctrl+plus");  // 2 -> 3
    t.Key("F4");         // stereo separation 50 %
    SleepMs(500);
    ASSERT_TRUE(t.FindWindowAgain());
    int w = 0, h = 0;
    WindowSize(t.Window(), &w, &h);
    EXPECT_EQ(w, 1020);
    EXPECT_EQ(h, 828);
    ASSERT_TRUE(t.Close() == 0);
    EXPECT_EQ(ReadFileBytes(t.Scratch() + "/home/.config/quillharbour/config.ini").substr(0, 3), "3;\n");

    ASSERT_TRUE(t.Start(again)) << t.Error();
    EXPECT_EQ(t.Scale(), 3) << "the scale the user chose comes back";
    // The drawn pointer away from the status line.
    Shell("xdotool mousemove --window " + std::to_string(t.Window()) + " " + std::to_string(t.WindowX(300)) + " " +
          std::to_string(t.WindowY(240)));
    SleepMs(200);
    ScreenImage shot = t.Screenshot();
    EXPECT_EQ(shot.width, 1020);
    EXPECT_EQ(ReadPanelText(shot, 3, 88, 125, 17, kTextColour), "QUILLHARBOUR V1.0") << "pixel-exact at scale 3";
    EXPECT_EQ(t.Close(), 0);
    EXPECT_EQ(ReadFileBytes(data + "/config.ini"), shipped) << "the shipped file is never written";
    Shell("chmod -R u+w '" + data + "'");
}

TEST(Scenario, SaveThroughTheChooserClearAllAndLoadBack) {
    TrackerProcess t("saveload");
    ASSERT_TRUE(t.Start()) << t.Error();
    Compose(t);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<std::string> defaultValues = SampleValuesOnScreen(t);
    for (int i = 0; i < 3; ++i) t.ClickButton("volume down");
    t.ClickButton("finetune down");
    const std::vector<std::string> sampleValues = SampleValuesOnScreen(t);
    EXPECT_EQ(std::stoi(sampleValues[1], nullptr, 16), std::stoi(defaultValues[1], nullptr, 16) - 3);
    EXPECT_NE(sampleValues[0], defaultValues[0]);
    const std::string saved = t.Scratch() + "/composed.mod";
    t.ClickButton("save module");
    ASSERT_TRUE(t.AnswerFileChooser("Enter Filename to save file!", saved));
    ASSERT_TRUE(WaitForFile(saved));
    // Waited for, so that the load below is not taken as done on this line.
    EXPECT_TRUE(t.WaitForStatus("ALL RIGHT")) << t.LastStatus();
    c_Editor* song = SongFromFile(saved);
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(song->orderList[0], 5);
    EXPECT_EQ(song->sampleFinetune[1], std::stoi(sampleValues[0]) & 15);  // shown signed, stored as a nibble
    EXPECT_EQ(song->sampleVolume[1], std::stoi(sampleValues[1], nullptr, 16));
    for (size_t i = 0; i < kComposedRows.size(); ++i) {
        song->songPosition = 0;
        EXPECT_EQ(song->PatternRowText(kComposedRows[i]).EncodeUtf8(), kComposedText[i]);
    }

    t.ClickButton("clear dialog");
    t.ClickButton("clear all");
    EXPECT_EQ(ReadPanelText(t.Screenshot(), t.Scale(), 104, 100, 20, kTextColour), std::string(20, '_'));
    EXPECT_EQ(SampleValuesOnScreen(t), (std::vector<std::string>{"   0", "0040", "0000", "0000", "0002"}));
    EXPECT_EQ(RowsOnScreen(t, {0, 16}), (std::vector<std::string>{"00 ---00000 ---00000 ---00000 ---00000",
                                                                   "10 ---00000 ---00000 ---00000 ---00000"}));

    t.Key("F5");
    ASSERT_TRUE(t.AnswerMessage("Unsaved Changes!", "alt+d")) << "the cleared song is not saved";
    ASSERT_TRUE(t.AnswerFileChooser("Select a File to Load!", saved));
    // The status line already read "ALL RIGHT" (it logs changes only): the loaded sample
    // values showing is the sign.
    for (int waited = 0; waited < 5000 && SampleValuesOnScreen(t) != sampleValues; waited += 100)
        SleepMs(100);
    EXPECT_EQ(SampleValuesOnScreen(t), sampleValues);
    EXPECT_EQ(t.LastStatus(), "ALL RIGHT");
    EXPECT_EQ(RowsOnScreen(t, kComposedRows), kComposedText);
    // Saving the loaded song again gives the same file, byte for byte.
    const std::string again = t.Scratch() + "/again.mod";
    t.ClickButton("save module");
    ASSERT_TRUE(t.AnswerFileChooser("Enter Filename to save file!", again));
    ASSERT_TRUE(WaitForFile(again));
    EXPECT_TRUE(ReadFileBytes(again) == ReadFileBytes(saved));
    EXPECT_EQ(t.Close(), 0);
}

TEST(Scenario, PlayFollowsTheSongMutesAChannelAndStops) {
    TrackerProcess t("play");
    ASSERT_TRUE(t.Start()) << t.Error();
    const int scale = t.Scale();
    ScreenImage stopped = t.Screenshot();
    t.ClickButton("play song");
    SleepMs(1500);
    ScreenImage a = t.Screenshot();
    SleepMs(700);
    ScreenImage b = t.Screenshot();
    // The view follows: the row above the current one moves on; the scopes move.
    std::string rowA = PatternRowOnScreen(a, scale, 0, 1).substr(0, 2), rowB = PatternRowOnScreen(b, scale, 0, 1).substr(0, 2);
    EXPECT_NE(rowA, rowB);
    int scopeChanges = 0;
    for (int y = t.WindowY(44); y < t.WindowY(99); ++y)
        for (int x = t.WindowX(120); x < t.WindowX(306); ++x) scopeChanges += a.At(x, y) != stopped.At(x, y);
    EXPECT_GT(scopeChanges, 50);
    Sound playing = t.SongSound();
    EXPECT_GT(playing.Rms(playing.Frames() - 44100, playing.Frames()), 0.01);

    // Channels 2..4 muted: channel 1 alone still sounds; channel 1 muted too: silence.
    t.Key("F10 F11 F12");
    SleepMs(1500);
    size_t mark = t.SongSound().Frames();
    SleepMs(1500);
    Sound one = t.SongSound();
    t.Key("F9");
    SleepMs(500);
    size_t mark2 = t.SongSound().Frames();
    SleepMs(1500);
    Sound none = t.SongSound();
    EXPECT_GT(one.Rms(mark, one.Frames()), 0.001);
    EXPECT_EQ(none.Rms(mark2, none.Frames()), 0.0);

    t.Key("F9 F10 F11 F12");
    t.ClickButton("stop");
    SleepMs(500);
    size_t mark3 = t.SongSound().Frames();
    SleepMs(1000);
    Sound after = t.SongSound();
    EXPECT_EQ(after.Rms(mark3, after.Frames()), 0.0);
    ScreenImage still1 = t.Screenshot();
    SleepMs(300);
    EXPECT_EQ(PatternRowOnScreen(still1, scale, 1, 0).substr(0, 2), PatternRowOnScreen(t.Screenshot(), scale, 1, 0).substr(0, 2));
    EXPECT_EQ(t.Close(), 0);
}

// Tempo 64 set on the first row: a row of 6 ticks lasts 6 x 2.5 / 64 s = 234 ms instead of the
// default 120 ms. The pattern view must move at the pace the song is heard.
TEST(Scenario, PlayShowsTheRowsAtTheSongsOwnTempo) {
    TrackerProcess t("tempo");
    ASSERT_TRUE(t.Start()) << t.Error();
    c_MyApp& song = *new c_MyApp();
    song.ClearSamples();
    song.ClearPatterns();
    song.songTitle = "tempo_______________";
    song.songLength = 1;
    StringBuilder square(1024);  // the player times a song that has no sound at the default tempo
    for (int i = 0; i < 1024; ++i) square.Append((i / 32) % 2 ? 156 : 100);
    song.sampleData[1] = square.ToString();
    song.sampleLength[1] = song.sampleRepeatLength[1] = 1024;
    song.sampleVolume[1] = 64;
    song.SetCell(0, 0, {25, 1, kEffectSetSpeed, 0x40});
    const std::string path = t.Scratch() + "/tempo.mod";
    song.BuildModule(String::FromNarrow(path.c_str()), 1);
    ASSERT_TRUE(WaitForFile(path));
    t.Key("F5");
    ASSERT_TRUE(t.AnswerFileChooser("Select a File to Load!", path));
    for (int waited = 0; waited < 5000 && ReadPanelText(t.Screenshot(), t.Scale(), 64, 23, 4, kTextColour) != "0001";
         waited += 100)
        SleepMs(100);
    ASSERT_EQ(ReadPanelText(t.Screenshot(), t.Scale(), 64, 23, 4, kTextColour), "0001");

    using Clock = std::chrono::steady_clock;
    // The current row, from the label of the row drawn above it, and when the picture was taken.
    auto shownRow = [&](double* seconds) {
        const Clock::time_point before = Clock::now();
        const ScreenImage shot = t.Screenshot();
        const Clock::time_point after = Clock::now();
        *seconds = std::chrono::duration<double>(before.time_since_epoch() + (after - before) / 2).count();
        return std::stoi(ReadPanelText(shot, t.Scale(), 8, 180, 2, kRowColour, 7), nullptr, 16) + 1;
    };
    t.ClickButton("play song");
    SleepMs(1500);
    double timeA = 0, timeB = 0;
    const int rowA = shownRow(&timeA);
    SleepMs(3000);
    const int rowB = shownRow(&timeB);
    const double expected = (timeB - timeA) / (6 * 2.5 / 64);
    EXPECT_NEAR(rowB - rowA, expected, 3) << "rows " << rowA << " and " << rowB << " after " << timeB - timeA << " s";
    EXPECT_NEAR(rowA, 1.5 / (6 * 2.5 / 64), 4) << "a second and a half after PLAY";
    EXPECT_EQ(t.Close(), 0);
}

TEST(Scenario, LoadAWavIntoASlotPreviewItAndSaveItBack) {
    TrackerProcess t("sample");
    ASSERT_TRUE(t.Start()) << t.Error();
    // 16-bit stereo at 11,025 Hz (below 16,726, so kept frame for frame), 4000 frames of a tone,
    // both channels alike. A slot holds signed 8-bit mono: the channels' average, its high byte,
    // one byte per frame; saved as unsigned 8-bit.
    std::string wav = "RIFF____WAVEfmt ", expected;
    auto u32 = [&wav](uint32_t v) { for (int k = 0; k < 4; ++k) wav += char(v >> (8 * k) & 0xFF); };
    auto u16 = [&wav](uint32_t v) { for (int k = 0; k < 2; ++k) wav += char(v >> (8 * k) & 0xFF); };
    u32(16); u16(1); u16(2); u32(11025); u32(11025 * 4); u16(4); u16(16);
    wav += "data";
    u32(16000);
    for (int i = 0; i < 4000; ++i) {
        int v = int(12000 * std::sin(2 * M_PI * 441 * i / 22050.0));
        u16(uint16_t(v)); u16(uint16_t(v));
        expected += char(((v >> 8) & 0xFF) ^ 0x80);
    }
    const std::string in = t.Scratch() + "/tone.wav", out = t.Scratch() + "/saved.wav";
    { std::ofstream f(in, std::ios::binary); f << wav; }

    t.ClickButton("load sample");
    ASSERT_TRUE(t.AnswerFileChooser("Select a File to Load!", in));
    ASSERT_TRUE(t.WaitForStatus("ALL RIGHT"));
    EXPECT_EQ(ReadPanelText(t.Screenshot(), t.Scale(), 64, 67, 4, kTextColour), "0FA0");  // 4000 bytes

    size_t mark = t.SampleSound().Frames();
    t.Type("q");
    // The capture grows in real time on the device's own thread: on a busy machine the preview
    // may reach the file well after the key, so wait for it (a silent preview never arrives).
    Sound preview = t.SampleSound();
    for (int waited = 0; waited < 5000 && preview.Rms(mark, preview.Frames()) <= 0.01; waited += 100) {
        SleepMs(100);
        preview = t.SampleSound();
    }
    EXPECT_GT(preview.Rms(mark, preview.Frames()), 0.01);

    t.ClickButton("save sample");
    ASSERT_TRUE(t.AnswerFileChooser("Enter Filename to save file!", out));
    ASSERT_TRUE(WaitForFile(out));
    std::string saved = ReadFileBytes(out);
    ASSERT_EQ(saved.size(), 44u + 4000u);
    EXPECT_EQ(saved.substr(0, 4), "RIFF");
    EXPECT_TRUE(saved.substr(44) == expected) << "the sample's bytes did not come back as loaded";
    t.RequestClose();
    EXPECT_TRUE(t.AnswerMessage("Unsaved Changes!", "alt+d")) << "the loaded sample is not saved in a song";
    EXPECT_EQ(t.WaitForExit(10000), 0);
}

TEST(Scenario, FailedSaveAndLoadAreReportedAndTheProgramGoesOn) {
    TrackerProcess t("failures");
    TrackerOptions options;
    options.asNobody = getuid() == 0;  // root could write into a read-only folder
    ASSERT_TRUE(t.Start(options)) << t.Error();
    const std::string locked = t.Scratch() + "/locked";
    Shell("mkdir -p " + locked + " && chmod 0555 " + locked);

    t.ClickButton("save module");
    ASSERT_TRUE(t.AnswerFileChooser("Enter Filename to save file!", locked + "/song.mod"));
    EXPECT_TRUE(t.WaitForStatus("SAVE FAILED...")) << t.LastStatus();
    EXPECT_EQ(StatusOnScreen(t), "SAVE FAILED...");
    ASSERT_TRUE(t.Running());

    const std::string junk = t.Scratch() + "/notes.txt";
    { std::ofstream f(junk); f << "shopping list: bread, milk\n"; }
    ScreenImage before = t.Screenshot();
    t.Key("F5");
    ASSERT_TRUE(t.AnswerFileChooser("Select a File to Load!", junk));
    EXPECT_TRUE(t.WaitForStatus("NOT A MODULE...")) << t.LastStatus();
    EXPECT_EQ(StatusOnScreen(t), "NOT A MODULE...");
    ScreenImage after = t.Screenshot();
    EXPECT_EQ(ReadPanelText(after, t.Scale(), 104, 100, 20, kTextColour), ReadPanelText(before, t.Scale(), 104, 100, 20, kTextColour));
    for (int r = 1; r <= 7; ++r) EXPECT_EQ(PatternRowOnScreen(after, t.Scale(), r, 0), PatternRowOnScreen(before, t.Scale(), r, 0));
    EXPECT_EQ(ReadPanelText(after, t.Scale(), 64, 23, 4, kTextColour), "0007");
    EXPECT_EQ(t.Close(), 0);
}

// Which chooser shows within 5 s: its title, or "" when none does.
std::string ChooserShown(const std::string& extraWait = "") {
    std::string shown = Shell(
        extraWait + "for i in $(seq 50); do for n in 'Enter Filename to save file!' 'Select a File to Load!'; do "
        "xdotool search --onlyvisible --name \"^$n\\$\" >/dev/null 2>&1 && { echo \"$n\"; exit; }; done; "
        "sleep 0.1; done");
    return shown.empty() ? shown : shown.substr(0, shown.size() - 1);
}

// A chooser blocks the program while its window stays visible beside it (a window manager places
// the chooser over the panel's middle; here the window is moved below it). A click on the panel
// meanwhile must not act once the chooser closes, and a click right after it closes acts on the
// button clicked.
TEST(Scenario, ClicksWhileAChooserBlocksAreDroppedAndTheNextClickActs) {
    TrackerProcess t("after_chooser");
    ASSERT_TRUE(t.Start()) << t.Error();
    std::string wav = std::string("RIFF\x2c\x01\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x22\x56\0\0\x22\x56\0\0"
                                  "\x01\0\x08\0data\0\x01\0\0", 44);
    wav.append(256, '\x90');
    const std::string in = t.Scratch() + "/short.wav";
    { std::ofstream f(in, std::ios::binary); f << wav; }
    const std::string window = std::to_string(t.Window());
    Shell("xdotool windowmove --sync " + window + " 300 830");

    t.Key("F5");
    ASSERT_EQ(ChooserShown(), "Select a File to Load!");
    t.ClickButton("save module");  // on the panel, beside the open chooser
    ASSERT_TRUE(t.AnswerFileChooser("Select a File to Load!", ""));
    std::string late = ChooserShown("sleep 1; ");
    EXPECT_EQ(late, "") << "the click made while the chooser was open acted after it closed";
    if (!late.empty()) {
        ASSERT_TRUE(t.AnswerFileChooser(late, ""));
    }

    Shell("xdotool windowmove --sync " + window + " 300 236");
    t.ClickButton("load sample");
    ASSERT_TRUE(t.AnswerFileChooser("Select a File to Load!", in));
    t.ClickButton("save module");
    std::string shown = ChooserShown();
    EXPECT_EQ(shown, "Enter Filename to save file!");
    if (!shown.empty()) {
        ASSERT_TRUE(t.AnswerFileChooser(shown, ""));
    }
    t.RequestClose();
    EXPECT_TRUE(t.AnswerMessage("Unsaved Changes!", "alt+d")) << "the loaded sample is not saved in a song";
    EXPECT_EQ(t.WaitForExit(10000), 0);
}

// >> Undo and redo, the question before unsaved work is lost, the recovery copy

namespace {

const char* const kUnsaved = "Unsaved Changes!";

// Edit mode on and one note typed at row 0 of channel 1, pattern 0: the song is unsaved.
void TypeOneNote(TrackerProcess& t) {
    t.Key("space");
    ASSERT_TRUE(t.WaitForStatus("EDIT MODE...")) << t.LastStatus();
    t.Key("Home");
    t.Type("q");
}

std::string RowZeroOnScreen(TrackerProcess& t) {
    t.Key("Home Down");
    return PatternRowOnScreen(t.Screenshot(), t.Scale(), 0, 1);
}

// The song's rows in a module file, as the pattern view writes them.
std::vector<std::string> RowsInFile(const std::string& path, const std::vector<int>& rows) {
    std::vector<std::string> out;
    c_Editor* song = SongFromFile(path);
    for (int r : rows) out.push_back(song ? song->PatternRowText(r).EncodeUtf8() : "unreadable");
    return out;
}

std::string SaveAs(TrackerProcess& t, const std::string& name) {
    const std::string path = t.Scratch() + "/" + name;
    t.ClickButton("save module");
    EXPECT_TRUE(t.AnswerFileChooser("Enter Filename to save file!", path));
    EXPECT_TRUE(WaitForFile(path));
    return path;
}

}  // namespace

TEST(Scenario, UndoAllAndRedoAllWalkThroughEveryStateOnScreenAndOnDisk) {
    TrackerProcess t("undo");
    ASSERT_TRUE(t.Start()) << t.Error();
    const std::vector<int> rows = {0, 1, 2, 16, 17};
    std::vector<std::vector<std::string>> states = {RowsOnScreen(t, rows)};
    // Four user actions: two notes, a two-row paste, a transposition.
    t.Key("space");
    ASSERT_TRUE(t.WaitForStatus("EDIT MODE...")) << t.LastStatus();
    t.Key("Home");
    t.Type("q");
    states.push_back(RowsOnScreen(t, rows));
    t.Key("Home Down");
    t.Type("e");
    states.push_back(RowsOnScreen(t, rows));
    t.Key("Home");
    MarkTwoRows();
    t.Key("F7");
    t.Key("Home Next F8");
    ASSERT_TRUE(t.WaitForStatus("BLOCK PASTED...")) << t.LastStatus();
    states.push_back(RowsOnScreen(t, rows));
    t.Key("KP_Add");
    states.push_back(RowsOnScreen(t, rows));
    for (size_t k = 1; k < states.size(); ++k) ASSERT_NE(states[k], states[k - 1]) << "action " << k << " changed nothing";

    const char* undone[] = {"UNDO TRANSPOSE...", "UNDO PASTE...", "UNDO NOTE...", nullptr};
    for (size_t k = states.size() - 1; k > 0; --k) {
        t.Key("ctrl+z");
        if (const char* said = undone[states.size() - 1 - k]) {
            EXPECT_TRUE(t.WaitForStatus(said)) << t.LastStatus();
        }
        EXPECT_EQ(RowsOnScreen(t, rows), states[k - 1]) << "after undoing action " << k;
    }
    t.Key("ctrl+z");
    EXPECT_TRUE(t.WaitForStatus("NOTHING TO UNDO")) << t.LastStatus();
    EXPECT_EQ(t.WindowTitle(), "Quillharbour v" QH_VERSION " by Vedra/Brindlecot - untitled") << "back at the start: saved";
    EXPECT_EQ(RowsInFile(SaveAs(t, "start.mod"), rows), states[0]);

    for (size_t k = 1; k < states.size(); ++k) {
        t.Key("ctrl+y");
        EXPECT_EQ(RowsOnScreen(t, rows), states[k]) << "after redoing action " << k;
    }
    EXPECT_TRUE(t.WaitForStatus("REDO TRANSPOSE...")) << t.LastStatus();
    EXPECT_EQ(t.WindowTitle(), "Quillharbour v" QH_VERSION " by Vedra/Brindlecot - start.mod *");
    EXPECT_EQ(RowsInFile(SaveAs(t, "end.mod"), rows), states.back());
    EXPECT_EQ(t.Close(), 0) << "saved: no question";
}

TEST(Scenario, TheCloseButtonAsksAboutUnsavedChangesCancelKeepsRunningDiscardEnds) {
    TrackerProcess t("closeguard");
    ASSERT_TRUE(t.Start()) << t.Error();
    TypeOneNote(t);
    ASSERT_FALSE(HasFatalFailure());
    const std::string edited = RowZeroOnScreen(t);
    EXPECT_EQ(edited.substr(3, 5), "C-301");
    EXPECT_EQ(t.WindowTitle(), "Quillharbour v" QH_VERSION " by Vedra/Brindlecot - untitled *");

    t.RequestClose();
    ASSERT_TRUE(t.AnswerMessage(kUnsaved, "alt+c"));
    SleepMs(500);
    ASSERT_TRUE(t.Running());
    EXPECT_EQ(RowZeroOnScreen(t), edited) << "cancel leaves the song as it was";

    t.RequestClose();
    ASSERT_TRUE(t.AnswerMessage(kUnsaved, "alt+d"));
    EXPECT_EQ(t.WaitForExit(10000), 0) << t.Output();
}

// The close button pressed again while the question is on the screen: the one answer settles
// both; Cancel keeps the program running without asking a second time.
TEST(Scenario, ASecondCloseRequestWhileTheQuestionIsShownIsAnsweredWithIt) {
    TrackerProcess t("closetwice");
    ASSERT_TRUE(t.Start()) << t.Error();
    TypeOneNote(t);
    ASSERT_FALSE(HasFatalFailure());
    const std::string box = "--onlyvisible --name '^Unsaved Changes!$' 2>/dev/null";
    t.RequestClose();
    ASSERT_NE(Shell("timeout 15 xdotool search --sync " + box), "");
    t.RequestClose();
    SleepMs(300);
    EXPECT_TRUE(t.AnswerMessage(kUnsaved, "alt+c")) << "the box stays: the same question came back at once";
    SleepMs(1500);
    const bool askedAgain = Shell("xdotool search " + box) != "";
    EXPECT_FALSE(askedAgain) << "asked again after Cancel";
    if (askedAgain) t.AnswerMessage(kUnsaved, "alt+c");
    EXPECT_TRUE(t.Running());

    t.RequestClose();
    ASSERT_TRUE(t.AnswerMessage(kUnsaved, "alt+d"));
    EXPECT_EQ(t.WaitForExit(10000), 0);
    EXPECT_EQ(t.Output().find("AL lib"), std::string::npos) << "the sound device is closed: " << t.Output();
}

// A new scale opens a new window; it keeps the song's name and the unsaved mark.
TEST(Scenario, AScaleChangeKeepsTheWindowTitle) {
    TrackerProcess t("scaletitle");
    ASSERT_TRUE(t.Start()) << t.Error();
    TypeOneNote(t);
    ASSERT_FALSE(HasFatalFailure());
    const std::string title = "Quillharbour v" QH_VERSION " by Vedra/Brindlecot - untitled *";
    ASSERT_EQ(t.WindowTitle(), title);
    t.Key("ctrl+plus");  // 2 -> 3: a new window
    SleepMs(500);
    ASSERT_TRUE(t.FindWindowAgain());
    ASSERT_EQ(t.Scale(), 3);
    EXPECT_EQ(t.WindowTitle(), title);
    t.RequestClose();
    EXPECT_TRUE(t.AnswerMessage(kUnsaved, "alt+d"));
    EXPECT_EQ(t.WaitForExit(10000), 0);
}

TEST(Scenario, LoadModAsksFirstOverUnsavedChanges) {
    TrackerProcess t("loadguard");
    ASSERT_TRUE(t.Start()) << t.Error();
    TypeOneNote(t);
    ASSERT_FALSE(HasFatalFailure());
    const std::string edited = RowZeroOnScreen(t);
    t.Key("F5");
    ASSERT_TRUE(t.AnswerMessage(kUnsaved, "alt+c"));
    EXPECT_EQ(Shell("xdotool search --onlyvisible --name '^Select a File to Load!$' 2>/dev/null"), "");
    EXPECT_EQ(RowZeroOnScreen(t), edited);

    // Discarded, the chooser follows and the chosen song replaces the edited one.
    t.Key("F5");
    ASSERT_TRUE(t.AnswerMessage(kUnsaved, "alt+d"));
    ASSERT_TRUE(t.AnswerFileChooser("Select a File to Load!", t.AppDir() + "/data/default.dat"));
    for (int waited = 0; waited < 5000 && RowZeroOnScreen(t) == edited; waited += 200) SleepMs(200);
    EXPECT_EQ(RowZeroOnScreen(t), RowsInFile(t.AppDir() + "/data/default.dat", {0})[0]);
    EXPECT_EQ(t.WindowTitle(), "Quillharbour v" QH_VERSION " by Vedra/Brindlecot - default.dat");
    EXPECT_EQ(t.Close(), 0);
}

TEST(Scenario, AKilledRunsRecoveryCopyIsOfferedAndRestoredByDefault) {
    const std::string state = ScratchDir() + "/e2e_state_" + std::to_string(getpid());
    Shell("rm -rf '" + state + "'");
    TrackerOptions options;
    options.env = {{"XDG_STATE_HOME", state}, {"QH_AUTOSAVE_SECONDS", "1"}};
    std::string edited;
    {
        TrackerProcess t("recovery1");
        ASSERT_TRUE(t.Start(options)) << t.Error();
        TypeOneNote(t);
        ASSERT_FALSE(HasFatalFailure());
        edited = RowZeroOnScreen(t);
        std::string copy;
        for (int waited = 0; waited < 8000 && copy.empty(); waited += 100) {
            copy = Shell("ls " + state + "/quillharbour/recovery-*.mod 2>/dev/null");
            SleepMs(100);
        }
        ASSERT_FALSE(copy.empty()) << "no recovery copy written";
        SleepMs(300);
        t.Signal(SIGKILL);
        EXPECT_EQ(t.WaitForExit(5000), 128 + SIGKILL);
    }
    TrackerProcess t("recovery2");
    ASSERT_TRUE(t.Start(options)) << t.Error();
    ASSERT_TRUE(t.AnswerMessage("Recover Song!", "Return")) << "no offer of the copy";
    EXPECT_TRUE(t.WaitForStatus("SONG RESTORED...")) << t.LastStatus();
    EXPECT_EQ(RowZeroOnScreen(t), edited);
    EXPECT_EQ(t.WindowTitle(), "Quillharbour v" QH_VERSION " by Vedra/Brindlecot - untitled *") << "restored counts as unsaved";
    EXPECT_EQ(RowsInFile(SaveAs(t, "restored.mod"), {0})[0], edited);
    EXPECT_EQ(t.Close(), 0) << "saved: no question";
    EXPECT_EQ(Shell("ls " + state + "/quillharbour/ 2>/dev/null"), "") << "a clean end leaves no copy or lock";
    Shell("rm -rf '" + state + "'");
}

// >> The key plan: rows put in and taken out, the undo keys, the right Ctrl, other layouts

namespace {

// Rows 0..3 and 63 as the pattern view shows them (the cursor is moved to read them).
std::vector<std::string> EdgeRowsOnScreen(TrackerProcess& t) {
    std::vector<std::string> out = RowsOnScreen(t, {0, 1, 2, 3});
    t.Key("End Up");  // row 62 current: row 63 right below it
    out.push_back(PatternRowOnScreen(t.Screenshot(), t.Scale(), 63, 62));
    return out;
}

std::string Row(const char* number, const char* ch1, const char* ch2) {
    return std::string(number) + " " + ch1 + " " + ch2 + " ---00000 ---00000";
}

}  // namespace

// Insert and Backspace, alone and with Shift, at the pattern's edges, with the real keys; then
// Ctrl+Z undoes every one back to the bytes saved before them and Ctrl+Y redoes them all.
TEST(Scenario, RowsPutInAndTakenOutAtTheEdgesAndUndoneToTheSameBytes) {
    TrackerProcess t("rowkeys");
    ASSERT_TRUE(t.Start()) << t.Error();
    for (int i = 0; i < 5; ++i) t.ClickButton("pattern up");  // pattern 5, empty
    t.Key("space");
    ASSERT_TRUE(t.WaitForStatus("EDIT MODE...")) << t.LastStatus();
    t.Key("Home");
    t.Type("qwe");         // channel 1: C-3, D-3, E-3 on rows 0..2
    t.Key("Tab Home");
    t.Type("r");           // channel 2: F-3 on row 0
    t.Key("End");
    t.Type("t");           // and G-3 on row 63
    const char* e = "---00000";
    const std::vector<std::string> start = {Row("00", "C-301000", "F-301000"), Row("01", "D-301000", e),
                                            Row("02", "E-301000", e), Row("03", e, e), Row("3F", e, "G-301000")};
    ASSERT_EQ(EdgeRowsOnScreen(t), start);
    const std::string startFile = SaveAs(t, "start.mod");

    std::vector<std::string> row63Gone = start;
    row63Gone[4] = Row("3F", e, e);
    std::vector<std::string> shifted = {Row("00", "C-301000", "F-301000"), Row("01", e, e), Row("02", "D-301000", e),
                                        Row("03", "E-301000", e), Row("3F", e, e)};
    std::vector<std::string> channel1Down = {Row("00", e, "F-301000"), Row("01", "C-301000", e),
                                             Row("02", "D-301000", e), Row("03", "E-301000", e), Row("3F", e, e)};
    struct Case {
        const char* why;
        const char* keys;
        const std::vector<std::string>* rows;
    };
    const Case cases[] = {
        {"Insert at row 63 of channel 2: row 63 falls off", "End Insert", &row63Gone},
        {"Backspace at row 0 does nothing", "Home BackSpace", &row63Gone},
        {"Shift+Insert at row 1: all four channels down", "Home Down shift+Insert", &shifted},
        {"Shift+Backspace at row 0 does nothing", "Home shift+BackSpace", &shifted},
        {"Shift+Backspace at row 2: row 1 out of all four", "Home Down Down shift+BackSpace", &row63Gone},
        {"Insert at row 0 of channel 1", "Tab Tab Tab Home Insert", &channel1Down},
        {"Backspace at row 1 of channel 1: row 0 out", "Home Down BackSpace", &row63Gone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        t.Key(c.keys);
        EXPECT_EQ(EdgeRowsOnScreen(t), *c.rows);
    }
    const std::string endFile = SaveAs(t, "end.mod");
    EXPECT_EQ(RowsInFile(endFile, {0, 1, 2, 3, 63}), row63Gone);

    // Five steps (the two that did nothing are none), newest first.
    const char* undone[] = {"UNDO DEL ROW...", "UNDO INS ROW...", "UNDO DEL ROWS...", "UNDO INS ROWS...", "UNDO INS ROW..."};
    for (const char* said : undone) {
        t.Key("ctrl+z");
        EXPECT_TRUE(t.WaitForStatus(said)) << t.LastStatus();
    }
    EXPECT_EQ(EdgeRowsOnScreen(t), start);
    EXPECT_TRUE(ReadFileBytes(SaveAs(t, "undone.mod")) == ReadFileBytes(startFile)) << "undone to the saved bytes";
    for (int k = 0; k < 5; ++k) t.Key("ctrl+y");
    EXPECT_TRUE(t.WaitForStatus("REDO DEL ROW...")) << t.LastStatus();
    EXPECT_TRUE(ReadFileBytes(SaveAs(t, "redone.mod")) == ReadFileBytes(endFile)) << "redone to the saved bytes";
    EXPECT_EQ(t.Close(), 0) << "saved: no question";
}

// The right Ctrl plays on its press, before it is let go; the left one, alone or with Z, does not.
TEST(Scenario, TheRightCtrlPlaysOnItsPressAndTheLeftOneNever) {
    TrackerProcess t("rightctrl");
    ASSERT_TRUE(t.Start()) << t.Error();
    const size_t mark = t.SongSound().Frames();
    t.Key("ctrl+z");
    EXPECT_TRUE(t.WaitForStatus("NOTHING TO UNDO")) << t.LastStatus();
    t.Key("Control_L");
    SleepMs(800);
    Sound quiet = t.SongSound();
    EXPECT_EQ(quiet.Rms(mark, quiet.Frames()), 0.0) << "the left Ctrl started the song";
    EXPECT_EQ(t.LastStatus(), "NOTHING TO UNDO");

    Shell("xdotool keydown Control_R");
    const auto pressed = std::chrono::steady_clock::now();
    const bool started = t.WaitForStatus("ALL RIGHT", 3000);  // PLAY's status
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - pressed).count();
    size_t heard = t.SongSound().Frames();
    Sound playing = t.SongSound();
    for (int waited = 0; waited < 3000 && playing.Rms(heard, playing.Frames()) <= 0.01; waited += 100) {
        SleepMs(100);
        playing = t.SongSound();
    }
    Shell("xdotool keyup Control_R");
    EXPECT_TRUE(started) << "not while the key is held";
    EXPECT_LT(ms, 1000) << "the press waited";
    EXPECT_GT(playing.Rms(heard, playing.Frames()), 0.01) << "no sound while the key was held";
    EXPECT_EQ(t.Close(), 0);
}

// On a German and a French keyboard the shortcuts go by the letters printed on the keys (Z and Y
// swap places on a German one, Z and W on a French one) and Ctrl+minus and Ctrl+plus by their
// characters; a note key stays a note key: the French "-" key writes its note and does nothing else.
TEST(Scenario, ShortcutsFollowTheLayoutsLettersAndTheFrenchMinusKeyOnlyPlaysItsNote) {
    for (const char* name : {"de", "fr"}) {
        SCOPED_TRACE(name);
        Layout layout(name);
        TrackerProcess t(std::string("shortcuts_") + name);
        ASSERT_TRUE(t.Start()) << t.Error();
        for (int i = 0; i < 5; ++i) t.ClickButton("pattern up");  // pattern 5, empty
        t.Key("space");
        ASSERT_TRUE(t.WaitForStatus("EDIT MODE...")) << t.LastStatus();
        t.Key("Home");
        t.Key("24");  // evdev key code of the top row's first key: C-3 on every layout
        const std::string c3 = "00 C-301000 ---00000 ---00000 ---00000", empty = "00 ---00000 ---00000 ---00000 ---00000";
        EXPECT_EQ(RowsOnScreen(t, {0})[0], c3);
        t.Key("ctrl+z");
        EXPECT_TRUE(t.WaitForStatus("UNDO NOTE...")) << t.LastStatus();
        EXPECT_EQ(RowsOnScreen(t, {0})[0], empty);
        t.Key("ctrl+y");
        EXPECT_TRUE(t.WaitForStatus("REDO NOTE...")) << t.LastStatus();
        t.Key("ctrl+shift+z");
        EXPECT_TRUE(t.WaitForStatus("NOTHING TO REDO")) << t.LastStatus();
        EXPECT_EQ(RowsOnScreen(t, {0, 1, 2}), (std::vector<std::string>{c3, "01" + empty.substr(2), "02" + empty.substr(2)}))
            << "no shortcut wrote a note";

        if (std::string(name) == "fr") {
            t.Key("Home Down 15");  // evdev 15: the digit row's sixth key, "-" on a French keyboard, G#3
            SleepMs(300);
            EXPECT_EQ(RowsOnScreen(t, {0, 1, 2}),
                      (std::vector<std::string>{c3, "01 G#301000 ---00000 ---00000 ---00000", "02" + empty.substr(2)}));
            int w = 0, h = 0;
            WindowSize(t.Window(), &w, &h);
            EXPECT_EQ(w, 680) << "the scale stayed";
            EXPECT_EQ(t.LastStatus(), "NOTHING TO REDO") << "nothing else happened";
        }
        t.Key("ctrl+minus");
        SleepMs(500);
        ASSERT_TRUE(t.FindWindowAgain());
        EXPECT_EQ(t.Scale(), 1);
        t.Key("ctrl+plus");
        SleepMs(500);
        ASSERT_TRUE(t.FindWindowAgain());
        EXPECT_EQ(t.Scale(), 2);
        t.Key("ctrl+h");
        SleepMs(200);
        const ScreenImage help = t.Screenshot();
        WritePng(ArtifactDir() + "/help_page_" + name + ".png", help);
        EXPECT_EQ(ReadPanelText(help, t.Scale(), 4, 152, 12, kTextColour), "LOWER 2 ROWS") << "the help page, below its hint";
        t.Key("space");  // closes it and does nothing else: edit mode stays on
        SleepMs(200);
        EXPECT_NE(ReadPanelText(t.Screenshot(), t.Scale(), 4, 152, 12, kTextColour), "LOWER 2 ROWS");
        t.Key("Home 24");
        EXPECT_EQ(t.LastStatus(), "NOTHING TO REDO");
        EXPECT_EQ(RowsOnScreen(t, {0})[0], c3) << "still in edit mode";
        t.RequestClose();
        EXPECT_TRUE(t.AnswerMessage("Unsaved Changes!", "alt+d"));
        EXPECT_EQ(t.WaitForExit(10000), 0);
    }
}

// A layout without Latin letters keeps the shortcuts on the keys a US keyboard has them on.
TEST(Scenario, OnACyrillicKeyboardTheShortcutsStayWhereAUSKeyboardHasThem) {
    Layout layout("ru");
    TrackerProcess t("shortcuts_ru");
    ASSERT_TRUE(t.Start()) << t.Error();
    t.Key("space");
    ASSERT_TRUE(t.WaitForStatus("EDIT MODE...")) << t.LastStatus();
    t.Key("Home 24");  // evdev key codes: the top row's first key, C-3
    t.Key("ctrl+52");  // the key where a US keyboard has Z
    EXPECT_TRUE(t.WaitForStatus("UNDO NOTE...")) << t.LastStatus();
    t.Key("ctrl+29");  // and Y
    EXPECT_TRUE(t.WaitForStatus("REDO NOTE...")) << t.LastStatus();
    t.RequestClose();
    EXPECT_TRUE(t.AnswerMessage("Unsaved Changes!", "alt+d"));
    EXPECT_EQ(t.WaitForExit(10000), 0);
}

// >> The compatibility check

// An effect that players disagree on, typed into the default song (which has none): the count
// shows on the scope window's top line, Ctrl+W takes the cursor there from another position and
// row and says what it is, and the save says how many there are.
TEST(Scenario, ATypedPanningEffectIsCountedFoundWithCtrlWAndReportedBySave) {
    TrackerProcess t("compat");
    ASSERT_TRUE(t.Start()) << t.Error();
    auto countOnScreen = [&] { return ReadPanelText(t.Screenshot(), t.Scale(), 260, 45, 5, kTextColour); };
    EXPECT_EQ(countOnScreen(), "     ") << "the default song plays alike everywhere";

    t.Key("space");
    ASSERT_TRUE(t.WaitForStatus("EDIT MODE...")) << t.LastStatus();
    t.Key("Home Right Right Right");  // channel 1, row 0, effect column
    t.Type("8");                      // 800: panning, which many players ignore
    EXPECT_EQ(countOnScreen(), "W1   ");

    t.ClickButton("song position up");  // position 1; the cursor row stays where typing left it
    t.Key("Down Down");
    ASSERT_EQ(ReadPanelText(t.Screenshot(), t.Scale(), 64, 1, 4, kTextColour), "0001");
    t.Key("ctrl+w");
    EXPECT_TRUE(t.WaitForStatus("P00 R00 C1 800?")) << t.LastStatus();
    ScreenImage shot = t.Screenshot();
    EXPECT_EQ(ReadPanelText(shot, t.Scale(), 64, 1, 4, kTextColour), "0000") << "back at position 0";
    EXPECT_EQ(PatternRowOnScreen(shot, t.Scale(), 1, 0).substr(0, 3), "01 ") << "row 0 is the current row";
    EXPECT_EQ(StatusOnScreen(t), "P00 R00 C1 800?");

    const std::string path = t.Scratch() + "/warned.mod";
    t.ClickButton("save module");
    ASSERT_TRUE(t.AnswerFileChooser("Enter Filename to save file!", path));
    EXPECT_TRUE(t.WaitForStatus("SAVED, 1 WARN...")) << t.LastStatus();
    ASSERT_TRUE(WaitForFile(path));
    c_Editor* saved = SongFromFile(path);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->GetCell(0, 0).effect, 0x8) << "the file holds the song as typed";
    EXPECT_EQ(t.Close(), 0);
}
