// End-to-end scenarios of hearing the song while composing: play from the cursor, one row,
// a looping pattern, follow, solo, and the starting speed and tempo set on the panel. Songs
// are built in code, loaded through the file chooser, and judged by the sound the player
// writes into its capture file, the panel and the files saved.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/stream.h"
#include "tests/e2e/panel_text.h"
#include "tests/e2e/tracker_process.h"
#include "tools/gen_data/gen_data.h"
#include "tracker/app/editor.h"
#include "tracker/view/panel_layout.h"
#include "tracker/song/mod_effects.h"

namespace {

uint32_t PaletteColour(int k) { return Rgb(gen::kPalette[k].r, gen::kPalette[k].g, gen::kPalette[k].b); }
const uint32_t kTextColour = PaletteColour(3);
const uint32_t kRowColour = PaletteColour(4);
const float kQuiet = 0.01f;  // a sample above this counts as sound

// What the device played: the song and the previews share it (16-bit stereo at 44100 Hz).
struct SongCapture {
    std::vector<float> samples;  // interleaved left, right
    size_t Frames() const { return samples.size() / 2; }
    double Rms(size_t from, size_t to) const {
        double sum = 0;
        for (size_t i = 2 * from; i < 2 * to && i < samples.size(); ++i) sum += double(samples[i]) * samples[i];
        return to > from ? std::sqrt(sum / double(2 * (to - from))) : 0;
    }
};

SongCapture SongSound(const TrackerProcess& t) {
    const Sound sound = t.SongSound();
    SongCapture s;
    for (int16_t v : sound.samples) s.samples.push_back(float(v) / 32768.0f);
    return s;
}

// Sample 1: a looped square wave that sounds as long as it is left; sample 2: a short burst.
c_MyApp& NewSong(const char* title) {
    c_MyApp& song = *new c_MyApp();
    song.ClearSamples();
    song.ClearPatterns();
    song.songTitle = title;
    song.songLength = 1;
    StringBuilder square(1024), burst(1200);
    for (int i = 0; i < 1024; ++i) square.Append((i / 32) % 2 ? 156 : 100);
    for (int i = 0; i < 1200; ++i) burst.Append((i / 16) % 2 ? 156 : 100);
    song.sampleData[1] = square.ToString();
    song.sampleLength[1] = song.sampleRepeatLength[1] = 1024;
    song.sampleData[2] = burst.ToString();
    song.sampleLength[2] = 1200;
    song.sampleRepeatLength[2] = 2;
    song.sampleVolume[1] = song.sampleVolume[2] = 64;
    return song;
}

std::string Upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Saves the song beside the program and loads it through the chooser, as a user would.
std::string LoadSong(TrackerProcess& t, c_MyApp& song, const std::string& name) {
    const std::string path = t.Scratch() + "/" + name;
    song.BuildModule(String::FromNarrow(path.c_str()), 1);
    EXPECT_TRUE(WaitForFile(path));
    t.Key("F5");
    EXPECT_TRUE(t.AnswerFileChooser("Select a File to Load!", path));
    const std::string title = Upper(song.songTitle.EncodeUtf8().substr(0, 6));
    for (int waited = 0; waited < 5000; waited += 100) {
        if (ReadPanelText(t.Screenshot(), t.Scale(), 104, 100, 6, kTextColour) == title) break;
        SleepMs(100);
    }
    return path;
}

// The current row, from the label of the row drawn above it (none above row 0).
int ShownRow(const TrackerProcess& t) {
    const std::string above = ReadPanelText(t.Screenshot(), t.Scale(), 8, 180, 2, kRowColour, 7);
    return above.find_first_not_of(' ') == std::string::npos ? 0 : std::stoi(above, nullptr, 16) + 1;
}

// Home, then Down until the current row is `row`; on a busy machine two presses may reach one
// update and count once, so the row shown is checked and mended.
void GoToRow(TrackerProcess& t, int row) {
    t.Key("Home");
    std::string keys;
    for (int i = 0; i < row; ++i) keys += " Down";
    if (!keys.empty()) t.Key(keys);
    for (int tries = 0; tries < 10; ++tries) {
        const int shown = ShownRow(t);
        if (shown == row) return;
        t.Key(shown < row ? "Down" : "Up");
    }
}

// The first frame at or after `from` where either channel is louder than kQuiet; -1 when none.
long FirstLoud(const SongCapture& s, size_t from) {
    for (size_t f = from; f < s.Frames(); ++f)
        if (std::abs(s.samples[2 * f]) > kQuiet || std::abs(s.samples[2 * f + 1]) > kQuiet) return long(f);
    return -1;
}

// The last loud frame of the stretch that starts at `from`: the stretch ends at the first
// silence of `gap` frames.
long EndOfLoud(const SongCapture& s, size_t from, size_t gap) {
    size_t last = from;
    for (size_t f = from; f < s.Frames() && f < last + gap; ++f)
        if (std::abs(s.samples[2 * f]) > kQuiet || std::abs(s.samples[2 * f + 1]) > kQuiet) last = f;
    return long(last);
}

// Waits until the capture holds `frames` more frames than `mark`. The player's output, closed
// after two minutes without a song or input, writes its file anew when it opens again: a capture shorter
// than the mark began again since, and the mark becomes its start.
SongCapture SoundAfter(const TrackerProcess& t, size_t& mark, size_t frames) {
    SongCapture s = SongSound(t);
    for (int waited = 0; waited < 10000; waited += 100) {
        if (s.Frames() < mark) mark = 0;
        if (s.Frames() >= mark + frames) break;
        SleepMs(100);
        s = SongSound(t);
    }
    return s;
}

// Frames of one tick at `tempo`, as the player counts them at 44100 Hz.
int TickFrames(int tempo) { return 44100 * 125 / (tempo * 50); }

// A song whose loop passes quickly: speed 1 and tempo 255 on row 0, kShortPass frames a pass.
const int kShortPass = 64 * TickFrames(255);
c_MyApp& ShortPassSong(const char* title) {
    c_MyApp& song = NewSong(title);
    song.SetCell(2, 0, {0, 0, kEffectSetSpeed, 1});
    song.SetCell(3, 0, {0, 0, kEffectSetSpeed, 255});
    return song;
}

}  // namespace

