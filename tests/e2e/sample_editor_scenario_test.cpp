// End-to-end scenarios of the large sample editor: the real program driven with the mouse and
// keys through xdotool, judged by the panel as captured, the status lines, the modules it saves
// (read back with the tracker's reader and with qh_modtool) and the sound it plays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/stream.h"
#include "tests/e2e/panel_text.h"
#include "tests/e2e/tracker_process.h"
#include "tools/gen_data/gen_data.h"
#include "tracker/app/editor.h"
#include "tracker/view/panel_layout.h"
#include "tracker/song/sample_edit.h"

namespace {

namespace se = sample_edit;

uint32_t PaletteColour(int k) { return Rgb(gen::kPalette[k].r, gen::kPalette[k].g, gen::kPalette[k].b); }
const uint32_t kTextColour = PaletteColour(3);

c_Editor* SongIn(const std::string& path) {
    c_Editor* app = new c_Editor();
    app->moduleText = LoadBytes(String::DecodeText(reinterpret_cast<const uint8_t*>(path.data()), int(path.size())));
    if (app->ParseModule() != 0) return nullptr;
    return app;
}

// What a slot holds, as one comparable text.
std::string SlotText(const c_Editor& a, int i) {
    std::string s = std::to_string(a.sampleLength[i]) + " loop " + std::to_string(a.sampleRepeatStart[i]) + "+" +
                    std::to_string(a.sampleRepeatLength[i]) + " volume " + std::to_string(a.sampleVolume[i]) +
                    " finetune " + std::to_string(a.sampleFinetune[i]) + " bytes ";
    const String& d = a.sampleData[i];
    for (int k = 0; k < d.Length(); ++k) s += "0123456789ABCDEF"[d[k] >> 4 & 15], s += "0123456789ABCDEF"[d[k] & 15];
    return s;
}

// The waveform spans panel x 2..318 at y 147..242; the whole sample of L bytes is in view.
int PanelXOfByte(int b, int L) { return panel::kSampleWave.x + static_cast<int>(std::lround(b * 316.0 / L)); }
const int kWaveMiddleY = panel::kSampleWave.y + panel::kSampleWave.h / 2;

// A drag with mouse button `button` from (x0, y0) to (x1, y1), panel positions, in steps.
void Drag(TrackerProcess& t, int x0, int y0, int x1, int y1, int button = 1) {
    const std::string w = std::to_string(t.Window());
    auto move = [&](int x, int y) {
        Shell("xdotool mousemove --window " + w + " " + std::to_string(t.WindowX(x) + t.Scale() / 2) + " " +
              std::to_string(t.WindowY(y) + t.Scale() / 2));
        SleepMs(60);
    };
    move(x0, y0);
    Shell("xdotool mousedown " + std::to_string(button));
    SleepMs(80);
    for (int k = 1; k <= 4; ++k) move(x0 + (x1 - x0) * k / 4, y0 + (y1 - y0) * k / 4);
    Shell("xdotool mouseup " + std::to_string(button));
    SleepMs(100);
}

// Ctrl held down as a hand holds it while the key goes down and up: a chord sent all at once may
// reach the program with Ctrl already up in the update that sees the key.
void CtrlKey(TrackerProcess& t, const std::string& key) {
    Shell("xdotool keydown Control_L");
    SleepMs(60);
    t.Key(key);
    Shell("xdotool keyup Control_L");
    SleepMs(60);
}

std::string InfoLine(const TrackerProcess& t) {
    return ReadPanelText(t.Screenshot(), t.Scale(), panel::kSampleInfoText.x, panel::kSampleInfoText.y, 36, kTextColour);
}

// The selection (or the cursor, with length 0) as the info line shows it: "START 000516 LENGTH 000508 ...".
se::Span Selection(const TrackerProcess& t) {
    const std::string info = InfoLine(t);
    const int from = std::atoi(info.substr(6, 6).c_str());
    return se::Span{from, from + std::atoi(info.substr(20, 6).c_str())};
}

// qh_modtool found the module's bytes exactly as the tracker writes them back.
bool SameWhenWrittenBack(const std::string& report) {
    int read = -1, wrote = -2, differ = -1, common = -1;
    const size_t line = report.find("read ");  // after the reader's own lines
    return line != std::string::npos &&
           std::sscanf(report.c_str() + line, "read %d bytes, wrote %d bytes, %d differ in the first %d", &read, &wrote, &differ,
                       &common) == 4 &&
           read == wrote && differ == 0;
}

std::string LengthOnPanel(const TrackerProcess& t) { return ReadPanelText(t.Screenshot(), t.Scale(), 64, 67, 4, kTextColour); }

std::string SaveAs(TrackerProcess& t, const std::string& name) {
    const std::string path = t.Scratch() + "/" + name;
    t.ClickButton("save module");
    EXPECT_TRUE(t.AnswerFileChooser("Enter Filename to save file!", path));
    EXPECT_TRUE(WaitForFile(path));
    return path;
}

// qh_modtool's report on a module: read and written back by the tracker's own code.
std::string ModTool(const std::string& path) { return Shell(std::string(QH_BUILD_DIR) + "/tools/qh_modtool " + path); }

}  // namespace

