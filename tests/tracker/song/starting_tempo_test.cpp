// The song's starting speed and tempo (F commands on row 0 of the first position) as the panel
// reads and sets them, and the solo that the mute controls share.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tracker/song/messages.h"
#include "tracker/app/my_app.h"
#include "tracker/song/starting_tempo.h"

namespace {

const int kF = 0xF;

// Pattern 3 at the first position, its row 0 holding `cells` in channels 1..4.
c_MyApp& SongWithFirstRow(const std::vector<Cell>& cells) {
    c_MyApp& app = *new c_MyApp();
    app.ClearPatterns();
    app.songLength = 2;
    app.orderList[0] = 3;
    for (size_t ch = 0; ch < cells.size(); ++ch) app.SetCell(int(ch), 3 * 64, cells[ch]);
    return app;
}

std::string Utf8(const String& s) { return s.EncodeUtf8(); }

}  // namespace

TEST(StartingTempo, ReadFromTheFirstRowOfTheFirstPosition) {
    struct Case {
        const char* why;
        std::vector<Cell> row;
        int speed, tempo;
    };
    const Case cases[] = {
        {"none: the player's defaults", {}, 6, 125},
        {"a speed and a tempo", {{0, 0, kF, 3}, {0, 0, 0, 0}, {0, 0, kF, 150}}, 3, 150},
        {"the rightmost of two speeds", {{0, 0, kF, 3}, {0, 0, kF, 4}}, 4, 125},
        {"F00 sets nothing", {{0, 0, kF, 0}}, 6, 125},
        {"31 is a speed, 32 a tempo", {{0, 0, kF, 31}, {0, 0, kF, 32}}, 31, 32},
        {"other effects are not read", {{0, 0, 0xC, 3}}, 6, 125},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        c_MyApp& app = SongWithFirstRow(c.row);
        app.SetCell(0, 0, {0, 0, kF, 9});  // pattern 0, not at the first position
        const StartingTempo t = ReadStartingTempo(app);
        EXPECT_EQ(t.speed, c.speed);
        EXPECT_EQ(t.tempo, c.tempo);
    }
}

// The command that sets the value is changed; without one, the first empty effect column takes
// it; each change is one undo step and is said on the status line.
TEST(StartingTempo, SetAsAnFCommandOneUndoStepEach) {
    c_MyApp& app = SongWithFirstRow({{25, 1, 0xC, 0x20}, {25, 1, 0, 0}, {0, 0, kF, 4}});
    app.ChangeStartingTempo(1, 1);
    EXPECT_EQ(Utf8(app.statusText), "TEMPO 126 BPM");
    EXPECT_EQ(app.GetCell(1, 3 * 64).effect, kF) << "the first empty effect column";
    EXPECT_EQ(app.GetCell(1, 3 * 64).param, 126);
    EXPECT_EQ(app.GetCell(1, 3 * 64).note, 25) << "the note stays";
    app.ChangeStartingTempo(0, -1);
    EXPECT_EQ(Utf8(app.statusText), "SPEED 03");
    EXPECT_EQ(app.GetCell(2, 3 * 64).param, 3) << "the speed's own command";
    EXPECT_EQ(app.ShownSpeed(), 3);
    EXPECT_EQ(app.ShownTempo(), 126);

    app.UndoStep();
    EXPECT_EQ(Utf8(app.statusText), "UNDO SPEED...");
    EXPECT_EQ(ReadStartingTempo(app).speed, 4);
    app.UndoStep();
    EXPECT_EQ(Utf8(app.statusText), "UNDO TEMPO...");
    EXPECT_EQ(app.GetCell(1, 3 * 64).effect, 0);
    EXPECT_EQ(ReadStartingTempo(app).tempo, 125);
}

TEST(StartingTempo, KeptInRangeRefusedWithoutRoomAndWhilePlaying) {
    c_MyApp& top = SongWithFirstRow({{0, 0, kF, 31}, {0, 0, kF, 255}});
    const int revision = top.history.Revision();
    top.ChangeStartingTempo(0, 1);
    top.ChangeStartingTempo(1, 1);
    EXPECT_EQ(ReadStartingTempo(top).speed, 31);
    EXPECT_EQ(ReadStartingTempo(top).tempo, 255);
    EXPECT_EQ(top.history.Revision(), revision) << "no change, no step";

    c_MyApp& full = SongWithFirstRow({{0, 0, 0xC, 1}, {0, 0, 0xA, 1}, {0, 0, 0x4, 1}, {0, 0, 0x1, 1}});
    full.ChangeStartingTempo(1, 1);
    EXPECT_EQ(Utf8(full.statusText), "NO FREE EFFECT...");
    EXPECT_EQ(ReadStartingTempo(full).tempo, 125);

    c_MyApp& playing = SongWithFirstRow({});
    playing.playing = 1;
    playing.ChangeStartingTempo(1, 1);
    EXPECT_EQ(ReadStartingTempo(playing).tempo, 125);
}

// A solo mutes the other channels; the same solo again brings back the mutes from before it, a
// solo of another channel moves it, and a mute changed by hand ends it.
TEST(Solo, RestoresTheMutesFromBeforeIt) {
    c_MyApp& app = *new c_MyApp();
    auto mutes = [&] {
        std::string s;
        for (const PlayChannel& ch : app.channel) s += ch.chanMuted ? 'M' : '-';
        return s;
    };
    app.ToggleMute(3);
    app.ToggleSolo(2);
    EXPECT_EQ(mutes(), "M-MM");
    EXPECT_EQ(Utf8(app.statusText), "SOLO CHANNEL 2");
    app.ToggleSolo(4);
    EXPECT_EQ(mutes(), "MMM-");
    app.ToggleSolo(4);
    EXPECT_EQ(mutes(), "--M-") << "the mutes from before the first solo";
    EXPECT_EQ(Utf8(app.statusText), "MUTES RESTORED");

    app.ToggleSolo(1);
    app.ToggleMute(2);  // by hand: channel 2 heard again, and the solo ends with the mutes as they now are
    EXPECT_EQ(mutes(), "--MM");
    app.ToggleSolo(1);
    EXPECT_EQ(mutes(), "-MMM") << "a new solo of channel 1";
    app.ToggleSolo(1);
    EXPECT_EQ(mutes(), "--MM") << "back to the mutes it found, not those of the first solo";
}
