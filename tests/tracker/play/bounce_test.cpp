// Bounce over bare groups, through the real player with no device: a pattern's rows rendered
// into a slot at the rate a C-2 plays it, asked for, undone, cut and turned down as needed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/mod_player.h"
#include "audio/output_filter.h"
#include "tests/support/console_capture.h"
#include "tests/tracker/song/fake_dialogs.h"
#include "tests/tracker/song/kept_song.h"
#include "tracker/play/bounce.h"
#include "tracker/song/messages.h"

namespace {

struct Groups {
    PlayState play;
    StatusLine status;
    SongHistory history;
    int editMode = 0;
    int editStep = 1;
    String moduleName = String("song");
    int previewPending = 0;
    int previewChannels = 0;
    int currentSample = 1;
    int cursorChannel = 0;
    float previewNote = 0;
    float samplePlayPos = 0;
    // [33] as the application keeps them; without a sound device no sound is made in them.
    Array<c_Sound*> previewSounds = Array<c_Sound*>(33), loopSounds = Array<c_Sound*>(33), noSounds = Array<c_Sound*>(33);
};

const int kC2 = 25, kE2 = 29, kG2 = 32, kC3 = 37;
const int kSquare = 1, kBounceSlot = 2;

// One pattern: a quiet looping square in slot 1, a note starting on each channel in turn, so
// every channel sounds and the four together stay within one channel's range.
struct Bench {
    Song& song = EmptySong();
    Groups& g = KeptSong<Groups>();
    BounceControl bounce{PlayControl{song, g.play, g.status, g.history, g.editMode, g.editStep, g.moduleName,
                                     g.previewPending, g.previewChannels},
                         SlotSounds{song, g.play, g.previewSounds, g.loopSounds, g.noSounds, g.currentSample,
                                    g.cursorChannel, g.previewPending, g.previewChannels, g.previewNote,
                                    g.samplePlayPos}};
    Bench() {
        std::string square(512, '\0');
        for (int i = 0; i < 512; ++i) square[size_t(i)] = char((i / 16) % 2 ? -28 : 28);
        song.sampleData[kSquare] = String::FromBytes(square.data(), square.size());
        song.sampleLength[kSquare] = 512;
        song.sampleRepeatLength[kSquare] = 512;
        song.sampleVolume[kSquare] = 64;
        const int notes[4] = {kC2, kE2, kG2, kC3};
        for (int c = 0; c < 4; ++c) song.SetCell(c, 16 * c, {notes[c], kSquare, 0, 0});
    }
    std::string Slot(int s) const { return song.sampleData[s].ToBytes(); }
};

// Mono RMS of `module` rendered for `frames` frames, as the mix is heard with one channel.
double MonoRms(const std::string& module, int filterModel, long frames) {
    RenderSettings mono;
    mono.filterModel = filterModel;
    std::string error;
    EXPECT_TRUE(BeginRenderImage(module, mono, &error)) << error;
    std::vector<float> f(2000);
    double sum = 0;
    for (long done = 0; done < frames; done += 1000) {
        RenderFloatFrames(f.data(), 1000);
        for (int k = 0; k < 1000; ++k) sum += double(f[size_t(k) * 2]) * f[size_t(k) * 2];
    }
    EndRender();
    return std::sqrt(sum / double(frames));
}

// A full pattern at speed 6, tempo 125 lasts 7.68 s: 64,228 bytes at 8,363 a second. Played alone
// at C-2 it is as loud as the pattern's mono export, filter model and all.
TEST(Bounce, AFullPatternLastsItsRowsAndPlaysAsLoudAtC2) {
    ConsoleCapture quiet;
    FakeDialogs dialogs;
    Bench b;
    b.g.play.filterModel = kFilterEarlyBoards;
    std::vector<Cell> before;
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 4; ++c) before.push_back(b.song.GetCell(c, r));
    ASSERT_EQ(b.bounce.Bounce(BounceArea{}, kBounceSlot), 1);
    EXPECT_TRUE(dialogs.messages.empty()) << "an empty slot is not asked about";
    EXPECT_EQ(b.song.sampleLength[kBounceSlot], 64228);
    EXPECT_EQ(int(b.Slot(kBounceSlot).size()), 64228);
    EXPECT_EQ(b.song.sampleNames[kBounceSlot].EncodeUtf8(), "BOUNCE P00 R00-3F C1-4");
    EXPECT_EQ(b.song.sampleVolume[kBounceSlot], 64);
    EXPECT_EQ(b.song.sampleFinetune[kBounceSlot], 0);
    EXPECT_EQ(b.song.sampleRepeatLength[kBounceSlot], 2) << "no loop";
    EXPECT_EQ(b.g.status.statusText.EncodeUtf8(), "BOUNCED...");
    std::vector<Cell> after;
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 4; ++c) after.push_back(b.song.GetCell(c, r));
    EXPECT_TRUE(before.size() == after.size() &&
                std::equal(before.begin(), before.end(), after.begin(),
                           [](const Cell& x, const Cell& y) { return x.note == y.note && x.sample == y.sample && x.effect == y.effect && x.param == y.param; }))
        << "the pattern is not changed";

    // The pattern's mono export against the slot alone at C-2, over the pattern's 7.68 s.
    const long frames = 64L * 6 * 882;
    b.song.BuildModule();
    const double pattern = MonoRms(b.song.moduleOut.ToBytes(), kFilterEarlyBoards, frames);
    Song& alone = EmptySong();
    alone.sampleData[1] = b.song.sampleData[kBounceSlot];
    alone.sampleLength[1] = b.song.sampleLength[kBounceSlot];
    alone.sampleVolume[1] = 64;
    alone.SetCell(0, 0, {kC2, 1, 0, 0});
    alone.BuildModule();
    const double slot = MonoRms(alone.moduleOut.ToBytes(), kFilterOff, frames);
    std::printf("pattern %.4f, its bounce at C-2 %.4f: %+.2f dB\n", pattern, slot, 20 * std::log10(slot / pattern));
    EXPECT_NEAR(20 * std::log10(slot / pattern), 0.0, 1.0);
}

