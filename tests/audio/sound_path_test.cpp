// The song's sound path end to end, in real time: the player mixes into the program's own
// output, whose thread queues on OpenAL Soft's file writer, which records what the device
// plays. What the device played is what the export writes, frame for frame, and the row the
// player reports is the one the device is sounding.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "audio/mod_player.h"
#include "audio/output_filter.h"
#include "audio/song_output.h"
#include "tests/audio/sound_capture.h"
#include "tests/support/song_output_rig.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string Be16(int v) { return std::string{char(v >> 8), char(v & 0xFF)}; }

struct Cell {
    int row, channel, period, sample, effect, parameter;
};

// A one-pattern module (played `positions` times): sample 1 a looping square, sample 2 a short
// one-shot blip; `cells` as given.
std::string Module(const std::vector<Cell>& cells, int positions = 1) {
    std::string m = std::string("path").append(16, '\0');
    for (int s = 1; s <= 31; ++s) {
        m += std::string(22, '\0');
        const int words = s == 1 ? 256 : s == 2 ? 200 : 0;
        m += Be16(words) + char(0) + char(words ? 64 : 0) + Be16(0) + Be16(s == 1 ? words : 1);
    }
    m += char(positions);
    m += char(127);
    m += std::string(128, '\0') + "M.K.";
    std::string pattern(64 * 16, '\0');
    for (const Cell& c : cells) {
        char* cell = &pattern[size_t(c.row * 16 + c.channel * 4)];
        cell[0] = char(((c.sample & 0x10)) | (c.period >> 8));
        cell[1] = char(c.period & 0xFF);
        cell[2] = char(((c.sample & 0x0F) << 4) | c.effect);
        cell[3] = char(c.parameter);
    }
    m += pattern;
    for (int i = 0; i < 512; ++i) m += char((i / 16) % 2 ? -90 : 90);
    for (int i = 0; i < 400; ++i) m += char(int(100 * std::sin(i * 0.6)) * (400 - i) / 400);
    return m;
}

struct Mix {
    int separation;
    bool muted[4];
    bool interpolation;
    int filterModel = kFilterOff;
};

// Plays the module on the live output until the player has been heard ending, and returns the
// frames the device wrote meanwhile (16-bit values, interleaved).
std::vector<int> PlayLive(const std::string& wav, const std::string& module, const Mix& mix) {
    Capture before;
    EXPECT_TRUE(before.Read(wav));
    SetStereoSeparation(mix.separation);
    SetInterpolation(mix.interpolation);
    SetFilterModel(mix.filterModel);
    PlayFrom from;
    for (int c = 0; c < 4; ++c) from.muted[c] = mix.muted[c];
    EXPECT_TRUE(PlayModuleImageAt(module, from));
    const auto limit = Clock::now() + std::chrono::seconds(10);
    while (!ReadPlayerState().ended && Clock::now() < limit) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    StopModule();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Capture c;
    EXPECT_TRUE(c.Read(wav, before.Frames()));
    std::vector<int> out;
    for (float v : c.samples) out.push_back(int(std::lround(v * 32768.0f)));
    return out;
}

std::vector<int> Export(const std::string& module, const Mix& mix) {
    RenderSettings settings;
    settings.separation = mix.separation;
    settings.interpolation = mix.interpolation;
    settings.filterModel = mix.filterModel;
    for (int c = 0; c < 4; ++c) settings.muted[c] = mix.muted[c];
    std::string error;
    EXPECT_TRUE(BeginRenderImage(module, settings, &error)) << error;
    std::vector<int> out;
    std::vector<short> piece(2 * 1000);
    int position = 0, row = 0, tick = 0;
    while (RenderPosition(&position, &row, &tick) && out.size() < 44100u * 2 * 20) {
        RenderFrames(piece.data(), 1000);
        out.insert(out.end(), piece.begin(), piece.end());
    }
    EndRender();
    return out;
}

size_t FirstSound(const std::vector<int>& v) {
    size_t k = 0;
    while (k < v.size() && v[k] == 0) ++k;
    return k & ~size_t(1);
}

