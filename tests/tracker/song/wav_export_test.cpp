// The WAV export through the real libmikmod mixer (its silent output; no device needed): the
// file's length is the song's, a backward jump ends it after one pass, mutes and stereo
// separation are those of the panel, and a cancelled or failed export leaves the old file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/platform/temp_folder.h"
#include "tests/support/console_capture.h"
#include "tests/tracker/song/fake_dialogs.h"
#include "tracker/app/my_app.h"
#include "tracker/play/song_export.h"

namespace {

const long kFramesPerTick = 882;  // 44100 Hz at 125 BPM: 2.5 / 125 s per tick

std::string FileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

struct Wav {
    std::string header;
    std::vector<int16_t> samples;  // interleaved left, right
    long Frames() const { return long(samples.size() / 2); }
    // Root mean square of one side (0 left, 1 right) or both (-1), 0..1.
    // Root mean square of the left side's steps from frame to frame: its high frequencies.
    double StepRms() const {
        double sum = 0;
        for (size_t i = 2; i < samples.size(); i += 2) sum += double(samples[i] - samples[i - 2]) * (samples[i] - samples[i - 2]);
        return samples.size() > 2 ? std::sqrt(sum / double(samples.size() / 2 - 1)) / 32768.0 : 0;
    }
    double Rms(int side = -1) const {
        double sum = 0;
        long n = 0;
        for (size_t i = 0; i < samples.size(); ++i)
            if (side < 0 || int(i % 2) == side) sum += double(samples[i]) * samples[i], ++n;
        return n ? std::sqrt(sum / double(n)) / 32768.0 : 0;
    }
};

Wav ReadWav(const std::string& path) {
    Wav w;
    std::string b = FileBytes(path);
    if (b.size() < 44) return w;
    w.header = b.substr(0, 44);
    for (size_t i = 44; i + 1 < b.size(); i += 2)
        w.samples.push_back(int16_t(uint8_t(b[i]) | uint8_t(b[i + 1]) << 8));
    return w;
}

unsigned Le(const std::string& s, int at, int n) {
    unsigned v = 0;
    for (int k = n - 1; k >= 0; --k) v = v << 8 | uint8_t(s[at + k]);
    return v;
}

// Two positions of the square-wave sample on every channel, one note per channel at row 0.
c_MyApp& SquareSong() {
    c_MyApp& app = *new c_MyApp();
    app.ClearSamples();
    app.ClearPatterns();
    StringBuilder square(1024);
    for (int i = 0; i < 1024; ++i) square.Append((i / 32) % 2 ? 156 : 100);  // -100 / +100
    app.sampleData[1] = square.ToString();
    app.sampleLength[1] = 1024;
    app.sampleRepeatLength[1] = 1024;
    app.songLength = 2;
    app.orderList[1] = 1;
    for (int c = 0; c < 4; ++c) app.SetCell(c, 0, {25 + c, 1, 0, 0}), app.SetCell(c, 64, {25 + c, 1, 0, 0});
    return app;
}

Wav Export(c_MyApp& app, const std::string& path) {
    SongExport e;
    std::string error;
    EXPECT_TRUE(e.Begin(app, String(path.c_str()), &error)) << error;
    while (e.Step(1.0)) {
    }
    EXPECT_EQ(e.Percent(), 100);
    EXPECT_TRUE(e.Finish(&error)) << error;
    return ReadWav(path);
}

}  // namespace

