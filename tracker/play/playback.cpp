// playback.cpp: starting and stopping the song in the module player, the play, record,
// stop, mute and stereo controls, and the follower that copies the player's own state after
// every update, so the pattern view, the timer and the meters show what is heard.
//
// The song reaches the player as a module built in memory at every start: playing needs no
// writable folder. Every control's change of tick, row, modes, playing and status goes through
// SetTransport. The follower writes songPosition, currentRow, tick, speed, rowAdvanced,
// playMilliseconds and the channels' notes, kicks, volumes and slides; a frame takes the kicks.
#include "tracker/play/playback.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "audio/audio_device.h"
#include "audio/mod_player.h"
#include "audio/output_filter.h"
#include "tracker/song/messages.h"
#include "tracker/song/mod_effects.h"
#include "tracker/song/starting_tempo.h"

namespace {

const int kPreviewChannels = 4;  // sample channels 0..3 play the keyboard previews

// The MOD layout the loop's hand-overs read: slot headers, order list, patterns.
const int kHeader = 1084, kSlotHeaders = 20, kSlotHeader = 30, kPatternBytes = 1024, kOrders = 952;

// Where a module's sample data begins: after as many patterns as its highest order names.
size_t SampleDataStart(const std::string& image) {
    int highest = 0;
    for (int p = 0; p < 128; ++p) highest = std::max(highest, int(static_cast<unsigned char>(image[kOrders + p])));
    return size_t(kHeader + kPatternBytes * (highest + 1));
}

// The patterns alone, for a loop's next pass: every sample the song has is cut to one word of
// silence (the player turns a note of an empty slot into a note cut, so none may become
// empty), so the player reads the song's rows without loading its samples again.
std::string PatternsOnly(std::string image) {
    if (int(image.size()) < kHeader) return image;
    int kept = 0;
    for (int slot = 0; slot < 31; ++slot) {
        char* h = &image[kSlotHeaders + kSlotHeader * slot];
        const bool sounds = h[22] != 0 || h[23] != 0;
        h[22] = 0;
        h[23] = sounds ? 1 : 0;  // length in words
        h[26] = h[27] = 0;       // loop start
        h[28] = 0;               // loop length one word: no loop
        h[29] = 1;
        kept += sounds ? 1 : 0;
    }
    image.resize(std::min(image.size(), SampleDataStart(image)));
    return image + std::string(2 * kept, '\0');
}

// The sample bytes a slot header at `h` (from its length field) announces.
size_t SlotBytes(const std::string& image, size_t h) {
    return 2 * (size_t(static_cast<unsigned char>(image[h])) << 8 | static_cast<unsigned char>(image[h + 1]));
}

// `n` bytes of `image` from `at`, as far as it reaches.
std::string_view Bytes(const std::string& image, size_t at, size_t n) {
    return std::string_view(image).substr(std::min(at, image.size()), n);
}

// Note number of a frequency in semitones (25 = C-2); fractions are slides and finetune.
double NoteOfFrequency(double hz) { return 25 + 12 * std::log2(hz / Song::kC2Rate); }

// The player's snapshot of one channel, copied in as it comes out. finetunes: the slots'.
void FollowChannel(PlayChannel& ch, const PlayerChannel& c, const Array<int>& finetunes) {
    ch.chanVolume = static_cast<float>(c.volume);
    const bool sounding = c.frequency > 0;
    if (c.kicks > 0) {
        ch.chanKicks += 1;
        ch.chanSample = Song::SampleSlot(c.sample);
        ch.chanTriggerVolume = ch.chanVolume;
        ch.chanNote = c.startFrequency > 0
                          ? static_cast<float>(std::lround(NoteOfFrequency(c.startFrequency) -
                                                           Song::FinetuneSemitones(finetunes[ch.chanSample])))
                          : 0;
    }
    // What slides, vibratos and arpeggios add to the note, so the scopes run at the pitch heard.
    if (sounding && ch.chanNote > 0)
        ch.chanPitchSlide = static_cast<float>(NoteOfFrequency(c.frequency)) -
                            Song::FinetuneSemitones(finetunes[ch.chanSample]) - ch.chanNote;
    else
        ch.chanPitchSlide = 0;
}

}  // namespace

int PlayControl::StopSampleChannels() {
    previewPending = 0;
    previewChannels = 0;
    if (!audioDevice) return 0;
    for (int ch = 0; ch < kPreviewChannels; ++ch) StopChannel(ch);
    return 0;
}