// Four songs: plain notes, a pattern loop (E6x), tempo changes and the output filter switched
// by E0x, each with its own mix. The queue is longer than the program's (46 ms): what is compared
// is the frames, and a machine busy with other work starves the device's own thread, which then
// takes a burst at once.
TEST(SoundPath, TheDevicePlaysExactlyTheFramesTheExportWrites) {
    const std::string wav = StartSongOutputRig(true, nullptr, 16);
    ASSERT_TRUE(audioDevice && audioDevice->alDevice) << "no OpenAL device";
    ASSERT_EQ(SongOutputRate(), 44100) << "the file writer runs at 44.1 kHz, as the export does";
    struct Case {
        const char* name;
        std::string module;
        Mix mix;
    };
    const Case cases[] = {
        {"notes", Module({{0, 0, 428, 1, 0xF, 3}, {0, 1, 320, 1, 0, 0}, {4, 2, 254, 2, 0, 0}, {8, 3, 214, 1, 0, 0},
                          {12, 0, 170, 2, 0xC, 0x20}, {15, 0, 0, 0, 0xD, 0}}, 2),
         {0, {false, false, false, false}, true}},
        {"pattern loop", Module({{0, 0, 428, 1, 0xF, 3}, {1, 1, 0, 0, 0xE, 0x60}, {2, 1, 254, 2, 0, 0},
                                 {5, 1, 0, 0, 0xE, 0x62}, {6, 2, 320, 1, 0, 0}, {9, 0, 0, 0, 0xD, 0}}),
         {128, {false, false, true, false}, false}},
        {"tempo change", Module({{0, 0, 428, 1, 0xF, 2}, {2, 1, 0, 0, 0xF, 80}, {2, 1, 320, 2, 0, 0},
                                 {6, 2, 254, 1, 0xF, 200}, {8, 3, 214, 2, 0, 0}, {12, 0, 0, 0, 0xD, 0}}),
         {64, {false, true, false, false}, true}},
        {"filter switched", Module({{0, 0, 428, 1, 0xF, 3}, {2, 1, 0, 0, 0xE, 0x00}, {3, 2, 254, 2, 0, 0},
                                    {6, 3, 0, 0, 0xE, 0x01}, {7, 1, 320, 1, 0xE, 0x00}, {10, 0, 0, 0, 0xD, 0}}),
         {128, {false, false, false, false}, true, kFilterEarlyBoards}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A dry queue puts a gap in the recording: such a take is played again (a machine too
        // busy to keep ahead five times running fails the test).
        std::vector<int> live;
        for (int take = 0; take < 5; ++take) {
            const int dry = SongOutputUnderruns();
            live = PlayLive(wav, c.module, c.mix);
            if (SongOutputUnderruns() == dry) break;
            live.clear();
        }
        ASSERT_FALSE(live.empty()) << "the output ran dry in five takes";
        const std::vector<int> exported = Export(c.module, c.mix);
        const size_t l = FirstSound(live), e = FirstSound(exported);
        ASSERT_LT(e, exported.size()) << "the export is silent";
        ASSERT_LT(l, live.size()) << "nothing was heard";
        const size_t n = exported.size() - e;
        ASSERT_GE(live.size() - l, n) << "the device played less than the export holds";
        size_t differ = 0, firstDiffer = n;
        for (size_t k = 0; k < n; ++k)
            if (live[l + k] != exported[e + k]) {
                ++differ;
                if (firstDiffer == n) firstDiffer = k;
            }
        EXPECT_EQ(differ, 0u) << "of " << n / 2 << " frames, from frame " << firstDiffer / 2;
    }
}

// Notes on rows 0, 8, 16 and 24 only, each a short blip after silence: the moment the player
// first reports each row and the moment the device reaches that row's note lie within one
// update (20 ms).
TEST(SoundPath, TheRowShownIsTheRowTheDeviceSounds) {
    const std::string wav = StartSongOutputRig(true, nullptr, 16);  // the row heard, however long the queue
    ASSERT_TRUE(audioDevice && audioDevice->alDevice) << "no OpenAL device";
    const std::string module = Module({{0, 0, 214, 2, 0, 0}, {8, 0, 214, 2, 0, 0}, {16, 0, 214, 2, 0, 0},
                                       {24, 0, 214, 2, 0, 0}, {31, 0, 0, 0, 0xD, 0}});
    Capture first;
    ASSERT_TRUE(first.Read(wav));
    struct stat st {};
    ASSERT_EQ(stat(wav.c_str(), &st), 0);
    const long header = long(st.st_size) - first.Frames() * 4;  // the writer's header, before its frames
    const long before = first.Frames();
    SetStereoSeparation(0);
    // The moment a row is first shown is taken by polling: a poll that waits for the processor
    // would take it late. Real-time scheduling where this process may have it.
    sched_param realtime{};
    realtime.sched_priority = 5;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &realtime);
    ASSERT_TRUE(PlayModuleImage(module));
    long shownAt[4] = {-1, -1, -1, -1};  // device frame (of the file) when rows 0, 8, 16, 24 were first shown
    const auto limit = Clock::now() + std::chrono::seconds(6);
    while (shownAt[3] < 0 && Clock::now() < limit) {
        const PlayerState s = ReadPlayerState();
        if (s.row % 8 == 0 && s.row <= 24 && shownAt[s.row / 8] < 0) {
            stat(wav.c_str(), &st);
            shownAt[s.row / 8] = (long(st.st_size) - header) / 4 - before;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    realtime.sched_priority = 0;
    pthread_setschedparam(pthread_self(), SCHED_OTHER, &realtime);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    StopModule();
    Capture c;
    ASSERT_TRUE(c.Read(wav, before));
    // Each note's onset: the first loud frame after a tenth of a second of quiet.
    std::vector<long> onsets;
    long quiet = 1L << 30;
    for (long f = 0; f < c.Frames(); ++f) {
        const bool loud = std::fabs(c.samples[size_t(f) * 2]) > 0.01f || std::fabs(c.samples[size_t(f) * 2 + 1]) > 0.01f;
        if (loud && quiet > 4410) onsets.push_back(f);
        quiet = loud ? 0 : quiet + 1;
    }
    ASSERT_GE(onsets.size(), 4u);
    for (int k = 1; k < 4; ++k) {  // row 0 shows from the start, before its note
        SCOPED_TRACE(k * 8);
        ASSERT_GE(shownAt[k], 0) << "row never shown";
        EXPECT_NEAR(double(shownAt[k]), double(onsets[size_t(k)]), 882.0)
            << "shown at device frame " << shownAt[k] << ", heard from " << onsets[size_t(k)];
    }
}

}  // namespace