TEST(WavExport, LengthIsTheSongsAndTheHeaderDescribesIt) {
    ConsoleCapture quiet;
    TempFolder t;
    struct Case { const char* why; void (*change)(c_MyApp&); long ticks; };
    const Case cases[] = {
        {"two positions of 64 rows at speed 6", [](c_MyApp&) {}, 128 * 6},
        {"speed 3 from the first row", [](c_MyApp& a) { a.SetCell(0, 0, {25, 1, 15, 3}); }, 128 * 3},
        {"a jump back to the start at position 1, row 10, ends there",
         [](c_MyApp& a) { a.SetCell(2, 64 + 10, {0, 0, 11, 0}); }, (64 + 11) * 6},
        {"a jump to its own position ends after one pass", [](c_MyApp& a) {
             a.songLength = 1;
             a.SetCell(2, 63, {0, 0, 11, 0});
         }, 64 * 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        c_MyApp& song = SquareSong();
        c.change(song);
        Wav w = Export(song, t / "song.wav");
        const long expected = c.ticks * kFramesPerTick;
        EXPECT_LE(w.Frames(), expected);
        EXPECT_GT(w.Frames(), expected - 256) << "ends within a few milliseconds of the song's end";
        EXPECT_EQ(w.header.substr(0, 4), "RIFF");
        EXPECT_EQ(Le(w.header, 4, 4), 36 + 4 * w.Frames());
        EXPECT_EQ(w.header.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(Le(w.header, 20, 2), 1u);       // PCM
        EXPECT_EQ(Le(w.header, 22, 2), 2u);       // stereo
        EXPECT_EQ(Le(w.header, 24, 4), 44100u);
        EXPECT_EQ(Le(w.header, 34, 2), 16u);
        EXPECT_EQ(Le(w.header, 40, 4), 4 * w.Frames());
        EXPECT_GT(w.Rms(), 0.01);
    }
}

TEST(WavExport, MutesAndStereoSeparationAreThePanels) {
    ConsoleCapture quiet;
    TempFolder t;
    c_MyApp& app = SquareSong();
    app.channel[0].chanMuted = app.channel[1].chanMuted = app.channel[2].chanMuted = app.channel[3].chanMuted = 1;
    EXPECT_EQ(Export(app, t / "muted.wav").Rms(), 0.0);

    // Only channel 1, which leans left: mono at separation 0, left only at full separation.
    app.channel[0].chanMuted = 0;
    app.stereoSeparation = 0;
    Wav mono = Export(app, t / "mono.wav");
    EXPECT_GT(mono.Rms(0), 0.01);
    EXPECT_NEAR(mono.Rms(0), mono.Rms(1), 0.02 * mono.Rms(0));
    app.stereoSeparation = 2;
    Wav wide = Export(app, t / "wide.wav");
    EXPECT_GT(wide.Rms(0), 0.01);
    EXPECT_LT(wide.Rms(1), wide.Rms(0) / 2);
}

// The square wave's edges are its high frequencies (the smooth replay has already rounded them
// a little): the earlier boards' 4.4 kHz low-pass rounds them off further, the later boards'
// 34 kHz one hardly.
TEST(WavExport, TheFilterModelIsThePanels) {
    ConsoleCapture quiet;
    TempFolder t;
    c_MyApp& app = SquareSong();
    const double open = Export(app, t / "open.wav").StepRms();
    app.filterModel = 1;
    const double early = Export(app, t / "early.wav").StepRms();
    app.filterModel = 2;
    const double later = Export(app, t / "later.wav").StepRms();
    std::printf("steps' RMS: open %.5f, 4.4 kHz %.5f, 34 kHz %.5f\n", open, early, later);
    EXPECT_LT(early, 0.9 * open);
    EXPECT_LT(later, open);
    EXPECT_GT(later, 0.97 * open);
}

TEST(WavExport, CancelledOrUnwritableExportsLeaveTheOldFile) {
    ConsoleCapture quiet;
    TempFolder t;
    c_MyApp& app = SquareSong();
    {
        std::ofstream(t / "old.wav") << "the old file";
        SongExport e;
        std::string error;
        ASSERT_TRUE(e.Begin(app, String((t / "old.wav").c_str()), &error)) << error;
        EXPECT_TRUE(e.Step(0.5));
        EXPECT_GT(e.Percent(), 0);
        EXPECT_LT(e.Percent(), 100);
        e.Cancel();
        EXPECT_EQ(FileBytes(t / "old.wav"), "the old file");
        EXPECT_EQ(t.Entries(), std::vector<std::string>{"old.wav"}) << "no temporary file left";
    }
    SongExport e;
    std::string error;
    EXPECT_FALSE(e.Begin(app, String((t / "no-such-folder/x.wav").c_str()), &error));
    EXPECT_FALSE(error.empty());
    // The player is free again: a later export works.
    EXPECT_GT(Export(app, t / "after.wav").Frames(), 0);
}

// F3 with the song's own file chosen (here through a hard link): refused before anything is
// written; another name is exported.
TEST(WavExport, ThePanelsExportRefusesTheSongsOwnFile) {
    ConsoleCapture console;
    TempFolder t;
    FakeDialogs dialogs;
    c_MyApp& app = SquareSong();
    app.BuildModule(String(), 0);
    const std::string song = t / "song.mod", module = app.moduleOut.ToBytes();
    WriteBytes(song, module);
    ASSERT_EQ(link(song.c_str(), (t / "same.mod").c_str()), 0);
    app.songFile = String::FromFileName(song);
    FakeDialogs::answer = t / "same.mod";
    app.ExportWav();
    EXPECT_EQ(app.exporting, 0);
    EXPECT_EQ(app.statusText.EncodeUtf8(), "NOT OVER THE SONG");
    EXPECT_EQ(FileBytes(song), module);
    ASSERT_FALSE(console.Lines().empty());
    EXPECT_NE(console.Lines().back().find(t / "same.mod"), std::string::npos) << console.Lines().back();

    FakeDialogs::answer = t / "song.wav";
    app.ExportWav();
    ASSERT_EQ(app.exporting, 1);
    while (app.exporting == 1) app.ExportStep();
    EXPECT_EQ(app.statusText.EncodeUtf8(), "ALL RIGHT");
    EXPECT_EQ(FileBytes(t / "song.wav").substr(0, 4), "RIFF");
}