// The song changes speed and tempo on row 0, a note sustained from row 0 fades by a volume
// slide, and another sustained note starts on row 8: row 16 heard from the cursor must sound as
// row 16 does in a run from row 0, to within one tick.
TEST(Audition, PlayFromTheCursorSoundsAsTheSameStretchOfARunFromRowZero) {
    TrackerProcess t("from_cursor");
    ASSERT_TRUE(t.Start()) << t.Error();
    c_MyApp& song = NewSong("from cursor_________");
    song.SetCell(0, 0, {25, 1, 0, 0});
    for (int r = 1; r < 40; ++r) song.SetCell(0, r, {0, 0, kEffectVolumeSlide, 0x01});
    song.SetCell(2, 0, {0, 0, kEffectSetSpeed, 3});
    song.SetCell(3, 0, {0, 0, kEffectSetSpeed, 150});
    song.SetCell(1, 8, {29, 1, kEffectSetVolume, 0x20});
    song.SetCell(1, 20, {32, 1, 0, 0});
    LoadSong(t, song, "from_cursor.mod");
    const int tick = TickFrames(150), row = 3 * tick, cursor = 16;

    GoToRow(t, cursor);
    size_t markCursor = SongSound(t).Frames();
    t.Key("Return");
    SoundAfter(t, markCursor, 44100 + 22050);
    t.ClickButton("stop");
    size_t markStart = SongSound(t).Frames();
    t.ClickButton("play song");
    const SongCapture s = SoundAfter(t, markStart, 44100 * 2 + 22050);
    t.ClickButton("stop");
    ASSERT_GT(s.Frames(), markStart) << "the capture started over: the output was closed between the runs";

    const long fromCursor = FirstLoud(s, markCursor), fromStart = FirstLoud(s, markStart);
    ASSERT_GE(fromCursor, 0);
    ASSERT_GE(fromStart, 0);
    ASSERT_LT(fromCursor, long(markStart));
    // The same eight rows, compared at every lag up to two ticks either way.
    const long n = 8 * row, there = fromStart + cursor * row;
    ASSERT_LE(size_t(there + n + 2 * tick), s.Frames());
    double best = 1e9, energy = 0;
    long bestLag = 0;
    for (long i = 0; i < n; ++i)
        for (int c = 0; c < 2; ++c) energy += double(s.samples[2 * (there + i) + c]) * s.samples[2 * (there + i) + c];
    for (long lag = -2 * tick; lag <= 2 * tick; ++lag) {
        double diff = 0;
        for (long i = 0; i < n && diff < best; ++i)
            for (int c = 0; c < 2; ++c) {
                const double d = double(s.samples[2 * (there + lag + i) + c]) - s.samples[2 * (fromCursor + i) + c];
                diff += d * d;
            }
        if (diff < best) {
            best = diff;
            bestLag = lag;
        }
    }
    EXPECT_LE(std::abs(bestLag), tick) << "the cursor's row is heard " << bestLag << " frames away from its place";
    EXPECT_LT(std::sqrt(best / energy), 0.2) << "from the cursor the rows sound unlike the run from row 0";
    EXPECT_EQ(t.Close(), 0);
}

