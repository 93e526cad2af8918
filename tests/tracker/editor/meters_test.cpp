// Level meters, oscilloscopes and the spectrum analyser, driven through whole frames on a
// recording device: what a kick, a decay, a trace and a band look like frame by frame.
#include <gtest/gtest.h>

#include "tests/support/silent_player.h"
#include "tests/tracker/editor/recording_device.h"

namespace {

class Meters : public ::testing::Test {
protected:
    ScreenFixture f;
    c_Tracker& app = *f.app;

    void Frame() {
        f.BeginFrame();
        app.OnRender();
    }
    // What the follower leaves when the player has just started a note on channel (1..4).
    // An update that starts no note leaves the channel's count of note starts as it is.
    static void Kick(c_MyApp& a, int channel, int note, int sample) {
        PlayChannel& ch = a.channel[channel - 1];
        ch.chanKicks += 1;
        ch.chanSample = sample;
        ch.chanNote = static_cast<float>(note);
        a.playing = 1;
    }
    void Kick(int channel, int note, int sample) { Kick(app, channel, note, sample); }
    // Height in pixels of meter n's bar in the last frame.
    int MeterBar(int n) {
        for (const DrawnPiece& p : f.PiecesOf(app.vuMeterBackImage))
            if (p.x == 55 + 72 * (n - 1)) {
                EXPECT_EQ(p.y + p.srcH, 142 + 47) << "bars stand on the meter's bottom edge";
                return p.srcH;
            }
        return -1;
    }
    // The y of every point of the n-th trace drawn (0 = channel 1, 1 = 4, 2 = 2, 3 = 3).
    std::vector<float> Trace(int order) {
        std::vector<float> ys;
        for (const DrawnRect& r : f.device->rects)
            if (r.r == 16 && r.w == 1 && r.h == 1) ys.push_back(r.y);
        EXPECT_EQ(ys.size(), 320u);
        return std::vector<float>(ys.begin() + 80 * order, ys.begin() + 80 * (order + 1));
    }
    void SetSample(int slot, int length, int loopStart, int loopLength) {
        std::string bytes;
        for (int k = 0; k < length; ++k) bytes += static_cast<char>(k % 128);  // 0..127: the trace rises
        app.sampleData[slot] = String::FromBytes(bytes.data(), bytes.size());
        app.sampleLength[slot] = length;
        app.sampleRepeatStart[slot] = loopStart;
        app.sampleRepeatLength[slot] = loopLength;
    }
};

TEST_F(Meters, MeterRestsAtOnePixelAndAFullKickFallsBackInFortyTwoFrames) {
    Frame();
    Frame();
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(MeterBar(n), 1) << n;
    Kick(1, 25, 1);
    Frame();
    EXPECT_EQ(MeterBar(1), 1) << "a kick shows in the next frame";
    Frame();
    EXPECT_EQ(MeterBar(1), 46);
    EXPECT_FLOAT_EQ(app.meters[0].vuLevel, 3.0f);
    for (int k = 2; k <= 41; ++k) Frame();
    EXPECT_EQ(MeterBar(1), 2);
    Frame();
    EXPECT_EQ(MeterBar(1), 1);
    EXPECT_EQ(app.meters[0].vuLevel, 63.0f);
}

TEST_F(Meters, MeterKicksToTheTriggerVolumeOnlyWhenEverythingAgrees) {
    struct Case { int muted, playing, kick; float volume; float level; const char* why; };
    const Case cases[] = {
        {0, 1, 1, 32, 33.5f, "volume 32 kicks to 32, shown as 33.5: 23 pixels"},
        {1, 1, 1, 64, 63, "muted"},
        {0, 0, 1, 64, 63, "stopped"},
        {0, 1, 0, 64, 63, "no note started"},
        {0, 1, 1, 0, 63, "trigger volume 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ScreenFixture g;
        c_Tracker& a = *g.app;
        a.meters[1].vuLevel = 63;
        if (c.kick) Kick(a, 2, 25, 1);
        a.channel[1].chanMuted = c.muted, a.playing = c.playing;
        a.channel[1].chanTriggerVolume = c.volume;
        g.BeginFrame();
        a.OnRender();
        EXPECT_FLOAT_EQ(a.meters[1].vuLevel, c.level);
        EXPECT_FLOAT_EQ(a.meters[0].vuLevel, 63) << "other channels stay idle";
    }
    Kick(2, 25, 1);
    app.channel[1].chanTriggerVolume = 32;
    Frame();
    Frame();
    EXPECT_EQ(MeterBar(2), 23);
}

TEST_F(Meters, OneShotTraceEndsAfterItsLengthAndStaysFlat) {
    SetSample(1, 100, 0, 2);
    Kick(1, 25, 1);  // C-2, finetune 0: 1.0594631^13 = 2.1189 bytes a point
    Frame();
    std::vector<float> y = Trace(0);
    // Point j reads byte (j x 2.1189) / 2, whose value k draws k / 8 pixels above the centre.
    const struct { int point; float y; } points[] = {{0, 71}, {1, 70.875f}, {10, 69.75f}, {30, 67.125f}, {47, 64.875f}};
    for (const auto& p : points) EXPECT_FLOAT_EQ(y[p.point], p.y) << "point " << p.point;
    for (int j = 1; j < 48; ++j) EXPECT_LE(y[j], y[j - 1]) << "the rising bytes climb: point " << j;
    for (int j = 48; j < 80; ++j) EXPECT_EQ(y[j], 71) << "point " << j;
    EXPECT_FLOAT_EQ(app.meters[0].scopePos, 100);
    Frame();
    for (float v : Trace(0)) EXPECT_EQ(v, 71) << "held at the end, the read index is past the data";
}

TEST_F(Meters, LoopingTraceRunsThroughItsLoopForever) {
    SetSample(1, 100, 20, 40);
    Kick(1, 37, 1);
    Frame();
    for (int frame = 0; frame < 30; ++frame) {
        Frame();
        EXPECT_GE(app.meters[0].scopePos, 20);
        EXPECT_LE(app.meters[0].scopePos, 60 + 4.3f);
        std::vector<float> y = Trace(0);
        EXPECT_LT(*std::min_element(y.begin(), y.end()), 71 - 2) << "frame " << frame;
    }
}

TEST_F(Meters, TraceSourcesFollowTheStartedNote) {
    SetSample(1, 100, 0, 2);
    SetSample(2, 100, 0, 2);
    Kick(3, 25, 2);
    Frame();
    EXPECT_EQ(app.meters[2].scopeSample, 2);
    Frame();
    Kick(3, 30, 0);  // no sample number: the previous one from its start
    Frame();
    EXPECT_EQ(app.meters[2].scopeSample, 2);
    EXPECT_EQ(app.meters[2].scopeNote, 30);
    EXPECT_GT(app.meters[2].scopePos, 0);
    EXPECT_LT(app.meters[2].scopePos, 80 * 3.0f);
    Kick(3, 30, 40);  // a number beyond the 31 slots traces an empty slot
    Frame();
    EXPECT_EQ(app.meters[2].scopeSample, 0);
    for (float v : Trace(3)) EXPECT_EQ(v, 71);
}

TEST_F(Meters, MutedOrStoppedTracesAreFlat) {
    SetSample(1, 100, 0, 2);
    Kick(1, 25, 1);
    Kick(2, 25, 1);
    app.channel[1].chanMuted = 1;
    Frame();
    for (float v : Trace(2)) EXPECT_EQ(v, 71) << "muted channel 2";
    std::vector<float> one = Trace(0);
    EXPECT_NE(*std::min_element(one.begin(), one.end()), 71) << "channel 1 moves";
    app.playing = 0;
    Frame();
    for (int order = 0; order < 4; ++order)
        for (float v : Trace(order)) EXPECT_EQ(v, 71);
    EXPECT_EQ(app.meters[0].scopeSample, 0);
}

TEST_F(Meters, SpectrumBandsRiseFromNotesAndSinkAPixelAFrame) {
    app.spectrumShown = 1;
    Kick(1, 48, 1);   // B-3: band 22
    Kick(2, 13, 1);   // C-1: band 1
    Kick(3, 13, 1);   // same band again: clamped at 36
    Kick(4, 13, 1);
    app.channel[3].chanMuted = 1;  // muted: feeds nothing
    app.channel[0].chanVolume = 32;
    Frame();
    EXPECT_FLOAT_EQ(app.spectrumBins[22], 18 - 1);
    EXPECT_FLOAT_EQ(app.spectrumLeftBins[22], 9 - 1);
    EXPECT_FLOAT_EQ(app.spectrumBins[1], 36 - 1);
    EXPECT_FLOAT_EQ(app.spectrumLeftBins[1], 36 - 1);
    EXPECT_FLOAT_EQ(app.spectrumBins[2], 0);
    std::vector<DrawnPiece> bars = f.PiecesOf(app.spectraImage);
    EXPECT_EQ(bars.size(), 67u);
    int tallest = 0;
    for (const DrawnPiece& p : bars) {
        EXPECT_EQ(p.y + p.srcH, 95) << "bars grow up from y 95";
        EXPECT_EQ(p.srcY, 36 - p.srcH);
        if (p.x == 129 + 8 * 1) tallest = std::max(tallest, p.srcH);
    }
    EXPECT_EQ(tallest, 36);
    for (int k = 0; k < 40; ++k) Frame();
    for (int i = 0; i < 23; ++i) EXPECT_EQ(app.spectrumBins[i], 0) << i;
}

TEST_F(Meters, NotesOutsideTheTableFeedNoBandAndAHiddenAnalyserStandsStill) {
    app.spectrumShown = 1;
    Kick(1, 12, 1);
    Kick(2, 49, 1);
    Frame();
    for (int i = 0; i < 36; ++i) EXPECT_EQ(app.spectrumBins[i], 0) << i;
    Kick(1, 30, 1);
    Frame();
    const int b = 11;  // F-2's band
    float after = app.spectrumBins[b];
    EXPECT_EQ(after, 35);
    app.spectrumShown = 0;
    Frame();
    EXPECT_EQ(app.spectrumBins[b], after);
}

// >> Catch-up: a host that fell behind runs up to four updates before it draws again.

// Ticks the player has run, counted where its mixer calls it, so the test knows which update
// started the note without asking the code under test.
int playerTicks = 0;
MikMod_player_t nextTick = nullptr;
void CountTick() {
    ++playerTicks;
    nextTick();
}

// The note starts in the first of two updates that run before a frame; the second starts
// nothing. The frame must still show the start, on every display, and only once.
TEST_F(Meters, ANoteStartedInACatchUpUpdateReachesTheNextFrameOnce) {
    StartSilentPlayer();
    if (!nextTick) nextTick = MikMod_RegisterPlayer(CountTick);
    SetSample(1, 1024, 0, 1024);
    app.sampleVolume[1] = 64;
    app.SetCell(0, 0, {25, 1, 0, 0});  // C-2 on channel 1, row 0: the song's only note
    app.moduleName = "default.dat";
    app.spectrumShown = 1, app.sampleViewShown = 1;
    Frame();
    app.Play();
    ASSERT_EQ(app.playing, 1);
    playerTicks = 0;
    for (int u = 0; u < 10 && playerTicks < 1; ++u) app.PlaybackStep();  // the update that starts it
    ASSERT_GE(playerTicks, 1);
    ASSERT_LT(playerTicks, 6) << "still on row 0";
    app.PlaybackStep();  // the catch-up update: no note
    ASSERT_EQ(app.playing, 1);
    Frame();
    EXPECT_FLOAT_EQ(app.meters[0].vuLevel, 1.5f) << "the meter kicked to volume 64";
    EXPECT_EQ(app.meters[0].scopeSample, 1);
    EXPECT_FLOAT_EQ(app.meters[0].scopeNote, 25);
    EXPECT_FLOAT_EQ(app.meters[0].scopeStartPos, 0) << "the trace restarted";
    EXPECT_FLOAT_EQ(app.spectrumBins[7], 36 - 1) << "C-2's band";
    EXPECT_FLOAT_EQ(app.markNote, 25) << "the sample view's marker restarted at the note";
    const float pos = app.meters[0].scopePos;
    Frame();  // no update between: the start is not shown again
    EXPECT_FLOAT_EQ(app.meters[0].vuLevel, 3.0f);
    EXPECT_FLOAT_EQ(app.meters[0].scopeStartPos, pos) << "the trace runs on";
    EXPECT_FLOAT_EQ(app.spectrumBins[7], 36 - 2);
    app.StopAll();
    app.PlaybackStep();
}

}  // namespace
