// Level meters, oscilloscopes and the spectrum analyser, driven through whole frames on a
// recording device: what a kick, a decay, a trace and a band look like frame by frame.
#include <gtest/gtest.h>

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
    static void Kick(c_MyApp& a, int channel, int note, int sample) {
        int* kick[4] = {&a.chanKick1, &a.chanKick2, &a.chanKick3, &a.chanKick4};
        int* slot[4] = {&a.chanSample1, &a.chanSample2, &a.chanSample3, &a.chanSample4};
        float* noteOf[4] = {&a.chanNote1, &a.chanNote2, &a.chanNote3, &a.chanNote4};
        *kick[channel - 1] = 1;
        *slot[channel - 1] = sample;
        *noteOf[channel - 1] = static_cast<float>(note);
        a.playing = 1;
    }
    void Kick(int channel, int note, int sample) { Kick(app, channel, note, sample); }
    // The next update started no note.
    void NoKicks() { app.chanKick1 = app.chanKick2 = app.chanKick3 = app.chanKick4 = 0; }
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
    NoKicks();
    Frame();
    EXPECT_EQ(MeterBar(1), 46);
    EXPECT_FLOAT_EQ(app.vuLevel1, 3.0f);
    for (int k = 2; k <= 41; ++k) Frame();
    EXPECT_EQ(MeterBar(1), 2);
    Frame();
    EXPECT_EQ(MeterBar(1), 1);
    EXPECT_EQ(app.vuLevel1, 63.0f);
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
        a.vuLevel2 = 63;
        Kick(a, 2, 25, 1);
        a.chanKick2 = c.kick;
        a.chanMuted2 = c.muted, a.playing = c.playing;
        a.chanTriggerVolume2 = c.volume;
        g.BeginFrame();
        a.OnRender();
        EXPECT_FLOAT_EQ(a.vuLevel2, c.level);
        EXPECT_FLOAT_EQ(a.vuLevel1, 63) << "other channels stay idle";
    }
    Kick(2, 25, 1);
    app.chanTriggerVolume2 = 32;
    Frame();
    NoKicks();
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
    EXPECT_FLOAT_EQ(app.scopePos1, 100);
    NoKicks();
    Frame();
    for (float v : Trace(0)) EXPECT_EQ(v, 71) << "held at the end, the read index is past the data";
}

TEST_F(Meters, LoopingTraceRunsThroughItsLoopForever) {
    SetSample(1, 100, 20, 40);
    Kick(1, 37, 1);
    Frame();
    NoKicks();
    for (int frame = 0; frame < 30; ++frame) {
        Frame();
        EXPECT_GE(app.scopePos1, 20);
        EXPECT_LE(app.scopePos1, 60 + 4.3f);
        std::vector<float> y = Trace(0);
        EXPECT_LT(*std::min_element(y.begin(), y.end()), 71 - 2) << "frame " << frame;
    }
}

TEST_F(Meters, TraceSourcesFollowTheStartedNote) {
    SetSample(1, 100, 0, 2);
    SetSample(2, 100, 0, 2);
    Kick(3, 25, 2);
    Frame();
    EXPECT_EQ(app.scopeSample3, 2);
    NoKicks();
    Frame();
    Kick(3, 30, 0);  // no sample number: the previous one from its start
    Frame();
    EXPECT_EQ(app.scopeSample3, 2);
    EXPECT_EQ(app.scopeNote3, 30);
    EXPECT_GT(app.scopePos3, 0);
    EXPECT_LT(app.scopePos3, 80 * 3.0f);
    Kick(3, 30, 40);  // a number beyond the 31 slots traces an empty slot
    Frame();
    EXPECT_EQ(app.scopeSample3, 0);
    for (float v : Trace(3)) EXPECT_EQ(v, 71);
}

TEST_F(Meters, MutedOrStoppedTracesAreFlat) {
    SetSample(1, 100, 0, 2);
    Kick(1, 25, 1);
    Kick(2, 25, 1);
    app.chanMuted2 = 1;
    Frame();
    for (float v : Trace(2)) EXPECT_EQ(v, 71) << "muted channel 2";
    std::vector<float> one = Trace(0);
    EXPECT_NE(*std::min_element(one.begin(), one.end()), 71) << "channel 1 moves";
    app.playing = 0;
    Frame();
    for (int order = 0; order < 4; ++order)
        for (float v : Trace(order)) EXPECT_EQ(v, 71);
    EXPECT_EQ(app.scopeSample1, 0);
}

TEST_F(Meters, SpectrumBandsRiseFromNotesAndSinkAPixelAFrame) {
    app.spectrumShown = 1;
    Kick(1, 48, 1);   // B-3: band 22
    Kick(2, 13, 1);   // C-1: band 1
    Kick(3, 13, 1);   // same band again: clamped at 36
    Kick(4, 13, 1);
    app.chanMuted4 = 1;  // muted: feeds nothing
    app.chanVolume1 = 32;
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
    NoKicks();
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
    NoKicks();
    Frame();
    EXPECT_EQ(app.spectrumBins[b], after);
}

}  // namespace
