// song_output.cpp: the program's libmikmod driver, the mixing thread and the stream it feeds.
//
// Lock order. Three kinds of lock meet here; a thread takes them only in this order, and never
// waits for an earlier one while holding a later one:
//   1. the player's lock: libmikmod's own two mutexes, taken by MikMod_Lock ("vars", then
//      "lists") and inside every Player_ and MikMod_ call. The mixing thread holds it only while
//      the mixer fills one block (MixSongFrames); the driver's entry points below run under it
//      and wait for nothing: they only call the mixer or set flags.
//   2. the timeline's lock (mod_player.cpp): taken inside 1 by the player's tick on the mixing
//      thread, and alone by the main thread when it reads what is heard.
//   3. OpenAL's own locks, inside every al/alc call. The mixing thread calls OpenAL only after it
//      has let go of 1; the main thread never calls OpenAL from inside a player call.
// Leaves, held for no other call: wakeLock (the thread's sleep) and clockLock (the heard frame).
// The live stream's output filter is guarded by 1: the thread mixes through it, and a start
// restarts it, only while holding the player's lock; the model the user picks is an atomic.
// So no thread ever waits for the device while holding the player's lock, nor for the player's
// lock while inside the device, and a STOP, a start or a hand-over cannot hang the program.
#include "audio/song_output.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <mikmod.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/output_filter.h"
#include "audio/post_mix.h"

