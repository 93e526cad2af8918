// The user's settings file: where it lives, its items over the shipped config.ini, what is
// remembered in it (scale, stereo separation, the choosers' folders) and where the choosers
// open the first time and after.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/stream.h"
#include "tests/platform/temp_folder.h"
#include "tests/support/console_capture.h"
#include "tests/tracker/song/fake_dialogs.h"
#include "tracker/song/my_app.h"

namespace {

const char kShipped[] = "2;\n176,208,240;\n60,78,104;\n14,20,32;\n250,236,170;\n112,160,208;\n110,230,150;\n8,10,16;\n255,170,70\n";

std::string Utf8(const String& s) { return s.EncodeUtf8(); }
String FromUtf8(const std::string& s) { return String::DecodeText(reinterpret_cast<const uint8_t*>(s.data()), int(s.size())); }

std::string ReadText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// HOME and XDG_CONFIG_HOME for one test, put back afterwards.
struct Environment {
    std::string home, config;
    bool hadHome, hadConfig;
    Environment(const std::string& newHome, const char* newConfig) {
        const char* h = std::getenv("HOME");
        const char* c = std::getenv("XDG_CONFIG_HOME");
        hadHome = h, hadConfig = c;
        home = h ? h : "", config = c ? c : "";
        setenv("HOME", newHome.c_str(), 1);
        if (newConfig) setenv("XDG_CONFIG_HOME", newConfig, 1);
        else unsetenv("XDG_CONFIG_HOME");
    }
    ~Environment() {
        if (hadHome) setenv("HOME", home.c_str(), 1); else unsetenv("HOME");
        if (hadConfig) setenv("XDG_CONFIG_HOME", config.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
    }
};

}  // namespace

TEST(UserSettings, FileLivesInTheXdgConfigFolderElseInDotConfig) {
    TempFolder t;
    {
        Environment e(t.path, (t / "xdg").c_str());
        EXPECT_EQ(Utf8(c_MyApp::UserSettingsPath()), t / "xdg/quillharbour/config.ini");
    }
    {
        Environment e(t.path, nullptr);
        EXPECT_EQ(Utf8(c_MyApp::UserSettingsPath()), t / ".config/quillharbour/config.ini");
    }
    {
        Environment e(t.path, "relative/folder");  // not absolute: ignored, as the XDG rules say
        EXPECT_EQ(Utf8(c_MyApp::UserSettingsPath()), t / ".config/quillharbour/config.ini");
    }
}

// An empty item means "as shipped" and is not named; one that cannot be used is named and the
// shipped one taken, as for config.ini itself.
TEST(UserSettings, TheUsersItemsOverTheShippedOnesOneByOne) {
    struct Case { const char* why; const char* user; const char* merged; std::vector<std::string> named; };
    const Case cases[] = {
        {"no user file", "", "2;176,208,240;60,78,104;14,20,32;250,236,170;112,160,208;110,230,150;8,10,16;255,170,70", {}},
        {"only the scale", "3", "3;176,208,240;60,78,104;14,20,32;250,236,170;112,160,208;110,230,150;8,10,16;255,170,70", {}},
        {"an empty item keeps the shipped one", " 4 ;;\r\n 1, 2, 3 ;",
         "4;176,208,240;1,2,3;14,20,32;250,236,170;112,160,208;110,230,150;8,10,16;255,170,70", {}},
        {"the program's own items after the nine do not reach the colours",
         "3;;;;;;;;;2;/home/u/Music;/home/u/samples",
         "3;176,208,240;60,78,104;14,20,32;250,236,170;112,160,208;110,230,150;8,10,16;255,170,70", {}},
        {"unusable items keep the shipped ones", "0;1,2;;;;;;300,0,0;9,9,9",
         "2;176,208,240;60,78,104;14,20,32;250,236,170;112,160,208;110,230,150;8,10,16;9,9,9",
         {"user config.ini: scale \"0\" cannot be used, using 2\n",
          "user config.ini: colour 1 (\"OOO\" labels; muted-channel box (drawn blue/red swapped)) \"1,2\" cannot be used, "
          "using 176,208,240\n",
          "user config.ini: colour 7 (canvas clear colour, sample view background) \"300,0,0\" cannot be used, using 8,10,16\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ConsoleCapture capture;
        EXPECT_EQ(Utf8(c_MyApp::MergeConfig(String(kShipped), String(c.user))), c.merged);
        EXPECT_EQ(ConsoleCapture::Lines(), c.named);
    }
}

// Folder names keep their exact bytes, UTF-8 or not (a Latin-1 byte, a stray continuation byte).
TEST(UserSettings, FolderNamesSurviveTheSettingsFormat) {
    for (const char* name : {"/home/u/My Music", "/a;b,c%d", "/home/jürgen/Müsik", "/home/u/\xF0\x9F\x8E\xB5 songs", "/",
                             "/home/u/caf\xE9", "/x\x80y"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(name)));
        String item = c_MyApp::EncodeFolder(String::FromFileName(name));
        const std::string raw = Utf8(item);
        EXPECT_EQ(raw.find_first_of(" ;,\r\n"), std::string::npos) << raw;
        for (unsigned char ch : raw) EXPECT_TRUE(ch > 32 && ch < 127) << raw;
        EXPECT_EQ(c_MyApp::DecodeFolder(item).ToFileName(), name);
    }
}

TEST(UserSettings, SavedAndReadBackWithTheUsersOwnColoursKept) {
    ConsoleCapture quiet;
    TempFolder t;
    Environment e(t.path, nullptr);
    c_MyApp& app = *new c_MyApp();
    app.userSettingsPath = c_MyApp::UserSettingsPath();
    app.ReadUserSettings(String(";1,2,3"));  // the user chose the first colour only
    app.ApplyConfig(c_MyApp::MergeConfig(String(kShipped), String(";1,2,3")));
    app.scale = 3;
    app.stereoSeparation = 2;
    app.songFolder = FromUtf8("/home/u/My Songs");
    app.sampleFolder = FromUtf8("/x;y");
    app.SaveUserSettings();
    const std::string written = ReadText(t / ".config/quillharbour/config.ini");
    EXPECT_EQ(written, "3;\n1,2,3;\n;\n;\n;\n;\n;\n;\n;\n2;\n/home/u/My%20Songs;\n/x%3By\n");
    struct stat st {};
    ASSERT_EQ(stat((t / ".config/quillharbour").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "the settings folder is the user's alone";

    c_MyApp& again = *new c_MyApp();
    const String text = LoadString(String((t / ".config/quillharbour/config.ini").c_str()));
    ASSERT_TRUE(again.ApplyConfig(c_MyApp::MergeConfig(String(kShipped), text)));
    again.ReadUserSettings(text);
    EXPECT_EQ(again.scale, 3);
    EXPECT_EQ(again.stereoSeparation, 2);
    EXPECT_EQ(Utf8(again.songFolder), "/home/u/My Songs");
    EXPECT_EQ(Utf8(again.sampleFolder), "/x;y");
    EXPECT_EQ(Utf8(again.configList0[0]) + "," + Utf8(again.configList0[2]), "1,3");
    EXPECT_EQ(Utf8(again.configList1[0]), "60") << "items the user left empty stay as shipped";

    // Nothing is written for an application that never read a user file (tests, no home).
    c_MyApp& bare = *new c_MyApp();
    bare.scale = 5;
    bare.SaveUserSettings();
    EXPECT_EQ(ReadText(t / ".config/quillharbour/config.ini"), written);
}

TEST(UserSettings, ChoosersOpenInTheHomeOrMusicFolderThenWhereTheyWereLastAnswered) {
    ConsoleCapture quiet;
    TempFolder t;
    Environment e(t.path, nullptr);
    FakeDialogs dialogs;
    c_MyApp& app = *new c_MyApp();
    app.ClearSamples();
    app.ClearPatterns();
    app.userSettingsPath = c_MyApp::UserSettingsPath();
    auto folderAsked = [&] { return FakeDialogs::requests.back().folder; };

    FakeDialogs::answer.clear();
    app.LoadModule();
    EXPECT_EQ(folderAsked(), t.path) << "no music folder: the home folder";
    mkdir((t / "Music").c_str(), 0700);
    app.LoadModule();
    EXPECT_EQ(folderAsked(), t / "Music");

    mkdir((t / "songs").c_str(), 0700);
    mkdir((t / "sounds").c_str(), 0700);
    FakeDialogs::answer = t / "songs/missing.mod";  // a failed load still remembers where the user went
    app.LoadModule();
    FakeDialogs::answer = t / "sounds/missing.wav";
    app.LoadSample();
    FakeDialogs::answer.clear();
    app.SaveModule();
    EXPECT_EQ(folderAsked(), t / "songs");
    app.SaveSample();
    EXPECT_EQ(folderAsked(), t / "sounds") << "samples have their own folder";

    // Remembered between runs; a folder that has gone is replaced by the default again.
    c_MyApp& next = *new c_MyApp();
    next.ReadUserSettings(LoadString(app.userSettingsPath));
    next.LoadModule();
    EXPECT_EQ(folderAsked(), t / "songs");
    rmdir((t / "sounds").c_str());
    next.LoadSample();
    EXPECT_EQ(folderAsked(), t / "Music");
}
