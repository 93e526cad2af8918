// The module player over real libmikmod, mixing into its wav disk writer. The test picks that
// driver before the player starts; each UpdatePlayer then writes one fixed block (4096 float frames here), so these
// tests run faster than real time and always hear the same thing.
#include <gtest/gtest.h>

#include <mikmod.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "audio/mod_player.h"
#include "runtime/string.h"
#include "tests/audio/sound_capture.h"

namespace {

class ModPlayerCapture : public ::testing::Test {
protected:
    static std::string dir;

    static void SetUpTestSuite() {
        if (!dir.empty()) return;
        dir = MakeTempDir();
        ASSERT_EQ(chdir(dir.c_str()), 0);  // the writer makes music.wav in the current directory
        MikMod_RegisterAllDrivers();
        md_device = UWORD(MikMod_DriverFromAlias("wav"));
        InitSoundSystem();
    }

    static String Module(const std::string& name, const std::vector<int>& channels) {
        WriteFile(dir + "/" + name, TinyMod(channels));
        return String::FromNarrow((dir + "/" + name).c_str());
    }
    // Mixes n updates and returns what they wrote. The first updates after a change are mixed
    // but not judged: up to one stdio buffer of earlier sound may still be on its way to the file.
    static Capture Play(int skip, int n) {
        for (int i = 0; i < skip; ++i) UpdatePlayer();
        Capture before;
        EXPECT_TRUE(before.Read(dir + "/music.wav"));
        for (int i = 0; i < n; ++i) UpdatePlayer();
        Capture c;
        EXPECT_TRUE(c.Read(dir + "/music.wav", before.Frames()));
        return c;
    }
};
std::string ModPlayerCapture::dir;

TEST_F(ModPlayerCapture, StartsWithTheModeBitsAndMonoSeparation) {
    EXPECT_EQ(md_mode & 0x323, 0x323);  // 16-bit, stereo, float, surround, interpolation
    EXPECT_EQ(md_pansep, 0);
}

TEST_F(ModPlayerCapture, PlaysAModuleAndMutedChannelsFallSilent) {
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(PlayModule(Module("two.mod", {0, 3})));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Playing tiny (4 chn)\n");

    const Capture sounding = Play(2, 4);
    EXPECT_GE(sounding.Frames(), 3 * 4096);
    EXPECT_GT(sounding.Rms(0, sounding.Frames()), 0.01);

    MuteChannel(0);
    const Capture oneLeft = Play(2, 4);
    EXPECT_GT(oneLeft.Rms(0, oneLeft.Frames()), 0.01) << "channel 3 still plays";

    MuteChannel(3);
    const Capture muted = Play(2, 4);
    EXPECT_GE(muted.Frames(), 3 * 4096);
    EXPECT_EQ(muted.Rms(0, muted.Frames()), 0.0);

    UnmuteChannel(0 + 256);  // only the low 8 bits name the channel
    const Capture back = Play(2, 4);
    EXPECT_GT(back.Rms(0, back.Frames()), 0.01);
    UnmuteChannel(3);
    StopModule();
    EXPECT_EQ(Player_GetModule(), nullptr);
}

TEST_F(ModPlayerCapture, SpeedPositionAndSeparationTakeTheLowBits) {
    ASSERT_TRUE(PlayModule(Module("speed.mod", {1})));
    ASSERT_TRUE(PlayModule(Module("speed2.mod", {2})));  // replaces the first
    MODULE* m = Player_GetModule();
    ASSERT_NE(m, nullptr);
    SetPlayerSpeed(0x104);
    EXPECT_EQ(m->sngspd, 4);
    SetPlayerPosition(0x10001);
    EXPECT_EQ(m->sngpos, 1);

    SetStereoSeparation(64);
    EXPECT_EQ(md_pansep, 64);
    SetStereoSeparation(128);
    SetStereoSeparation(0);
    EXPECT_EQ(md_pansep, 0);
    // Kept on purpose: the separation values stay behind in the mode flags.
    EXPECT_EQ(md_mode & 0xC0, 0xC0);
    StopModule();
    StopModule();  // nothing loaded: only stops the player
    EXPECT_FALSE(Player_Active());
}

// The square wave is played far below the mixing rate: smoothed, its edges are ramps; crisp,
// each point repeats until the next one.
// The screen reads the output's switchable filter as the song's E0x left it at the tick heard,
// and a start from a later row has it as the rows before it left it.
TEST_F(ModPlayerCapture, TheStateReadCarriesTheFilterSwitchTheSongLeft) {
    ModSample square;
    for (int i = 0; i < 256; ++i) square.data += char((i / 16) % 2 ? -60 : 60);
    square.loopLength = 256;
    const std::string module =
        BuildMod({square}, {0}, {{0, 0, 0, 428, 1, 0, 0}, {0, 2, 1, 0, 0, 0xE, 0x00}, {0, 10, 2, 0, 0, 0xE, 0x01}});
    ASSERT_TRUE(PlayModuleImage(module));
    std::vector<int> onRows, offRows;
    for (int i = 0; i < 40; ++i) {
        UpdatePlayer();
        const PlayerState s = ReadPlayerState();
        if (s.row > 14) break;
        (s.filterOn ? onRows : offRows).push_back(s.row);
    }
    ASSERT_FALSE(onRows.empty());
    EXPECT_EQ(*std::min_element(onRows.begin(), onRows.end()), 2);
    EXPECT_EQ(*std::max_element(onRows.begin(), onRows.end()), 9);
    for (int row : offRows) EXPECT_TRUE(row < 2 || row >= 10) << row;

    PlayFrom from;
    from.row = 6;
    ASSERT_TRUE(PlayModuleImageAt(module, from));
    UpdatePlayer();
    EXPECT_TRUE(ReadPlayerState().filterOn) << "E00 on row 2 was passed on the way to row 6";
    StopModule();
}

TEST_F(ModPlayerCapture, CrispReplayMixesDifferentlyFromSmoothAndBackAgain) {
    auto mix = [](const String& path, bool smooth) {
        SetInterpolation(smooth);
        EXPECT_TRUE(PlayModule(path));
        const Capture c = Play(2, 2);
        StopModule();
        return c.samples;
    };
    const String path = Module("crisp.mod", {0});
    const std::vector<float> smooth = mix(path, true), crisp = mix(path, false), again = mix(path, true);
    ASSERT_FALSE(smooth.empty());
    EXPECT_NE(crisp, smooth);
    EXPECT_EQ(again, smooth);
}

TEST_F(ModPlayerCapture, AModuleItCannotLoadIsReportedAndPlaybackGoesOn) {
    WriteFile(dir + "/junk.mod", "not a module at all");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(PlayModule(String::FromNarrow((dir + "/junk.mod").c_str())));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("Could not load module \"" + dir + "/junk.mod\", reason: ", 0), 0u) << err;
    EXPECT_EQ(Player_GetModule(), nullptr);

