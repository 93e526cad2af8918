// Without a sound device the program says so once and carries on in silence; the song still
// plays (silently, in real time), so the screen follows it as it would with speakers.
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
    // OpenAL's wave writer cannot open without a file name.
    WriteFile(dir + "/alsoft.conf", "[general]\ndrivers = wave\n");
    WriteFile(dir + "/tone.wav", Riff(Chunk("fmt ", FmtBody(1, 16, 22050)) + Chunk("data", Sine16(22050, 0.1, 440))));
    WriteFile(dir + "/tiny.mod", TinyMod({0}));
    const std::string cmd = "ALSOFT_DRIVERS=wave ALSOFT_CONF='" + dir + "/alsoft.conf' '" + QH_NO_DEVICE_PROBE + "' '" +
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
    EXPECT_NE(out.find("Sound output: no sound device; songs play silently\n"), std::string::npos) << out;
    EXPECT_NE(out.find("module: 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("moving: 1\n"), std::string::npos) << out;
    EXPECT_EQ(err, "") << "nothing went wrong that the user must hear of twice";
}

}  // namespace
