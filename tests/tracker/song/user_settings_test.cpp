// The user's settings file: where it lives, its items over the shipped config.ini, what is
// remembered in it (scale, stereo separation, the choosers' folders), where the choosers
// open the first time and after, and what is not read in its place.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/stream.h"
#include "tests/platform/temp_folder.h"
#include "tests/runtime/child_process.h"
#include "tests/support/console_capture.h"
#include "tests/tracker/song/fake_dialogs.h"
#include "tracker/app/my_app.h"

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

const char kUserFile[] = "/home/u/.config/quillharbour/config.ini";

// Runs `body` in a child that a file which blocks or never ends cannot hold up: it is killed after
// a few seconds, and (outside AddressSanitizer, which reserves its own address space) it runs
// out of memory at 1 GB instead of taking the machine's. Its printed lines come back.
ChildResult Bounded(const std::function<void()>& body) {
    return RunInChild([&] {
        alarm(5);
#ifndef __SANITIZE_ADDRESS__
        rlimit limit{rlim_t(1) << 30, rlim_t(1) << 30};
        setrlimit(RLIMIT_AS, &limit);
#endif
        body();
    });
}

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
         {"/home/u/.config/quillharbour/config.ini: scale \"0\" cannot be used, using 2\n",
          "/home/u/.config/quillharbour/config.ini: colour 1 (\"OOO\" labels; muted-channel box (drawn blue/red swapped)) "
          "\"1,2\" cannot be used, using 176,208,240\n",
          "/home/u/.config/quillharbour/config.ini: colour 7 (canvas clear colour, sample view background) \"300,0,0\" "
          "cannot be used, using 8,10,16\n"}},
        {"tabs are spaces", "\t3\t;\t1,\t2,\t3\t",
         "3;1,2,3;60,78,104;14,20,32;250,236,170;112,160,208;110,230,150;8,10,16;255,170,70", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ConsoleCapture capture;
        int unusable = -1;
        EXPECT_EQ(Utf8(c_MyApp::MergeConfig(String(kShipped), String(c.user), kUserFile, &unusable)), c.merged);
        EXPECT_EQ(ConsoleCapture::Lines(), c.named);
        EXPECT_EQ(unusable, int(c.named.size()));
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
    app.ApplyConfig(c_MyApp::MergeConfig(String(kShipped), String(";1,2,3"), kUserFile));
    app.scale = 3;
    app.stereoSeparation = 2;
    app.songFolder = FromUtf8("/home/u/My Songs");
    app.sampleFolder = FromUtf8("/x;y");
    app.editStep = 16;
    app.filterModel = 2;
    app.SaveUserSettings();
    const std::string written = ReadText(t / ".config/quillharbour/config.ini");
    EXPECT_EQ(written, "3;\n1,2,3;\n;\n;\n;\n;\n;\n;\n;\n2;\n/home/u/My%20Songs;\n/x%3By;\n1;\n16;\n;\n48;\n0;\n0;\n12;\n12;\n2\n");
    struct stat st {};
    ASSERT_EQ(stat((t / ".config/quillharbour").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "the settings folder is the user's alone";

    c_MyApp& again = *new c_MyApp();
    const String text = LoadString(String((t / ".config/quillharbour/config.ini").c_str()));
    ASSERT_TRUE(again.ApplyConfig(c_MyApp::MergeConfig(String(kShipped), text, kUserFile)));
    again.ReadUserSettings(text);
    EXPECT_EQ(again.scale, 3);
    EXPECT_EQ(again.stereoSeparation, 2);
    EXPECT_EQ(again.editStep, 16);
    EXPECT_EQ(again.filterModel, 2);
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

// >> What is read as a settings file

// Links are followed; what they reach must be a regular file of at most 64 KiB. Nothing blocks:
// the whole table runs in a child that a wait or an endless read would have killed.
TEST(UserSettings, OnlyARegularFileOfASaneSizeIsReadAndNothingWaits) {
    TempFolder t;
    WriteBytes(t / "plain.ini", "3;\t1,2,3");
    WriteBytes(t / "largest.ini", std::string(64 * 1024, ';'));
    WriteBytes(t / "too-large.ini", std::string(64 * 1024 + 1, ';'));
    ASSERT_EQ(symlink((t / "plain.ini").c_str(), (t / "link.ini").c_str()), 0);
    ASSERT_EQ(mkfifo((t / "fifo.ini").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", (t / "zero.ini").c_str()), 0);
    ASSERT_EQ(symlink((t / "fifo.ini").c_str(), (t / "link-to-fifo.ini").c_str()), 0);
    ASSERT_EQ(mkdir((t / "folder.ini").c_str(), 0700), 0);
    ASSERT_EQ(symlink((t / "gone").c_str(), (t / "dangling.ini").c_str()), 0);
    struct Case { const char* name; int result; int length; };
    const Case cases[] = {
        {"plain.ini", c_MyApp::kSettingsRead, 8},
        {"link.ini", c_MyApp::kSettingsRead, 8},
        {"largest.ini", c_MyApp::kSettingsRead, 64 * 1024},
        {"too-large.ini", c_MyApp::kSettingsTooLarge, 0},
        {"fifo.ini", c_MyApp::kSettingsNotAFile, 0},
        {"link-to-fifo.ini", c_MyApp::kSettingsNotAFile, 0},
        {"zero.ini", c_MyApp::kSettingsNotAFile, 0},
        {"folder.ini", c_MyApp::kSettingsNotAFile, 0},
        {"missing.ini", c_MyApp::kSettingsMissing, 0},
        {"dangling.ini", c_MyApp::kSettingsMissing, 0},
    };
    std::string expected;
    for (const Case& c : cases)
        expected += std::string(c.name) + " " + std::to_string(c.result) + " " + std::to_string(c.length) + "\n";
    ChildResult r = Bounded([&] {
        for (const Case& c : cases) {
            String text("left over");
            const int result = c_MyApp::ReadSettingsFile(String::FromFileName(t / c.name), &text);
            std::printf("%s %d %d\n", c.name, result, text.Length());
        }
    });
    EXPECT_EQ(r.signal, 0) << "killed: a file was waited for or read without end";
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(Utf8(c_MyApp::SettingsFileProblem(c_MyApp::kSettingsTooLarge)), "larger than 64 KiB");
}

// A FIFO or a link to a device in place of the user's file: start-up goes on with the shipped
// settings, names the file on the console, says so on the status line, and never writes over it.
TEST(UserSettings, AFifoOrADeviceInPlaceOfTheUsersFileIsNamedAndLeftAlone) {
    for (const char* kind : {"fifo", "link to /dev/zero"}) {
        SCOPED_TRACE(kind);
        TempFolder t;
        const std::string file = t / "xdg/quillharbour/config.ini";
        ASSERT_EQ(system(("mkdir -p '" + t.path + "/xdg/quillharbour'").c_str()), 0);
        if (std::string(kind) == "fifo") ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
        else ASSERT_EQ(symlink("/dev/zero", file.c_str()), 0);
        ChildResult r = Bounded([&] {
            Environment e(t.path, (t / "xdg").c_str());
            c_MyApp& app = *new c_MyApp();
            app.LoadConfigAndSkin();
            app.ShowTitle();
            app.scale = 3;
            app.SaveUserSettings();
            std::printf("status %s scale %d\n", Utf8(app.statusText).c_str(), app.scale);
        });
        EXPECT_EQ(r.signal, 0) << "start-up waited for the file or read it without end";
        EXPECT_NE(r.out.find(file + ": not a regular file, not read"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("status SETTINGS REPLACED scale 3"), std::string::npos) << r.out;
        struct stat st {};
        ASSERT_EQ(lstat(file.c_str(), &st), 0);
        EXPECT_TRUE(std::string(kind) == "fifo" ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode)) << "written over";
    }
}

// Items that cannot be used are named with the file's own path, said once on the status line,
// and dropped, so the next save does not write them back; a clean file changes nothing.
TEST(UserSettings, WhatCannotBeUsedIsNamedWithTheFileSaidOnceAndNotWrittenBack) {
    struct Case {
        const char* why;
        std::string text;
        std::vector<std::string> named;  // after the file's path and ": "
        const char* status;
        const char* saved;               // after a save at scale 2
    };
    const Case cases[] = {
        {"clean, tabs for spaces", "\t3\t;\n\t1,2,3;;;;;;;;\t2", {}, "QUILLHARBOUR V1.0",
         "2;\n1,2,3;\n;\n;\n;\n;\n;\n;\n;\n2;\n;\n;\n1;\n1;\n;\n48;\n0;\n0;\n12;\n12;\n0\n"},
        {"follow off", "2;;;;;;;;;0;;;0", {}, "QUILLHARBOUR V1.0",
         "2;\n;\n;\n;\n;\n;\n;\n;\n;\n0;\n;\n;\n0;\n1;\n;\n48;\n0;\n0;\n12;\n12;\n0\n"},
        {"unusable colours, scale, separation, follow and edit step", "0;1,2;4,5,6;;;;;300,0,0;;7;;;on;17",
         {"scale \"0\"", "colour 1 ", "colour 7 ", "stereo separation \"7\"", "edit step \"17\"", "follow \"on\""},
         "SETTINGS REPLACED", "2;\n;\n4,5,6;\n;\n;\n;\n;\n;\n;\n0;\n;\n;\n1;\n1;\n;\n48;\n0;\n0;\n12;\n12;\n0\n"},
        {"an edit step of 0", "2;;;;;;;;;1;;;1;0", {}, "QUILLHARBOUR V1.0",
         "2;\n;\n;\n;\n;\n;\n;\n;\n;\n1;\n;\n;\n1;\n0;\n;\n48;\n0;\n0;\n12;\n12;\n0\n"},
        {"MIDI port, note of C-1 and velocity", "2;;;;;;;;;1;;;;;Key%20Station;36;1", {}, "QUILLHARBOUR V1.0",
         "2;\n;\n;\n;\n;\n;\n;\n;\n;\n1;\n;\n;\n1;\n1;\nKey%20Station;\n36;\n1;\n0;\n12;\n12;\n0\n"},
        {"unusable MIDI note of C-1 and velocity", "0;;;;;;;;;1;;;;;kbd;93;2",
         {"scale \"0\"", "MIDI note of C-1 \"93\"", "MIDI velocity \"2\""}, "SETTINGS REPLACED",
         "2;\n;\n;\n;\n;\n;\n;\n;\n;\n1;\n;\n;\n1;\n1;\nkbd;\n48;\n0;\n0;\n12;\n12;\n0\n"},
        {"a released key ends its preview", "2;;;;;;;;;1;;;;;;;;1", {}, "QUILLHARBOUR V1.0",
         "2;\n;\n;\n;\n;\n;\n;\n;\n;\n1;\n;\n;\n1;\n1;\n;\n48;\n0;\n1;\n12;\n12;\n0\n"},
        {"an unusable release switch", "0;;;;;;;;;1;;;;;;;;yes", {"scale \"0\"", "release ends preview \"yes\""}, "SETTINGS REPLACED",
         "2;\n;\n;\n;\n;\n;\n;\n;\n;\n1;\n;\n;\n1;\n1;\n;\n48;\n0;\n0;\n12;\n12;\n0\n"},
        {"buffers for a slow machine", "2;;;;;;;;;1;;;;;;;;;40;100", {}, "QUILLHARBOUR V1.0",
         "2;\n;\n;\n;\n;\n;\n;\n;\n;\n1;\n;\n;\n1;\n1;\n;\n48;\n0;\n0;\n40;\n100;\n0\n"},
        {"unusable buffers", "0;;;;;;;;;1;;;;;;;;;1;251",
         {"scale \"0\"", "song buffer (ms) \"1\"", "device buffer (ms) \"251\""},
         "SETTINGS REPLACED", "2;\n;\n;\n;\n;\n;\n;\n;\n;\n1;\n;\n;\n1;\n1;\n;\n48;\n0;\n0;\n12;\n12;\n0\n"},
        {"a MIDI note of C-1 below 0", "0;;;;;;;;;1;;;;;;-1", {"scale \"0\"", "MIDI note of C-1 \"-1\""},
         "SETTINGS REPLACED",
         "2;\n;\n;\n;\n;\n;\n;\n;\n;\n1;\n;\n;\n1;\n1;\n;\n48;\n0;\n0;\n12;\n12;\n0\n"},
        {"the later boards' filter model", "2;;;;;;;;;1;;;;;;;;;;;2", {}, "QUILLHARBOUR V1.0",
         "2;\n;\n;\n;\n;\n;\n;\n;\n;\n1;\n;\n;\n1;\n1;\n;\n48;\n0;\n0;\n12;\n12;\n2\n"},
        {"an unusable filter model", "2;;;;;;;;;1;;;;;;;;;;;3", {"filter model \"3\""}, "SETTINGS REPLACED",
         "2;\n;\n;\n;\n;\n;\n;\n;\n;\n1;\n;\n;\n1;\n1;\n;\n48;\n0;\n0;\n12;\n12;\n0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TempFolder t;
        Environment e(t.path, nullptr);
        const std::string file = t / ".config/quillharbour/config.ini";
        ASSERT_EQ(system(("mkdir -p '" + t.path + "/.config/quillharbour'").c_str()), 0);
        WriteBytes(file, c.text);
        ConsoleCapture capture;
        c_MyApp& app = *new c_MyApp();
        app.LoadConfigAndSkin();
        std::vector<std::string> named;
        for (const std::string& line : ConsoleCapture::Lines())
            if (line.rfind(file + ": ", 0) == 0) named.push_back(line);
        ASSERT_EQ(named.size(), c.named.size()) << testing::PrintToString(ConsoleCapture::Lines());
        for (size_t k = 0; k < named.size(); ++k) EXPECT_EQ(named[k].find(file + ": " + c.named[k]), 0u) << named[k];
        // The file the scale came from, named if it does not fit the screen: the shipped one
        // when the user's scale could not be used.
        const std::string scaleFile = Utf8(app.scaleFile);
        if (c.named.empty() || c.named[0].rfind("scale ", 0) != 0) {
            EXPECT_EQ(scaleFile, file);
        } else {
            EXPECT_EQ(scaleFile.substr(scaleFile.size() - 16), "/data/config.ini") << "the shipped file's";
        }
        app.ShowTitle();
        EXPECT_EQ(Utf8(app.statusText), c.status);
        EXPECT_LE(app.statusText.Length(), 17) << "the status field's width";
        app.scale = 2;
        app.SaveUserSettings();
        EXPECT_EQ(ReadText(file), c.saved);
    }
}

// config.ini beside the program is read the same way; its faults are the installation's and stay
// on the console, so the first status is still the title.
TEST(UserSettings, TheShippedFileIsReadTheSameWay) {
    struct Case { const char* kind; const char* named; int scale; };
    const Case cases[] = {
        {"fifo", ": not a regular file, not read", 2},
        {"link to /dev/zero", ": not a regular file, not read", 2},
        {"tabs", nullptr, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TempFolder t;
        const std::string shipped = t / "config.ini";
        const std::string kind = c.kind;
        if (kind == "fifo") ASSERT_EQ(mkfifo(shipped.c_str(), 0600), 0);
        else if (kind == "tabs") WriteBytes(shipped, "\t3;\t1,\t2,\t3\t;" + std::string(kShipped).substr(16));
        else ASSERT_EQ(symlink("/dev/zero", shipped.c_str()), 0);
        ChildResult r = Bounded([&] {
            Environment e(t.path, nullptr);  // no user file
            c_MyApp& app = *new c_MyApp();
            app.LoadSettings(String::FromFileName(shipped));
            app.ShowTitle();
            std::printf("status %s scale %d colour %s\n", Utf8(app.statusText).c_str(), app.scale,
                        Utf8(app.configList0[0]).c_str());
        });
        EXPECT_EQ(r.signal, 0) << "start-up waited for the file or read it without end";
        if (c.named) {
            EXPECT_NE(r.out.find(shipped + c.named), std::string::npos) << r.out;
        }
        const std::string colour = kind == "tabs" ? "1" : "176";
        EXPECT_NE(r.out.find("status QUILLHARBOUR V1.0 scale " + std::to_string(c.scale) + " colour " + colour),
                  std::string::npos) << r.out;
    }
}