    ASSERT_TRUE(PlayModule(Module("after.mod", {0})));
    const Capture c = Play(1, 2);
    EXPECT_GT(c.Rms(0, c.Frames()), 0.01);
    StopModule();
}

// A pattern's rows with its one sample cut to a word, as the tracker hands a loop its next pass.
std::string PatternsOnly(std::string module) {
    module[20 + 22] = 0;
    module[20 + 23] = 1;
    module[20 + 28] = 0;
    module[20 + 29] = 1;
    module.resize(1084 + 1024);
    return module + std::string(2, '\0');
}

// The loop plays its position again and again; patterns handed over while it plays are heard
// from the next pass on, with the samples loaded at the start.
TEST_F(ModPlayerCapture, ALoopedPositionPlaysNewPatternsFromItsNextPass) {
    PlayFrom from;
    from.position = 1;
    from.loopPosition = true;
    ASSERT_TRUE(PlayModuleImageAt(TinyMod({}), from));
    const int updatesAPass = 64 * 6 * 882 / 4096 + 1;
    EXPECT_EQ(Play(2, 4).Rms(0, 4 * 4096), 0.0);
    ASSERT_TRUE(ReplacePatterns(PatternsOnly(TinyMod({2}))));
    const Capture c = Play(0, 3 * updatesAPass);
    const long first = c.FirstLoud(0.01f);
    ASSERT_GE(first, 0) << "the new pattern is never heard";
    EXPECT_LT(first, 2 * updatesAPass * 4096);
    EXPECT_GT(c.Rms(c.Frames() - 4096, c.Frames()), 0.01) << "the loop did not go on (the song has two positions)";
    StopModule();
}

// A changed sample is heard from the loop's next pass on too, when the module handed over names
// its slot; without that the sample loaded at the start stays. The looped note still sounding
// when the pass ends stops with its old sample instead of reading it once that is freed.
TEST_F(ModPlayerCapture, ALoopedPositionTakesTheChangedSamplesItIsToldOfAtItsNextPass) {
    auto withAmplitude = [](int a) {
        std::string m = TinyMod({0});
        const size_t data = m.size() - 1024;
        for (size_t i = data; i < m.size(); ++i) m[i] = char((i - data) / 32 % 2 ? -a : a);
        return m;
    };
    PlayFrom from;
    from.position = 1;
    from.loopPosition = true;
    ASSERT_TRUE(PlayModuleImageAt(withAmplitude(10), from));
    const int updatesAPass = 64 * 6 * 882 / 4096 + 1;
    const double quiet = Play(2, 4).Rms(0, 4 * 4096);
    ASSERT_GT(quiet, 0.0);

    ASSERT_TRUE(ReplacePatterns(withAmplitude(100)));
    const Capture kept = Play(0, 3 * updatesAPass);
    EXPECT_LT(kept.Rms(kept.Frames() - 4096, kept.Frames()), 2 * quiet) << "a sample it was not told of changed";

    ASSERT_TRUE(ReplacePatterns(withAmplitude(100), 1u));
    const Capture c = Play(0, 3 * updatesAPass);
    const long first = c.FirstLoud(float(5 * quiet));  // a square wave: its peak is its level
    ASSERT_GE(first, 0) << "the changed sample is never heard";
    EXPECT_LT(first, 2 * updatesAPass * 4096);
    EXPECT_GT(c.Rms(c.Frames() - 4096, c.Frames()), 5 * quiet) << "the loop did not go on with the new sample";
    StopModule();
}

}  // namespace
