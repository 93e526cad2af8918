// Configuration parsing, skin recolouring and the fallbacks for missing data files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/error.h"
#include "tests/support/console_capture.h"
#include "tracker/song/my_app.h"

namespace {

std::vector<std::string>& printed = ConsoleCapture::Lines();

std::string Colour(const Array<String>& list) {
    std::string s;
    for (int k = 0; k < list.Length(); ++k) s += (k ? "," : "") + list[k].ToNarrow();
    return s;
}

const char kNineItems[] = "3;255,0,16;1,2,3;4,5,6;7,8,9;10,11,12;13,14,15;16,17,18;19,20,21";

TEST(Config, ReadsScaleAndEightColoursWhateverTheLayout) {
    ConsoleCapture capture;
    c_MyApp& oneLine = *new c_MyApp();
    EXPECT_TRUE(oneLine.ApplyConfig(kNineItems));
    c_MyApp& spread = *new c_MyApp();
    EXPECT_TRUE(spread.ApplyConfig("3 ;\r\n 255, 0, 16;\n1,2,3;4,5,6;\r\n7,8,9; 10,11,12;13,14,15;16,17,18;19,20,21\n"));
    for (c_MyApp* app : {&oneLine, &spread}) {
        EXPECT_EQ(app->scale, 3);
        EXPECT_EQ(Colour(app->configList0), "255,0,16");
        EXPECT_EQ(Colour(app->configList7), "19,20,21");
        EXPECT_EQ(app->configItems.Length(), 9);
        EXPECT_EQ(app->configText.ToNarrow(), kNineItems);
    }
    EXPECT_TRUE(printed.empty());
}

TEST(Config, MissingShortOrZeroScaleGivesTheDefaultsAndOneLine) {
    const char* cases[] = {"", "3;255,0,16;1,2,3", "0;255,0,16;1,2,3;4,5,6;7,8,9;10,11,12;13,14,15;16,17,18;19,20,21",
                           "2;255,0,16;1,2;4,5,6;7,8,9;10,11,12;13,14,15;16,17,18;19,20,21"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        ConsoleCapture capture;
        c_MyApp& app = *new c_MyApp();
        EXPECT_FALSE(app.ApplyConfig(text));
        EXPECT_EQ(app.scale, 2);
        Array<String>* lists[8] = {&app.configList0, &app.configList1, &app.configList2, &app.configList3,
                                   &app.configList4, &app.configList5, &app.configList6, &app.configList7};
        for (Array<String>* list : lists) EXPECT_EQ(list->Length(), 3);
        EXPECT_EQ(printed.size(), 1u);
    }
}

TEST(Skin, PlaceholdersBecomeColoursInBmpByteOrderAnywhereInTheFile) {
    ConsoleCapture quiet;
    c_MyApp& app = *new c_MyApp();
    app.ApplyConfig(kNineItems);
    std::string bmp = std::string("BM") + "OOO" + "xx" + "nnn" + "222" + "OOx" + "OOOO";
    String out = app.RecolourSkin(String::FromBytes(bmp.data(), bmp.size()));
    EXPECT_EQ(out.ToBytes(), std::string("BM") + std::string("\x10\x00\xFF", 3) + "xx" + "\x03\x02\x01" +
                                 "\x06\x05\x04" + "OOx" + std::string("\x10\x00\xFF", 3) + "O");
}

// The test binary has no data folder: every skin file is missing.
TEST(Skin, EveryMissingFileIsNamedOnceAndLeftEmpty) {
    ConsoleCapture capture;
    c_MyApp& app = *new c_MyApp();
    app.LoadConfigAndSkin();
    ASSERT_EQ(printed.size(), 7u);
    EXPECT_NE(printed[0].find("config.ini"), std::string::npos);
    const char* names[] = {"background2b.bmp", "samp_display2.bmp", "mouse_cursor.bmp", "spectra_back.bmp", "about.bmp", "clear.bmp"};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(printed[k + 1], std::string("Missing data file: ") + names[k] + "\n");
    EXPECT_EQ(app.backgroundImage.get(), nullptr);
    EXPECT_EQ(app.clearImage.get(), nullptr);
    EXPECT_EQ(app.scale, 2);
}

}  // namespace
