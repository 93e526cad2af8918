// Every transport action the main thread can take, in a seeded random order for ten seconds
// (QH_STRESS_SECONDS), while the song's output mixes on its own thread into OpenAL Soft's null
// device in real time: starts, stops, play from the cursor, play row, pattern loops handed a
// changed sample, mutes and solo. The output and the main thread take the player's lock and the
// device's in one order only; a hang shows as the watchdog's failure, not as a stuck test.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>

#include "audio/song_output.h"
#include "tests/support/song_output_rig.h"
#include "tracker/app/my_app.h"
#include "tracker/song/sample_edit.h"

namespace {

std::string Be16(int v) { return std::string{char(v >> 8), char(v & 0xFF)}; }

// Four patterns, a note on every channel every second row (samples 1 and 2 in turn): a loop's
// pass is short and every start has notes to start at once.
std::string BusySong() {
    std::string m = std::string("busy").append(16, '\0');
    for (int s = 1; s <= 31; ++s) {
        m += std::string(22, '\0');
        const int words = s <= 2 ? 256 : 0;
        m += Be16(words) + char(0) + char(s <= 2 ? 64 : 0) + Be16(0) + Be16(s == 1 ? words : 1);
    }
    m += char(4);
    m += char(127);
    std::string orders(128, '\0');
    for (int k = 0; k < 4; ++k) orders[size_t(k)] = char(k);
    m += orders + "M.K.";
    for (int p = 0; p < 4; ++p) {
        std::string pattern(64 * 16, '\0');
        for (int r = 0; r < 64; r += 2)
            for (int c = 0; c < 4; ++c) {
                char* cell = &pattern[size_t(r * 16 + c * 4)];
                const int period = 214 + 40 * c + 8 * p;
                cell[0] = char(period >> 8);
                cell[1] = char(period & 0xFF);
                cell[2] = char((1 + (r / 2 + c) % 2) << 4);
            }
        if (p == 0) pattern[2] |= 0x0F, pattern[3] = 3;  // speed 3: rows go by fast
        m += pattern;
    }
    for (int s = 0; s < 2; ++s)
        for (int i = 0; i < 512; ++i) m += char((i / (16 + 16 * s)) % 2 ? -90 : 90);
    return m;
}

TEST(SoundPathStress, TransportActionsInRandomOrderWhileTheOutputMixesNeverHang) {
    StartSongOutputRig(false);
    ASSERT_TRUE(audioDevice && audioDevice->alDevice) << "no OpenAL device";
    ASSERT_TRUE(SongOutputRunning());
    c_MyApp& app = *new c_MyApp();
    const std::string song = BusySong();
    app.moduleText = String::FromBytes(song.data(), song.size());
    ASSERT_EQ(app.ParseModule(), 0);
    app.moduleName = "busy.mod";

    // The watchdog: an action that does not come back within five seconds is a hang.
    std::atomic<long> actions{0};
    std::atomic<bool> finished{false};
    std::thread watchdog([&] {
        long seen = -1;
        auto last = std::chrono::steady_clock::now();
        while (!finished.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const long now = actions.load();
            if (now != seen) {
                seen = now;
                last = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - last > std::chrono::seconds(5)) {
                std::fprintf(stderr, "hung: no action came back for 5 s after %ld actions\n", now);
                std::fflush(stderr);
                _exit(3);
            }
        }
    });

    const char* secondsText = std::getenv("QH_STRESS_SECONDS");
    const int seconds = secondsText ? std::atoi(secondsText) : 10;
    std::mt19937 random(unsigned(std::chrono::steady_clock::now().time_since_epoch().count()));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int starts = 0, handOvers = 0;
    while (std::chrono::steady_clock::now() < end) {
        app.songPosition = int(random() % 4);
        app.currentRow = int(random() % 64);
        switch (random() % 10) {
        case 0: app.Play(), ++starts; break;
        case 1: app.Stop(); break;
        case 2: app.PlayFromCursor(), ++starts; break;
        case 3: app.PlayRow(), ++starts; break;
        case 4: app.PlayPattern(int(random() % 2)), ++starts; break;
        case 5:  // a changed sample, handed to a looping pattern at its next pass
            if (app.playing == 1 && app.loopingPattern == 1) ++handOvers;
            sample_edit::Reverse(app, app.history, 1 + int(random() % 2), sample_edit::Span{});
            app.Sounds().MakeSampleSounds(1);
            app.Sounds().MakeSampleSounds(2);
            break;
        case 6: app.ToggleMute(1 + int(random() % 4)); break;
        case 7: app.ToggleSolo(1 + int(random() % 4)); break;
        default: break;  // an update with nothing new
        }
        app.PlaybackStep();
        (void)ReadPlayerState();
        actions.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
    }
    app.Stop();
    app.PlaybackStep();
    finished.store(true);
    watchdog.join();
    EXPECT_GT(starts, seconds * 50) << "too few starts to mean anything";
    EXPECT_GT(handOvers, seconds) << "too few hand-overs to a looping pattern";
    std::printf("%ld actions, %d starts, %d hand-overs in %d s; %d underruns\n", actions.load(), starts, handOvers,
                seconds, SongOutputUnderruns());
}

}  // namespace