// Slot 1 of the default song (2048 bytes, looped 1024 + 1024): cut, paste, fade, crop, loop from
// the selection, the pencil and the zoom, each step checked on the panel and on disk, then every
// step undone back to the very bytes the song had.
TEST(SampleEditorScenario, CutPasteFadeCropLoopDrawZoomAndUndoAllBackToTheSameBytes) {
    TrackerProcess t("smpedit");
    ASSERT_TRUE(t.Start()) << t.Error();
    c_Editor* original = SongIn(t.AppDir() + "/data/default.dat");
    ASSERT_NE(original, nullptr);
    ASSERT_EQ(original->sampleLength[1], 2048);
    const int L = 2048;

    t.Key("F6");
    EXPECT_EQ(InfoLine(t), "START 000000 LENGTH 000000 OF 002048");
    // A pixel is 6.5 bytes here: the selection lands on the even byte nearest the pointer.
    Drag(t, PanelXOfByte(512, L), kWaveMiddleY, PanelXOfByte(1024, L), kWaveMiddleY);
    const se::Span cut = Selection(t);
    EXPECT_NEAR(cut.from, 512, 8);
    EXPECT_NEAR(cut.to, 1024, 8);
    EXPECT_EQ(cut.from % 2 + cut.to % 2, 0);

    // The same operations on the song read from the same file give what the program must save.
    c_Editor* expected = SongIn(t.AppDir() + "/data/default.dat");
    String clip;
    se::Cut(*expected, expected->history, 1, cut, &clip);
    CtrlKey(t, "x");
    EXPECT_TRUE(t.WaitForStatus("SAMPLE CUT...")) << t.LastStatus();
    char hex[16];
    std::snprintf(hex, sizeof hex, "%04X", L - cut.Length());
    EXPECT_EQ(LengthOnPanel(t), hex);

    t.Click(PanelXOfByte(100, L - cut.Length()), kWaveMiddleY);  // the paste cursor
    const int at = Selection(t).from;
    EXPECT_NEAR(at, 100, 8);
    CtrlKey(t, "v");
    EXPECT_TRUE(t.WaitForStatus("SAMPLE PASTED...")) << t.LastStatus();
    se::Paste(*expected, expected->history, 1, at, clip);
    EXPECT_EQ(LengthOnPanel(t), "0800");

    Drag(t, PanelXOfByte(1100, L), kWaveMiddleY, PanelXOfByte(1800, L), kWaveMiddleY);  // clear of the loop's lines
    const se::Span faded = Selection(t);
    EXPECT_NEAR(faded.Length(), 700, 16);
    CtrlKey(t, "u");
    EXPECT_TRUE(t.WaitForStatus("FADED IN...")) << t.LastStatus();
    se::FadeIn(*expected, expected->history, 1, faded);
    CtrlKey(t, "e");
    EXPECT_TRUE(t.WaitForStatus("SAMPLE CROPPED...")) << t.LastStatus();
    se::Crop(*expected, expected->history, 1, faded);
    const int cropped = faded.Length();
    std::snprintf(hex, sizeof hex, "%04X", cropped);
    EXPECT_EQ(LengthOnPanel(t), hex);

    Drag(t, PanelXOfByte(cropped / 4, cropped), kWaveMiddleY, PanelXOfByte(cropped / 2, cropped), kWaveMiddleY);
    const se::Span loop = Selection(t);
    CtrlKey(t, "l");
    EXPECT_TRUE(t.WaitForStatus("LOOP SET...")) << t.LastStatus();
    se::SetLoop(*expected, expected->history, 1, loop);

    WritePng(ArtifactDir() + "/sample_editor.png", t.Screenshot());  // for a look at the editor
    const std::string edited = SaveAs(t, "edited.mod");
    c_Editor* saved = SongIn(edited);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(SlotText(*saved, 1), SlotText(*expected, 1)) << "saved as the editor showed and the operations give";
    EXPECT_TRUE(SameWhenWrittenBack(ModTool(edited))) << ModTool(edited);

    // The pencil: a right-button stroke through the middle of the sample; the rest stays.
    Drag(t, PanelXOfByte(cropped / 2, cropped), kWaveMiddleY - 30, PanelXOfByte(cropped * 3 / 4, cropped), kWaveMiddleY + 30, 3);
    EXPECT_TRUE(t.WaitForStatus("DRAWN...")) << t.LastStatus();
    const ScreenImage before = t.Screenshot();
    // Two wheel notches up over the waveform: zoomed in around the pointer.
    Shell("xdotool mousemove --window " + std::to_string(t.Window()) + " " + std::to_string(t.WindowX(160)) + " " +
          std::to_string(t.WindowY(kWaveMiddleY)) + " click 4 click 4");
    SleepMs(200);
    const ScreenImage zoomed = t.Screenshot();
    int changed = 0;  // left of the pointer, which stood further right before and after
    for (int y = t.WindowY(panel::kSampleWave.y); y < t.WindowY(panel::kSampleWave.y + panel::kSampleWave.h); ++y)
        for (int x = t.WindowX(2); x < t.WindowX(140); ++x) changed += before.At(x, y) != zoomed.At(x, y);
    EXPECT_GT(changed, 100) << "the waveform was drawn larger";
    const int barY = t.WindowY(panel::kSampleScrollBar.y + 1);
    EXPECT_EQ(before.At(t.WindowX(316), barY), kTextColour) << "the scroll bar's thumb spanned the whole sample";
    EXPECT_NE(zoomed.At(t.WindowX(316), barY), kTextColour) << "zoomed: the thumb is shorter";
    CtrlKey(t, "s");

    const char* undone[] = {"UNDO DRAW...", "UNDO LOOP...", "UNDO CROP...", "UNDO FADE IN...", "UNDO SMP PASTE...",
                            "UNDO CUT..."};
    for (const char* said : undone) {
        t.Key("ctrl+z");
        EXPECT_TRUE(t.WaitForStatus(said)) << t.LastStatus();
    }
    if (HasFailure())
        for (const std::string& line : t.StatusLines()) std::printf("status: %s\n", line.c_str());
    EXPECT_EQ(LengthOnPanel(t), "0800");
    const std::string back = SaveAs(t, "undone.mod");
    c_Editor* restored = SongIn(back);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(SlotText(*restored, 1), SlotText(*original, 1)) << "every step undone gives back the song's own bytes";
    EXPECT_TRUE(SameWhenWrittenBack(ModTool(back))) << ModTool(back);
    EXPECT_EQ(t.Close(), 0) << "saved: no question";
}