// >> Transport

// A module that the player refuses stops playback and says so; the editor goes on without sound.
int PlayControl::SetTransport(int rewind, int edit, int playing, int record, const char* newStatus) {
    StopSampleChannels();
    if (rewind != kKeep) {
        play.tick = 0;
        play.currentRow = 0;
    }
    if (rewind == kRewindSong) song.songPosition = 0;
    if (edit != kKeep) editMode = edit;
    if (playing != kKeep) play.playing = playing;
    if (playing == 0) {
        play.loopingPattern = 0;
        play.loopModule.clear();
        play.playingRow = 0;
        play.playTempo = 0;
        play.filterOn = 0;
    }
    if (record != kKeep) play.recording = record;
    if (playing == 1 && !StartPlayback()) {
        play.playing = 0;
        play.recording = 0;
        status.statusText = msg::kPlayFailed;
        return 0;
    }
    if (newStatus) status.statusText = newStatus;
    return 1;
}

int PlayControl::StopAll() {
    SetTransport(kKeep, 0, 0, 0, nullptr);
    return 0;
}

// The player runs the song silently from its start up to startRow of the shown position, so
// the first row heard has the speed, tempo, volumes and sounding notes of a run from the start.
int PlayControl::StartPlayback() {
    StopSampleChannels();
    SetInterpolation(play.interpolation == 1);
    SetFilterModel(play.filterModel);
    // Every change of the song moves its revision: the bytes loaded ahead at this revision are
    // the song's, and building them again would only cost the start its time.
    const bool prepared = history.Revision() == play.preparedRevision && ModulePrepared();
    if (!prepared) song.BuildModule();
    PlayFrom from;
    from.position = song.songPosition;
    from.row = play.startRow;
    from.loopPosition = play.loopingPattern == 1;
    from.oneRow = play.playingRow == 1;
    for (int k = 0; k < 4; ++k) from.muted[k] = play.channel[k].chanMuted == 1;
    std::string module = prepared ? PreparedModuleImage() : song.moduleOut.ToBytes();
    if (!PlayModuleImageAt(module, from)) return 0;
    play.loopModule = from.loopPosition ? std::move(module) : std::string();
    play.loopRevision = history.Revision();
    play.playMilliseconds = 0;
    play.playPosition = song.songPosition;
    play.playRow = play.startRow;
    return 1;
}

uint32_t PlayControl::ChangedSamples(const std::string& before, const std::string& after) {
    if (before.size() < size_t(kHeader) || after.size() < size_t(kHeader)) return 0x7FFFFFFFu;
    size_t from = SampleDataStart(before), to = SampleDataStart(after);
    uint32_t changed = 0;
    for (int slot = 0; slot < 31; ++slot) {
        const size_t h = kSlotHeaders + kSlotHeader * slot + 22;  // length, finetune, volume, loop
        const size_t bytes[2] = {SlotBytes(before, h), SlotBytes(after, h)};
        if (before.compare(h, 8, after, h, 8) != 0 || Bytes(before, from, bytes[0]) != Bytes(after, to, bytes[1]))
            changed |= 1u << slot;
        from += bytes[0];
        to += bytes[1];
    }
    return changed;
}

int PlayControl::PlaybackStep() {
    if (moduleName.Length() > 0 && play.playing == 1) {
        // An edit made while a pattern loops is heard from the loop's next pass on: a changed
        // sample is handed over with the patterns; unchanged ones are not loaded again.
        if (play.loopingPattern == 1 && history.Revision() != play.loopRevision) {
            play.loopRevision = history.Revision();
            song.BuildModule();
            const std::string module = song.moduleOut.ToBytes();
            const uint32_t changed = ChangedSamples(play.loopModule, module);
            if (changed) ReplacePatterns(module, changed);
            else ReplacePatterns(PatternsOnly(module));
        }
        UpdatePlayer();
        FollowPlayback();
        if (play.playing != 0) return 0;
    }
    if (play.playing == 0) {
        StopModule();
        PrepareNextStart();
    }
    return 0;
}

// While stopped, the song as it stands is loaded into the player ahead of the next start once it
// has rested a moment (five updates): a start of the very same bytes then skips the load, a few
// milliseconds of a large song that would otherwise come before its first note. An edit after
// that is found at the start, which loads its own bytes as always.
void PlayControl::PrepareNextStart() {
    if (moduleName.Length() == 0) return;
    const int revision = history.Revision();
    if (revision == play.preparedRevision && ModulePrepared()) return;
    if (revision != play.restingRevision) {
        play.restingRevision = revision;
        play.restingUpdates = 0;
        return;
    }
    if (++play.restingUpdates < 5) return;
    song.BuildModule();
    PrepareModuleImage(song.moduleOut.ToBytes());
    play.preparedRevision = revision;
}

