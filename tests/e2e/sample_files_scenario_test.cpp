// End-to-end: a FLAC recording loaded through the real chooser, made an octave higher with the
// resample keys in the sample view, saved as 8SVX through the chooser, and the step undone.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/e2e/panel_text.h"
#include "tests/e2e/tracker_process.h"
#include "tools/gen_data/gen_data.h"

namespace {

const uint32_t kTextColour = Rgb(gen::kPalette[3].r, gen::kPalette[3].g, gen::kPalette[3].b);

std::string LengthOnScreen(const TrackerProcess& t) { return ReadPanelText(t.Screenshot(), t.Scale(), 64, 67, 4, kTextColour); }

}  // namespace

TEST(Scenario, LoadAFlacThroughTheChooserResampleItAndSaveItAsEightSvx) {
    TrackerProcess t("flac");
    ASSERT_TRUE(t.Start()) << t.Error();
    // 20000 frames of 24-bit stereo at 44.1 kHz: converted to C-2's 8363 frames a second,
    // floor(20000 * 8363 / 44100) = 3792 bytes (0ED0).
    const std::string in = t.Scratch() + "/tone.flac", out = t.Scratch() + "/tone.8svx";
    {
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = 2;
        info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
        SNDFILE* f = sf_open(in.c_str(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr);
        std::vector<int> frames(40000);
        for (int i = 0; i < 20000; ++i)
            frames[size_t(2 * i)] = frames[size_t(2 * i + 1)] = int(1.5e9 * std::sin(2 * M_PI * 440 * i / 44100.0));
        sf_writef_int(f, frames.data(), 20000);
        sf_close(f);
    }

    t.ClickButton("load sample");
    ASSERT_TRUE(t.AnswerFileChooser("Select a File to Load!", in));
    ASSERT_TRUE(t.WaitForStatus("ALL RIGHT"));
    EXPECT_EQ(LengthOnScreen(t), "0ED0");

    t.Key("F6");
    t.Key("ctrl+shift+Page_Up");
    ASSERT_TRUE(t.WaitForStatus("OCTAVE UP..."));
    EXPECT_EQ(LengthOnScreen(t), "0768");  // 1896 bytes

    t.ClickButton("save sample");
    ASSERT_TRUE(t.AnswerFileChooser("Enter Filename to save file!", out));
    ASSERT_TRUE(WaitForFile(out));
    SF_INFO info{};
    SNDFILE* f = sf_open(out.c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_SVX);
    EXPECT_EQ(info.frames, 1896);
    EXPECT_EQ(info.samplerate, 8363);
    sf_close(f);

    t.Key("ctrl+z");
    ASSERT_TRUE(t.WaitForStatus("UNDO RESAMPLE..."));
    EXPECT_EQ(LengthOnScreen(t), "0ED0");
    t.RequestClose();
    EXPECT_TRUE(t.AnswerMessage("Unsaved Changes!", "alt+d"));
    EXPECT_EQ(t.WaitForExit(10000), 0);
}
