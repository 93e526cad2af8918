// Configuration parsing, skin recolouring and the fallbacks for missing data files.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/app.h"
#include "host/game.h"
#include "runtime/error.h"
#include "tests/support/console_capture.h"
#include "tracker/app/my_app.h"

namespace {

std::vector<std::string>& printed = ConsoleCapture::Lines();

std::string Colour(const Array<String>& list) {
    std::string s;
    for (int k = 0; k < list.Length(); ++k) s += (k ? "," : "") + list[k].ToNarrow();
    return s;
}

const char kNineItems[] = "3;255,0,16;1,2,3;4,5,6;7,8,9;10,11,12;13,14,15;16,17,18;19,20,21";

// Line breaks, spaces and tabs may lay the items out.
TEST(Config, ReadsScaleAndEightColoursWhateverTheLayout) {
    ConsoleCapture capture;
    c_MyApp& oneLine = *new c_MyApp();
    EXPECT_TRUE(oneLine.ApplyConfig(kNineItems));
    c_MyApp& spread = *new c_MyApp();
    EXPECT_TRUE(spread.ApplyConfig("3 ;\r\n 255, 0, 16;\n1,2,3;4,5,6;\r\n7,8,9; 10,11,12;13,14,15;16,17,18;19,20,21\n"));
    c_MyApp& tabbed = *new c_MyApp();
    EXPECT_TRUE(tabbed.ApplyConfig("\t3\t;\n\t255,\t0,\t16;\n1,2,3;4,5,6;7,8,9;10,11,12;13,14,15;16,17,18;19,20,21\t\n"));
    for (c_MyApp* app : {&oneLine, &spread, &tabbed}) {
        EXPECT_EQ(app->scale, 3);
        EXPECT_EQ(Colour(app->configList0), "255,0,16");
        EXPECT_EQ(Colour(app->configList7), "19,20,21");
        EXPECT_EQ(app->configItems.Length(), 9);
        EXPECT_EQ(app->configText.ToNarrow(), kNineItems);
    }
    EXPECT_TRUE(printed.empty());
}

// Every item that is missing or unusable takes the shipped value (never a colour that makes the
// panel's text unreadable) and is named; the usable ones are kept.
TEST(Config, EachMissingOrUnusableItemTakesTheShippedValueAndIsNamed) {
    const Array<String> shipped = c_MyApp::DefaultConfigItems();  // the data folder's test pins it to config.ini
    const std::string mine[9] = {"3", "255,0,16", "1,2,3", "4,5,6", "7,8,9", "10,11,12", "13,14,15", "16,17,18", "19,20,21"};
    struct Case {
        const char* why;
        std::string text;
        std::vector<int> replaced;  // items that must come from the shipped file
        const char* named;          // a console line holds this
    };
    const Case cases[] = {
        {"no file", "", {0, 1, 2, 3, 4, 5, 6, 7, 8}, "config.ini missing or empty"},
        {"three items", "3;255,0,16;1,2,3", {3, 4, 5, 6, 7, 8}, "colour 4 (panel values, status line, current pattern row) missing"},
        {"scale 0", "0;255,0,16;1,2,3;4,5,6;7,8,9;10,11,12;13,14,15;16,17,18;19,20,21", {0}, "scale \"0\" cannot be used, using 2"},
        {"scale not a number", "3x;255,0,16;1,2,3;4,5,6;7,8,9;10,11,12;13,14,15;16,17,18;19,20,21", {0}, "scale \"3x\""},
        {"two numbers", "3;255,0,16;1,2;4,5,6;7,8,9;10,11,12;13,14,15;16,17,18;19,20,21", {2}, "colour 2 (\"nnn\" panel and button faces) \"1,2\" cannot be used"},
        {"four numbers, above 255, letters, empty",
         "3;255,0,16;1,2,3;4,5,6;7,8,9,1;10,11,256;a,b,c;;19,20,21", {4, 5, 6, 7}, "colour 7 (canvas clear colour"},
        {"a tenth item is ignored", "3;255,0,16;1,2,3;4,5,6;7,8,9;10,11,12;13,14,15;16,17,18;19,20,21;9", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ConsoleCapture capture;
        c_MyApp& app = *new c_MyApp();
        EXPECT_EQ(app.ApplyConfig(String(c.text.c_str())), c.replaced.empty());
        const Array<String>* lists[8] = {&app.configList0, &app.configList1, &app.configList2, &app.configList3,
                                         &app.configList4, &app.configList5, &app.configList6, &app.configList7};
        for (int k = 0; k < 9; ++k) {
            bool fromShipped = std::find(c.replaced.begin(), c.replaced.end(), k) != c.replaced.end();
            const std::string want = fromShipped ? shipped[k].ToNarrow() : mine[k];
            EXPECT_EQ(k == 0 ? std::to_string(app.scale) : Colour(*lists[k - 1]), want) << "item " << k;
            EXPECT_EQ(app.configItems[k].ToNarrow(), want) << "item " << k;
        }
        std::string all;
        for (const std::string& line : printed) all += line;
        if (c.named) {
            EXPECT_NE(all.find(c.named), std::string::npos) << all;
        }
        // One line per replaced item (one in all for a missing file).
        EXPECT_EQ(printed.size(), c.text.empty() ? 1u : c.replaced.size()) << all;
    }
}

Array<BBDisplayMode*> Screens(const std::vector<std::pair<int, int>>& sizes) {
    Array<BBDisplayMode*> a(static_cast<int>(sizes.size()));
    for (size_t i = 0; i < sizes.size(); ++i) a[static_cast<int>(i)] = new BBDisplayMode(sizes[i].first, sizes[i].second);
    return a;
}

// A host whose monitors show the given modes.
struct MonitorHost : BBGame {
    std::vector<std::pair<int, int>> monitors;
    Array<BBDisplayMode*> GetMonitorModes() override { return Screens(monitors); }
};

TEST(Config, LargestScaleIsTheOneTheLargestMonitorHolds) {
    struct Case { std::vector<std::pair<int, int>> screens; int largest; };
    const Case cases[] = {
        {{{1280, 1024}}, 3},                // 1020 x 828 fits, 1360 x 1104 does not
        {{{800, 600}, {1600, 1200}}, 4},    // the larger monitor counts
        {{{1920, 1080}}, 3},                // the height decides
        {{{320, 200}}, 1},                  // nothing fits: the smallest scale
        {{}, 0},                            // no monitor known
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.largest);
        EXPECT_EQ(c_MyApp::LargestScale(Screens(c.screens)), c.largest);
    }
}

// A scale no screen holds (a typo such as 22 asks for 7480 x 6072) is reduced and named with the
// file it came from; one that fits stays, silently. The monitors count over the desktop the host
// opened on.
TEST(Config, ScaleIsReducedToTheLargestThatFitsAMonitor) {
    MonitorHost host;
    currentHost = &host;
    desktopDisplayMode = new c_DisplayMode(1280, 1024);
    struct Case { std::vector<std::pair<int, int>> monitors; int wanted, fitted; };
    const Case cases[] = {
        {{}, 22, 3},                      // no monitor named: the desktop's size
        {{}, 3, 3},
        {{{1280, 1024}, {2560, 1440}}, 22, 5},
        {{{1280, 1024}, {2560, 1440}}, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted);
        host.monitors = c.monitors;
        ConsoleCapture capture;
        c_MyApp& app = *new c_MyApp();
        app.scale = c.wanted;
        app.scaleFile = "/home/u/.config/quillharbour/config.ini";  // where the scale was read
        app.FitScaleToScreens();
        EXPECT_EQ(app.scale, c.fitted);
        if (c.fitted == c.wanted) {
            EXPECT_TRUE(printed.empty());
        } else {
            ASSERT_EQ(printed.size(), 1u);
            EXPECT_EQ(printed[0], "/home/u/.config/quillharbour/config.ini: scale " + std::to_string(c.wanted) + " does not fit the largest screen, using " +
                                      std::to_string(c.fitted) + "\n");
        }
    }
    desktopDisplayMode = nullptr;
    currentHost = nullptr;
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
