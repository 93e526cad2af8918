// The module player closes its output after two minutes with neither a module nor the user's input,
// and opens it again for the next module or at the next input, on libmikmod's SDL output into SDL's disk writer (which mixes on a thread of its own,
// in real time, as a sound card would).
#include <gtest/gtest.h>
#include <mikmod.h>

#include <chrono>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "audio/mod_player.h"
#include "runtime/string.h"
#include "tests/audio/sound_capture.h"

namespace {

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void IdleUpdates(int n) {
    for (int i = 0; i < n; ++i) CloseOutputWhenIdle();
}

// Root mean square of the float frames the writer has written so far.
double WrittenRms(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / sizeof(float));
    if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    double sum = 0;
    for (float s : samples) sum += double(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

TEST(PlayerOutput, ClosesAfterTwoIdleMinutesAndOpensForTheNextModuleOrInput) {
    const std::string dir = MakeTempDir();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (dir + "/out.raw").c_str(), 1);
    MikMod_RegisterAllDrivers();
    md_device = UWORD(MikMod_DriverFromAlias(const_cast<char*>("sdl")));
    ASSERT_NE(md_device, 0) << "libmikmod without its SDL output";
    InitSoundSystem();
    WriteFile(dir + "/tiny.mod", TinyMod({0, 1}));
    const String module = String::FromNarrow((dir + "/tiny.mod").c_str());

    const int open = ThreadCount();
    IdleUpdates(kOutputIdleUpdates - 1);
    EXPECT_EQ(ThreadCount(), open) << "closed before two minutes without a module";
    IdleUpdates(1);
    EXPECT_EQ(ThreadCount(), open - 1) << "the output's mixing thread still runs";

    // The next module opens the output again and is heard.
    ASSERT_TRUE(PlayModule(module));
    EXPECT_EQ(ThreadCount(), open);
    IdleUpdates(100);  // a loaded module keeps it open
    EXPECT_EQ(ThreadCount(), open);
    Sleep(400);
    EXPECT_GT(WrittenRms(dir + "/out.raw"), 0.01) << "the module was not heard";
    StopModule();

    // Input counts as use: the two minutes start again from it.
    IdleUpdates(kOutputIdleUpdates - 10);
    KeepOutputReady();
    IdleUpdates(kOutputIdleUpdates - 1);
    EXPECT_EQ(ThreadCount(), open) << "closed although the user was at the keys";
    IdleUpdates(1);
    EXPECT_EQ(ThreadCount(), open - 1);

    // Input after the closing opens the output at once, mixing, before any module asks for it.
    KeepOutputReady();
    EXPECT_EQ(ThreadCount(), open) << "input did not open the output";
    EXPECT_TRUE(MikMod_Active()) << "the output opened paused: the next start would wait two buffers more";
    KeepOutputReady();  // an open output stays as it is
    EXPECT_EQ(ThreadCount(), open);
}

}  // namespace