// >> Controls

// Every start: the shown position from `row`. Following, the cursor goes to the row the sound
// starts at and edit mode ends as the song starts; not following, the cursor and edit mode
// stay where the musician left them.
int PlayControl::StartFrom(int row, int loop, int oneRow, int record, const char* newStatus) {
    play.startRow = row & (Song::kRows - 1);
    play.loopingPattern = loop;
    play.playingRow = oneRow;
    play.tick = 0;
    const bool moveCursor = oneRow == 0 && (play.follow == 1 || record == 1);
    if (moveCursor) play.currentRow = play.startRow;
    const int edit = record == 1 ? 1 : moveCursor ? 0 : kKeep;
    return SetTransport(kKeep, edit, 1, record, newStatus);
}

// Play keeps the record mode and the song position: it starts at the position shown.
int PlayControl::Play() {
    StartFrom(0, 0, 0, kKeep, msg::kAllRight);
    return 0;
}

int PlayControl::PlayFromCursor() {
    StartFrom(play.currentRow, 0, 0, kKeep, msg::kAllRight);
    return 0;
}

int PlayControl::PlayPattern(int fromCursor) {
    StartFrom(fromCursor == 1 ? play.currentRow : 0, 1, 0, kKeep, msg::kPatternLoop);
    return 0;
}

// The row sounds on all four channels for its own time; the cursor moves on by the edit step at
// once, so a held key walks down the pattern row by row.
int PlayControl::PlayRow() {
    const int row = play.currentRow;
    play.recording = 0;
    StartFrom(row, 0, 1, kKeep, nullptr);
    play.currentRow = (row + editStep) % Song::kRows;
    return 0;
}


// While a pattern loops, RECORD records into it from its next rows on; otherwise it starts the
// shown position from row 0. The status line stays as it was.
int PlayControl::Record() {
    if (play.playing == 1 && play.loopingPattern == 1) {
        SetTransport(kKeep, 1, kKeep, 1, nullptr);
        return 0;
    }
    StartFrom(0, 0, 0, 1, nullptr);
    return 0;
}

int PlayControl::Stop() {
    SetTransport(kKeep, 0, 0, 0, msg::kAllRight);
    return 0;
}

// Edit and record modes stay as they were.
int PlayControl::StopAndRewind() {
    SetTransport(kRewindSong, kKeep, 0, kKeep, msg::kAllRight);
    return 0;
}

int PlayControl::ToggleMute(int k) {
    if (k < 1 || k > 4) return 0;
    play.soloChannel = 0;  // mutes changed by hand are the ones a later solo restores
    int& m = play.channel[k - 1].chanMuted;
    m += 1;
    if (m == 1) MuteChannel(k - 1);
    if (m == 2) {
        m = 0;
        UnmuteChannel(k - 1);
    }
    return 0;
}

int PlayControl::SetMute(int k, int muted) {
    play.channel[k - 1].chanMuted = muted;
    if (muted == 1) MuteChannel(k - 1);
    else UnmuteChannel(k - 1);
    return 0;
}

// Channel k (1..4) alone is heard; the solo channel again brings back the mutes from before the
// first solo. Another channel's solo moves the solo there.
int PlayControl::ToggleSolo(int k) {
    if (k < 1 || k > 4) return 0;
    if (play.soloChannel == k) {
        for (int j = 1; j <= 4; ++j) SetMute(j, play.mutesBeforeSolo[j - 1]);
        play.soloChannel = 0;
        status.statusText = msg::kMutesRestored;
        return 0;
    }
    if (play.soloChannel == 0)
        for (int j = 0; j < 4; ++j) play.mutesBeforeSolo[j] = play.channel[j].chanMuted;
    for (int j = 1; j <= 4; ++j) SetMute(j, j == k ? 0 : 1);
    play.soloChannel = k;
    status.statusText = msg::Solo(k);
    return 0;
}

int PlayControl::ToggleFollow() {
    play.follow = play.follow == 1 ? 0 : 1;
    // Followed again: the view goes back to the row being played.
    if (play.follow == 1 && play.playing == 1 && play.playingRow == 0) {
        song.songPosition = play.playPosition;
        play.currentRow = play.playRow;
    }
    status.statusText = play.follow == 1 ? msg::kFollowOn : msg::kFollowOff;
    return 0;
}