// The selection's rows and channels only; a muted channel inside it is left out as the
// channels outside are, so the two bounces are the same sound.
TEST(Bounce, TheSelectionsRowsAndChannelsAndTheMutes) {
    ConsoleCapture quiet;
    FakeDialogs dialogs;
    struct Case {
        const char* why;
        BounceArea area;
        int muted;              // channel 1..4 muted, 0 none
        int bytes;              // rows x 6 ticks x 882 frames at 8,363 / 44,100 a second, even
        const char* name;
        bool silent;
    };
    const Case cases[] = {
        {"rows 10-1F of channel 2", {0, 16, 31, 1, 1}, 0, 16056, "BOUNCE P00 R10-1F C2__", false},
        {"channel 3 before its note", {0, 0, 15, 2, 2}, 0, 16056, "BOUNCE P00 R00-0F C3__", true},
        {"one row", {0, 48, 48, 3, 3}, 0, 1004, "BOUNCE P00 R30-30 C4__", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Bench b;
        ASSERT_EQ(b.bounce.Bounce(c.area, kBounceSlot), 1);
        EXPECT_EQ(b.song.sampleLength[kBounceSlot], c.bytes);
        EXPECT_EQ(b.song.sampleNames[kBounceSlot].EncodeUtf8(), c.name);
        const std::string bytes = b.Slot(kBounceSlot);
        EXPECT_EQ(bytes.find_first_not_of('\0') == std::string::npos, c.silent);
    }
    Bench muted, narrow;
    muted.g.play.channel[0].chanMuted = 1;
    ASSERT_EQ(muted.bounce.Bounce(BounceArea{}, kBounceSlot), 1);
    ASSERT_EQ(narrow.bounce.Bounce(BounceArea{0, 0, 63, 1, 3}, kBounceSlot), 1);
    EXPECT_TRUE(muted.Slot(kBounceSlot) == narrow.Slot(kBounceSlot)) << "channel 1 muted is channels 2-4";
}

// A slot holding data is asked about: Cancel leaves it, OK replaces it, one undo brings back
// every byte and field of it.
TEST(Bounce, AskedBeforeReplacingAndOneUndoBringsTheSlotBack) {
    ConsoleCapture quiet;
    FakeDialogs dialogs;
    Bench b;
    b.song.sampleNames[kSquare] = "square________________";
    b.song.sampleFinetune[kSquare] = 3;
    b.song.sampleRepeatStart[kSquare] = 64;
    b.song.sampleRepeatLength[kSquare] = 256;
    const std::string data = b.Slot(kSquare);
    const int revision = b.g.history.Revision();
    FakeDialogs::confirm = kMessageResultCancel;
    EXPECT_EQ(b.bounce.Bounce(BounceArea{}, kSquare), 0);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(b.Slot(kSquare), data);
    EXPECT_EQ(b.g.history.Revision(), revision) << "no step";

    FakeDialogs::confirm = kMessageResultOk;
    ASSERT_EQ(b.bounce.Bounce(BounceArea{}, kSquare), 1);
    EXPECT_EQ(b.song.sampleLength[kSquare], 64228);
    EXPECT_NE(b.g.history.Undo(b.song), nullptr);
    EXPECT_EQ(b.Slot(kSquare), data);
    EXPECT_EQ(b.song.sampleLength[kSquare], 512);
    EXPECT_EQ(b.song.sampleNames[kSquare].EncodeUtf8(), "square________________");
    EXPECT_EQ(b.song.sampleFinetune[kSquare], 3);
    EXPECT_EQ(b.song.sampleRepeatStart[kSquare], 64);
    EXPECT_EQ(b.song.sampleRepeatLength[kSquare], 256);
    EXPECT_EQ(b.song.sampleVolume[kSquare], 64);
}

// Rows longer than a slot holds are cut at 131,070 bytes and the status line says so; rows
// louder than one channel can play are turned down until their loudest point fits 8 bits.
TEST(Bounce, CutAtTheLongestSlotAndTurnedDownToFit) {
    ConsoleCapture quiet;
    FakeDialogs dialogs;
    Bench slow;
    slow.song.SetCell(0, 1, {0, 0, 0xF, 0x1F});  // speed 31 from row 1, tempo 32: 2.4 s a row
    slow.song.SetCell(1, 1, {0, 0, 0xF, 0x20});
    ASSERT_EQ(slow.bounce.Bounce(BounceArea{}, kBounceSlot), 1);
    EXPECT_EQ(slow.song.sampleLength[kBounceSlot], 131070);
    EXPECT_EQ(slow.g.status.statusText.EncodeUtf8(), "TOO LONG: CUT...");

    Bench loud;
    std::string square(512, '\0');
    for (int i = 0; i < 512; ++i) square[size_t(i)] = char((i / 16) % 2 ? -127 : 127);
    loud.song.sampleData[kSquare] = String::FromBytes(square.data(), square.size());
    for (int c = 0; c < 4; ++c) loud.song.SetCell(c, 0, {kC2, kSquare, 0, 0});
    ASSERT_EQ(loud.bounce.Bounce(BounceArea{}, kBounceSlot), 1);
    const std::string status = loud.g.status.statusText.EncodeUtf8();
    EXPECT_EQ(status.rfind("BOUNCED -", 0), 0u) << status;
    int peak = 0;
    for (char v : loud.Slot(kBounceSlot)) peak = std::max(peak, std::abs(int(static_cast<signed char>(v))));
    EXPECT_GE(peak, 126) << "turned down only as far as needed";
    EXPECT_LE(peak, 127);
}

}  // namespace
