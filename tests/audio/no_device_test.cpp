// Without any sound device the program says so once per library and carries on in silence.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sys/wait.h>

#include "tests/audio/sound_capture.h"

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(NoSoundDevice, StartUpPrintsWhyAndEverythingElseStaysQuiet) {
    const std::string dir = MakeTempDir();
    // OpenAL's wave writer cannot open without a file name; SDL's disk output cannot create its file.
    WriteFile(dir + "/alsoft.conf", "[general]\ndrivers = wave\n");
    WriteFile(dir + "/tone.wav", Riff(Chunk("fmt ", FmtBody(1, 16, 22050)) + Chunk("data", Sine16(22050, 0.1, 440))));
    WriteFile(dir + "/tiny.mod", TinyMod({0}));
    const std::string cmd = "ALSOFT_DRIVERS=wave ALSOFT_CONF='" + dir + "/alsoft.conf' SDL_AUDIODRIVER=disk " +
                            "SDL_DISKAUDIOFILE='" + dir + "/missing/dir/out.raw' '" + QH_NO_DEVICE_PROBE + "' '" +
                            dir + "/tone.wav' '" + dir + "/tiny.mod' >'" + dir + "/out.txt' 2>'" + dir + "/err.txt'";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const std::string out = Slurp(dir + "/out.txt");
    const std::string err = Slurp(dir + "/err.txt");
    EXPECT_EQ(out.find("OpenAl error: alcOpenDevice failed\n"), 0u) << out;
    EXPECT_NE(out.find("sound loaded: 1\n"), std::string::npos) << "samples still load";
    EXPECT_NE(out.find("play: -1\n"), std::string::npos) << "no source, nothing plays";
    EXPECT_NE(out.find("state: 0\n"), std::string::npos);
    EXPECT_NE(out.find("done\n"), std::string::npos);
    EXPECT_EQ(err.rfind("Could not initialize sound, reason: ", 0), 0u) << err;
    // Loading into a player without output would crash inside libmikmod: refused instead.
    EXPECT_NE(out.find("module: 0\n"), std::string::npos);
    EXPECT_NE(err.find("Could not load module \"" + dir + "/tiny.mod\", reason: Could not open sound device\n"),
              std::string::npos) << err;
}

}  // namespace
