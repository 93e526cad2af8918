// play_state.h: PlayState, what the song's playback is doing: the transport, the player's
// settings the user chose, and per channel what the player sounds.
//
// The controls (play, record, stop, the edit switch, the disk operations' stop) change the
// transport through c_MyApp::SetTransport (playback.cpp); while playing, the follower copies
// the player's position and channels after every update. Frames read it and never write it.
// c_MyApp derives from it, so its fields keep their names at every use.
#pragma once

#include <string>

// One of the song's four channels as the player sounds it; channel[k] is channel k + 1.
struct PlayChannel {
    int chanMuted = 0;              // 0/1: kept through stops and starts, applied at every start
    // Notes started or restarted on the channel so far (one per update that started any). Only
    // its changes mean anything: a frame that finds it moved shows a note start, however many
    // updates ran since the frame before. Unsigned, so it wraps without harm.
    unsigned chanKicks = 0;
    int chanSample = 0;             // slot of the last note started, 0 none
    float chanNote = 0;             // note number of the last note started, finetune aside
    float chanPitchSlide = 0;       // pitch now minus the note's, semitones
    float chanVolume = 64;          // 0..64 heard now
    float chanTriggerVolume = 64;   // 0..64 when the last note started
};

struct PlayState {
    int playing = 0;                // 0/1: the module player plays the song
    int recording = 0;              // 0/1: playing in record mode
    int speed = 6;                  // ticks per row; the player starts with it and Fxx below 32 changes it
    int tick = 0;                   // the player's tick within the row
    int currentRow = 0;             // 0..63, edit cursor and playback row
    int rowAdvanced = 0;            // 0/1: the player reached a row in this update
    int playMilliseconds = 0;       // song time the player has played since the start
    int interpolation = 1;          // 1: the player smooths between sample points; 0: crisp. Playback and the WAV export use it
    int stereoSeparation = 0;       // 0, 1, 2: player separation 0, 64, 128
    // The output filter model (audio/output_filter.h): 0 off, 1 the earlier boards', 2 the later
    // boards'. Playback and every export use it (remembered).
    int filterModel = 0;
    int filterOn = 0;               // 0/1: the model's switchable filter as heard now (the song's E0x); 0 while stopped
    PlayChannel channel[4];         // the song's channels 1..4

    // ---- Where playback starts and what the view does meanwhile ---------------------
    int follow = 1;                 // 0/1: the cursor and the view follow the played row (remembered)
    int playPosition = 0;           // the place the player sounds now, followed or not
    int playRow = 0;
    int playTempo = 0;              // the player's tempo now (beats per minute); 0 while stopped
    int startRow = 0;               // the row of the shown position the last start began at
    int loopingPattern = 0;         // 0/1: the shown position plays again from row 0 until STOP
    int playingRow = 0;             // 0/1: one row sounds (play row); the cursor is the musician's
    int loopRevision = 0;           // the song's revision the looping player's patterns come from
    std::string loopModule;         // the module a loop started with, whose samples the player keeps; "" none
    int preparedRevision = -1;      // the song's revision the player has loaded ahead of a start; -1 none
    int restingRevision = -1;       // the revision the song has rested at while stopped
    int restingUpdates = 0;         // updates since then (a start's load is prepared after a few)
    int soloChannel = 0;            // 1..4: the only channel heard; 0 none
    int mutesBeforeSolo[4] = {0, 0, 0, 0};  // chanMuted as it was before the solo

    // ---- The way to the speakers (remembered; read at start-up) ------------------------
    int songBufferMs = 12;          // 2..250: the song's queue ahead of the device
    int deviceBufferMs = 12;        // 4..250: what the sound device holds (OpenAL's periods)

    // Playing, and the cursor goes with the played row: recording writes where the song plays,
    // so it always follows; a row played on its own never does.
    bool CursorFollowsPlay() const { return playing == 1 && playingRow == 0 && (follow == 1 || recording == 1); }
};
