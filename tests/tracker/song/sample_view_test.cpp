// The sample view's position marker, loop lines and waveform on a recording device.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/tracker/editor/recording_device.h"

namespace {

class SampleView : public ::testing::Test {
protected:
    BasicScreenFixture<c_MyApp> f;
    c_MyApp& app = *f.app;

    void SetSample(int length, int loopStart, int loopLength) {
        std::string bytes(length, '\0');
        app.sampleData[1] = String::FromBytes(bytes.data(), bytes.size());
        app.sampleLength[1] = length;
        app.sampleRepeatStart[1] = loopStart;
        app.sampleRepeatLength[1] = loopLength;
    }
    // x of the vertical lines drawn in a colour.
    std::vector<float> Lines(float r, float g, float b) {
        std::vector<float> xs;
        for (const DrawnRect& d : f.device->rects)
            if (d.r == r && d.g == g && d.b == b) {
                EXPECT_EQ(d.y, 50);
                EXPECT_EQ(d.h, 43);
                xs.push_back(d.x);
            }
        return xs;
    }
    void Draw() {
        f.BeginFrame();
        app.TakeKicks();
        app.DrawSampleView();
    }
};

TEST_F(SampleView, PreviewMarkerRunsOnceAcrossAOneShotSample) {
    SetSample(187 * 10, 0, 2);
    app.previewNote = 0;
    float step = 0.1f * 172.5f;  // k = 0.1, note 0: 17.25 pixels a frame
    for (int frame = 1; frame <= 10; ++frame) {
        Draw();
        EXPECT_TRUE(Lines(68, 192, 0).empty()) << "no loop lines without a loop";
        std::vector<float> marker = Lines(221, 68, 0);
        if (step * frame < 187) {
            ASSERT_EQ(marker.size(), 1u) << frame;
            EXPECT_NEAR(marker[0], 127 + step * frame, 1e-3);
        } else {
            EXPECT_TRUE(marker.empty()) << "past the right edge it is no longer drawn";
        }
    }
}

TEST_F(SampleView, LoopingMarkerWrapsToTheLoopStart) {
    SetSample(187, 50, 40);  // k = 1: loop lines at 177 and 217
    app.previewNote = 12;    // one octave up: 345 pixels a frame
    app.samplePlayPos = 0;
    Draw();
    EXPECT_EQ(Lines(68, 192, 0), (std::vector<float>{177, 217}));
    EXPECT_FLOAT_EQ(app.samplePlayPos, 50) << "passed the loop end, back at the loop start";
}

TEST_F(SampleView, ANoteStartedOnTheSampleRestartsTheMarkerAtItsPitch) {
    SetSample(187, 0, 2);
    app.playing = 1;
    app.samplePlayPos = 100;
    app.channel[1].chanKicks += 1, app.channel[1].chanSample = 2, app.channel[1].chanNote = 25;
    app.channel[2].chanKicks += 1, app.channel[2].chanSample = 1, app.channel[2].chanNote = 37;  // the current sample
    app.channel[3].chanSample = 1, app.channel[3].chanNote = 13;  // an earlier note: no restart
    app.sampleFinetune[1] = 15;        // -1/8 semitone
    Draw();
    EXPECT_EQ(app.markNote, 37);
    EXPECT_NEAR(app.samplePlayPos, std::pow(1.0594631433486938, 37 - 0.125) * 36, 1e-2);
}

TEST_F(SampleView, WaveformBarsHangFromTheCentreRow) {
    std::string bytes = {0, 127, static_cast<char>(128), static_cast<char>(255)};
    bytes.resize(187, 0);
    app.sampleData[1] = String::FromBytes(bytes.data(), bytes.size());
    app.sampleLength[1] = 187;
    app.sampleRepeatLength[1] = 2;
    Draw();
    std::vector<DrawnRect> bars;
    for (const DrawnRect& d : f.device->rects)
        if (d.r == 16) bars.push_back(d);
    ASSERT_EQ(bars.size(), 1489u);
    struct Case { int bar; float top; } cases[] = {{0, 71}, {8, 71 - 127 / 6.0f}, {16, 71 + 128 / 6.0f}, {24, 71 + 1 / 6.0f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(bars[c.bar].y, c.top, 1e-4) << c.bar;
        EXPECT_NEAR(bars[c.bar].y + bars[c.bar].h, 72, 1e-4) << "every bar ends at y 72";
    }
    EXPECT_FLOAT_EQ(bars.back().x, 127 + 0.125f * 1488);
}

// With the large editor open the view is its overview: the paste cursor stands where the editor
// has it, in the editor's colour for it (the panel text's), never in the play position's orange.
TEST_F(SampleView, WithTheEditorOpenItShowsThePasteCursorApartFromThePlayPosition) {
    SetSample(187 * 10, 0, 2);  // 0.1 pixels a byte
    app.sampleEditor.shown = 1;
    app.samplePlayPos = 500;    // past the end: no play position drawn
    struct Case { int cursor, selTo; std::vector<float> x; } cases[] = {
        {0, 0, {127}}, {930, 0, {127 + 93}}, {1870, 0, {127 + 186}}, {930, 1000, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursor);
        app.sampleEditor.cursor = app.sampleEditor.selFrom = c.cursor;
        app.sampleEditor.selTo = c.selTo > c.cursor ? c.selTo : c.cursor;
        Draw();
        EXPECT_EQ(Lines(10, 11, 12), c.x) << "none while a selection is shown";
        EXPECT_TRUE(Lines(221, 68, 0).empty());
    }
    app.sampleEditor.shown = 0;
    app.sampleEditor.selTo = app.sampleEditor.selFrom;
    Draw();
    EXPECT_TRUE(Lines(10, 11, 12).empty()) << "the cursor is the editor's";
}

TEST_F(SampleView, EmptySlotShowsAFlatLineAndNoMarkers) {
    SetSample(0, 0, 40);
    app.samplePlayPos = 3;
    Draw();
    int flat = 0;
    for (const DrawnRect& d : f.device->rects) flat += d.r == 16 && d.y == 71 && d.h == 1;
    EXPECT_EQ(flat, 1489);
    EXPECT_TRUE(Lines(68, 192, 0).empty());
    EXPECT_TRUE(Lines(221, 68, 0).empty());
    EXPECT_EQ(app.samplePlayPos, 3);
    // Data shorter than its declared length reads as 0 past its end.
    app.sampleLength[1] = 400;
    Draw();
    EXPECT_EQ(Lines(221, 68, 0).size(), 1u);
}

}  // namespace
