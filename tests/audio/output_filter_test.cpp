// The output filter models as the export writes them: each model's gain, with the song's
// switchable filter on and off, measured on exported frames against the circuits' formulas,
// and E0x switching at the row that holds it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/mod_player.h"
#include "audio/output_filter.h"
#include "tests/audio/sound_capture.h"

namespace {

const double kPi = 3.14159265358979323846;
const int kRate = 44100;
const int kTickFrames = 882;  // speed 6 is six of them a row; tempo 125: 2.5 s / 125 at 44.1 kHz

// The circuits: an RC low-pass and a two-pole Butterworth low-pass.
double RcGain(double hz, double fc) { return 1.0 / std::sqrt(1.0 + (hz / fc) * (hz / fc)); }
double ButterworthGain(double hz, double fc) { return 1.0 / std::sqrt(1.0 + std::pow(hz / fc, 4.0)); }
double Db(double gain) { return 20.0 * std::log10(gain); }

// A looping sine of `cycles` cycles in `bytes` bytes.
ModSample SineSample(int bytes, int cycles) {
    ModSample s;
    for (int i = 0; i < bytes; ++i) s.data += char(std::lround(100.0 * std::sin(2 * kPi * cycles * i / bytes)));
    s.loopLength = bytes;
    return s;
}

// The exported frames (16-bit values over full scale, interleaved) of `frames` frames.
std::vector<float> Export(const std::string& module, const RenderSettings& settings, int frames) {
    std::string error;
    EXPECT_TRUE(BeginRenderImage(module, settings, &error)) << error;
    std::vector<short> pcm(size_t(frames) * 2);
    for (int done = 0; done < frames; done += 1000) RenderFrames(pcm.data() + size_t(done) * 2, std::min(1000, frames - done));
    EndRender();
    std::vector<float> out;
    for (short v : pcm) out.push_back(float(v) / 32768.0f);
    return out;
}

// Amplitude of the component at `hz` in channel `ch` over frames [from, to), Hann-windowed.
double Amplitude(const std::vector<float>& v, int ch, long from, long to, double hz) {
    const double w = 2 * kPi * hz / kRate;
    double re = 0, im = 0, weight = 0;
    for (long f = from; f < to; ++f) {
        const double hann = 0.5 - 0.5 * std::cos(2 * kPi * double(f - from) / double(to - from));
        re += hann * v[size_t(f) * 2 + size_t(ch)] * std::cos(w * double(f));
        im += hann * v[size_t(f) * 2 + size_t(ch)] * std::sin(w * double(f));
        weight += hann;
    }
    return 2.0 * std::hypot(re, im) / weight;
}

// The frequency near `hz` where channel 0 is loudest: the sample's pitch is the player's.
double Peak(const std::vector<float>& v, long from, long to, double hz) {
    double best = hz, loudest = 0;
    for (double f = hz - 12; f <= hz + 12; f += 0.25) {
        const double a = Amplitude(v, 0, from, to, f);
        if (a > loudest) loudest = a, best = f;
    }
    return best;
}

// A sine at each of the frequencies below through every model, with the song's
// switchable filter on (E00 on row 0) and off (no E0x: the start state, off). Gains are the
// filtered export's amplitude over the unfiltered one's, in both channels.
TEST(OutputFilter, EachModelMeasuresAsItsCircuitsOnTheExportedFrames) {
    const double targets[] = {250, 1000, 2000, 3300, 4400, 8000, 12000};
    struct Model {
        int model;
        bool switchOn;
        const char* name;
    };
    const Model models[] = {
        {kFilterOff, true, "off, E00"},           {kFilterEarlyBoards, false, "earlier boards"},
        {kFilterEarlyBoards, true, "earlier boards, E00"}, {kFilterLaterBoards, false, "later boards"},
        {kFilterLaterBoards, true, "later boards, E00"},
    };
    const int period = 113;              // B-3: the sample plays at about 31.7 kHz
    const double sampleRate = 3579364.0 / period;
    const int bytes = 4096, frames = kRate * 3;
    const long from = kRate / 2, to = frames;  // past the note's start
    std::printf("%-22s", "gain dB (circuit)");
    for (double t : targets) std::printf("%14.0f", t);
    std::printf("\n");
    std::vector<std::vector<std::string>> table(std::size(models));
    for (double target : targets) {
        SCOPED_TRACE(target);
        const ModSample sine = SineSample(bytes, int(std::lround(target * bytes / sampleRate)));
        auto module = [&](bool switchOn) {
            return BuildMod({sine}, {0}, {{0, 0, 0, period, 1, switchOn ? 0xE : 0, 0}});
        };
        RenderSettings plain;
        plain.separation = 64;  // the channel leans left: each side has its own level
        const std::vector<float> reference = Export(module(false), plain, frames);
        const double hz = Peak(reference, from, to, target);
        for (size_t m = 0; m < std::size(models); ++m) {
            SCOPED_TRACE(models[m].name);
            RenderSettings filtered = plain;
            filtered.filterModel = models[m].model;
            const std::vector<float> out = Export(module(models[m].switchOn), filtered, frames);
            double expected = 1.0;
            if (models[m].model != kFilterOff) {
                expected = RcGain(hz, models[m].model == kFilterEarlyBoards ? 4421.0 : 34000.0);
                if (models[m].switchOn) expected *= ButterworthGain(hz, 3300.0);
            }
            for (int ch = 0; ch < 2; ++ch) {
                const double gain = Amplitude(out, ch, from, to, hz) / Amplitude(reference, ch, from, to, hz);
                EXPECT_NEAR(Db(gain), Db(expected), 1.0) << "channel " << ch << " at " << hz << " Hz";
                if (ch == 0) {
                    char cell[32];
                    std::snprintf(cell, sizeof cell, "%6.2f(%6.2f)", Db(gain), Db(expected));
                    table[m].push_back(cell);
                }
            }
        }
    }
    for (size_t m = 0; m < std::size(models); ++m) {
        std::printf("%-22s", models[m].name);
        for (const std::string& c : table[m]) std::printf(" %13s", c.c_str());
        std::printf("\n");
    }
}

// E0x switches the earlier boards' model where the song says, within a tick of the row's start.
// An 8 kHz sine plays throughout on channel 1; the switchable filter takes it down by 15 dB,
// so every stretch of 64 frames reads as on or off.
TEST(OutputFilter, E0xSwitchesAtTheRowThatHoldsIt) {
    struct Switch {
        int row, channel, parameter;
    };
    struct Case {
        const char* why;
        std::vector<Switch> switches;
        int speed;                   // ticks a row
        int fromRow;                 // where the render starts
        std::vector<int> expected;   // rows (counted from row 0 of the song) where the level changes
        bool onAtStart;
    };
    const Case cases[] = {
        {"E00 on row 4", {{4, 1, 0x00}}, 6, 0, {4}, false},
        {"on at 2, off at 6", {{2, 1, 0x00}, {6, 2, 0x01}}, 6, 0, {2, 6}, false},
        {"three ticks a row", {{3, 1, 0x00}, {9, 1, 0x01}}, 3, 0, {3, 9}, false},
        {"the last channel's wins", {{5, 1, 0x00}, {5, 3, 0x01}, {8, 3, 0x00}, {8, 2, 0x01}}, 6, 0, {8}, false},
        {"only x's lowest bit counts", {{3, 1, 0x02}, {7, 1, 0x03}}, 6, 0, {3, 7}, false},
        {"E01 while off changes nothing", {{3, 1, 0x01}, {5, 1, 0x00}}, 6, 0, {5}, false},
        {"a start after E00 begins with it on", {{2, 1, 0x00}, {12, 1, 0x01}}, 6, 8, {12}, true},
    };
    const int period = 113;
    const double sampleRate = 3579364.0 / period;
    const ModSample sine = SineSample(4096, int(std::lround(8000.0 * 4096 / sampleRate)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<ModCell> cells = {{0, 0, 0, period, 1, 0xF, c.speed}};
        if (c.fromRow > 0) cells.push_back({0, c.fromRow, 0, period, 1, 0, 0});  // the note sounds from the start
        for (const Switch& s : c.switches) cells.push_back({0, s.row, s.channel, 0, 0, 0xE, s.parameter});
        RenderSettings settings;
        settings.filterModel = kFilterEarlyBoards;
        settings.fromRow = c.fromRow;
        const int rowFrames = c.speed * kTickFrames;
        const int frames = 16 * rowFrames;
        const std::vector<float> out = Export(BuildMod({sine}, {0}, cells), settings, frames);
        // Level of each 64-frame stretch; on is below the geometric middle of the two levels.
        const int stretch = 64;
        std::vector<double> rms;
        for (int f = 0; f + stretch <= frames; f += stretch) {
            double sum = 0;
            for (int k = f; k < f + stretch; ++k) sum += double(out[size_t(k) * 2]) * out[size_t(k) * 2];
            rms.push_back(std::sqrt(sum / stretch));
        }
        // Levels from the steady parts (the note's first row aside).
        double high = 0, low = 1;
        for (size_t i = size_t(rowFrames / stretch); i < rms.size(); ++i) high = std::max(high, rms[i]), low = std::min(low, rms[i]);
        ASSERT_GT(high / low, 3.0) << "no switch heard";
        const double middle = std::sqrt(high * low);
        std::vector<long> changes;
        bool on = c.onAtStart;
        EXPECT_EQ(rms[2] < middle, c.onAtStart) << "the state the render starts in";
        for (size_t i = 2; i < rms.size(); ++i) {
            if ((rms[i] < middle) == on) continue;
            on = !on;
            changes.push_back(long(i) * stretch);
        }
        ASSERT_EQ(changes.size(), c.expected.size());
        for (size_t k = 0; k < changes.size(); ++k) {
            const long rowStart = long(c.expected[k] - c.fromRow) * rowFrames;
            EXPECT_NEAR(double(changes[k]), double(rowStart), kTickFrames)
                << "row " << c.expected[k] << " starts at frame " << rowStart;
        }
    }
}

}  // namespace
