// The transport and the keyboard preview over bare groups, as the layers above hand them in:
// the editor's edit mode and edit step, the preview's fields and the history are plain fields
// here, and no player was started, so every start is refused as without a sound device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tracker/song/kept_song.h"
#include "tracker/play/playback.h"
#include "tracker/play/sample_sounds.h"
#include "tracker/song/messages.h"

namespace {

// What c_MyApp would hand in besides the song, kept for the whole test process like the song.
struct Groups {
    PlayState play;
    StatusLine status;
    SongHistory history;
    int editMode = 0;
    int editStep = 3;
    String moduleName = String("default.dat");
    int previewPending = 1;
    int previewChannels = 5;
    int currentSample = 1;
    int cursorChannel = 2;
    float previewNote = 0;
    float samplePlayPos = 99;
    Array<c_Sound*> previewSounds, loopSounds, noSounds;  // untouched without a sound device
};

struct Bare {
    Song& song = EmptySong();
    Groups& g = KeptSong<Groups>();
    PlayControl control{song,       g.play,       g.status,         g.history,        g.editMode,
                        g.editStep, g.moduleName, g.previewPending, g.previewChannels};
    SlotSounds sounds{song,
                      g.play,
                      g.previewSounds,
                      g.loopSounds,
                      g.noSounds,
                      g.currentSample,
                      g.cursorChannel,
                      g.previewPending,
                      g.previewChannels,
                      g.previewNote,
                      g.samplePlayPos};
};

std::string Utf8(const String& s) { return s.EncodeUtf8(); }

TEST(PlayControl, StartsAndStopsReachTheEditorsFieldsThroughTheirReferences) {
    Bare b;
    b.g.play.currentRow = 5;
    b.control.PlayRow();  // a row alone keeps edit mode, moves the cursor by the edit step
    EXPECT_EQ(b.g.play.currentRow, 8);
    EXPECT_EQ(b.g.editMode, 0);
    EXPECT_EQ(b.g.previewPending + b.g.previewChannels, 0);  // every transition stops the previews
    EXPECT_EQ(b.g.play.playing, 0);
    EXPECT_EQ(Utf8(b.g.status.statusText), msg::kPlayFailed);

    b.control.Record();  // record switches edit mode on, even when the player refuses the song
    EXPECT_EQ(b.g.editMode, 1);
    EXPECT_EQ(b.g.play.playing + b.g.play.recording, 0);

    b.control.Stop();
    EXPECT_EQ(b.g.editMode, 0);
    EXPECT_EQ(Utf8(b.g.status.statusText), msg::kAllRight);
}

TEST(PlayControl, AStartingTempoChangeIsOneStepOfTheHistoryItIsGiven) {
    Bare b;
    const int before = b.g.history.Revision();
    b.control.ChangeStartingTempo(1, 1);
    EXPECT_NE(b.g.history.Revision(), before);
    EXPECT_EQ(PlayControl::ShownTempo(b.song, b.g.play), 126);
    EXPECT_EQ(Utf8(b.g.status.statusText), Utf8(msg::Tempo(126)));
    EXPECT_NE(b.g.history.Undo(b.song), nullptr);
    EXPECT_EQ(PlayControl::ShownTempo(b.song, b.g.play), 125);
}

TEST(SlotSounds, APreviewWithoutASoundDeviceStillMarksItsChannelAndNote) {
    Bare b;
    b.g.previewPending = 0;
    b.g.previewChannels = 0;
    b.sounds.PreviewNote(37);  // C-3 on the editor's cursor channel
    EXPECT_EQ(b.g.previewPending, 1);
    EXPECT_EQ(b.g.previewChannels, 1 << 2);
    EXPECT_EQ(b.g.previewNote, 12);
    EXPECT_EQ(b.g.samplePlayPos, 0);  // stopped: the marker starts again
    b.sounds.FollowPreview();         // nothing sounds, so nothing waits
    EXPECT_EQ(b.g.previewPending + b.g.previewChannels, 0);
}

}  // namespace

// A module image: slots 1..3 with the given lengths (words) and data bytes, patterns 0..`highest`.
std::string ModuleImage(const std::vector<std::string>& samples, int highest = 0) {
    std::string m(20, '\0');
    for (int s = 0; s < 31; ++s) {
        std::string h(30, '\0');
        if (s < int(samples.size())) {
            const int words = int(samples[s].size() / 2);
            h[22] = char(words >> 8);
            h[23] = char(words & 0xFF);
            h[25] = 64;  // volume
            h[29] = 1;   // loop length one word
        }
        m += h;
    }
    m += char(1);
    m += char(127);
    std::string orders(128, '\0');
    orders[1] = char(highest);
    m += orders + "M.K." + std::string(size_t(1024) * (highest + 1), '\0');
    for (const std::string& s : samples) m += s;
    return m;
}

TEST(PlayControl, ChangedSamplesNameTheSlotsThatSoundDifferently) {
    const std::string a(8, 'a'), b(8, 'b'), c(8, 'c');
    const std::string start = ModuleImage({a, b, c});
    std::string louder = start;
    louder[20 + 30 * 2 + 25] = 40;  // slot 3's volume
    std::string looped = start;
    looped[20 + 30 * 1 + 27] = 2;   // slot 2's loop start
    const std::string bytes = ModuleImage({a, "bbbbXbbb", c});
    const struct {
        const char* what;
        std::string after;
        uint32_t changed;
    } cases[] = {
        {"the same module", start, 0},
        {"a volume", louder, 1u << 2},
        {"a loop", looped, 1u << 1},
        {"one byte of data", bytes, 1u << 1},
        {"a longer first slot moves the others' data, which stays the same", ModuleImage({a + "aa", b, c}), 1u << 0},
        {"a pattern more moves all data, which stays the same", ModuleImage({a, b, c}, 1), 0},
        {"a fourth slot filled", ModuleImage({a, b, c, "dd"}), 1u << 3},
        {"no module", std::string(), 0x7FFFFFFFu},
    };
    for (const auto& k : cases) EXPECT_EQ(PlayControl::ChangedSamples(start, k.after), k.changed) << k.what;
    EXPECT_EQ(PlayControl::ChangedSamples(std::string(), start), 0x7FFFFFFFu);
}
