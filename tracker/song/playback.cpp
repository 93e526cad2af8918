// playback.cpp: starting and stopping the song in the module player, the play, record,
// stop, mute and stereo controls, and the follower that walks the song's rows in step
// with the player so the pattern view and the meters can follow the music.
//
// The song reaches the player as a module file in the private temporary folder,
// rewritten at every start. The follower writes songPosition, currentRow, tick, speed,
// rowAdvanced and the per-channel volumes and slides.
#include "audio/mod_player.h"
#include "platform/stream.h"
#include "tracker/song/mod_effects.h"
#include "tracker/song/my_app.h"
#include "tracker/song/temp_files.h"

int (*editorInput)(c_MyApp& app) = nullptr;

namespace {

const int kPreviewChannels = 4;  // sample channels 0..3 play the keyboard previews

}  // namespace

int c_MyApp::OnUpdate() {
    if (exporting) return ExportStep();   // the player renders the export meanwhile
    if (startupFile.Length() > 0) OpenStartupFile();
    if (editorInput) editorInput(*this);  // character, cursor channel, panel input, pattern entry
    if (!exporting) PlaybackStep();       // an export started by this update's keys owns the player
    return 0;
}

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

// A module that cannot be written or that the player refuses stops playback and says so;
// the editor goes on without sound.
int c_MyApp::StartPlayback() {
    StopSampleChannels();
    String path = TempPath("modfiletemp.tmp");
    bool started = false;
    try {
        BuildModule(path, 1);
        started = PlayModule(path);
    } catch (c_StreamWriteError*) {
        started = false;
    }
    if (!started) {
        playing = 0;
        recording = 0;
        statusText = "PLAY FAILED...";
        return 0;
    }
    SetPlayerSpeed(speed);
    SetPlayerPosition(songPosition);
    for (int k = 0; k < 4; ++k)
        if (this->*kChannelFields[k].muted == 1) MuteChannel(k);
    return 1;
}

int c_MyApp::PlaybackStep() {
    if (moduleName.Length() > 0 && playing == 1) {
        FollowPlayback();
        UpdatePlayer();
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
    if (StartPlayback()) statusText = "ALL RIGHT";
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
    statusText = "ALL RIGHT";
    return 0;
}

// Edit and record modes stay as they were.
int c_MyApp::StopAndRewind() {
    StopSampleChannels();
    tick = 0;
    currentRow = 0;
    songPosition = 0;
    playing = 0;
    statusText = "ALL RIGHT";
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

int c_MyApp::CycleStereoSeparation() {
    stereoSeparation += 1;
    if (stereoSeparation == 3) stereoSeparation = 0;
    SetStereoSeparation(stereoSeparation * 64);
    return 0;
}

// >> Follower

// The loops run effect by effect over the four channels, and their order is the behaviour:
// a later channel's speed wins, slides add to the volume a sample number just set, a
// position jump (B) returns before a volume (C) on the same row is taken, and a pattern
// break (D) before the pitch slides are. Merging them into one pass per channel would change
// what the meters and scopes show.
int c_MyApp::FollowPlayback() {
    // The song's end. A jump or break past the last position also ends here instead of
    // walking the follower on to the end of the order list.
    if (songPosition >= songLength || songPosition >= orderList.Length()) {
        songPosition = 0;
        currentRow = 0;
        StopAll();
    }
    if (tick != speed) {
        tick += 1;
        return 0;
    }

    rowAdvanced = 1;
    const int c = orderList[songPosition] * kRows + currentRow;
    Cell cell[4];
    for (int k = 0; k < 4; ++k) cell[k] = GetCell(k, c);
    float* pitchSlide[4];
    float* volume[4];
    float* trigger[4];
    for (int k = 0; k < 4; ++k) {
        pitchSlide[k] = &(this->*kChannelFields[k].pitchSlide);
        volume[k] = &(this->*kChannelFields[k].volume);
        trigger[k] = &(this->*kChannelFields[k].triggerVolume);
    }

    for (int k = 0; k < 4; ++k)
        if (cell[k].note != 0) *pitchSlide[k] = 0;
    for (int k = 0; k < 4; ++k)
        if (SampleSlot(cell[k].sample)) *volume[k] = static_cast<float>(sampleVolume[cell[k].sample]);
    for (int k = 0; k < 4; ++k)
        if (SampleSlot(cell[k].sample)) *trigger[k] = static_cast<float>(sampleVolume[cell[k].sample]);

    // Fxx below 32 is a speed; from 32 on the player takes it as a tempo and the follower drifts.
    for (int k = 0; k < 4; ++k)
        if (cell[k].effect == kEffectSetSpeed && cell[k].param <= 31) speed = cell[k].param;

    // Volume slides: A alone, 6 together with the vibrato; a high nibble slides up.
    const float f = static_cast<float>(speed) * 0.64f;
    for (int k = 0; k < 4; ++k) {
        if (cell[k].effect != kEffectVibratoVolume && cell[k].effect != kEffectVolumeSlide) continue;
        if (cell[k].param <= 15)
            *volume[k] -= f * static_cast<float>(cell[k].param);
        else
            *volume[k] += f * static_cast<float>(cell[k].param - 15);
    }

    for (int k = 0; k < 4; ++k) {
        if (cell[k].effect != kEffectPositionJump) continue;
        songPosition = cell[k].param;
        currentRow = 0;
        tick = 1;
        return 0;
    }

    for (int k = 0; k < 4; ++k)
        if (cell[k].effect == kEffectSetVolume) *volume[k] = static_cast<float>(cell[k].param);
    for (int k = 0; k < 4; ++k)
        if (cell[k].effect == kEffectSetVolume) *trigger[k] = static_cast<float>(cell[k].param);

    // Kept on purpose: the break's raw parameter is the row (D10 goes to row 16, not 10).
    for (int k = 0; k < 4; ++k) {
        if (cell[k].effect != kEffectPatternBreak) continue;
        songPosition += 1;
        currentRow = cell[k].param;
        tick = 1;
        return 0;
    }

    // The slide is kept in semitones: a whole one for every 8 of the parameter.
    for (int k = 0; k < 4; ++k)
        if (cell[k].effect == kEffectSlideDown) *pitchSlide[k] -= static_cast<float>(cell[k].param / 8);
    for (int k = 0; k < 4; ++k)
        if (cell[k].effect == kEffectSlideUp) *pitchSlide[k] += static_cast<float>(cell[k].param / 8);

    for (int k = 0; k < 4; ++k) {
        if (*volume[k] > 64) *volume[k] = 64;
        if (*volume[k] < 0) *volume[k] = 0;
    }
    for (int k = 0; k < 4; ++k) {
        if (*trigger[k] > 64) *trigger[k] = 64;
        if (*trigger[k] < 0) *trigger[k] = 0;
    }

    currentRow += 1;
    if (currentRow > 63) {
        currentRow = 0;
        songPosition += 1;
    }
    tick = 1;
    return 0;
}