namespace {

// ---- The driver: libmikmod's software mixer, run by our thread instead of a device's --------

std::atomic<bool> mixerReady{false};  // between the driver's Init and Exit (set under the player's lock)

void DriverCommandLine(const CHAR*) {}
BOOL DriverIsPresent() { return 1; }
int DriverInit() {
    md_mode |= DMODE_SOFT_MUSIC | DMODE_SOFT_SNDFX;
    if (VC_Init()) return 1;
    mixerReady.store(true);
    return 0;
}
void DriverExit() {
    mixerReady.store(false);
    VC_Exit();
}
int DriverReset() {
    DriverExit();
    return DriverInit();
}
// The mixer starts a tick on the first frame it mixes after this (it forgets the frames left).
int DriverPlayStart();
// The mixing thread pulls; MikMod_Update has nothing to push.
void DriverUpdate() {}
void DriverPause() {}

MDRIVER songDriver = {
    nullptr, "Quillharbour song output", "1", 0, 255, "qhsong", "",
    DriverCommandLine, DriverIsPresent, VC_SampleLoad, VC_SampleUnload, VC_SampleSpace,
    VC_SampleLength, DriverInit, DriverExit, DriverReset, VC_SetNumVoices, DriverPlayStart,
    VC_PlayStop, DriverUpdate, DriverPause, VC_VoiceSetVolume, VC_VoiceGetVolume,
    VC_VoiceSetFrequency, VC_VoiceGetFrequency, VC_VoiceSetPanning, VC_VoiceGetPanning,
    VC_VoicePlay, VC_VoiceStop, VC_VoiceStopped, VC_VoiceGetPosition, VC_VoiceRealVolume,
};
int songDriverNumber = 0;

// ---- Mixing in tick-sized pieces --------------------------------------------------------------

// The mixer runs the player's tick whenever the frames of the last tick are used up. Our pieces
// end where ticks end, so a tick's sound is known to begin at the first frame of a piece.
int64_t pieceStart = 0;         // the stream frame of the piece being mixed (under the player's lock)
int framesToTick = 0;           // frames left in the current tick, as the mixer counts them
bool tickSeen = false;          // the player's tick ran during the last piece
std::vector<float> mixBuffer;   // the mixer's floats of one block
OutputFilter* mixingFilter = nullptr;  // the filter of the stream being mixed, for E0x (under the player's lock)

int DriverPlayStart() {
    framesToTick = 0;
    return VC_PlayStart();
}

// ---- The thread, its stream and its clock ------------------------------------------------------

struct Stream {
    ALuint source = 0;
    ALuint buffers[kMostOutputBlocks] = {};
    std::vector<ALuint> free;   // buffers not queued
    int64_t playedBase = 0;     // stream frames of the buffers taken back from the queue
    bool started = false;       // played since the song was wanted: a stop now is a dry queue
    bool fed = false;           // the last pass wanted the song too: the queue was kept full since
};

SongOutputSizes sizes;
int rate = 44100;               // stream frames a second
bool withDevice = false;        // an OpenAL context was current at the start
Stream stream;
std::thread thread;
std::atomic<bool> quit{false};
std::atomic<bool> wanted{false};
std::atomic<bool> playerBusy{false};
std::atomic<int> underruns{0};
std::atomic<int64_t> queuedFrames{0}, latencyFrames{0}, playedFrames{0};
int64_t streamFrames = 0;       // frames handed to the stream, silence included (the thread's own)
std::atomic<int64_t> mixedSoFar{0};  // streamFrames, for the other threads
std::mutex wakeLock;
std::condition_variable wake;

std::mutex clockLock;
int64_t heardAt = -1;           // stream frame heard when last measured
std::chrono::steady_clock::time_point heardWhen;
bool heardMoving = false;       // the device was playing the stream then

std::vector<short> pcm;         // one block after the post-mix stage
// The live stream's own filter: touched under the player's lock only (by MixBlock and at a
// start); the model the user chose reaches it through liveModel.
OutputFilter liveFilter;
std::atomic<int> liveModel{kFilterOff};
LPALGETSOURCEI64VSOFT getSourcei64 = nullptr;  // the source's offset and the device's latency at once

void SayUnderrunOnce() {
    if (underruns.fetch_add(1) != 0) return;
    std::printf("Sound output ran dry: the song's queue (%d blocks of %d frames) emptied before the "
                "next block was mixed; a larger output buffer in the settings avoids it\n",
                sizes.blocks, sizes.blockFrames);
    std::fflush(stdout);
}

void SetHeard(int64_t frame, bool moving) {
    std::lock_guard<std::mutex> hold(clockLock);
    heardAt = frame;
    heardWhen = std::chrono::steady_clock::now();
    heardMoving = moving;
}

// One block, mixed under the player's lock unless a start or stop holds the player.
void MixBlock() {
    const int n = sizes.blockFrames;
    if (playerBusy.load()) {
        std::fill(pcm.begin(), pcm.end(), short(0));
    } else {
        MikMod_Lock();
        // Checked again under the lock: a start may have begun since.
        if (playerBusy.load())
            std::fill(pcm.begin(), pcm.end(), short(0));
        else {
            liveFilter.Configure(liveModel.load(), rate);
            MixSongFrames(pcm.data(), n, streamFrames, &liveFilter);
        }
        MikMod_Unlock();
    }
    streamFrames += n;
    mixedSoFar.store(streamFrames);
}

void Queue(ALuint buffer) {
    MixBlock();
    alBufferData(buffer, AL_FORMAT_STEREO16, pcm.data(), ALsizei(pcm.size() * sizeof(short)), rate);
    alSourceQueueBuffers(stream.source, 1, &buffer);
}

// One pass with a device: take back what was played, refill, keep the source playing, read the
// clock.
void ServiceDevice() {
    ALint processed = 0;
    alGetSourcei(stream.source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed) {
        ALuint b = 0;
        alSourceUnqueueBuffers(stream.source, 1, &b);
        stream.free.push_back(b);
        stream.playedBase += sizes.blockFrames;
    }
    const bool want = wanted.load();
    while (want && !stream.free.empty()) {
        Queue(stream.free.back());
        stream.free.pop_back();
    }
    ALint state = 0, queued = 0;
    alGetSourcei(stream.source, AL_SOURCE_STATE, &state);
    alGetSourcei(stream.source, AL_BUFFERS_QUEUED, &queued);
    if (state != AL_PLAYING && queued > 0) {
        // Dry only if the queue was being fed: a source that played out between two songs is not.
        if (stream.started && stream.fed && state == AL_STOPPED) SayUnderrunOnce();
        alSourcePlay(stream.source);
        stream.started = true;
    }
    if (!want && queued == 0) stream.started = false;
    stream.fed = want;
    // The offset counts from the first buffer still queued; the latency is what the device holds.
    ALint64SOFT offsetAndLatency[2] = {0, 0};
    getSourcei64(stream.source, AL_SAMPLE_OFFSET_LATENCY_SOFT, offsetAndLatency);
    const int64_t offset = offsetAndLatency[0] >> 32;
    const int64_t latency = offsetAndLatency[1] * rate / 1000000000LL;
    const int64_t played = stream.playedBase + offset;
    const int64_t mixed = mixedSoFar.load();
    queuedFrames.store(mixed - played);
    latencyFrames.store(latency);
    playedFrames.store(played);
    SetHeard(std::max<int64_t>(0, played - latency), state == AL_PLAYING || queued > 0);
}

// Without a device: the clock alone says what would be heard; the queue is kept as full.
std::chrono::steady_clock::time_point clockStart;
int64_t clockBase = 0;

void ServiceClock() {
    const auto now = std::chrono::steady_clock::now();
    const bool want = wanted.load();
    const int64_t mixed = mixedSoFar.load();
    if (!stream.started) {
        if (!want) return;
        clockStart = now;
        clockBase = mixed;
        stream.started = true;
    }
    const int64_t elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now - clockStart).count();
    int64_t played = clockBase + elapsed * rate / 1000000;
    if (played > mixed) {
        if (want) SayUnderrunOnce();
        played = mixed;
        clockBase = mixed;
        clockStart = now;
    }
    while (want && mixedSoFar.load() - played < int64_t(sizes.blocks) * sizes.blockFrames) MixBlock();
    queuedFrames.store(mixedSoFar.load() - played);
    playedFrames.store(played);
    SetHeard(played, want);
    if (!want && played >= mixed) stream.started = false;
}

