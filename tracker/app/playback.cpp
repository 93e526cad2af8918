// playback.cpp: starting and stopping the song in the module player, the play, record,
// stop, mute and stereo controls, and the follower that copies the player's own state after
// every update, so the pattern view, the timer and the meters show what is heard.
//
// The song reaches the player as a module built in memory at every start: playing needs no
// writable folder. Every control's change of tick, row, modes, playing and status goes through
// SetTransport. The follower writes songPosition, currentRow, tick, speed, rowAdvanced,
// playMilliseconds and the channels' notes, kicks, volumes and slides; a frame takes the kicks.
#include <cmath>

#include "audio/mod_player.h"
#include "platform/stream.h"
#include "tracker/app/my_app.h"
#include "tracker/song/messages.h"

namespace {

const int kPreviewChannels = 4;  // sample channels 0..3 play the keyboard previews
const double kMiddleCHz = 8363;  // the player's C-2 at finetune 0

// Note number of a frequency in semitones (25 = C-2); fractions are slides and finetune.
double NoteOfFrequency(double hz) { return 25 + 12 * std::log2(hz / kMiddleCHz); }

// The player's snapshot of one channel, copied in as it comes out. finetunes: the slots'.
void FollowChannel(PlayChannel& ch, const PlayerChannel& c, const Array<int>& finetunes) {
    ch.chanVolume = static_cast<float>(c.volume);
    const bool sounding = c.frequency > 0;
    if (c.kicks > 0) {
        ch.chanKicks += 1;
        ch.chanSample = c_MyApp::SampleSlot(c.sample);
        ch.chanTriggerVolume = ch.chanVolume;
        ch.chanNote = c.startFrequency > 0
                          ? static_cast<float>(std::lround(NoteOfFrequency(c.startFrequency) -
                                                           c_MyApp::FinetuneSemitones(finetunes[ch.chanSample])))
                          : 0;
    }
    // What slides, vibratos and arpeggios add to the note, so the scopes run at the pitch heard.
    if (sounding && ch.chanNote > 0)
        ch.chanPitchSlide = static_cast<float>(NoteOfFrequency(c.frequency)) -
                            c_MyApp::FinetuneSemitones(finetunes[ch.chanSample]) - ch.chanNote;
    else
        ch.chanPitchSlide = 0;
}

}  // namespace

int c_MyApp::StopSampleChannels() {
    previewPending = 0;
    if (!audioDevice) return 0;
    for (int ch = 0; ch < kPreviewChannels; ++ch) StopChannel(ch);
    return 0;
}

// >> Transport

// A module that the player refuses stops playback and says so; the editor goes on without sound.
int c_MyApp::SetTransport(int rewind, int edit, int play, int record, const char* status) {
    StopSampleChannels();
    if (rewind != kKeep) {
        tick = 0;
        currentRow = 0;
    }
    if (rewind == kRewindSong) songPosition = 0;
    if (edit != kKeep) editMode = edit;
    if (play != kKeep) playing = play;
    if (record != kKeep) recording = record;
    if (play == 1 && !StartPlayback()) {
        playing = 0;
        recording = 0;
        statusText = msg::kPlayFailed;
        return 0;
    }
    if (status) statusText = status;
    return 1;
}

int c_MyApp::StopAll() {
    SetTransport(kKeep, 0, 0, 0, nullptr);
    return 0;
}

int c_MyApp::StartPlayback() {
    StopSampleChannels();
    SetInterpolation(interpolation == 1);
    BuildModule(String(), 0);
    if (!PlayModuleImage(moduleOut.ToBytes())) return 0;
    playMilliseconds = 0;
    SetPlayerSpeed(speed);
    SetPlayerPosition(songPosition);
    for (int k = 0; k < 4; ++k)
        if (channel[k].chanMuted == 1) MuteChannel(k);
    return 1;
}

int c_MyApp::PlaybackStep() {
    if (moduleName.Length() > 0 && playing == 1) {
        UpdatePlayer();
        FollowPlayback();
        if (playing != 0) return 0;
    }
    if (playing == 0) StopModule();
    return 0;
}

// >> Controls

// Play keeps the record mode and the song position: it starts at the position shown.
int c_MyApp::Play() {
    SetTransport(kRewindRow, 0, 1, kKeep, msg::kAllRight);
    return 0;
}

// The status line stays as it was.
int c_MyApp::Record() {
    SetTransport(kRewindRow, 1, 1, 1, nullptr);
    return 0;
}

int c_MyApp::Stop() {
    SetTransport(kKeep, 0, 0, 0, msg::kAllRight);
    return 0;
}

// Edit and record modes stay as they were.
int c_MyApp::StopAndRewind() {
    SetTransport(kRewindSong, kKeep, 0, kKeep, msg::kAllRight);
    return 0;
}

int c_MyApp::ToggleMute(int k) {
    if (k < 1 || k > 4) return 0;
    int& m = channel[k - 1].chanMuted;
    m += 1;
    if (m == 1) MuteChannel(k - 1);
    if (m == 2) {
        m = 0;
        UnmuteChannel(k - 1);
    }
    return 0;
}

int c_MyApp::ToggleInterpolation() {
    interpolation = interpolation == 1 ? 0 : 1;
    SetInterpolation(interpolation == 1);
    statusText = interpolation == 1 ? msg::kSmoothReplay : msg::kCrispReplay;
    return 0;
}

int c_MyApp::CycleStereoSeparation() {
    stereoSeparation += 1;
    if (stereoSeparation == 3) stereoSeparation = 0;
    SetStereoSeparation(stereoSeparation * 64);
    SaveUserSettings();
    return 0;
}

// >> Follower

int c_MyApp::FollowPlayback() {
    rowAdvanced = 0;

    // The song's end: the player has played its last position (it does not wrap) or was sent
    // past it by a jump or a break. Either way the song position stays inside the order list.
    const PlayerState s = ReadPlayerState();
    const int positions = songLength < orderList.Length() ? songLength : orderList.Length();
    if (!s.loaded || s.ended || s.position < 0 || s.position >= positions) {
        songPosition = 0;
        currentRow = 0;
        StopAll();
        return 0;
    }

    rowAdvanced = s.position != songPosition || s.row != currentRow || s.tick < tick ? 1 : 0;
    songPosition = s.position;
    currentRow = s.row & (kRows - 1);
    tick = s.tick;
    if (s.speed > 0 && s.speed < 32) speed = s.speed;
    playMilliseconds = s.milliseconds;
    for (int k = 0; k < 4; ++k) FollowChannel(channel[k], s.channels[k], sampleFinetune);
    return 0;
}

// A host that fell behind runs several updates before it draws again, so a note started in
// any of them is shown by the next frame, once: the frame compares each channel's count of
// note starts with the count it last saw.
int c_MyApp::TakeKicks() {
    for (int k = 0; k < 4; ++k) {
        ChannelMeters& m = meters[k];
        m.kick = channel[k].chanKicks != m.kicksSeen ? 1 : 0;
        m.kicksSeen = channel[k].chanKicks;
    }
    return 0;
}
