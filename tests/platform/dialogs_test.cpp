// dialogs_test.cpp: filter conversion, requester paths and message types through a
// recording backend; the GTK backend without a display.
#include "platform/dialogs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "runtime/error.h"

namespace {

// Joins each filter as its name followed by its patterns in parentheses, space-separated, with
// nothing between filters, so a whole list compares as one string: {"Sound", {"*.wav", "*.aif"}}
// gives "Sound(*.wav *.aif)", and an empty list gives "".
std::string Describe(const std::vector<FileFilter>& filters) {
    std::string s;
    for (const FileFilter& f : filters) {
        s += f.name + "(";
        for (size_t i = 0; i < f.patterns.size(); ++i) s += (i ? " " : "") + f.patterns[i];
        s += ")";
    }
    return s;
}

TEST(ConvertFilter, Table) {
    struct Case {
        const char* filter;
        const char* filters;
    };
    // Expected conversions: a name before ':' labels the filter, and a bare list is labelled
    // "Files". Commas separate extensions, each becoming "*.ext", and ';' separates filters. A
    // trailing empty entry adds nothing.
    const Case cases[] = {
        {"Amiga:mod", "Amiga(*.mod)"},
        {"wav", "Files(*.wav)"},
        {"mod,wav", "Files(*.mod *.wav)"},
        {"Sound:wav,aif;Module:mod", "Sound(*.wav *.aif)Module(*.mod)"},
        {"Amiga:mod;", "Amiga(*.mod)"},
        {"", ""},
        {"mod;wav", "Files(*.mod)"},  // a bare list takes one entry; "wav" has no patterns
    };
    for (const Case& c : cases) {
        // Labels any failure with the filter string, since every case fails on the same line of
        // the loop.
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(Describe(ConvertFilter(c.filter)), c.filters);
    }
}

TEST(ConvertFilter, PatternsAndDefaultExtension) {
    // Each letter becomes a bracket holding its lower and upper case, while digits and punctuation
    // stay as they are, so "m4a" keeps its bare 4.
    EXPECT_EQ(CaseInsensitivePattern("*.mod"), "*.[mM][oO][dD]");
    EXPECT_EQ(CaseInsensitivePattern("*.m4a"), "*.[mM]4[aA]");
    FileFilter mod{"Files", {"*.mod"}};
    FileFilter any{"All", {"*"}};
    struct Case {
        const char* path;
        const FileFilter* filter;
        const char* result;
    };
    // An extension is added only when the last path component has none of its own. A "*" pattern
    // or no filter at all adds nothing.
    const Case cases[] = {
        {"/d/song", &mod, "/d/song.mod"},
        {"/d/song.MOD", &mod, "/d/song.MOD"},
        {"/d/song.txt", &mod, "/d/song.txt"},  // an extension of its own is kept
        {"/d.x/song", &mod, "/d.x/song.mod"},  // a dot in the folder does not count
        {"/d/song", &any, "/d/song"},
        {"/d/song", nullptr, "/d/song"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(WithDefaultExtension(c.path, c.filter), c.result);
    }
}

// >> A recording backend

FileRequest lastRequest;
// The recording state is global and only the two counters are reset in SetUp, so each test sets
// nextChoice or nextButton before relying on them.
int requestCount = 0;
std::string nextChoice;
std::string lastTitle, lastText;
int lastType = -1;
int nextButton = kMessageResultOk;
int closedCount = 0;

std::string FakeRequestFile(const FileRequest& r) {
    lastRequest = r;
    ++requestCount;
    return nextChoice;
}
int FakeShowMessage(const std::string& title, const std::string& text, int type) {
    lastTitle = title;
    lastText = text;
    lastType = type;
    return nextButton;
}
// Aggregate initialization is positional, so the two functions must follow the order of
// DialogBackend's members.
const DialogBackend fake = {FakeRequestFile, FakeShowMessage};

struct FakeDialogs : ::testing::Test {
    void SetUp() override {
        // TearDown puts nullptr back, so the GtkDialogs test further down calls the same functions
        // without reaching this fake.
        SetDialogBackend(&fake);
        requestCount = closedCount = 0;
        dialogClosedHook = [] { ++closedCount; };
    }
    void TearDown() override {
        SetDialogBackend(nullptr);
        dialogClosedHook = nullptr;
    }
};

TEST_F(FakeDialogs, RequestFileSplitsThePath) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
    };
    // Expected splits: backslashes become '/', a trailing slash means a folder with no name, and a
    // path directly under the root keeps "/" as its folder.
    const Case cases[] = {
        {"data/", "data", ""},
        {"song.mod", "", "song.mod"},
        {"data\\mods\\x.mod", "data/mods", "x.mod"},
        {"/abs.mod", "/", "abs.mod"},
        {"", "", ""},
    };
    nextChoice = "/home/u/caf\xC3\xA9.mod";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        String chosen = RequestFile("Select a File to Load!", "Amiga:mod", false, c.path);
        EXPECT_EQ(lastRequest.folder, c.folder);
        EXPECT_EQ(lastRequest.name, c.name);
        // "/home/u/caf" is 11 bytes, "\xC3\xA9" is 2 and ".mod" is 4, making 17 bytes. The two
        // bytes of é decode to one unit, which gives 16.
        EXPECT_EQ(chosen.Length(), 16);  // 17 bytes: the é arrives as one unit
        EXPECT_EQ(chosen.EncodeUtf8(), nextChoice);
    }
    EXPECT_EQ(lastRequest.title, "Select a File to Load!");
    EXPECT_FALSE(lastRequest.save);
    EXPECT_EQ(Describe(lastRequest.filters), "Amiga(*.mod)");
    // One closing is counted for each of the five RequestFile calls.
    EXPECT_EQ(closedCount, 5);
}

