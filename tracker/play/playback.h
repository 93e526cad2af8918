// playback.h: PlayControl, the transport and the follower over the song and the play state:
// play, record, stop, mute, solo, follow, the starting speed and tempo, stereo and replay, and
// the copy of the player's own state after every update (playback.cpp).
//
// It is a struct of references to the groups it changes; what belongs to the layers above
// comes in as plain fields: the editor's edit mode (every start and stop sets it) and edit
// step (a played row moves the cursor by it), the application's module name (playback runs
// once it is set) and the keyboard preview's waiting channels (every transition stops them).
// c_MyApp (tracker/app) hands itself in as each group and keeps one-line forwarders, and saves
// the user's settings itself after the follow and stereo switches.
#pragma once

#include <string>

#include "runtime/string.h"
#include "tracker/play/play_state.h"
#include "tracker/play/status_line.h"
#include "tracker/song/history.h"
#include "tracker/song/song.h"

struct PlayControl {
    Song& song;
    PlayState& play;
    StatusLine& status;
    SongHistory& history;
    int& editMode;                 // the editor's 0/1
    const int& editStep;           // the editor's 0..16
    const String& moduleName;      // "" until the application has started
    int& previewPending;           // the keyboard preview's (sample_sounds.cpp)
    int& previewChannels;

    int StopSampleChannels();              // the four preview channels; the player keeps playing
    // Every transition of the transport: the preview channels stopped, then each field set that
    // is not kKeep; rewind is kKeep, kRewindRow (tick and currentRow 0) or kRewindSong (and
    // songPosition 0). With playing 1 the song starts; the status, nullptr for none, is set
    // when it did. 1 done; 0 the player refused the song: playing 0, "PLAY FAILED...".
    static constexpr int kKeep = -1, kRewindRow = 1, kRewindSong = 2;
    int SetTransport(int rewind, int edit, int playing, int record, const char* newStatus);
    int StopAll();                         // preview channels, playing, editMode, recording
    int StartPlayback();                   // the song built and handed to the player; 0 when it refuses it
    int FollowPlayback();                  // copies the player's position, row, time and channels; stops at the song's end
    int PlaybackStep();                    // follower and player while playing, player freed while not
    void PrepareNextStart();               // while stopped: the song loaded ahead of its next start
    int StartFrom(int row, int loop, int oneRow, int record, const char* newStatus);  // every start
    int Play();                            // the shown position from row 0
    int PlayFromCursor();                  // the shown position from the cursor row
    int PlayPattern(int fromCursor);       // the shown position loops until STOP, from row 0 or the cursor
    int PlayRow();                         // the cursor row alone, then the cursor moves on by the edit step
    // Bit i: slot i + 1 sounds differently in module `after` than in `before`: its length,
    // finetune, volume, loop or sample bytes differ. Every slot when either is no module.
    static uint32_t ChangedSamples(const std::string& before, const std::string& after);
    int Record();
    int Stop();
    int StopAndRewind();
    int ToggleMute(int k);                 // channel 1..4; ends a solo
    int SetMute(int k, int muted);         // channel 1..4 muted (1) or not (0), in the player too
    int ToggleSolo(int k);                 // channel 1..4 alone / the mutes from before the solo
    int ToggleFollow();                    // the caller remembers it in the settings
    // The panel's speed and tempo: the player's while playing, the song's starting ones while
    // stopped. Drawing reads them, so they take the groups const.
    static int ShownSpeed(const Song& song, const PlayState& play);
    static int ShownTempo(const Song& song, const PlayState& play);
    int ChangeStartingTempo(int tempoCommand, int delta);  // 0 speed, 1 tempo; while stopped
    int CycleStereoSeparation();           // the caller remembers it in the settings
    int ToggleInterpolation();             // smooth or crisp replay, said on the status line
    int CycleFilterModel();                // off, earlier boards, later boards in turn, said on the status line; the caller remembers it
};
