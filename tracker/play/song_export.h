// song_export.h: the song written to a sound file (44100 Hz stereo: WAV, FLAC, Ogg Vorbis or
// MP3 by the name's ending) by the same player, stereo separation, mutes, replay setting and
// output filter model the tracker plays it with, from the first position to the song's end:
// where the order list runs out, or where the song first jumps back to a place it has played,
// and never past 30 minutes. StemExport writes one such file per channel.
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
#include "platform/sound_file_writer.h"
#include "runtime/string.h"
#include "tracker/play/play_state.h"
#include "tracker/song/song.h"

class SongExport {
public:
    static const int kRate = 44100;                  // frames per second
    static const long kMaxFrames = 30L * 60 * kRate;  // 30 minutes
    static const int kByEnding = -1;                 // Begin's kind: the path's ending says (SoundFileKindOf)

    // An export still running at exit leaves no file; the player is not started again then.
    ~SongExport();
    // The player's mix for a stereo separation 0, 1, 2, channel mutes 0/1, replay setting
    // (1 smooth) and output filter model, as the panel's fields hold them.
    static RenderSettings Mix(int stereoSeparation, const int muted[4], int interpolation, int filterModel = 0);
    static RenderSettings MixOf(const PlayState& play);  // the panel's own
    // The song's title as a file's tag: up to its first NUL, without the "_" padding.
    static std::string TagTitle(const String& songTitle);
    // Starts writing the song, mixed as `mix` says, to path (replaced only when the export
    // completes), as a file of `kind` (kSoundWav .. kSoundMp3, or kByEnding) with `bits` a
    // value (16, or 24 for the lossless kinds: then the post-mix stage's floats are rounded to
    // 24 bits instead of 16). False, with a one-line reason in *error, when the file or the
    // player cannot start.
    bool Begin(Song& song, const RenderSettings& mix, const String& path, std::string* error, int kind = kByEnding,
               int bits = 16);
    // With the panel's mix: `app` is both the song and its play state (c_MyApp, tracker/app).
    template <class SongAndPlay>
    bool Begin(SongAndPlay& app, const String& path, std::string* error) {
        return Begin(static_cast<Song&>(app), MixOf(static_cast<const PlayState&>(app)), path, error);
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
    int Kind() const { return kind; }

private:
    bool Ended(int position, int row);
    bool WritePiece(const short* pcm, const int32_t* pcm24, int n);

    bool running = false, writeFailed = false;
    ReplaceFile file;
    int kind = kSoundWav;
    int bits = 16;
    SoundFileWriter* writer = nullptr;  // null for the program's own 16-bit WAV
    long frames = 0;              // frames written
    int songLength = 1;           // positions
    int lastPosition = 0, lastRow = 0, furthest = 0;  // furthest: position * 64 + row
    int lastTick = 0;             // tick within the row after the last piece
    bool jumpedBack = false;      // the song has come back; it ends with the current row
    std::vector<bool> loopsInPattern;  // per position: its pattern repeats rows (E6x)
    std::vector<uint8_t> visits;       // per position * 64 + row
};

// The song's four channels as four files, each rendered alone with the others muted (and the
// mix's own mutes kept: a muted channel's file is silence), one after the other. The lossless
// kinds are written at 24 bits, so the four files sum to the 16-bit mix within one of its steps
// wherever the mix does not clip; each file is as long as the mix.
class StemExport {
public:
    // "song.wav" gives "song-1.wav" .. "song-4.wav": the chosen name and the channel.
    static String StemPath(const String& path, int channel);
    bool Begin(Song& song, const RenderSettings& mix, const String& path, std::string* error, int kind = SongExport::kByEnding);
    template <class SongAndPlay>
    bool Begin(SongAndPlay& app, const String& path, std::string* error) {
        return Begin(static_cast<Song&>(app), SongExport::MixOf(static_cast<const PlayState&>(app)), path, error);
    }
    // About `seconds` more of the current channel's file, and the next channel's once it is
    // done; false once the fourth is done or one could not be written (Finish says which).
    bool Step(double seconds);
    bool Finish(std::string* error);
    // Stops; the files already completed stay, the unfinished one is removed.
    void Cancel();
    bool Running() const { return running; }
    int Percent() const;          // 0..100 over the four files
    int Channel() const { return channel; }  // 1..4 being written
    long Frames() const { return part.Frames(); }

private:
    bool StartChannel(std::string* error);

    bool running = false;
    Song* song = nullptr;
    RenderSettings mix;
    String path;
    int kind = kSoundWav;
    int channel = 1;              // 1..4
    SongExport part;
    std::string failure;          // why a channel's file could not be written
};