TEST_F(FakeDialogs, RequestFileCancelAndOverlongName) {
    nextChoice = "";
    // An empty choice stands for cancel and yields an empty String.
    EXPECT_EQ(RequestFile("t", "wav", true, "data/x.wav").Length(), 0);
    EXPECT_TRUE(lastRequest.save);
    EXPECT_EQ(requestCount, 1);
    // These two cases bracket the limit. "data/" plus 261 units is refused before any dialog is
    // shown, while "data/" plus 260 units still reaches the backend.
    String longName = String("data/") + String(std::string(261, 'n').c_str());
    nextChoice = "/x";
    EXPECT_EQ(RequestFile("t", "wav", true, longName).Length(), 0);
    EXPECT_EQ(requestCount, 1);  // no dialog shown
    String longest = String("data/") + String(std::string(260, 'n').c_str());
    EXPECT_EQ(RequestFile("t", "wav", true, longest), "/x");
}

TEST_F(FakeDialogs, ConfirmTypesAndButtons) {
    struct Case {
        bool warning;
        int button;
        bool result;
    };
    const Case cases[] = {
        {true, kMessageResultOk, true},
        {true, kMessageResultCancel, false},
        {false, kMessageResultOk, true},
        {false, kMessageResultCancel, false},
    };
    for (const Case& c : cases) {
        nextButton = c.button;
        EXPECT_EQ(Confirm("Clear Current Sample!", "Are you sure ?", c.warning), c.result);
        EXPECT_EQ(lastTitle, "Clear Current Sample!");
        EXPECT_EQ(lastText, "Are you sure ?");
        // The icon bits depend only on the warning flag, and every Confirm also asks for a topmost
        // OK/Cancel box.
        EXPECT_EQ(lastType & kMessageIconMask, c.warning ? kMessageIconWarning : kMessageIconInformation);
        EXPECT_EQ(lastType & ~kMessageIconMask, kMessageTopmost | kMessageOkCancel);
    }
    EXPECT_EQ(closedCount, 4);
}

// A global, so the lambda handed to SetConsoleSink can reach it without capturing anything.
std::vector<std::string> printed;

TEST(GtkDialogs, WithoutADisplayReturnNothingAndSayWhy) {
    // Both X11 and Wayland display variables are cleared, so the GTK backend finds no display of
    // either kind.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    SetConsoleSink([](const char* line) { printed.push_back(line); });
    EXPECT_EQ(RequestFile("Select a File to Load!", "Amiga:mod", false, "data/").Length(), 0);
    EXPECT_FALSE(Confirm("Clear Current Sample!", "Are you sure ?", true));
    EXPECT_EQ(ShowMessage("Note", "Done", kMessageOk), kMessageResultOk);
    SetConsoleSink(nullptr);
    // The size is asserted first so that the indexing below cannot read past the end; only the
    // first two lines are checked for their wording.
    ASSERT_EQ(printed.size(), 3u);
    EXPECT_EQ(printed[0], "No display: cannot show the dialog \"Select a File to Load!\"\n");
    EXPECT_EQ(printed[1], "No display: cannot show the dialog \"Clear Current Sample!\"\n");
}

}  // namespace
