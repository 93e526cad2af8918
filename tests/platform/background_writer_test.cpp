// background_writer_test.cpp: the writer thread's promises: the newest bytes win, nothing is
// left beside the file, a removal is never undone by a write given before it, failures count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/background_writer.h"
#include "tests/platform/temp_folder.h"

namespace {

TEST(BackgroundWriter, TheNewestBytesReplaceTheFileAndNoTemporaryFileStays) {
    TempFolder t;
    BackgroundWriter w;
    WriteBytes(t / "copy.mod", "old");
    for (int k = 0; k < 20; ++k) w.Write(t / "copy.mod", std::string(200000, char('a' + k)));
    w.Finish();
    EXPECT_EQ(ReadBytes(t / "copy.mod"), std::string(200000, 'a' + 19));
    EXPECT_EQ(t.Entries(), (std::vector<std::string>{"copy.mod"}));
    EXPECT_EQ(w.Failures(), 0);
}

// A String's units go out as their low bytes, also past the writer's 64 KB piece.
TEST(BackgroundWriter, UnitsAreWrittenAsTheirLowBytes) {
    TempFolder t;
    BackgroundWriter w;
    std::vector<uint16_t> units(70000);
    std::string expected(units.size(), '\0');
    for (size_t k = 0; k < units.size(); ++k) {
        units[k] = uint16_t(k * 7 % 256 | (k % 3) << 8);
        expected[k] = char(k * 7 % 256);
    }
    w.WriteUnits(t / "copy.mod", units.data(), units.size());
    w.Finish();
    EXPECT_TRUE(w.Idle());
    EXPECT_TRUE(ReadBytes(t / "copy.mod") == expected);
}

// A write under way when the removal is given finishes first; the removal then follows it.
TEST(BackgroundWriter, ARemovalAfterWritesLeavesNoFileWhateverWasUnderWay) {
    TempFolder t;
    BackgroundWriter w;
    for (int round = 0; round < 30; ++round) {
        w.Write(t / "copy.mod", std::string(500000, 'x'));
        if (round % 2) w.Write(t / "copy.mod", std::string(1000, 'y'));
        w.Remove(t / "copy.mod");
        w.Finish();
        ASSERT_EQ(t.Entries(), std::vector<std::string>{}) << "round " << round;
    }
}

TEST(BackgroundWriter, AFailedWriteIsCountedOnceAndTheOldFileStays) {
    TempFolder t;
    BackgroundWriter w;
    w.Write(t / "missing-folder/copy.mod", "bytes");
    w.Finish();
    EXPECT_EQ(w.Failures(), 1);
    EXPECT_EQ(w.Failures(), 0);
    w.Write(t.path, "a folder is not replaced");
    w.Finish();
    EXPECT_EQ(w.Failures(), 1);
    EXPECT_EQ(t.Entries(), std::vector<std::string>{});
}

}  // namespace
