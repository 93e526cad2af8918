// mod_player.h: the module player, as the tracker sees it. Songs are played by libmikmod from a
// module file or from a module's bytes in memory; these calls are the whole of what the tracker
// asks of it.
#pragma once

#include <cstdint>
#include <string>

class String;

// Once at start-up, after the OpenAL device is open: the song then plays through it (see
// song_output.h). Without a device it plays silently at real-time pace.
void InitSoundSystem();
// The song output's queue, before InitSoundSystem: blocks of blockFrames frames.
void SetSongOutputSizes(int blockFrames, int blocks);
// Frees any loaded module and starts the one at path (a file-system path). False when the player
// cannot load it; the reason has then been printed on standard error.
bool PlayModule(const String& path);
// The same with the module's bytes, so playing needs no file.
bool PlayModuleImage(const std::string& module);

// Where and how a start from the module's bytes plays.
struct PlayFrom {
    int position = 0;           // order list index of the first row heard
    int row = 0;                // that row, 0..63
    // The place is reached as the song reaches it: on its first mixing tick the player runs
    // silently from the song's start up to it, so speed, tempo, volumes, effects and the notes
    // still sounding are those of a run from the start. A place the song never reaches is
    // taken as it is, with the state the run had when it ended.
    bool loopPosition = false;  // that position plays again from row 0 instead of going on
    bool oneRow = false;        // only that row sounds: then the player falls silent (Ended)
    // Module channels 0..3 muted from the first tick on (a mute made after the start would let
    // the output mix a few milliseconds of them first).
    bool muted[4] = {false, false, false, false};
};
bool PlayModuleImageAt(const std::string& module, const PlayFrom& from);
// While a position loops: the patterns and order list of `module` take over when the next
// pass begins, so an edit is heard on it. The samples stay the ones loaded, but for the slots
// of `slots` (bit i: slot i + 1), whose samples `module` then carries: their data, length, loop,
// volume and finetune take over too. False when the player refused it.
bool ReplacePatterns(const std::string& module, uint32_t slots = 0);
// While no module plays: loads `module` ahead of its start, so PlayModuleImage(At) of the very
// same bytes starts without loading them. Nothing when it is loaded already. A start of other
// bytes loads those as always; the prepared module stays until dropped or replaced.
void PrepareModuleImage(const std::string& module);
bool ModulePrepared();
const std::string& PreparedModuleImage();  // its bytes; empty when none
void DropPreparedModule();
// Frees what the player has let go of; call once per update while a song plays. (The output's
// thread mixes on its own; a test's own libmikmod driver mixes here.)
void UpdatePlayer();
// Frees the loaded module (if any) and stops the player.
void StopModule();
void SetPlayerSpeed(int speed);        // ticks per row; low 8 bits used
void SetPlayerPosition(int position);  // index into the order list; low 16 bits used
void MuteChannel(int channel);         // module channel 0..3
void UnmuteChannel(int channel);
// 0 = mono .. 128 = full stereo. The value is also OR-ed into the output mode, where it stays.
void SetStereoSeparation(int value);
// The output filter model (output_filter.h: kFilterOff, kFilterEarlyBoards, kFilterLaterBoards)
// the song plays through; takes effect at once, also while a song plays. A song's E0x switches
// the models' switchable filter at the tick that reads it; every start begins with it as the
// song has it at that place (off at the song's start, kSwitchableFilterAtStart).
void SetFilterModel(int model);
// On: the player smooths between a sample's points (the default); off: it plays each point as it
// is, the crisp sound of the original machines. Takes effect at once, also while a song plays.
void SetInterpolation(bool on);

// What the player is sounding on one of the song's four channels.
struct PlayerChannel {
    int sample = 0;        // slot 1..31 of the last note started, 0 before any
    int volume = 0;        // 0..64 as heard now: slides, tremolo, mutes; 0 once the sample has ended
    double frequency = 0;  // Hz the sample is played at now: slides, vibrato, arpeggio
    double startFrequency = 0;  // Hz it started at
    int kicks = 0;         // notes started or restarted since the previous read
};

// The player's own state of the loaded song at the tick the device is playing now (with a test's
// libmikmod driver: after the last UpdatePlayer).
struct PlayerState {
    bool loaded = false;  // a module is loaded
    bool ended = false;   // it has played past its last position (the player does not wrap),
                          // or the one row of a PlayFrom::oneRow start has been heard
    int position = 0;     // index into the order list
    int row = 0;          // 0..63
    int tick = 0;         // within the row, 0..speed-1
    int speed = 0;        // ticks per row
    int tempo = 0;        // beats per minute: a tick lasts 2.5 / tempo seconds
    int milliseconds = 0; // song time played
    bool filterOn = false; // the output's switchable filter, as the song's E0x left it
    PlayerChannel channels[4];
};
// Reads the state and resets the channels' kick counts.
PlayerState ReadPlayerState();
// The output's stream frame at which the start's first note sounds (see song_output.h), once the
// mixer has mixed it; -1 before. For measuring how long a key takes to be heard.
int64_t FirstNoteFrame();

// >> Rendering to memory, for WAV export: the same player, mixer and post-mix stage as the live
// output, 44100 Hz 16-bit stereo, with no sound device. While a render is open the output's
// thread mixes silence and the mixing is driven by RenderFrames; EndRender switches back to the
// output the player had (none, when InitSoundSystem never ran).

struct RenderSettings {
    int separation = 0;                         // 0 = mono .. 128 = full stereo, as SetStereoSeparation
    bool muted[4] = {false, false, false, false};  // module channels 0..3
    bool interpolation = true;                  // as SetInterpolation
    int filterModel = 0;                        // as SetFilterModel (kFilterOff)
    // Where the render starts: the song runs silently from its start up to that row, then
    // every note is stopped, so the render holds what the rows from there on play, at the
    // speed, tempo and filter switch the song has there. 0, 0: the song's start.
    int fromPosition = 0;                       // order list index
    int fromRow = 0;                            // 0..63
};

// Stops any song and opens the module file at path for rendering. False, with the reason in
// *error, when the silent output cannot start or the module does not load; nothing stays open then.
bool BeginRender(const String& path, const RenderSettings& settings, std::string* error);
// The same with the module's bytes, so an export needs no scratch file.
bool BeginRenderImage(const std::string& module, const RenderSettings& settings, std::string* error);
// Mixes the next `frames` frames into out (interleaved left, right); the song goes on at the
// end of the order list as it does while playing.
void RenderFrames(short* out, int frames);
// The same before the post-mix stage's last rounding: floats after the output filter.
void RenderFloatFrames(float* out, int frames);
// The row the render fetched last and the render frame (from 0 at BeginRender) its sound
// begins at; false before the first row.
bool RenderRowStart(int* position, int* row, int64_t* frame);
// Where the render is: order list position, row and tick within the row; false once the
// player has stopped at the end of the song. A jump's target shows from the start of the row
// that holds it.
bool RenderPosition(int* position, int* row, int* tick);
void EndRender();
