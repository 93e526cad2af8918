// song_output.h: the song's way to the speakers. libmikmod mixes into this program's own driver;
// a thread of ours asks the mixer for each block, passes it through the post-mix stage and
// queues it on a streaming source of the OpenAL device the previews play on, so the song and
// the previews share one output and one latency. The thread also keeps the output's clock:
// which mixed frame the device is playing now, so the screen can show what is heard.
//
// Without an OpenAL context the blocks are mixed at real-time pace and dropped: the player and
// the screen still move as if the song sounded.
#pragma once

#include <cstdint>

class OutputFilter;

// The sizes of the way out. The song's queue holds `blocks` blocks of `blockFrames` frames; the
// device's own period is OpenAL's (see ConfigureDevicePeriod in audio_device.h).
struct SongOutputSizes {
    int blockFrames = 128;  // frames a block; the thread refills a block as soon as one is played
    int blocks = 4;         // blocks queued ahead: 4 x 128 frames = 11.6 ms at 44.1 kHz
};
constexpr int kMostOutputBlocks = 64;
constexpr int kMostBlockFrames = 4096;

// libmikmod's driver number of the program's driver (registered on the first call).
int SongDriverNumber();
// The mixing rate for the current OpenAL context's device (44100 without one).
int SongOutputDeviceRate();

// Starts the mixing thread on the current OpenAL context (or the clock alone without one), at
// the rate the mixer was opened with (md_mixfreq). Nothing when it runs already.
void StartSongOutput(const SongOutputSizes& sizes);
// Stops the thread and deletes its source and buffers; the context must still be current.
void StopSongOutput();
bool SongOutputRunning();

// Whether the thread should keep the queue full: true while a module is loaded. Without a
// module it mixes nothing and sleeps, and the device plays out what it has.
void SetSongWanted(bool wanted);

// While set, the thread mixes silence instead of waiting for the player or ticking it: a start
// or stop of a module is under way (a load takes the player's lock for milliseconds). Set and
// cleared by the main thread.
void SetPlayerBusy(bool busy);

// The mixing thread's view, for the player's tick (it runs on that thread, inside the mixer):
// the stream frame at which the sound of the tick being run begins, and the length of the tick
// now starting (frames), which the thread needs to cut its blocks at tick boundaries.
int64_t TickStartFrame();
void SetTickFrames(int frames);

// The stream frame the device is playing now: frames played out of the queue, minus what the
// device itself still holds (its reported latency), moved on by the clock since it was read.
// -1 before the first block.
int64_t HeardFrame();
// Stream frames mixed so far (the next block starts here).
int64_t MixedFrames();
int SongOutputRate();
// How far ahead of the ear the mixer runs, as last measured: queued frames and the device's
// latency, in frames.
int64_t QueuedFrames();
// Stream frames the device's mixer has taken from the queue so far, as last measured.
int64_t PlayedFrames();
int64_t DeviceLatencyFrames();
// Times the queue ran dry while a song played (said once on the console).
int SongOutputUnderruns();

// The mixer's next `frames` frames (stereo, interleaved) into out, cut at tick boundaries as
// the live output cuts them, through the post-mix stage with the stream's own `filter`;
// firstFrame numbers the first of them for the ticks (TickStartFrame). The caller must hold the
// player's lock. The export mixes with this too, so what it writes is what plays.
void MixSongFrames(short* out, int frames, int64_t firstFrame, OutputFilter* filter);
// The same before the last step's rounding: floats after the output filter (full scale +-1.0).
void MixSongFloats(float* out, int frames, int64_t firstFrame, OutputFilter* filter);

// >> The output filter (output_filter.h)

// The live output's model, kFilterOff .. kFilterLaterBoards: from its next block on.
void SetLiveFilterModel(int model);
// At every start of a song, under the player's lock: the live output's filter from rest, its
// switchable filter on or off as the song has it at the place it starts from.
void RestartLiveFilter(bool switchOn);
// E0x as the player's tick reads it, inside MixSongFrames: the switchable filter of the stream
// being mixed turns on or off from the tick's first frame.
void SwitchOutputFilter(bool on);
