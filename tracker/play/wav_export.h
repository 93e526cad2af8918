// wav_export.h: the song written to a WAV file (44100 Hz, 16-bit stereo) by the same player,
// stereo separation, mutes and replay settings the tracker plays it with, from the first
// position to the song's end: where the order list runs out, or where the song first jumps
// back to a place it has played, and never past 30 minutes.
//
// An export runs in slices so the panel can show progress and be cancelled; the command line
// runs the slices back to back. While it runs the module player has no sound output. The
// panel's file chooser and status line are the application's (tracker/app/wav_export.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio/mod_player.h"
#include "platform/replace_file.h"
#include "runtime/string.h"
#include "tracker/play/play_state.h"
#include "tracker/song/song.h"

class SongExport {
public:
    static const int kRate = 44100;                  // frames per second
    static const long kMaxFrames = 30L * 60 * kRate;  // 30 minutes

    // An export still running at exit leaves no file; the player is not started again then.
    ~SongExport() {
        if (running) AbandonReplace(&file);
    }
    // The player's mix for a stereo separation 0, 1, 2, channel mutes 0/1, replay setting
    // (1 smooth) and output filter model, as the panel's fields hold them.
    static RenderSettings Mix(int stereoSeparation, const int muted[4], int interpolation, int filterModel = 0);
    static RenderSettings MixOf(const PlayState& play);  // the panel's own
    // Starts writing the song, mixed as `mix` says, to wavPath (replaced only when the export
    // completes). False, with a one-line reason in *error, when the file or the player cannot start.
    bool Begin(Song& song, const RenderSettings& mix, const String& wavPath, std::string* error);
    // With the panel's mix: `app` is both the song and its play state (c_MyApp, tracker/app).
    template <class SongAndPlay>
    bool Begin(SongAndPlay& app, const String& wavPath, std::string* error) {
        return Begin(static_cast<Song&>(app), MixOf(static_cast<const PlayState&>(app)), wavPath, error);
    }
    // Renders about `seconds` more of the song; false once the song has ended.
    bool Step(double seconds);
    // Completes the file; false, with the reason, when it could not be written.
    bool Finish(std::string* error);
    // Stops and removes the unfinished file; the old file at the path stays.
    void Cancel();
    bool Running() const { return running; }
    int Percent() const;          // 0..100, how far through the order list
    long Frames() const { return frames; }

private:
    bool Ended(int position, int row);

    bool running = false, writeFailed = false;
    ReplaceFile file;
    long frames = 0;              // frames written
    int songLength = 1;           // positions
    int lastPosition = 0, lastRow = 0, furthest = 0;  // furthest: position * 64 + row
    int lastTick = 0;             // tick within the row after the last piece
    bool jumpedBack = false;      // the song has come back; it ends with the current row
    std::vector<bool> loopsInPattern;  // per position: its pattern repeats rows (E6x)
    std::vector<uint8_t> visits;       // per position * 64 + row
};