// Ctrl+Enter sounds the cursor row for one row's time (a note sustained from row 0 included)
// and moves the cursor on; held, it walks.
TEST(Audition, PlayRowSoundsOneRowAndWalksDown) {
    TrackerProcess t("play_row");
    ASSERT_TRUE(t.Start()) << t.Error();
    c_MyApp& song = NewSong("play row____________");
    song.SetCell(0, 0, {25, 1, 0, 0});
    LoadSong(t, song, "play_row.mod");
    const int row = 6 * TickFrames(125);

    GoToRow(t, 4);
    size_t mark = SongSound(t).Frames();
    t.Key("ctrl+Return");
    const SongCapture s = SoundAfter(t, mark, 44100);
    const long start = FirstLoud(s, mark);
    ASSERT_GE(start, 0) << "row 4 is silent: the note of row 0 was not carried to it";
    const long length = EndOfLoud(s, size_t(start), 4410) - start + 1;
    EXPECT_NEAR(length, row, TickFrames(125)) << "one row lasts " << row << " frames";
    EXPECT_EQ(ShownRow(t), 5);

    Shell("xdotool keydown Control_L keydown Return");
    SleepMs(1500);
    Shell("xdotool keyup Return keyup Control_L");
    SleepMs(200);
    EXPECT_GT(ShownRow(t), 8) << "held, play row walks down the pattern";
    EXPECT_EQ(t.Close(), 0);
}

// A sample changed while its pattern loops is heard from the loop's next pass on: the looped
// square wave started on row 0 falls to the volume set meanwhile, and the loop goes on.
TEST(Audition, APatternLoopPlaysAChangedSampleOnItsNextPass) {
    TrackerProcess t("loopsample");
    ASSERT_TRUE(t.Start()) << t.Error();
    c_MyApp& song = ShortPassSong("loopsmp_____________");
    song.SetCell(0, 0, {25, 1, 0, 0});
    LoadSong(t, song, "loopsample.mod");
    const size_t pass = kShortPass;

    t.Key("ctrl+p");
    ASSERT_TRUE(t.WaitForStatus("PATTERN LOOP")) << t.LastStatus();
    size_t mark = SongSound(t).Frames();
    const SongCapture before = SoundAfter(t, mark, 2 * pass);
    const double loud = before.Rms(before.Frames() - pass, before.Frames());
    ASSERT_GT(loud, 0.05) << "the looped note is not heard";
    for (int i = 0; i < 40; ++i) t.ClickButton("volume down");  // 64 to 24
    mark = SongSound(t).Frames();
    const SongCapture after = SoundAfter(t, mark, 3 * pass);
    const double soft = after.Rms(mark + 2 * pass, mark + 3 * pass);
    EXPECT_LT(soft, 0.6 * loud) << "the sample's new volume is not heard on the loop's next passes";
    EXPECT_GT(soft, 0.2 * loud) << "the loop fell silent instead of going on with the changed sample";
    t.ClickButton("stop");
    t.RequestClose();
    EXPECT_TRUE(t.AnswerMessage("Unsaved Changes!", "alt+d"));
    EXPECT_EQ(t.WaitForExit(10000), 0);
}