// A loop set from a selection of noise: the captured sound of a held note repeats with the
// period of the loop's bytes at the note's rate, and with nothing shorter.
TEST(SampleEditorScenario, ALoopFromTheSelectionSoundsWithTheLoopsPeriod) {
    TrackerProcess t("smploop");
    ASSERT_TRUE(t.Start()) << t.Error();
    // 3000 bytes of noise as an 8-bit WAV: no period of its own.
    std::string wav = "RIFF____WAVEfmt ";
    auto u32 = [&wav](uint32_t v) { for (int k = 0; k < 4; ++k) wav += char(v >> (8 * k) & 0xFF); };
    auto u16 = [&wav](uint32_t v) { for (int k = 0; k < 2; ++k) wav += char(v >> (8 * k) & 0xFF); };
    u32(16); u16(1); u16(1); u32(8363); u32(8363); u16(1); u16(8);
    wav += "data";
    u32(3000);
    uint32_t seed = 12345;
    for (int i = 0; i < 3000; ++i) {
        seed = seed * 1103515245u + 12345u;
        wav += char(64 + (seed >> 16) % 128);
    }
    const std::string in = t.Scratch() + "/noise.wav";
    { std::ofstream f(in, std::ios::binary); f << wav; }
    c_Editor* song = SongIn(t.AppDir() + "/data/default.dat");
    ASSERT_NE(song, nullptr);
    t.ClickButton("load sample");
    ASSERT_TRUE(t.AnswerFileChooser("Select a File to Load!", in));
    ASSERT_TRUE(t.WaitForStatus("ALL RIGHT"));

    t.Key("F6");
    Drag(t, PanelXOfByte(1000, 3000), kWaveMiddleY, PanelXOfByte(1600, 3000), kWaveMiddleY);
    const std::string info = InfoLine(t);
    const int loopLength = std::atoi(info.substr(20, 6).c_str());
    ASSERT_GT(loopLength, 400) << info;
    CtrlKey(t, "l");
    ASSERT_TRUE(t.WaitForStatus("LOOP SET...")) << t.LastStatus();

    const size_t mark = t.SampleSound().Frames();
    t.Key("z");  // C-2 at the slot's finetune
    SleepMs(1500);
    Sound sound = t.SampleSound();
    for (int waited = 0; waited < 5000 && sound.Frames() < mark + 44100; waited += 100) {
        SleepMs(100);
        sound = t.SampleSound();
    }
    ASSERT_GT(sound.Frames(), mark + 44100) << "the note was not captured";
    const int period = song->periodTable[36 * Song::FinetuneRow(song->sampleFinetune[1]) + 23];  // C-2
    const double bytesPerSecond = 7159090.0 / (2.0 * period);
    const double expected = loopLength * 44100.0 / bytesPerSecond;
    // The last half second, well inside the loop part: its autocorrelation over lags a third to
    // twice the expected period peaks at the loop's period.
    std::vector<double> x;
    const size_t end = sound.Frames(), from = end - 22050;
    for (size_t f = from; f < end; ++f) x.push_back(sound.samples[2 * f] + sound.samples[2 * f + 1]);
    double mean = 0;
    for (double v : x) mean += v;
    mean /= x.size();
    for (double& v : x) v -= mean;
    int best = 0;
    double bestScore = -1;
    const int n = static_cast<int>(x.size());
    for (int lag = static_cast<int>(expected / 3); lag <= static_cast<int>(expected * 2) && lag < n / 2; ++lag) {
        double sum = 0, a = 0, b = 0;
        for (int k = 0; k + lag < n; ++k) sum += x[k] * x[k + lag], a += x[k] * x[k], b += x[k + lag] * x[k + lag];
        const double score = sum / std::sqrt(a * b + 1e-9);
        if (score > bestScore) bestScore = score, best = lag;
    }
    EXPECT_NEAR(best, expected, 2.0) << "the loop's " << loopLength << " bytes at " << bytesPerSecond << " bytes a second";
    EXPECT_GT(bestScore, 0.9) << "the sound repeats itself with that period";

    // Ctrl+B plays the selection once: a sound as long as the selection's bytes at the last note's
    // rate, then silence. Space (edit mode) stops the looping note first.
    // While the note sounds the orange play position is in the waveform; once stopped, it is not.
    auto markerShown = [&t] {
        const ScreenImage shot = t.Screenshot();
        const uint32_t orange = Rgb(221, 68, 0);
        for (int x = t.WindowX(2); x < t.WindowX(318); ++x)
            if (shot.At(x, t.WindowY(panel::kSampleWave.y + 2)) == orange) return true;
        return false;
    };
    EXPECT_TRUE(markerShown()) << "the looping note's position";
    t.Key("space");
    SleepMs(300);
    EXPECT_FALSE(markerShown()) << "nothing sounds";
    const size_t before = t.SampleSound().Frames();
    CtrlKey(t, "b");
    SleepMs(1500);
    const Sound played = t.SampleSound();
    size_t first = 0, last = 0;
    for (size_t f = before; f < played.Frames(); ++f) {
        if (std::abs(played.samples[2 * f]) + std::abs(played.samples[2 * f + 1]) < 200) continue;
        if (!first) first = f;
        last = f;
    }
    ASSERT_GT(first, 0u) << "the selection did not sound";
    const double seconds = loopLength / bytesPerSecond;
    EXPECT_NEAR(double(last - first) / 44100, seconds, 0.03) << "the selection once, then nothing";
    EXPECT_LT(played.Rms(played.Frames() - 22050, played.Frames()), 0.001) << "no loop follows it";
    t.RequestClose();
    t.AnswerMessage("Unsaved Changes!", "alt+d", 3000);
    t.WaitForExit(10000);
}
