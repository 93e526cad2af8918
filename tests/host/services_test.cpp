// Host services: the local date, the state file and whole-file loading.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "host/game.h"

namespace {

// Runs each test in a fresh folder: the state file lives in the current directory.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // TearDown changes back to this directory before the folder is removed, so later tests
        // never run inside a deleted directory.
        ASSERT_NE(getcwd(oldDir, sizeof oldDir), nullptr);
        const char* base = getenv("QH_TEST_TMP");
        std::string pattern = std::string(base ? base : "/tmp") + "/host_services_XXXXXX";
        dir = pattern;
        // mkdtemp overwrites the trailing XXXXXX in place, so it is handed the string's own
        // buffer, and dir then holds the real name of the folder it created.
        ASSERT_NE(mkdtemp(&dir[0]), nullptr);
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void TearDown() override {
        ASSERT_EQ(chdir(oldDir), 0);
        // The folder is removed through the shell together with whatever the test left in it, and
        // a non-zero exit status fails the test.
        std::string cmd = "rm -rf '" + dir + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    void WriteFile(const char* name, const std::string& bytes) {
        FILE* f = fopen(name, "wb");
        ASSERT_NE(f, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    std::string ReadFile(const char* name) {
        std::string out;
        FILE* f = fopen(name, "rb");
        // A missing file yields a marker rather than an empty string, so it cannot be mistaken for
        // a file that was written empty.
        if (!f) return "<missing>";
        int c;
        while ((c = fgetc(f)) != EOF) out.push_back(static_cast<char>(c));
        fclose(f);
        return out;
    }
    char oldDir[4096];
    std::string dir;
    BBZanthropGame host;
};

}  // namespace

TEST_F(ServicesTest, GetDateFillsAsFarAsTheArrayReaches) {
    Array<int> full(8);
    for (int i = 0; i < 8; ++i) full[i] = -5;
    Array<int> three(3);
    time_t t = time(nullptr);
    tm local{};
    localtime_r(&t, &local);
    // The fields are the year, the 1-based month, the day and the hour, then two fields that are
    // only range-checked because the clock may move on between the two readings. The eight-slot
    // array gets seven fields and keeps -5 in slot 7, while the three-slot array gets only year,
    // month and day.
    host.GetDate(full);
    host.GetDate(three);
    EXPECT_EQ(full[0], local.tm_year + 1900);
    EXPECT_EQ(full[1], local.tm_mon + 1);
    EXPECT_EQ(full[2], local.tm_mday);
    EXPECT_EQ(full[3], local.tm_hour);
    EXPECT_GE(full[4], 0);
    EXPECT_LE(full[5], 60);
    EXPECT_EQ(full[6], 0);
    EXPECT_EQ(full[7], -5);  // past the seven date fields: untouched
    EXPECT_EQ(three[0], full[0]);
    EXPECT_EQ(three[1], full[1]);
    EXPECT_EQ(three[2], full[2]);
    // An empty array has to be accepted with nothing written, so the test passes as long as this
    // call returns.
    host.GetDate(Array<int>());  // nothing to fill
}

TEST_F(ServicesTest, StateRoundTripsAsUtf8) {
    // In UTF-8, 'h' takes one byte, 0xE9 takes two (C3 A9) and 0x20AC takes three (E2 82 AC),
    // giving the seven bytes checked below.
    const uint16_t units[] = {'h', 0xE9, 0x20AC, '\n'};
    String text = String::FromUnits(units, 4);
    EXPECT_EQ(host.SaveState(text), 0);
    EXPECT_EQ(ReadFile(".zanthropstate"), "h\xC3\xA9\xE2\x82\xAC\n");
    EXPECT_TRUE(host.LoadState() == text);
}

TEST_F(ServicesTest, SaveStateReportsFailures) {
    // Opening fails when a directory sits at the state file's path, and this is reported as -1.
    // LoadState then returns an empty string.
    ASSERT_EQ(mkdir(".zanthropstate", 0700), 0);  // cannot be opened as a file
    EXPECT_EQ(host.SaveState(String("x")), -1);
    EXPECT_EQ(host.LoadState().Length(), 0);
    ASSERT_EQ(rmdir(".zanthropstate"), 0);
    // A full disk: the bytes only fail when the buffered data reaches the device.
    ASSERT_EQ(symlink("/dev/full", ".zanthropstate"), 0);
    // /dev/full can be opened but refuses the write, so -2 tells a write failure apart from the
    // open failure's -1.
    EXPECT_EQ(host.SaveState(String("x")), -2);
}

TEST_F(ServicesTest, LoadStringDecodesWholeFiles) {
    struct LoadCase {
        const char* name;
        std::string bytes;
        std::vector<int> units;
    };
    std::string big(10000, 'q');
    big[4096] = 'r';  // a block boundary
    // C3 A9 is valid UTF-8 and becomes one unit. C3 followed by 41 is not a valid sequence, so
    // both bytes come back as separate units. FF FE marks UTF-16 little-endian, so the mark is
    // dropped and 41 00 becomes 'A'.
    const LoadCase cases[] = {
        {"empty.txt", "", {}},
        {"ascii.txt", "AB", {'A', 'B'}},
        {"utf8.txt", "\xC3\xA9", {0xE9}},
        {"binary.bin", "\xC3\x41", {0xC3, 0x41}},
        {"bom.txt", std::string("\xFF\xFE\x41\x00", 4), {0x41}},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(c.name, c.bytes);
        String s = host.LoadString(String(c.name));
        std::vector<int> got;
        for (int i = 0; i < s.Length(); ++i) got.push_back(s[i]);
        EXPECT_EQ(got, c.units);
    }
    // A missing file gives an empty string rather than an error.
    EXPECT_EQ(host.LoadString(String("missing.txt")).Length(), 0);
    WriteFile("big.txt", big);
    String s = host.LoadString(String("big.txt"));
    ASSERT_EQ(s.Length(), 10000);
    EXPECT_EQ(s[4095], 'q');
    EXPECT_EQ(s[4096], 'r');
    EXPECT_EQ(s[9999], 'q');
}

TEST_F(ServicesTest, LoadDataReturnsTheWholeFileAndItsSize) {
    // The 8199 bytes, each i*7 cut to a char, are not uniform, so any byte read out of place
    // breaks the comparison.
    std::string bytes(8192 + 7, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    WriteFile("data.bin", bytes);
    int size = -1;
    // The size comes back through the pointer, and the test owns the buffer and releases it with
    // free.
    unsigned char* data = host.LoadData(String("data.bin"), &size);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(size, static_cast<int>(bytes.size()));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), bytes);
    free(data);
    // A file that does not exist gives a null pointer.
    EXPECT_EQ(host.LoadData(String("nothing.bin"), &size), nullptr);
}