// Not following, the loop plays the empty pattern while the musician types a note into it at
// row 32: from the next pass on the note is heard, once a pass, and the one-position song loops.
TEST(Audition, APatternLoopPlaysAnEditOnItsNextPass) {
    TrackerProcess t("loop");
    ASSERT_TRUE(t.Start()) << t.Error();
    c_MyApp& song = ShortPassSong("loop________________");
    LoadSong(t, song, "loop.mod");
    const int pass = kShortPass;

    t.Key("ctrl+f");
    ASSERT_TRUE(t.WaitForStatus("FOLLOW OFF")) << t.LastStatus();
    t.Key("space");
    ASSERT_TRUE(t.WaitForStatus("EDIT MODE...")) << t.LastStatus();
    t.ClickButton("sample up");  // the burst
    GoToRow(t, 32);
    t.Key("ctrl+p");
    ASSERT_TRUE(t.WaitForStatus("PATTERN LOOP")) << t.LastStatus();
    SleepMs(1500);
    size_t mark = SongSound(t).Frames();
    SongCapture before = SongSound(t);
    EXPECT_EQ(FirstLoud(before, before.Frames() > 22050 ? before.Frames() - 22050 : 0), -1) << "the empty pattern sounds";
    t.Type("q");
    const SongCapture s = SoundAfter(t, mark, 3 * pass + 44100);
    // The recording holds the typed note's audition too (the song and the previews share the
    // device): the song's note is the one that comes back a pass later.
    std::vector<long> onsets;
    for (long at = FirstLoud(s, mark); at >= 0; at = FirstLoud(s, size_t(EndOfLoud(s, size_t(at), 2000) + 1)))
        onsets.push_back(at);
    ASSERT_FALSE(onsets.empty()) << "the typed note is never heard";
    long first = -1;
    for (size_t k = 0; k + 1 < onsets.size() && first < 0; ++k)
        if (std::abs(onsets[k + 1] - onsets[k] - long(pass)) <= TickFrames(255)) first = onsets[k];
    ASSERT_GE(first, 0) << "no note comes back a pass (" << pass << " frames) later: the loop stopped";
    EXPECT_LT(first - long(mark), 2 * pass + 22050) << "heard later than the next pass";
    EXPECT_EQ(ShownRow(t), 33) << "the cursor stays where the note was typed";
    t.ClickButton("stop");
    t.RequestClose();
    EXPECT_TRUE(t.AnswerMessage("Unsaved Changes!", "alt+d"));
    EXPECT_EQ(t.WaitForExit(10000), 0);
}

// Follow off: the cursor stays on the row the song started from while it plays on; the choice
// is in the user's settings file. On again, the view goes to the played row.
TEST(Audition, FollowOffKeepsTheCursorWhileTheSongPlays) {
    TrackerProcess t("follow");
    ASSERT_TRUE(t.Start()) << t.Error();
    t.Key("ctrl+f");
    ASSERT_TRUE(t.WaitForStatus("FOLLOW OFF")) << t.LastStatus();
    GoToRow(t, 10);
    size_t mark = SongSound(t).Frames();
    t.Key("Return");
    SleepMs(150);
    // The played row's marker, left of the row numbers, while that row is in view.
    const ScreenImage early = t.Screenshot();
    int marker = 0;
    for (int y = t.WindowY(panel::kRowsAboveY - 7 * 7); y < t.WindowY(panel::kRowsBelowY + 7 * 7); ++y)
        for (int x = t.WindowX(panel::kPlayMarkerX); x < t.WindowX(panel::kPlayMarkerX + panel::kPlayMarkerW); ++x)
            marker += early.At(x, y) == PaletteColour(7);
    EXPECT_GT(marker, 0) << "no marker shows the row being played";
    SleepMs(1350);
    EXPECT_EQ(ShownRow(t), 10);
    const SongCapture s = SoundAfter(t, mark, 22050);
    EXPECT_GT(s.Rms(mark, s.Frames()), 0.01) << "the song does not play";
    t.Key("Down");
    EXPECT_EQ(ShownRow(t), 11) << "the cursor moves while the song plays";
    const std::string settings = ReadFileBytes(t.Scratch() + "/home/.config/quillharbour/config.ini");
    EXPECT_NE(settings.find(";\n0;\n1;\n"), std::string::npos) << "follow off, then the edit step: " << settings;
    t.Key("ctrl+f");
    ASSERT_TRUE(t.WaitForStatus("FOLLOW ON")) << t.LastStatus();
    SleepMs(300);
    EXPECT_NE(ShownRow(t), 11) << "following again, the view shows the played row";
    EXPECT_EQ(t.Close(), 0);
}

