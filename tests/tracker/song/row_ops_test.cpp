// Rows of one channel put in and taken out inside one pattern: every field moves with its row
// (a kept period too), the neighbouring patterns and channels stay as they were.
#include <gtest/gtest.h>

#include "tests/tracker/song/kept_song.h"
#include "tracker/song/row_ops.h"

namespace {

// Pattern 1 of channel 3 numbered by row in every field; pattern 0's last row and pattern 2's
// first row, and channel 2, hold cells that must not move.
Song& NumberedSong() {
    Song& s = EmptySong();
    for (int r = 0; r < 64; ++r) s.SetCell(2, 64 + r, {13 + r % 36, 1 + r % 31, r % 16, r, r == 10 ? 1000 : 0});
    s.SetCell(2, 63, {48, 9, 9, 9});
    s.SetCell(2, 128, {47, 8, 8, 8});
    s.SetCell(1, 64 + 5, {30, 3, 3, 3});
    return s;
}

void ExpectNeighboursKept(const Song& s) {
    EXPECT_EQ(s.GetCell(2, 63).param, 9) << "pattern 0's last row";
    EXPECT_EQ(s.GetCell(2, 128).param, 8) << "pattern 2's first row";
    EXPECT_EQ(s.GetCell(1, 64 + 5).param, 3) << "another channel";
}

TEST(PatternRows, InsertPushesDownAndRow63FallsOff) {
    Song& s = NumberedSong();
    InsertPatternRow(s, 1, 2, 10);
    EXPECT_EQ(s.GetCell(2, 64 + 9).param, 9);
    const Cell empty = s.GetCell(2, 64 + 10);
    EXPECT_EQ(empty.note + empty.sample + empty.effect + empty.param + empty.period, 0);
    const Cell moved = s.GetCell(2, 64 + 11);
    EXPECT_EQ(moved.param, 10);
    EXPECT_EQ(moved.note, 23);
    EXPECT_EQ(moved.period, 1000) << "the kept period goes with its row";
    EXPECT_EQ(s.GetCell(2, 64 + 63).param, 62);
    ExpectNeighboursKept(s);
}

TEST(PatternRows, DeletePullsUpAndAnEmptyRowEntersAt63) {
    Song& s = NumberedSong();
    DeletePatternRow(s, 1, 2, 9);
    EXPECT_EQ(s.GetCell(2, 64 + 8).param, 8);
    EXPECT_EQ(s.GetCell(2, 64 + 9).param, 10);
    EXPECT_EQ(s.GetCell(2, 64 + 9).period, 1000);
    EXPECT_EQ(s.GetCell(2, 64 + 62).param, 63);
    const Cell last = s.GetCell(2, 64 + 63);
    EXPECT_EQ(last.note + last.sample + last.effect + last.param + last.period, 0);
    ExpectNeighboursKept(s);
}

TEST(PatternRows, TheEdgeRowsAndRowsOutsideThePattern) {
    Song& s = NumberedSong();
    DeletePatternRow(s, 1, 2, 63);  // only the last row emptied
    EXPECT_EQ(s.GetCell(2, 64 + 62).param, 62);
    EXPECT_EQ(s.GetCell(2, 64 + 63).note, 0);
    InsertPatternRow(s, 1, 2, 0);   // everything one down, row 0 empty
    EXPECT_EQ(s.GetCell(2, 64).note, 0);
    EXPECT_EQ(s.GetCell(2, 64 + 1).param, 0);
    EXPECT_EQ(s.GetCell(2, 64 + 63).param, 62);
    for (int row : {-1, 64}) {
        InsertPatternRow(s, 1, 2, row);
        DeletePatternRow(s, 1, 2, row);
    }
    EXPECT_EQ(s.GetCell(2, 64 + 1).param, 0);
    EXPECT_EQ(s.GetCell(2, 64 + 63).param, 62);
    ExpectNeighboursKept(s);
}

}  // namespace