void Run() {
    // Half a block between passes: the queue never falls more than a block and a half short of
    // full, and the thread wakes about twice a block rather than spinning on the source.
    const auto pause = std::chrono::microseconds(std::max<int64_t>(500, int64_t(sizes.blockFrames) * 500000 / rate));
    while (!quit.load()) {
        if (withDevice)
            ServiceDevice();
        else
            ServiceClock();
        std::unique_lock<std::mutex> hold(wakeLock);
        if (!wanted.load() && !stream.started)
            wake.wait(hold, [] { return quit.load() || wanted.load(); });
        else
            wake.wait_for(hold, pause, [] { return quit.load(); });
    }
}

}  // namespace

void PostMixFilter(OutputFilter* filter, float* mix, int frames) {
    if (filter) filter->Process(mix, frames);
}

void PostMix(const float* mix, short* out, int frames) {
    for (int i = 0; i < frames * 2; ++i) {
        const float v = mix[i] * 32768.0f;
        out[i] = v >= 32767.0f ? short(32767) : v <= -32768.0f ? short(-32768) : short(std::lrintf(v));
    }
}

void PostMix24(const float* mix, int32_t* out, int frames) {
    for (int i = 0; i < frames * 2; ++i) {
        const double v = double(mix[i]) * 8388608.0;
        out[i] = v >= 8388607.0 ? 8388607 : v <= -8388608.0 ? -8388608 : int32_t(std::lrint(v));
    }
}

int SongOutputDeviceRate() {
    ALCcontext* context = alcGetCurrentContext();
    ALCdevice* device = context ? alcGetContextsDevice(context) : nullptr;
    ALCint hz = 0;
    if (device) alcGetIntegerv(device, ALC_FREQUENCY, 1, &hz);
    // The mixer counts in 16 bits; a faster device gets 48 kHz and OpenAL converts.
    return hz >= 8000 && hz <= 48000 ? hz : hz > 48000 ? 48000 : 44100;
}

int SongDriverNumber() {
    if (!songDriverNumber) {
        MikMod_RegisterDriver(&songDriver);
        songDriverNumber = MikMod_DriverFromAlias(const_cast<CHAR*>("qhsong"));
    }
    return songDriverNumber;
}

int64_t TickStartFrame() { return pieceStart; }

void SetTickFrames(int frames) {
    framesToTick = frames;
    tickSeen = true;
}

void MixSongFrames(short* out, int frames, int64_t firstFrame, OutputFilter* filter) {
    if (mixBuffer.size() < size_t(frames) * 2) mixBuffer.resize(size_t(frames) * 2);
    MixSongFloats(mixBuffer.data(), frames, firstFrame, filter);
    PostMix(mixBuffer.data(), out, frames);
}

void MixSongFloats(float* out, int frames, int64_t firstFrame, OutputFilter* filter) {
    if (!mixerReady.load()) {
        std::fill(out, out + frames * 2, 0.0f);
        return;
    }
    mixingFilter = filter;
    for (int done = 0; done < frames;) {
        // A piece of one frame when a tick is due: the tick runs at its start and says how long
        // it lasts.
        int n = frames - done;
        if (framesToTick <= 0)
            n = 1;
        else if (framesToTick < n)
            n = framesToTick;
        pieceStart = firstFrame + done;
        tickSeen = false;
        VC_WriteBytes(reinterpret_cast<SBYTE*>(out + done * 2), ULONG(n) * 2 * sizeof(float));
        // A due tick that did not come means our count went astray: mix on freely until the
        // next tick sets it again, rather than a frame at a time.
        if (framesToTick <= 0 && !tickSeen) framesToTick = INT_MAX / 2;
        // The piece begins with its tick, so an E0x the tick read applies from its first frame.
        PostMixFilter(filter, out + done * 2, n);
        framesToTick -= n;
        done += n;
    }
    mixingFilter = nullptr;
}