// Ctrl+O solos the cursor channel over an earlier mute and brings that mute back; a right
// click on a mute button does the same for its channel. The indicators show each state.
TEST(Audition, SoloAndUnsoloRestoreTheMutes) {
    TrackerProcess t("solo");
    ASSERT_TRUE(t.Start()) << t.Error();
    const ScreenImage none = t.Screenshot();
    auto muted = [&]() {
        const ScreenImage shot = t.Screenshot();
        std::string out;
        for (const panel::PanelBox& b : panel::kMuteIndicators)
            out += shot.At(t.WindowX(b.x + b.w - 2), t.WindowY(b.y + b.h - 2)) !=
                           none.At(t.WindowX(b.x + b.w - 2), t.WindowY(b.y + b.h - 2))
                       ? 'M'
                       : '-';
        return out;
    };
    t.Key("F11");
    EXPECT_EQ(muted(), "--M-");
    t.Key("Tab ctrl+o");
    EXPECT_TRUE(t.WaitForStatus("SOLO CHANNEL 2")) << t.LastStatus();
    EXPECT_EQ(muted(), "M-MM");
    t.Key("ctrl+o");
    EXPECT_TRUE(t.WaitForStatus("MUTES RESTORED")) << t.LastStatus();
    EXPECT_EQ(muted(), "--M-");
    t.Click(panel::kMute4.x + 5, panel::kMute4.y + 5, 3);
    EXPECT_EQ(muted(), "MMM-");
    t.Click(panel::kMute4.x + 5, panel::kMute4.y + 5, 3);
    EXPECT_EQ(muted(), "--M-");
    EXPECT_EQ(t.Close(), 0);
}

// Stopped, the panel shows the song's starting speed and tempo and sets them as F commands on
// row 0 of the first position, each one undo step; the export plays at them.
TEST(Audition, TheStartingTempoSetOnThePanelIsSavedAndHeardInTheExport) {
    TrackerProcess t("starting_tempo");
    ASSERT_TRUE(t.Start()) << t.Error();
    c_MyApp& song = NewSong("tempo_______________");
    song.SetCell(0, 0, {25, 1, 0, 0});
    const std::string original = LoadSong(t, song, "tempo.mod");
    auto shown = [&] { return ReadPanelText(t.Screenshot(), t.Scale(), 204, 45, 6, kTextColour); };
    EXPECT_EQ(shown(), "06/125");
    t.Key("ctrl+shift+Up ctrl+shift+Up");
    EXPECT_TRUE(t.WaitForStatus("TEMPO 127 BPM")) << t.LastStatus();
    t.Key("ctrl+shift+Right ctrl+shift+Right");
    EXPECT_TRUE(t.WaitForStatus("SPEED 08")) << t.LastStatus();
    t.Key("ctrl+z");
    EXPECT_TRUE(t.WaitForStatus("UNDO SPEED...")) << t.LastStatus();
    EXPECT_EQ(shown(), "07/127");

    const std::string saved = t.Scratch() + "/saved.mod";
    t.ClickButton("save module");
    ASSERT_TRUE(t.AnswerFileChooser("Enter Filename to save file!", saved));
    ASSERT_TRUE(WaitForFile(saved));
    c_Editor* back = new c_Editor();
    back->moduleText = LoadBytes(String::FromNarrow(saved.c_str()));
    ASSERT_EQ(back->ParseModule(), 0);
    EXPECT_EQ(back->PatternRowText(0).EncodeUtf8(), "00 C-201F7F ---00F07 ---00000 ---00000");

    const std::string program = t.AppDir() + "/quillharbour";
    Shell("'" + program + "' --export-wav '" + original + "' '" + t.Scratch() + "/before.wav' >/dev/null 2>&1");
    Shell("'" + program + "' --export-wav '" + saved + "' '" + t.Scratch() + "/after.wav' >/dev/null 2>&1");
    const double before = double(ReadFileBytes(t.Scratch() + "/before.wav").size());
    const double after = double(ReadFileBytes(t.Scratch() + "/after.wav").size());
    ASSERT_GT(before, 44100);
    EXPECT_NEAR(after / before, (7.0 / 127) / (6.0 / 125), 0.01) << "the export does not play at speed 7, tempo 127";
    EXPECT_EQ(t.Close(), 0);
}
