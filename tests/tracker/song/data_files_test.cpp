// The data folder's song, WAV header and configuration as the start-up reads them.
#include <gtest/gtest.h>

#include <string>

#include "platform/stream.h"
#include "runtime/error.h"
#include "tests/support/console_capture.h"
#include "tracker/app/my_app.h"

namespace {


String DataFile(const char* name) { return LoadBytes(String(QH_DATA_DIR "/") + String(name)); }

TEST(DataFiles, DefaultSongReadsAndWritesBackByteForByte) {
    c_MyApp& app = *new c_MyApp();
    String module = DataFile("default.dat");
    ASSERT_GT(module.Length(), 2108);
    app.moduleText = module;
    {
        ConsoleCapture capture;
        EXPECT_EQ(app.ParseModule(), 0);
    }
    ASSERT_EQ(ConsoleCapture::Lines().size(), 2u);  // no cells off the period table
    EXPECT_GE(app.songLength, 1);
    app.BuildModule(String(), 0);
    EXPECT_EQ(app.moduleOut.Length(), module.Length());
    EXPECT_TRUE(app.moduleOut == module);
}

// The preview's pitch formula assumes 8400 samples per second, 8-bit mono PCM.
TEST(DataFiles, WavHeaderTemplateIsTheOneThePreviewAssumes) {
    std::string h = DataFile("wavheader.dat").ToBytes();
    ASSERT_EQ(h.size(), 40u);
    EXPECT_EQ(h.substr(0, 4), "RIFF");
    EXPECT_EQ(h.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(h.substr(20, 4), std::string("\x01\x00\x01\x00", 4));  // PCM, mono
    EXPECT_EQ(h.substr(24, 4), std::string("\xD0\x20\x00\x00", 4));  // 8400 Hz
    EXPECT_EQ(h.substr(34, 2), std::string("\x08\x00", 2));          // 8 bits
    EXPECT_EQ(h.substr(36, 4), "data");
}

// The shipped file and the program's fallbacks are the same values.
TEST(DataFiles, ConfigurationIsCompleteAndIsTheFallback) {
    c_MyApp& app = *new c_MyApp();
    EXPECT_TRUE(app.ApplyConfig(LoadString(String(QH_DATA_DIR "/config.ini"))));
    EXPECT_EQ(app.scale, 2);
    Array<String> fallback = c_MyApp::DefaultConfigItems();
    ASSERT_EQ(app.configItems.Length(), fallback.Length());
    for (int k = 0; k < fallback.Length(); ++k) EXPECT_EQ(app.configItems[k].ToNarrow(), fallback[k].ToNarrow()) << k;
}

}  // namespace
