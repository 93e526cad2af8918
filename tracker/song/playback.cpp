// playback.cpp: starting and stopping the song in the module player, the play, record,
// stop, mute and stereo controls, and the follower that copies the player's own state after
// every update, so the pattern view, the timer and the meters show what is heard.
//
// The song reaches the player as a module built in memory at every start: playing needs no
// writable folder. The follower writes songPosition, currentRow, tick, speed,
// rowAdvanced, playMilliseconds and the per-channel notes, kicks, volumes and slides.
#include <cmath>

#include "audio/mod_player.h"
#include "platform/stream.h"
#include "tracker/song/messages.h"
#include "tracker/song/my_app.h"

namespace {

const int kPreviewChannels = 4;  // sample channels 0..3 play the keyboard previews
const double kMiddleCHz = 8363;  // the player's C-2 at finetune 0

// Note number of a frequency in semitones (25 = C-2); fractions are slides and finetune.
double NoteOfFrequency(double hz) { return 25 + 12 * std::log2(hz / kMiddleCHz); }

}  // namespace

int c_MyApp::StopSampleChannels() {
    previewPending = 0;
    if (!audioDevice) return 0;
    for (int ch = 0; ch < kPreviewChannels; ++ch) StopChannel(ch);
    return 0;
}

int c_MyApp::StopAll() {
    StopSampleChannels();
    playing = 0;
    editMode = 0;
    recording = 0;
    return 0;
}

// A module that the player refuses stops playback and says so; the editor goes on without sound.
int c_MyApp::StartPlayback() {
    StopSampleChannels();
    SetInterpolation(interpolation == 1);
    BuildModule(String(), 0);
    if (!PlayModuleImage(moduleOut.ToBytes())) {
        playing = 0;
        recording = 0;
        statusText = msg::kPlayFailed;
        return 0;
    }
    playMilliseconds = 0;
    SetPlayerSpeed(speed);
    SetPlayerPosition(songPosition);
    for (int k = 0; k < 4; ++k)
        if (this->*kChannelFields[k].muted == 1) MuteChannel(k);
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

int c_MyApp::Play() {
    StopSampleChannels();
    tick = 0;
    currentRow = 0;
    editMode = 0;
    playing = 1;
    if (StartPlayback()) statusText = msg::kAllRight;
    return 0;
}

int c_MyApp::Record() {
    StopSampleChannels();
    tick = 0;
    currentRow = 0;
    editMode = 1;
    playing = 1;
    recording = 1;
    StartPlayback();
    return 0;
}

int c_MyApp::Stop() {
    StopSampleChannels();
    playing = 0;
    editMode = 0;
    recording = 0;
    statusText = msg::kAllRight;
    return 0;
}

// Edit and record modes stay as they were.
int c_MyApp::StopAndRewind() {
    StopSampleChannels();
    tick = 0;
    currentRow = 0;
    songPosition = 0;
    playing = 0;
    statusText = msg::kAllRight;
    return 0;
}

int c_MyApp::ToggleMute(int k) {
    if (k < 1 || k > 4) return 0;
    int& m = this->*kChannelFields[k - 1].muted;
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
    int* kick[4];
    int* sample[4];
    float* note[4];
    float* pitchSlide[4];
    float* volume[4];
    float* trigger[4];
    for (int k = 0; k < 4; ++k) {
        const ChannelFields& ch = kChannelFields[k];
        kick[k] = &(this->*ch.kick);
        sample[k] = &(this->*ch.kickSample);
        note[k] = &(this->*ch.kickNote);
        pitchSlide[k] = &(this->*ch.pitchSlide);
        volume[k] = &(this->*ch.volume);
        trigger[k] = &(this->*ch.triggerVolume);
    }
    for (int k = 0; k < 4; ++k) *kick[k] = 0;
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

    for (int k = 0; k < 4; ++k) {
        const PlayerChannel& c = s.channels[k];
        *volume[k] = static_cast<float>(c.volume);
        const bool sounding = c.frequency > 0;
        if (c.kicks > 0) {
            *kick[k] = 1;
            *sample[k] = SampleSlot(c.sample);
            *trigger[k] = *volume[k];
            *note[k] = c.startFrequency > 0
                           ? static_cast<float>(std::lround(NoteOfFrequency(c.startFrequency) -
                                                            FinetuneSemitones(sampleFinetune[*sample[k]])))
                           : 0;
        }
        // What slides, vibratos and arpeggios add to the note, so the scopes run at the pitch heard.
        if (sounding && *note[k] > 0)
            *pitchSlide[k] = static_cast<float>(NoteOfFrequency(c.frequency)) -
                             FinetuneSemitones(sampleFinetune[*sample[k]]) - *note[k];
        else
            *pitchSlide[k] = 0;
    }
    return 0;
}
