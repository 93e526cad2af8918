// End-to-end scenarios of the operations on many cells: the real program driven with its real
// keys (selection with Shift, Left Ctrl shortcuts, the keypad's transposition), judged by the
// status lines it logs and the song file it saves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/stream.h"
#include "tests/e2e/tracker_process.h"
#include "tracker/app/editor.h"
#include "tracker/editor/pattern_ops.h"
#include "tracker/song/messages.h"

namespace {

// The song in a module file, read with the tracker's own reader; null when it refuses it.
c_Editor* SongFromFile(const std::string& path) {
    c_Editor* app = new c_Editor();
    app->moduleText = LoadBytes(String::DecodeText(reinterpret_cast<const uint8_t*>(path.data()), int(path.size())));
    if (app->ParseModule() != 0) return nullptr;
    app->songPosition = 0;  // the reader leaves its pattern count here
    return app;
}

// Rows of the pattern at `position` as the pattern view writes them.
std::vector<std::string> RowsOf(c_Editor* song, int position, const std::vector<int>& rows) {
    std::vector<std::string> out;
    if (song) song->songPosition = position;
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

// Keys pressed with Shift held down, as a user holds it over several presses.
void WithShift(const std::string& keys) {
    Shell("xdotool keydown Shift_L");
    SleepMs(100);
    Shell("xdotool key --delay 70 " + keys);
    SleepMs(100);
    Shell("xdotool keyup Shift_L");
    SleepMs(100);
}

// Pattern 5 (unused by the default song) at position 0, edit mode on.
void OnAnEmptyPattern(TrackerProcess& t) {
    for (int i = 0; i < 5; ++i) t.ClickButton("pattern up");
    t.Key("space");
    ASSERT_TRUE(t.WaitForStatus("EDIT MODE...")) << t.LastStatus();
}

}  // namespace

// A selection copied, pasted into another channel, the whole pattern cut and pasted lower and one
// channel over (clipped at row 63 and channel 4), mixed into a row that has a note, and part of
// it cleared with Delete.
TEST(BlockScenario, SelectCopyPasteCutMixAndClearWithTheRealKeys) {
    TrackerProcess t("blocks");
    ASSERT_TRUE(t.Start()) << t.Error();
    OnAnEmptyPattern(t);
    ASSERT_FALSE(HasFatalFailure());
    t.Key("Home");
    t.Type("qwe");               // channel 1, rows 0..2: C-3, D-3, E-3 with sample 1
    t.Key("Home");
    WithShift("Down Down Right");  // rows 0..2, notes and samples
    t.Key("ctrl+c");
    ASSERT_TRUE(t.WaitForStatus("BLOCK COPIED...")) << t.LastStatus();
    t.Key("Tab Home Next");      // channel 2, row 16
    t.Key("ctrl+v");
    ASSERT_TRUE(t.WaitForStatus("BLOCK PASTED...")) << t.LastStatus();
    t.Key("ctrl+a");
    t.Key("ctrl+x");
    ASSERT_TRUE(t.WaitForStatus("BLOCK CUT...")) << t.LastStatus();
    t.Key("Home Next Next");     // row 32 of channel 2: the whole pattern lands from there on
    t.Key("ctrl+v");
    ASSERT_TRUE(t.WaitForStatus("BLOCK PASTED...")) << t.LastStatus();
    t.Key("Escape Left Home Down");
    t.Type("r");                 // channel 2, row 1: F-3
    t.Key("Home");
    t.Key("ctrl+m");             // the cut pattern again, into the empty fields only
    ASSERT_TRUE(t.WaitForStatus("BLOCK MIXED...")) << t.LastStatus();
    t.Key("Home Next Next");
    WithShift("Down");           // rows 32..33 of channel 2's notes
    t.Key("Delete");
    ASSERT_TRUE(t.WaitForStatus("BLOCK CLEARED...")) << t.LastStatus();

    const std::string saved = SaveAs(t, "blocks.mod");
    const std::vector<std::string> expected = {
        "00 ---00000 C-301000 ---00000 ---00000", "01 ---00000 F-301000 ---00000 ---00000",
        "02 ---00000 E-301000 ---00000 ---00000", "10 ---00000 ---00000 C-301000 ---00000",
        "12 ---00000 ---00000 E-301000 ---00000", "20 ---00000 ---01000 ---00000 ---00000",
        "21 ---00000 ---01000 ---00000 ---00000", "22 ---00000 E-301000 ---00000 ---00000",
        "30 ---00000 ---00000 C-301000 ---00000", "32 ---00000 ---00000 E-301000 ---00000",
        "3F ---00000 ---00000 ---00000 ---00000"};
    EXPECT_EQ(RowsOf(SongFromFile(saved), 0, {0, 1, 2, 16, 18, 32, 33, 34, 48, 50, 63}), expected);
    EXPECT_EQ(t.Close(), 0) << "saved: no question";
}

// Two C volumes interpolated, the pattern copied and cloned, the clone transposed an octave (its
// notes cannot go that far and stay, counted) and a semitone, then the whole song a semitone
// down; the original pattern cleared and pasted back from the copy.
TEST(BlockScenario, InterpolateCloneTransposeAndPastePatternsWithTheRealKeys) {
    TrackerProcess t("patterns");
    ASSERT_TRUE(t.Start()) << t.Error();
    c_Editor* shipped = SongFromFile(t.AppDir() + "/data/default.dat");
    ASSERT_NE(shipped, nullptr);
    shipped->orderList[0] = 5;
    // The song-wide transposition down: the shipped song's C-1 notes stay where they are.
    int lowest = 0;
    for (int p : blocks::SongPatterns(*shipped))
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 64; ++r) lowest += shipped->GetCell(c, p * 64 + r).note == Song::kLowestNote;
    OnAnEmptyPattern(t);
    ASSERT_FALSE(HasFatalFailure());
    t.Key("Home Right Right Right");  // channel 1's effect column
    t.Type("c");                      // row 0: C00
    t.Key("Down Down Down");
    t.Type("c");                      // row 4: C
    t.Key("Up Right");
    t.Type("4");                      // row 4: C40
    t.Key("Home");
    WithShift("Down Down Down Down Left");  // rows 0..4, effect and parameter
    t.Key("ctrl+i");
    ASSERT_TRUE(t.WaitForStatus("INTERPOLATED...")) << t.LastStatus();
    t.Key("Escape Left Left Left Home");
    t.Type("qu");                     // rows 0 and 1: C-3 and B-3
    t.Key("ctrl+shift+c");
    ASSERT_TRUE(t.WaitForStatus("PATTERN COPIED...")) << t.LastStatus();
    t.Key("ctrl+d");
    ASSERT_TRUE(t.WaitForStatus("PATTERN CLONED...")) << t.LastStatus();
    t.Key("shift+KP_Add");
    ASSERT_TRUE(t.WaitForStatus("2 NOTES STAYED")) << t.LastStatus();
    t.Key("KP_Add");
    ASSERT_TRUE(t.WaitForStatus("1 NOTE STAYED")) << t.LastStatus();
    t.Key("ctrl+t ctrl+t");
    ASSERT_TRUE(t.WaitForStatus("TRANSP SONG")) << t.LastStatus();
    t.Key("KP_Subtract");
    ASSERT_TRUE(t.WaitForStatus(lowest > 0 ? msg::Stayed(lowest).EncodeUtf8() : "TRANSPOSED...")) << t.LastStatus();
    t.ClickButton("song position down");
    t.Key("ctrl+shift+Delete");
    ASSERT_TRUE(t.WaitForStatus("PATTERN CLEARED")) << t.LastStatus();
    t.Key("ctrl+shift+v");
    ASSERT_TRUE(t.WaitForStatus("PATTERN PASTED...")) << t.LastStatus();