// >> The song's starting speed and tempo

int PlayControl::ShownSpeed(const Song& song, const PlayState& play) {
    return play.playing == 1 && play.playTempo > 0 ? play.speed : ReadStartingTempo(song).speed;
}

int PlayControl::ShownTempo(const Song& song, const PlayState& play) {
    return play.playing == 1 && play.playTempo > 0 ? play.playTempo : ReadStartingTempo(song).tempo;
}

// By `delta` within the command's range, as an F command on row 0 of the first position: one
// undo step, said on the status line. Only while stopped: playing, the panel shows the player's.
int PlayControl::ChangeStartingTempo(int tempoCommand, int delta) {
    if (play.playing == 1) return 0;
    const StartingTempo now = ReadStartingTempo(song);
    const int lo = tempoCommand ? kMinTempo : kMinSpeed, hi = tempoCommand ? kMaxTempo : kMaxSpeed;
    const int value = std::max(lo, std::min(hi, (tempoCommand ? now.tempo : now.speed) + delta));
    if (value == (tempoCommand ? now.tempo : now.speed)) return 0;
    const int ch = StartingTempoChannel(song, tempoCommand == 1);
    if (ch < 0) {
        status.statusText = msg::kNoFreeEffect;
        return 0;
    }
    const int index = song.orderList[0] * Song::kRows;
    history.Cells(song, tempoCommand ? msg::kStepTempo : msg::kStepSpeed, ch, index, 1, true);
    Cell cell = song.GetCell(ch, index);
    cell.effect = kEffectSetSpeed;
    cell.param = value;
    song.SetCell(ch, index, cell);
    history.Seal();
    status.statusText = tempoCommand ? msg::Tempo(value) : msg::Speed(value);
    return 0;
}

int PlayControl::ToggleInterpolation() {
    play.interpolation = play.interpolation == 1 ? 0 : 1;
    SetInterpolation(play.interpolation == 1);
    status.statusText = play.interpolation == 1 ? msg::kSmoothReplay : msg::kCrispReplay;
    return 0;
}

int PlayControl::CycleFilterModel() {
    play.filterModel = (play.filterModel + 1) % kFilterModels;
    SetFilterModel(play.filterModel);
    const char* const said[kFilterModels] = {msg::kFilterOff, msg::kFilterEarlyBoards, msg::kFilterLaterBoards};
    status.statusText = said[play.filterModel];
    return 0;
}

int PlayControl::CycleStereoSeparation() {
    play.stereoSeparation += 1;
    if (play.stereoSeparation == 3) play.stereoSeparation = 0;
    SetStereoSeparation(play.stereoSeparation * 64);
    return 0;
}

// >> Follower


int PlayControl::FollowPlayback() {
    play.rowAdvanced = 0;

    // The song's end: the player has played its last position (it does not wrap) or was sent
    // past it by a jump or a break. Either way the song position stays inside the order list.
    const PlayerState s = ReadPlayerState();
    const bool cursorFollows = play.CursorFollowsPlay();
    const int positions = song.songLength < song.orderList.Length() ? song.songLength : song.orderList.Length();
    if (!s.loaded || s.ended || s.position < 0 || s.position >= positions) {
        if (cursorFollows) {
            song.songPosition = 0;
            play.currentRow = 0;
            StopAll();
        } else {
            // The musician's cursor and edit mode stay: a row heard on its own, or a song heard
            // while editing elsewhere, ends without taking either away.
            SetTransport(kKeep, kKeep, 0, 0, nullptr);
        }
        return 0;
    }

    play.rowAdvanced = s.position != play.playPosition || s.row != play.playRow || s.tick < play.tick ? 1 : 0;
    play.playPosition = s.position;
    play.playRow = s.row & (Song::kRows - 1);
    if (cursorFollows) {
        song.songPosition = play.playPosition;
        play.currentRow = play.playRow;
    }
    play.tick = s.tick;
    if (s.speed > 0 && s.speed < 32) play.speed = s.speed;
    play.playTempo = s.tempo;
    play.filterOn = s.filterOn ? 1 : 0;
    play.playMilliseconds = s.milliseconds;
    for (int k = 0; k < 4; ++k) FollowChannel(play.channel[k], s.channels[k], song.sampleFinetune);
    return 0;
}
