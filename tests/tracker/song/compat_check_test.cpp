// The compatibility check: each rule on a small song of its own, a song that plays alike
// everywhere, where a pattern's findings stand in the song, stepping through them, and the
// check kept up edit by edit giving what a whole new check gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tests/tracker/song/kept_song.h"
#include "tracker/song/compat_check.h"
#include "tracker/song/history.h"
#include "tracker/song/messages.h"

namespace {

// An empty song with one pattern played and a sample in slot 1, so notes have something to play.
Song& SmallSong() {
    Song& s = EmptySong();
    s.sampleLength[1] = 1000;
    s.sampleData[1] = String(std::string(1000, 'x').c_str());
    return s;
}

int At(int pattern, int row) { return pattern * Song::kRows + row; }

struct Expected {
    int rule, position, row, channel, slot;
    const char* text;
};

std::vector<std::string> Texts(const CompatCheck& check) {
    std::vector<std::string> texts;
    for (int k = 0; k < check.Count(); ++k) texts.push_back(CompatText(check.At(k)).EncodeUtf8());
    return texts;
}

struct RuleCase {
    const char* rule;
    std::function<void(Song&)> make;
    std::vector<Expected> expected;
};

// Periods: C-1 856 (note 13), C-3 214 (note 37), A#3 120 (note 47), B-3 113 (note 48).
const std::vector<RuleCase> kRuleCases = {
    {"1xx with a zero parameter", [](Song& s) { s.SetCell(0, At(0, 5), {0, 0, 0x1, 0x00}); },
     {{kRuleZeroSlide, 0, 5, 0, 0, "P00 R05 C1 100?"}}},
    {"Axy with a zero parameter", [](Song& s) { s.SetCell(2, At(0, 63), {0, 0, 0xA, 0x00}); },
     {{kRuleZeroSlide, 0, 63, 2, 0, "P00 R63 C3 A00?"}}},
    {"600 slides no volume", [](Song& s) { s.SetCell(1, At(0, 1), {0, 0, 0x6, 0x00}); },
     {{kRuleZeroVolumeSlide, 0, 1, 1, 0, "P00 R01 C2 600?"}}},
    {"a tempo", [](Song& s) { s.SetCell(3, At(0, 0), {0, 0, 0xF, 0x7D}); },
     {{kRuleTempo, 0, 0, 3, 0, "P00 R00 C4 F7D?"}}},
    {"F20 is read two ways", [](Song& s) { s.SetCell(0, At(0, 9), {0, 0, 0xF, 0x20}); },
     {{kRuleF20, 0, 9, 0, 0, "P00 R09 C1 F20?"}}},
    {"a speed and a tempo on one row",
     [](Song& s) {
         s.SetCell(0, At(0, 3), {0, 0, 0xF, 0x03});
         s.SetCell(2, At(0, 3), {0, 0, 0xF, 0x90});
     },
     {{kRuleTempo, 0, 3, 2, 0, "P00 R03 C3 F90?"}, {kRuleSpeedAndTempo, 0, 3, 2, 0, "P00 R03 C3 SP+TP"}}},
    {"a break and a jump on one row",
     [](Song& s) {
         s.SetCell(3, At(0, 10), {0, 0, 0xB, 0x00});
         s.SetCell(1, At(0, 10), {0, 0, 0xD, 0x00});
     },
     {{kRuleBreakAndJump, 0, 10, 3, 0, "P00 R10 C4 B+D?"}}},
    {"a pattern loop on a row with a break",
     [](Song& s) {
         s.SetCell(2, At(0, 7), {0, 0, 0xE, 0x63});
         s.SetCell(0, At(0, 7), {0, 0, 0xD, 0x00});
     },
     {{kRuleLoopAndBreak, 0, 7, 2, 0, "P00 R07 C3 E6+BD"}}},
    {"E90", [](Song& s) { s.SetCell(1, At(0, 2), {0, 0, 0xE, 0x90}); },
     {{kRuleRetrigZero, 0, 2, 1, 0, "P00 R02 C2 E90?"}}},
    {"EFx", [](Song& s) { s.SetCell(1, At(0, 2), {0, 0, 0xE, 0xF5}); },
     {{kRuleInvertLoop, 0, 2, 1, 0, "P00 R02 C2 EF5?"}}},
    {"8xx", [](Song& s) { s.SetCell(0, At(0, 4), {0, 0, 0x8, 0x80}); },
     {{kRulePanning, 0, 4, 0, 0, "P00 R04 C1 880?"}}},
    {"E8x", [](Song& s) { s.SetCell(3, At(0, 4), {0, 0, 0xE, 0x84}); },
     {{kRuleFinePanning, 0, 4, 3, 0, "P00 R04 C4 E84?"}}},
    {"a note naming an empty slot", [](Song& s) { s.SetCell(1, At(0, 6), {25, 2, 0, 0}); },
     {{kRuleEmptySample, 0, 6, 1, 0, "P00 R06 C2 NOSMP"}}},
    {"a note naming a number past the slots", [](Song& s) { s.SetCell(0, At(0, 6), {25, 40, 0, 0}); },
     {{kRuleEmptySample, 0, 6, 0, 0, "P00 R06 C1 NOSMP"}}},
    {"a period below B-3", [](Song& s) { s.SetCell(2, At(0, 8), {48, 1, 0, 0, 95}); },
     {{kRuleNoteRange, 0, 8, 2, 0, "P00 R08 C3 NOTE?"}}},
    {"a period above C-1", [](Song& s) { s.SetCell(2, At(0, 8), {13, 1, 0, 0, 1712}); },
     {{kRuleNoteRange, 0, 8, 2, 0, "P00 R08 C3 NOTE?"}}},
    {"a slide up past B-3 (214 - 80 = 134, then 54)",
     [](Song& s) {
         s.SetCell(0, At(0, 0), {37, 1, 0x1, 0x10});
         s.SetCell(0, At(0, 1), {0, 0, 0x1, 0x10});
         s.SetCell(0, At(0, 2), {0, 0, 0x1, 0x10});  // the period is no longer one all players share
     },
     {{kRuleSlideRange, 0, 1, 0, 0, "P00 R01 C1 SLIDE"}}},
    {"a fine slide down past C-1", [](Song& s) { s.SetCell(3, At(0, 12), {13, 1, 0xE, 0x21}); },
     {{kRuleSlideRange, 0, 12, 3, 0, "P00 R12 C4 SLIDE"}}},
    {"a sample over 65,534 bytes", [](Song& s) { s.sampleLength[3] = 65536; },
     {{kRuleLongSample, -1, -1, -1, 3, "S03 OVER 64K"}}},
    {"a loop past the end",
     [](Song& s) { s.sampleRepeatStart[1] = 900, s.sampleRepeatLength[1] = 102; },
     {{kRuleLoopPastEnd, -1, -1, -1, 1, "S01 LOOP PAST END"}}},
    {"a loop of one word past the start",
     [](Song& s) { s.sampleRepeatStart[1] = 100, s.sampleRepeatLength[1] = 2; },
     {{kRuleShortLoop, -1, -1, -1, 1, "S01 SHORT LOOP"}}},
    {"a loop length of zero", [](Song& s) { s.sampleRepeatLength[31] = 0; },
     {{kRuleShortLoop, -1, -1, -1, 31, "S31 SHORT LOOP"}}},
    {"a volume above 64", [](Song& s) { s.sampleVolume[1] = 65; },
     {{kRuleLoudSample, -1, -1, -1, 1, "S01 VOLUME>64"}}},
};

TEST(CompatCheck, EachRuleGivesExactlyItsFindings) {
    for (const RuleCase& c : kRuleCases) {
        SCOPED_TRACE(c.rule);
        Song& s = SmallSong();
        c.make(s);
        CompatCheck check;
        check.Run(s);
        ASSERT_EQ(check.Count(), int(c.expected.size())) << ::testing::PrintToString(Texts(check));
        for (size_t k = 0; k < c.expected.size(); ++k) {
            const Expected& e = c.expected[k];
            const CompatFinding f = check.At(int(k));
            EXPECT_EQ(f.rule, e.rule);
            EXPECT_EQ(f.position, e.position);
            EXPECT_EQ(f.row, e.row);
            EXPECT_EQ(f.channel, e.channel);
            EXPECT_EQ(f.slot, e.slot);
            EXPECT_EQ(CompatText(f).EncodeUtf8(), e.text);
        }
    }
}

// Every effect used in ways all players read alike, loops and slots that every player keeps.
TEST(CompatCheck, ASongThatPlaysAlikeGivesNone) {
    Song& s = SmallSong();
    s.songLength = 2;
    s.orderList[1] = 1;
    s.sampleRepeatStart[1] = 200, s.sampleRepeatLength[1] = 800;  // a loop up to the last byte
    s.sampleVolume[1] = 64;
    s.sampleLength[2] = 65534, s.sampleRepeatLength[2] = 2;
    const Cell cells[] = {
        {37, 1, 0xF, 0x06}, {37, 1, 0x0, 0x37}, {0, 0, 0x1, 0x02}, {0, 0, 0x2, 0x04}, {25, 1, 0x3, 0x05},
        {0, 0, 0x4, 0x44},  {0, 0, 0x5, 0x01}, {0, 0, 0x6, 0x10}, {0, 0, 0x7, 0x22}, {0, 0, 0x9, 0x10},
        {0, 0, 0xA, 0x10},  {0, 0, 0xC, 0x40}, {0, 0, 0xE, 0x91}, {0, 0, 0xE, 0x60}, {0, 0, 0xE, 0x12},
        {0, 0, 0xE, 0xA1},  {0, 0, 0xF, 0x1F}, {48, 1, 0xE, 0x21}, {13, 1, 0x1, 0x01}, {47, 0, 0x0, 0x00},
        {47, 1, 0, 0, 110},  // A#3 finetuned, kept at its own period: inside the table
        {0, 0, 0xE, 0x63},   // a loop on a row of its own
    };
    int row = 0;
    for (const Cell& c : cells) s.SetCell(row % 4, At(0, row), c), ++row;
    // A speed holds from its own row's first tick, whichever channel sets it: at speed 31 (from
    // F1F above) this slide would leave the octaves, at speed 2 it goes from 120 to 118.
    s.SetCell(3, At(0, 30), {0, 0, 0xF, 0x02});
    s.SetCell(0, At(0, 30), {47, 1, 0x1, 0x02});
    s.SetCell(0, At(1, 63), {0, 0, 0xB, 0x00});  // a jump back to the start, alone on its row
    s.SetCell(1, At(1, 62), {0, 0, 0xD, 0x10});  // a break alone
    CompatCheck check;
    check.Run(s);
    EXPECT_EQ(check.Count(), 0) << ::testing::PrintToString(Texts(check));
}

// A pattern is looked at where it first plays, at the speed the song has there; patterns the
// song does not play are not looked at.
TEST(CompatCheck, APatternCountsOnceAtItsFirstPositionAtTheSpeedReachedThere) {
    Song& s = SmallSong();
    s.songLength = 4;
    s.orderList[0] = 2, s.orderList[1] = 1, s.orderList[2] = 2, s.orderList[3] = 1;
    s.SetCell(0, At(2, 0), {0, 0, 0xF, 0x02});   // pattern 2 sets speed 2
    s.SetCell(1, At(1, 5), {47, 1, 0x1, 0x02});  // A#3 120 - 2 a row at speed 2; 110 at speed 6
    s.SetCell(2, At(3, 0), {0, 0, 0x8, 0x00});   // pattern 3 is never played
    s.SetCell(3, At(1, 9), {0, 0, 0xE, 0x80});
    CompatCheck check;
    check.Run(s);
    EXPECT_EQ(Texts(check), std::vector<std::string>{"P01 R09 C4 E80?"});

    s.SetCell(0, At(2, 0), {0, 0, 0xF, 0x06});
    check.Refresh(s, At(2, 0), At(2, 0));
    EXPECT_EQ(Texts(check), (std::vector<std::string>{"P01 R05 C2 SLIDE", "P01 R09 C4 E80?"}));

    // Rows after a break are not played: a speed set there is not the song's.
    s.SetCell(0, At(2, 0), {0, 0, 0xD, 0x00});
    s.SetCell(0, At(2, 1), {0, 0, 0xF, 0x02});
    check.Refresh(s, At(2, 0), At(2, 1));
    EXPECT_EQ(Texts(check).size(), 2u);
}

TEST(CompatCheck, StepsGoInSongOrderFromTheCursorAndWrapAround) {
    Song& s = SmallSong();
    s.songLength = 2;
    s.orderList[1] = 1;
    s.SetCell(2, At(0, 10), {0, 0, 0x8, 0x40});
    s.SetCell(1, At(1, 3), {13, 5, 0x1, 0x00});  // two findings on one cell: an empty slot and 100
    s.sampleVolume[4] = 80;
    CompatCheck check;
    check.Run(s);
    ASSERT_EQ(Texts(check), (std::vector<std::string>{"P00 R10 C3 840?", "P01 R03 C2 100?", "P01 R03 C2 NOSMP",
                                                       "S04 VOLUME>64"}));
    EXPECT_EQ(check.Step(0, 0, 0, -1, 1), 0);
    EXPECT_EQ(check.Step(0, 10, 2, -1, 1), 1) << "the finding under the cursor is where it starts from";
    EXPECT_EQ(check.Step(1, 3, 1, 1, 1), 2) << "the next finding of the same cell";
    EXPECT_EQ(check.Step(1, 3, 1, 2, 1), 3) << "the slots' after the last cell's";
    EXPECT_EQ(check.Step(1, 3, 1, 3, 1), 0) << "and round again";
    EXPECT_EQ(check.Step(0, 0, 0, -1, -1), 3);
    EXPECT_EQ(check.Step(1, 3, 1, 2, -1), 1);
    EXPECT_EQ(check.Step(1, 0, 0, 1, -1), 0) << "the cursor moved away since: it counts from the cursor";

    CompatCheck none;
    none.Run(SmallSong());
    EXPECT_EQ(none.Step(0, 0, 0, -1, 1), -1);
}

// Findings of the whole check, compared field by field.
std::vector<std::string> Everything(const CompatCheck& check) {
    std::vector<std::string> all;
    for (int k = 0; k < check.Count(); ++k) {
        CompatFinding f = check.At(k);
        all.push_back(CompatText(f).EncodeUtf8() + "/" + std::to_string(f.rule));
    }
    return all;
}

// Edits through the history (cells, undo, redo), the order list and the slots: after each, the
// kept check equals a new one over the whole song.
TEST(CompatCheck, KeptUpAfterEveryEditItEqualsAWholeCheck) {
    Song& s = SmallSong();
    SongHistory history;
    std::mt19937 random(27);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const int effects[] = {0x0, 0x1, 0x2, 0x3, 0x5, 0x6, 0x8, 0xA, 0xB, 0xD, 0xE, 0xF};
    const int params[] = {0x00, 0x01, 0x04, 0x10, 0x20, 0x40, 0x60, 0x63, 0x80, 0x90, 0xE2, 0xF1};
    s.songLength = 6;
    for (int k = 0; k < 6; ++k) s.orderList[k] = k % 4;
    CompatCheck kept;
    int low = 0, high = 0;
    history.TakeTouchedCells(&low, &high);
    kept.Refresh(s, low, high);
    for (int edit = 0; edit < 600; ++edit) {
        const int what = pick(20);
        if (what < 15) {
            const int channel = pick(4), index = At(pick(5), pick(64));
            history.Cells(s, msg::kStepDigit, channel, index, 1, true);
            const int note = pick(3) == 0 ? 13 + pick(36) : 0;
            s.SetCell(channel, index, {note, note ? pick(4) : 0, effects[pick(12)], params[pick(12)]});
        } else if (what == 15) {
            history.Undo(s);
        } else if (what == 16) {
            history.Redo(s);
        } else if (what == 17) {
            s.orderList[pick(6)] = pick(5);
        } else if (what == 18) {
            s.songLength = 1 + pick(6);
        } else {
            const int slot = 1 + pick(3);
            s.sampleLength[slot] = pick(2) ? 0 : 500;
            s.sampleVolume[slot] = 60 + pick(8);
        }
        history.TakeTouchedCells(&low, &high);
        kept.Refresh(s, low, high);
        CompatCheck whole;
        whole.Run(s);
        ASSERT_EQ(Everything(kept), Everything(whole)) << "after edit " << edit;
    }
}

}  // namespace

namespace {

// The song the program starts with: 383 notes over five patterns, volume slides and volumes,
// one speed and one break, three looped and plain samples; every player plays it alike.
TEST(CompatCheck, TheDefaultSongPlaysAlike) {
    Song& s = KeptSong();
    std::FILE* f = std::fopen(QH_DATA_DIR "/default.dat", "rb");
    ASSERT_NE(f, nullptr);
    std::string bytes;
    for (int c; (c = std::fgetc(f)) != EOF;) bytes += char(c);
    std::fclose(f);
    ASSERT_EQ(s.ReadModule(String::FromBytes(bytes.data(), bytes.size())), 0);
    CompatCheck check;
    check.Run(s);
    EXPECT_EQ(Texts(check), std::vector<std::string>{});
}

}  // namespace
