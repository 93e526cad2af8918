// End-to-end scenarios: the real program in a scratch copy of its folder, driven only from
// outside (xdotool, the window manager's close request), judged by window captures, the
// status lines it logs, the files it writes and the sound it plays into files.
#include <gtest/gtest.h>
#include <signal.h>

#include <cctype>
#include <string>
#include <vector>

#include "tests/e2e/panel_text.h"
#include "tests/e2e/tracker_process.h"
#include "tests/e2e/x_display.h"
#include "tools/gen_data/gen_data.h"
#include "tools/gen_data/panel_layout.h"

namespace {

uint32_t PaletteColour(int k) { return Rgb(gen::kPalette[k].r, gen::kPalette[k].g, gen::kPalette[k].b); }
const uint32_t kFaceColour = PaletteColour(1);   // "nnn": button faces
const uint32_t kTextColour = PaletteColour(3);   // panel values and the status line
const uint32_t kClearColour = PaletteColour(6);  // around the panel

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

[[maybe_unused]] std::string StatusOnScreen(const TrackerProcess& t) {
    return ReadPanelText(t.Screenshot(), t.Scale(), 88, 125, 20, kTextColour);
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
    for (const gen::PanelButton& b : gen::kPanelButtons) {
        if (b.w != gen::kWideW || b.x + b.w > 320) continue;
        EXPECT_EQ(shot.At(t.WindowX(b.x + 2), t.WindowY(b.y + 9)), kFaceColour) << b.action;
    }
    EXPECT_EQ(ReadPanelText(shot, t.Scale(), 88, 125, 17, kTextColour), "QUILLHARBOUR V1.0");
    // The default song: its title and its seven positions.
    EXPECT_EQ(Upper(ReadPanelText(shot, t.Scale(), 104, 100, 14, kTextColour)), "HARBOUR LIGHTS");
    EXPECT_EQ(ReadPanelText(shot, t.Scale(), 64, 23, 4, kTextColour), "0007");
    EXPECT_EQ(t.Close(), 0) << t.Output();
}

TEST(Scenario, CloseButtonEndsTheProgramWithStatusZeroAndRemovesItsScratchFiles) {
    TrackerProcess t("close");
    ASSERT_TRUE(t.Start()) << t.Error();
    // It keeps running until asked.
    SleepMs(300);
    ASSERT_TRUE(t.Running());
    EXPECT_EQ(t.Close(), 0) << t.Output();
    EXPECT_EQ(Shell("ls -A " + t.Scratch() + "/tmp | grep quillharbour"), "") << "private temporary folder left behind";
    EXPECT_EQ(Shell("xdotool search --onlyvisible --name '^Quillharbour v1.0b' 2>/dev/null"), "");
}

TEST(Scenario, TerminateSignalEndsTheProgram) {
    TrackerProcess t("sigterm");
    ASSERT_TRUE(t.Start()) << t.Error();
    t.Signal(SIGTERM);
    EXPECT_EQ(t.WaitForExit(5000), 128 + SIGTERM) << "the sound library's handler swallowed SIGTERM";
}