void SetLiveFilterModel(int model) { liveModel.store(model); }

void RestartLiveFilter(bool switchOn) { liveFilter.Restart(switchOn); }

void SwitchOutputFilter(bool on) {
    if (mixingFilter) mixingFilter->Switch(on);
}

// At the process's end, when the device was never closed (none opened, or an exit without the
// clean end): the thread stops before its objects go away. OpenAL is not touched any more.
static void StopThreadAtExit() {
    if (!thread.joinable()) return;
    {
        std::lock_guard<std::mutex> hold(wakeLock);
        quit.store(true);
    }
    wake.notify_all();
    thread.join();
}

void StartSongOutput(const SongOutputSizes& wantedSizes) {
    if (thread.joinable()) return;
    static const bool stoppedAtExit = (std::atexit(StopThreadAtExit), true);
    (void)stoppedAtExit;
    sizes = wantedSizes;
    sizes.blockFrames = std::clamp(sizes.blockFrames, 16, kMostBlockFrames);
    sizes.blocks = std::clamp(sizes.blocks, 2, kMostOutputBlocks);
    rate = md_mixfreq;
    pcm.assign(size_t(sizes.blockFrames) * 2, 0);
    stream = Stream{};
    streamFrames = 0;
    mixedSoFar.store(0);
    withDevice = alcGetCurrentContext() != nullptr && alIsExtensionPresent("AL_SOFT_source_latency");
    if (withDevice) {
        getSourcei64 = reinterpret_cast<LPALGETSOURCEI64VSOFT>(alGetProcAddress("alGetSourcei64vSOFT"));
        withDevice = getSourcei64 != nullptr;
    }
    if (withDevice) {
        alGetError();
        alGenSources(1, &stream.source);
        alGenBuffers(sizes.blocks, stream.buffers);
        if (alGetError() != AL_NO_ERROR) {
            std::printf("Sound output: no OpenAL source for the song; it plays silently\n");
            std::fflush(stdout);
            withDevice = false;
        } else {
            // The song is already mixed for two speakers: its channels go to them unchanged, so
            // the device plays exactly the frames the export writes.
            alSourcei(stream.source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
            alSourcei(stream.source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(stream.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
            stream.free.assign(stream.buffers, stream.buffers + sizes.blocks);
        }
    }
    if (!withDevice && !alcGetCurrentContext()) {
        std::printf("Sound output: no sound device; songs play silently\n");
        std::fflush(stdout);
    }
    quit.store(false);
    thread = std::thread(Run);
}

void StopSongOutput() {
    if (!thread.joinable()) return;
    StopThreadAtExit();
    if (withDevice) {
        alSourceStop(stream.source);
        alSourcei(stream.source, AL_BUFFER, 0);
        alDeleteSources(1, &stream.source);
        alDeleteBuffers(sizes.blocks, stream.buffers);
    }
    stream = Stream{};
    SetHeard(-1, false);
}

bool SongOutputRunning() { return thread.joinable(); }

void SetSongWanted(bool want) {
    {
        std::lock_guard<std::mutex> hold(wakeLock);
        wanted.store(want);
    }
    wake.notify_all();
}

void SetPlayerBusy(bool busy) { playerBusy.store(busy); }

int64_t HeardFrame() {
    std::lock_guard<std::mutex> hold(clockLock);
    if (heardAt < 0 || !heardMoving) return heardAt;
    const auto since = std::chrono::steady_clock::now() - heardWhen;
    const int64_t moved = std::chrono::duration_cast<std::chrono::microseconds>(since).count() * rate / 1000000;
    return std::min(heardAt + moved, mixedSoFar.load());
}

int64_t MixedFrames() { return mixedSoFar.load(); }
int SongOutputRate() { return rate; }
int64_t QueuedFrames() { return queuedFrames.load(); }
int64_t PlayedFrames() { return playedFrames.load(); }
int64_t DeviceLatencyFrames() { return latencyFrames.load(); }
int SongOutputUnderruns() { return underruns.load(); }