    c_Editor* song = SongFromFile(SaveAs(t, "patterns.mod"));
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(song->songLength, shipped->songLength + 1);
    EXPECT_EQ(song->orderList[0], 5);
    EXPECT_EQ(song->orderList[1], blocks::LowestUnusedPattern(*shipped)) << "the lowest pattern number unused";
    EXPECT_EQ(song->orderList[2], shipped->orderList[1]) << "the later positions move on";
    const std::vector<int> rows = {0, 1, 2, 3, 4};
    EXPECT_EQ(RowsOf(song, 0, rows), (std::vector<std::string>{
                                          "00 C-301C00 ---00000 ---00000 ---00000", "01 B-301C10 ---00000 ---00000 ---00000",
                                          "02 ---00C20 ---00000 ---00000 ---00000", "03 ---00C30 ---00000 ---00000 ---00000",
                                          "04 ---00C40 ---00000 ---00000 ---00000"}))
        << "pasted back as copied";
    EXPECT_EQ(RowsOf(song, 1, rows), (std::vector<std::string>{
                                          "00 C-301C00 ---00000 ---00000 ---00000", "01 A#301C10 ---00000 ---00000 ---00000",
                                          "02 ---00C20 ---00000 ---00000 ---00000", "03 ---00C30 ---00000 ---00000 ---00000",
                                          "04 ---00C40 ---00000 ---00000 ---00000"}))
        << "the clone: C-3 up a semitone and the song down one, B-3 only down";
    EXPECT_EQ(t.Close(), 0) << "saved: no question";
}
