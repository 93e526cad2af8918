// mod_player.cpp: the module player over libmikmod. One module is loaded at a time. The player
// runs inside the mixer, on the song output's thread (song_output.cpp, where the lock order is
// written down); what the screen reads is the record of the tick the device plays now.
#include "audio/mod_player.h"

#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <utility>

#include <mikmod.h>

#include "audio/output_filter.h"
#include "audio/song_output.h"
#include "runtime/string.h"

namespace {

MODULE* currentModule = nullptr;  // the module of the last PlayModule; null when none
// A module loaded ahead of a start while nothing played, never started, and its bytes: a start
// of the same bytes takes it instead of loading them (a few milliseconds for a large song).
MODULE* spareModule = nullptr;
std::string spareImage;
// Why the player could not start, or null when it did. libmikmod crashes loading a module
// without an initialised output, so loads are refused while this is set.
const char* initFailure = "not initialised";
bool driversRegistered = false;
bool ownOutput = false;           // the player mixes into the program's driver (else a test chose one)
SongOutputSizes outputSizes;
bool rendering = false;           // a render is open: the silent driver is in use
MODULE* renderModule = nullptr;   // the module of an open render; null when none
// The player's output before the render, to return to: device, mode, rate, separation, and
// initFailure (a player that had no output gets none back).
UWORD playerDevice = 0, playerMode = 0, playerMixFrequency = 0;
UBYTE playerSeparation = 0;
const char* playerFailure = nullptr;
int64_t renderFrame = 0;          // frames rendered, numbering the render's ticks

void RegisterDrivers() {
    if (driversRegistered) return;
    driversRegistered = true;
    MikMod_RegisterAllDrivers();
    MikMod_RegisterAllLoaders();
    SongDriverNumber();
}

// Notes started by the player, counted where it hands a sample to the mixer: the mixer's play
// call is wrapped once the output is open. The counts are atomic because some outputs mix on a
// thread of their own.
const int kVoices = 256;  // the mixer's voice numbers are bytes
std::atomic<int> voiceKicks[kVoices];  // since the start
std::atomic<int> voiceHandle[kVoices];  // the mixer's handle of the sample last started; -1 none
// The pitch a note starts at is the first one the player sets after starting it.
std::atomic<bool> voiceStarting[kVoices];
std::atomic<unsigned> voiceStartHz[kVoices];
MDRIVER countingDriver;
void (*driverVoicePlay)(UBYTE, SWORD, ULONG, ULONG, ULONG, ULONG, UWORD) = nullptr;
void (*driverVoiceSetFrequency)(UBYTE, ULONG) = nullptr;
void (*driverVoiceStop)(UBYTE) = nullptr;

// A voice as it would sound while the player runs silently up to a start's place: the mixer
// mixes nothing meanwhile, so where each sample would be is counted here, tick by tick, and
// handed to the mixer when the run ends. Touched only inside the player's tick.
struct SilentVoice {
    bool touched = false;  // started during the run: its mixer voice is set again at the end
    bool on = false;       // still sounding
    SWORD handle = 0;
    double at = 0;         // sample frames from the sample's start
    ULONG size = 0, reppos = 0, repend = 0;
    UWORD flags = 0;
    double hz = 0;
};
SilentVoice silentVoices[kVoices];
bool runningSilently = false;

void CountingVoicePlay(UBYTE voice, SWORD handle, ULONG start, ULONG size, ULONG reppos, ULONG repend,
                       UWORD flags) {
    voiceHandle[voice].store(handle);
    voiceStarting[voice].store(true);
    if (runningSilently) {
        const double hz = silentVoices[voice].hz;  // the pitch stays until the player sets another
        silentVoices[voice] = SilentVoice{true, true, handle, double(start), size, reppos, repend, flags, hz};
    } else {
        voiceKicks[voice].fetch_add(1);
    }
    driverVoicePlay(voice, handle, start, size, reppos, repend, flags);
}

void CountingVoiceSetFrequency(UBYTE voice, ULONG hz) {
    if (voiceStarting[voice].exchange(false)) voiceStartHz[voice].store(unsigned(hz));
    if (runningSilently) silentVoices[voice].hz = double(hz);
    driverVoiceSetFrequency(voice, hz);
}

void CountingVoiceStop(UBYTE voice) {
    if (runningSilently) silentVoices[voice].on = false;
    driverVoiceStop(voice);
}

// The row being heard. The player already moves its position and row to a jump's target (Bxx)
// or a loop's start (E6x) on the first tick of the row that asks for it, while that row is still
// playing; what it plays is the row it fetched last. So each tick that starts a row is watched:
// the place it will fetch follows from the state before the tick, by the player's own rules
// for MOD rows (a pending jump or break, a pattern delay, the end of the pattern).
MikMod_player_t playerTick = nullptr;
std::atomic<MODULE*> tickingModule{nullptr};
std::atomic<int> heardPlace{-1};  // position * 256 + row fetched last; -1 before the first

// ---- What the player did at each tick, kept until the device plays it -------------------------
// The mixer runs ahead of the ear by the output's queue and the device's latency, so each tick's
// state is kept with the stream frame its sound begins at; the screen reads the newest one the
// device has reached. A record's kick counts run from the start, not from the last read.
struct TickRecord {
    int64_t frame = 0;
    PlayerState state;
};
const int kTimelineSize = 1024;  // ticks: over ten seconds of song at the fastest tick
std::mutex timelineLock;         // after the player's lock, never before it
TickRecord timeline[kTimelineSize];
int64_t timelineCount = 0;       // records of the current start
PlayerState startState;          // shown until the start's first tick is heard
int64_t firstNoteFrame = -1;     // stream frame of the start's first note; -1 before it is mixed
int readKicks[4] = {0, 0, 0, 0}; // kick counts handed out so far (main thread)
// The player's tick length in the mixer's count follows the tempo of the last tick that ran.
int lastBpm = 125;

int PlaceToFetch(const MODULE* m) {
    int row = m->pat_repcrazy ? m->patpos : m->patpos + 1;
    int delay = m->patdly ? m->patdly : m->patdly2;
    if (delay && --delay && row) row--;
    int jump = m->posjmp;
    if (row >= m->numrow && m->numrow > 0 && !jump) jump = 3;
    int position = m->sngpos;
    if (jump) {
        row = m->numrow ? m->patbrk % m->numrow : 0;
        position += jump - 2;
    }
    return position * 256 + row;
}

// A start's wishes (PlayFrom), set before the module starts and taken by its ticks.
std::atomic<int> loopPosition{-1};  // the position that plays again; -1 none
// One row: 0 off, 1 waiting for the row's fetch, 2 the row sounds, 3 heard (the player is silent).
std::atomic<int> oneRowState{0};
// Patterns (and the samples of `slots`, bit i for slot i + 1) waiting for the next pass of a
// loop, and the ones they replaced, which the main thread frees (freeing takes the player's
// lock, which a tick already holds). Made and deleted by the main thread only.
struct PassChange {
    MODULE* module;
    uint32_t slots;
    std::string image;  // its bytes, whose rows' E0x the ticks read once it has taken over
};
std::atomic<PassChange*> pendingPatterns{nullptr};
std::atomic<PassChange*> spentPatterns{nullptr};

void FreeChange(PassChange* c) {
    if (!c) return;
    Player_Free(c->module);
    delete c;
}

// ---- E0x, the output's switchable filter, read from the module's own bytes -----------------
// The player takes the command and does nothing with it, so each tick that fetches a row looks
// for it in the row's cells and hands the switch to the post-mix stage, which applies it from
// the tick's first frame. The live song and a render each keep their bytes and their state.
std::string liveImage;         // the playing module's bytes (under the player's lock)
bool liveFilterOn = false;     // its switchable filter as its ticks have left it (under the player's lock)
std::string renderImage;       // an open render's
bool renderFilterOn = false;
OutputFilter renderFilter;     // the render's own stream filter

// The 31-slot layout with four channels, the one the tracker writes: 64-row patterns of four
// 4-byte cells after the 1084-byte header; the order list at 952. Other layouts go unread.
const size_t kOrderListAt = 952, kSignatureAt = 1080, kPatternsAt = 1084;
const int kCellBytes = 4, kRowBytes = 16, kPatternBytes = 1024;
const int kExtendedEffect = 0xE, kFilterCommand = 0x0;  // E0x

bool FourChannelLayout(const std::string& image) {
    if (image.size() < kPatternsAt) return false;
    const std::string sig = image.substr(kSignatureAt, 4);
    return sig == "M.K." || sig == "M!K!" || sig == "4CHN" || sig == "FLT4";
}

// The switch on the row at `place` (position * 256 + row): 1 on, 0 off, -1 none. With E0x in
// several channels the last one counts, as the original replay routine applies them in
// channel order; only x's lowest bit counts, as there (E00 on, E01 off).
int FilterSwitchOnRow(const std::string& image, int place) {
    const int position = place / 256, row = place % 256;
    if (!FourChannelLayout(image) || position < 0 || position > 127 || row > 63) return -1;
    const size_t pattern = static_cast<unsigned char>(image[kOrderListAt + size_t(position)]);
    int found = -1;
    for (int c = 0; c < 4; ++c) {
        const size_t at = kPatternsAt + pattern * kPatternBytes + size_t(row) * kRowBytes + size_t(c) * kCellBytes;
        if (at + kCellBytes > image.size()) return -1;
        const int effect = static_cast<unsigned char>(image[at + 2]) & 0x0F;
        const int parameter = static_cast<unsigned char>(image[at + 3]);
        if (effect == kExtendedEffect && parameter >> 4 == kFilterCommand) found = (parameter & 1) ? 0 : 1;
    }
    return found;
}

// After a tick that fetched the row at `place`: its E0x, if any, switches `*on` and the
// filter of the stream being mixed (none during a start's silent run).
void FollowFilterSwitch(const std::string& image, int place, bool* on) {
    const int found = FilterSwitchOnRow(image, place);
    if (found < 0) return;
    *on = found == 1;
    SwitchOutputFilter(*on);
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The player's own count of sample frames in a tick: 2.5 s / tempo at the mixing rate.
double TickFrames(const MODULE* m) {
    int bpm = m->bpm + m->relspd;
    bpm = bpm < 32 ? 32 : bpm > 255 ? 255 : bpm;
    return double((long(md_mixfreq) * 125L) / (long(bpm) * 50L));
}

// The mixer steps through a sample in fixed point with 11 fraction bits, its step rounded
// down: over seconds of song that rounding adds up to whole samples, so it is counted alike.
const int kMixerFractionBits = 11;

void AdvanceSilentVoices(const MODULE* m) {
    const double frames = TickFrames(m);
    for (SilentVoice& v : silentVoices) {
        if (!v.on) continue;
        const long long step = (static_cast<long long>(v.hz) << kMixerFractionBits) / md_mixfreq;
        v.at += double(step) * frames / double(1 << kMixerFractionBits);
        if (v.flags & SF_LOOP) {
            if (v.repend > v.reppos && v.at >= v.repend)
                v.at = v.reppos + std::fmod(v.at - v.reppos, double(v.repend - v.reppos));
        } else if (v.at >= v.size) {
            v.on = false;
        }
    }
}

// Enough ticks for every row of a full order list at the slowest speed, row delays aside; a
// song that loops back before the place gives up there.
const long kMostSilentTicks = 256L * 64 * 31;

// Runs the freshly started module silently until its next tick would fetch `place`; the mixer
// then goes on from there. A place the song never reaches is jumped to.
void RunSilentlyTo(MODULE* m, int place) {
    for (SilentVoice& v : silentVoices) v = SilentVoice{};
    runningSilently = true;
    bool reached = false;
    for (long n = 0; n < kMostSilentTicks && m->sngpos < m->numpos; ++n) {
        const bool fetches = m->vbtick + 1 >= m->sngspd;
        const int next = fetches ? PlaceToFetch(m) : -1;
        if (fetches && next == place) {
            reached = true;
            break;
        }
        playerTick();
        // The rows passed switch the filter as they would have while heard.
        if (fetches && m->vbtick == 0) FollowFilterSwitch(liveImage, next, &liveFilterOn);
        AdvanceSilentVoices(m);
    }
    runningSilently = false;
    for (int v = 0; v < kVoices; ++v) {
        const SilentVoice& s = silentVoices[v];
        if (!s.touched) continue;
        if (s.on && reached)
            driverVoicePlay(UBYTE(v), s.handle, ULONG(s.at), s.size, s.reppos, s.repend, s.flags);
        else
            driverVoiceStop(UBYTE(v));
    }
    if (reached) return;
    m->sngpos = SWORD(place / 256);
    m->patbrk = UWORD(place % 256);
    m->posjmp = 2;
    m->patdly = m->patdly2 = 0;
    m->vbtick = m->sngspd;
}

// Every voice the module has started (the mixer's voice count is its own).
void StopAllVoices() {
    for (int v = 0; v < kVoices; ++v)
        if (voiceHandle[v].load() >= 0) driverVoiceStop(UBYTE(v));
}

// At the start of a loop's pass: the waiting patterns take over (the row fetched next is
// read from them already), the replaced ones wait to be freed. A changed slot's sample takes
// over too: its record is swapped in place, so whatever points at the module's record of that
// slot sees the new sample, and the voices still sounding the old one stop before it is freed.
void TakePendingPatterns(MODULE* m, int loop) {
    if (spentPatterns.load()) return;  // the last ones are not freed yet: the next pass takes them
    PassChange* c = pendingPatterns.exchange(nullptr);
    if (!c) return;
    MODULE* p = c->module;
    if (loop < p->numpos) {
        for (int i = 0; i < m->numsmp && i < p->numsmp && i < 32; ++i) {
            if (!(c->slots >> i & 1)) continue;
            const int old = m->samples[i].handle;
            for (int v = 0; v < kVoices && old >= 0; ++v)
                if (voiceHandle[v].load() == old) {
                    driverVoiceStop(UBYTE(v));
                    voiceHandle[v].store(-1);
                }
            std::swap(m->samples[i], p->samples[i]);
        }
        std::swap(m->tracks, p->tracks);
        std::swap(m->numtrk, p->numtrk);
        std::swap(m->patterns, p->patterns);
        std::swap(m->pattrows, p->pattrows);
        std::swap(m->positions, p->positions);
        std::swap(m->numpos, p->numpos);
        std::swap(m->numpat, p->numpat);
        std::swap(liveImage, c->image);
    }
    spentPatterns.store(c);
}

// The song's slot 1..31 of a mixer sample handle; 0 when no sample of the module has it.
int SlotOfHandle(const MODULE* m, int handle) {
    for (int i = 0; i < m->numsmp; ++i)
        if (m->samples[i].handle == handle) return i + 1;
    return 0;
}

// The player's state after a tick, under the player's lock. The mixer's own voice calls are
// used: the player's would take the lock again. A MOD channel plays on the voice of its number.
PlayerState StateAfterTick(const MODULE* m) {
    PlayerState s;
    s.loaded = true;
    s.ended = m->sngpos >= m->numpos || oneRowState.load() == 3;
    const int heard = heardPlace.load();
    s.position = heard >= 0 ? heard / 256 : m->sngpos;
    s.row = heard >= 0 ? heard % 256 : m->patpos;
    s.tick = m->vbtick;
    s.speed = m->sngspd;
    s.tempo = m->bpm;
    s.milliseconds = int((unsigned long long)m->sngtime * 1000 / 1024);  // the player counts 1/1024 s
    s.filterOn = liveFilterOn;
    for (int ch = 0; ch < 4 && ch < m->numchn; ++ch) {
        PlayerChannel& c = s.channels[ch];
        const UBYTE voice = UBYTE(ch);
        c.kicks = voiceKicks[voice].load();
        const int handle = voiceHandle[voice].load();
        if (handle >= 0) c.sample = SlotOfHandle(m, handle);
        if (!md_driver->VoiceStopped(voice)) {
            const int volume = md_driver->VoiceGetVolume(voice);  // 0..256
            c.volume = volume >= 256 ? 64 : volume / 4;
        }
        c.frequency = double(md_driver->VoiceGetFrequency(voice));
        c.startFrequency = double(voiceStartHz[voice].load());
    }
    return s;
}

void RecordTick(const MODULE* m) {
    TickRecord r;
    r.frame = ownOutput ? TickStartFrame() : 0;
    r.state = StateAfterTick(m);
    std::lock_guard<std::mutex> hold(timelineLock);
    timeline[timelineCount % kTimelineSize] = r;
    ++timelineCount;
    if (firstNoteFrame < 0)
        for (const PlayerChannel& c : r.state.channels)
            if (c.kicks > 0) firstNoteFrame = r.frame;
}

// Runs the player's tick and tells the output how long the tick lasts, by the player's own rule
// for the tempo it leaves behind (a module that did not tick leaves the last one).
void Tick(const MODULE* m) {
    const bool ticks = m && !m->forbid && m->sngpos < m->numpos;
    playerTick();
    if (ticks) {
        int bpm = m->bpm + m->relspd;
        lastBpm = bpm < 32 ? 32 : (!(m->flags & UF_HIGHBPM) && bpm > 255) ? 255 : bpm;
    }
    SetTickFrames(int((long(md_mixfreq) * 125L) / (long(lastBpm) * 50L)));
}

// A render's tick: the row it fetches is kept with the frame its sound begins at, and its E0x
// switches the render's filter.
int renderPlace = -1;             // position * 256 + row fetched last; -1 before the first
int64_t renderPlaceFrame = 0;     // the render frame that row's sound begins at

void RenderTick(MODULE* r) {
    const bool fetches = r && !r->forbid && r->sngpos < r->numpos && r->vbtick + 1 >= r->sngspd;
    const int place = fetches ? PlaceToFetch(r) : -1;
    Tick(r);
    if (!fetches || r->vbtick != 0) return;
    renderPlace = place;
    renderPlaceFrame = TickStartFrame();
    FollowFilterSwitch(renderImage, place, &renderFilterOn);
}

void WatchedTick() {
    MODULE* m = tickingModule.load();
    if (!m) {
        RenderTick(renderModule);
        return;
    }
    if (m->forbid || m->sngpos >= m->numpos) {
        Tick(m);
        RecordTick(m);
        return;
    }
    if (m->vbtick + 1 < m->sngspd) {
        Tick(m);
        RecordTick(m);
        return;
    }
    // This tick fetches a row.
    const int row = oneRowState.load();
    if (row == 2) {
        StopAllVoices();
        m->forbid = 1;  // the output mixes silence from here on
        oneRowState.store(3);
        Tick(m);
        RecordTick(m);
        return;
    }
    if (row == 1) oneRowState.store(2);
    const int loop = loopPosition.load();
    if (loop >= 0 && loop < m->numpos) {
        const int next = PlaceToFetch(m);
        bool newPass = next == loop * 256 && m->posjmp;
        if (next / 256 != loop) {
            m->posjmp = SWORD(2 + loop - m->sngpos);
            m->patbrk = 0;
            newPass = true;
        }
        if (newPass) TakePendingPatterns(m, loop);
    }
    const int place = PlaceToFetch(m);
    Tick(m);
    if (m->vbtick == 0) {
        heardPlace.store(place);
        FollowFilterSwitch(liveImage, place, &liveFilterOn);
    }
    RecordTick(m);
}

// Every tick of the player passes WatchedTick: the live output's and a render's.
void WatchTheTicks() {
    const MikMod_player_t previous = MikMod_RegisterPlayer(WatchedTick);
    if (previous != WatchedTick) playerTick = previous;
}

// After every start of the output: a new start brings the driver's own calls back.
void WatchThePlayer() {
    if (!md_driver || md_driver == &countingDriver) return;
    countingDriver = *md_driver;
    driverVoicePlay = countingDriver.VoicePlay;
    driverVoiceSetFrequency = countingDriver.VoiceSetFrequency;
    driverVoiceStop = countingDriver.VoiceStop;
    countingDriver.VoicePlay = CountingVoicePlay;
    countingDriver.VoiceSetFrequency = CountingVoiceSetFrequency;
    countingDriver.VoiceStop = CountingVoiceStop;
    md_driver = &countingDriver;
    WatchTheTicks();
}

void FreeSpentPatterns() {
    FreeChange(spentPatterns.exchange(nullptr));
}

void FreeModule() {
    tickingModule.store(nullptr);
    if (currentModule) {
        Player_Free(currentModule);
        currentModule = nullptr;
    }
    loopPosition.store(-1);
    oneRowState.store(0);
    FreeChange(pendingPatterns.exchange(nullptr));
    FreeSpentPatterns();
}

// Opens the output (md_device, or the first driver present); the reason is kept and printed
// when it cannot be opened.
void OpenOutput() {
    if (MikMod_Init("") != 0) {
        initFailure = MikMod_strerror(MikMod_errno);
        std::fprintf(stderr, "Could not initialize sound, reason: %s\n", initFailure);
    } else {
        initFailure = nullptr;
        WatchThePlayer();
        MikMod_EnableOutput();
        if (ownOutput) StartSongOutput(outputSizes);
    }
}

}  // namespace

void SetSongOutputSizes(int blockFrames, int blocks) {
    outputSizes.blockFrames = blockFrames;
    outputSizes.blocks = blocks;
}

void InitSoundSystem() {
    MikMod_InitThreads();
    RegisterDrivers();
    // The program's own driver, unless a test chose one of libmikmod's before the start.
    if (!md_device) md_device = UWORD(SongDriverNumber());
    ownOutput = md_device == SongDriverNumber();
    if (ownOutput) md_mixfreq = UWORD(SongOutputDeviceRate());
    md_mode |= DMODE_16BITS | DMODE_STEREO | DMODE_FLOAT | DMODE_SURROUND | DMODE_INTERP;
    md_pansep = 0;  // channels mixed to mono until the stereo control is used
    OpenOutput();
}

namespace {

// The module from its file, or from `image` when that is given (then `name` only names it in
// messages). 64 channels at most; not curious: hidden patterns stay unloaded.
MODULE* LoadModule(const std::string& name, const std::string* image) {
    if (image) return Player_LoadMem(image->data(), int(image->size()), 64, 0);
    return Player_Load(name.c_str(), 64, 0);
}

// What the screen shows of a start until its first tick is heard: the place it starts from, with
// the speed and tempo the player will start it with.
void KeepStartState(const MODULE* m, int place) {
    std::lock_guard<std::mutex> hold(timelineLock);
    timelineCount = 0;
    firstNoteFrame = -1;
    startState = PlayerState{};
    startState.loaded = true;
    startState.position = place / 256;
    startState.row = place % 256;
    startState.tick = m->vbtick;
    startState.speed = m->sngspd;
    startState.tempo = m->bpm;
    for (int& k : readKicks) k = 0;
}

// The output's thread mixes silence while a start is under way (SetPlayerBusy), so it neither
// waits for the load's lock nor ticks a module that has not reached its place yet.
struct BusyPlayer {
    BusyPlayer() { SetPlayerBusy(true); }
    ~BusyPlayer() { SetPlayerBusy(false); }
};

bool StartModule(const std::string& name, const std::string* image, const PlayFrom& from = PlayFrom()) {
    BusyPlayer busy;
    FreeModule();
    Player_Stop();
    SetSongWanted(false);
    const char* reason = initFailure;
    if (!reason && image && spareModule && *image == spareImage) {
        currentModule = spareModule;
        spareModule = nullptr;
        spareImage.clear();
    } else if (!reason) {
        currentModule = LoadModule(name, image);
        if (!currentModule) reason = MikMod_strerror(MikMod_errno);
    }
    if (!currentModule) {
        // Not fatal: the caller keeps the editor running without playback.
        std::fprintf(stderr, "Could not load module \"%s\", reason: %s\n", name.c_str(), reason);
        return false;
    }
    std::printf("Playing %s (%d chn)\n", currentModule->songname ? currentModule->songname : "",
                int(currentModule->numchn));
    std::fflush(stdout);
    // The song ends at its last position instead of starting over; a jump back to an earlier
    // position is still taken, so a song that loops on purpose plays until it is stopped.
    currentModule->wrap = 0;
    currentModule->loop = 1;
    for (int v = 0; v < kVoices; ++v) {
        voiceKicks[v].store(0);
        voiceHandle[v].store(-1);
        voiceStarting[v].store(false);
        voiceStartHz[v].store(0);
    }
    // Until its first row is fetched the player is shown at the place it starts from.
    const int place = (from.position & 0xFFFF) * 256 + (from.row & 0xFF);
    heardPlace.store(place);
    loopPosition.store(from.loopPosition ? from.position : -1);
    oneRowState.store(from.oneRow ? 1 : 0);
    KeepStartState(currentModule, place);
    tickingModule.store(currentModule);
    Player_Start(currentModule);
    for (int c = 0; c < 4; ++c)
        if (from.muted[c]) Player_Mute(SLONG(c));
    // Up to the place before the mixer's first tick, here rather than on the output's thread:
    // a long song's run takes longer than the output's queue lasts. The filter starts from rest
    // with the switch the run has left, as a render of the same start does.
    MikMod_Lock();
    liveImage = image ? *image : FileBytes(name);
    liveFilterOn = kSwitchableFilterAtStart;
    RunSilentlyTo(currentModule, place);
    RestartLiveFilter(liveFilterOn);
    MikMod_Unlock();
    // Busy no more before the thread is woken: its first block is then the song's.
    SetPlayerBusy(false);
    SetSongWanted(true);
    return true;
}

}  // namespace

bool PlayModule(const String& path) { return StartModule(path.ToFileName(), nullptr); }

bool PlayModuleImage(const std::string& module) { return StartModule("(song in memory)", &module); }

bool PlayModuleImageAt(const std::string& module, const PlayFrom& from) {
    return StartModule("(song in memory)", &module, from);
}

bool ReplacePatterns(const std::string& module, uint32_t slots) {
    if (!currentModule || loopPosition.load() < 0) return false;
    // No voices asked for: setting them would pause and restart the output under the player's
    // lock while the output's thread, mixing, waits for that lock (a deadlock), and the pause
    // alone would be heard as a gap. The patterns and samples need none; the playing module's
    // voices stay.
    MODULE* patterns = Player_LoadMem(module.data(), int(module.size()), 0, 0);
    if (!patterns) return false;
    FreeChange(pendingPatterns.exchange(new PassChange{patterns, slots, module}));
    return true;
}

void PrepareModuleImage(const std::string& module) {
    if (currentModule || rendering || initFailure) return;
    if (spareModule && spareImage == module) return;
    DropPreparedModule();
    spareModule = Player_LoadMem(module.data(), int(module.size()), 64, 0);
    if (spareModule) spareImage = module;
}

bool ModulePrepared() { return spareModule != nullptr; }

const std::string& PreparedModuleImage() { return spareImage; }

void DropPreparedModule() {
    if (spareModule) Player_Free(spareModule);
    spareModule = nullptr;
    spareImage.clear();
}

void UpdatePlayer() {
    MikMod_Update();
    FreeSpentPatterns();
}

void StopModule() {
    FreeModule();
    Player_Stop();
    SetSongWanted(false);
}

void SetPlayerSpeed(int speed) { Player_SetSpeed(UWORD(speed & 0xFF)); }

void SetPlayerPosition(int position) {
    heardPlace.store(-1);
    Player_SetPosition(UWORD(position & 0xFFFF));
}

void MuteChannel(int channel) { Player_Mute(SLONG(channel & 0xFF)); }

void UnmuteChannel(int channel) { Player_Unmute(SLONG(channel & 0xFF)); }

void SetStereoSeparation(int value) {
    md_pansep = UBYTE(value & 0xFF);
    // Kept on purpose: the value also lands in the mode flags and is never cleared there.
    md_mode |= UWORD(value & 0xFF);
}

void SetFilterModel(int model) { SetLiveFilterModel(model); }

void SetInterpolation(bool on) {
    if (on)
        md_mode |= DMODE_INTERP;
    else
        md_mode &= UWORD(~DMODE_INTERP);
}

int64_t FirstNoteFrame() {
    std::lock_guard<std::mutex> hold(timelineLock);
    return currentModule ? firstNoteFrame : -1;
}

PlayerState ReadPlayerState() {
    if (!currentModule) return PlayerState{};
    // A test's own driver has no clock: the newest tick is the one heard.
    const int64_t heard = ownOutput ? HeardFrame() : INT64_MAX;
    PlayerState s;
    {
        std::lock_guard<std::mutex> hold(timelineLock);
        s = startState;
        const int64_t oldest = timelineCount > kTimelineSize ? timelineCount - kTimelineSize : 0;
        for (int64_t n = timelineCount - 1; n >= oldest; --n) {
            const TickRecord& r = timeline[n % kTimelineSize];
            if (r.frame <= heard) {
                s = r.state;
                break;
            }
        }
    }
    for (int ch = 0; ch < 4; ++ch) {
        const int total = s.channels[ch].kicks;
        s.channels[ch].kicks = total > readKicks[ch] ? total - readKicks[ch] : 0;
        if (total > readKicks[ch]) readKicks[ch] = total;
    }
    return s;
}

// >> Rendering

namespace {

// Runs a render's module silently until its next tick would fetch `place`, then stops every
// note: the render starts there from silence, with the speed, tempo and filter switch the song
// has when it gets there. A place the song never reaches is jumped to.
void RenderSilentlyTo(MODULE* m, int place) {
    bool reached = false;
    for (long n = 0; n < kMostSilentTicks && m->sngpos < m->numpos; ++n) {
        const bool fetches = m->vbtick + 1 >= m->sngspd;
        const int next = fetches ? PlaceToFetch(m) : -1;
        if (fetches && next == place) {
            reached = true;
            break;
        }
        playerTick();
        if (fetches && m->vbtick == 0) FollowFilterSwitch(renderImage, next, &renderFilterOn);
    }
    const int voices = m->numvoices > m->numchn ? m->numvoices : m->numchn;
    for (int v = 0; v < voices; ++v) md_driver->VoiceStop(UBYTE(v));
    if (reached) return;
    m->sngpos = SWORD(place / 256);
    m->patbrk = UWORD(place % 256);
    m->posjmp = 2;
    m->patdly = m->patdly2 = 0;
    m->vbtick = m->sngspd;
}

bool StartRender(const std::string& name, const std::string* image, const RenderSettings& settings,
                 std::string* error) {
    StopModule();
    EndRender();
    DropPreparedModule();  // the mixer closes for the render, and its samples with it
    RegisterDrivers();
    playerDevice = md_device;
    playerMode = md_mode;
    playerMixFrequency = md_mixfreq;
    playerSeparation = md_pansep;
    playerFailure = initFailure;
    // The output's thread mixes silence meanwhile and leaves the player alone.
    SetPlayerBusy(true);
    if (!initFailure) MikMod_Exit();
    rendering = true;
    renderFrame = 0;
    // The live output's driver, mixer and post-mix stage, pulled by RenderFrames instead of the
    // output's thread: the same frames as the song sounds at 44.1 kHz.
    md_device = UWORD(SongDriverNumber());
    md_mixfreq = 44100;
    md_mode = UWORD((md_mode | DMODE_16BITS | DMODE_STEREO | DMODE_FLOAT) & ~DMODE_INTERP);
    if (settings.interpolation) md_mode |= DMODE_INTERP;
    md_pansep = UBYTE(settings.separation & 0xFF);
    initFailure = "rendering to a file";
    if (MikMod_Init("") != 0) {
        *error = std::string("the mixer did not start: ") + MikMod_strerror(MikMod_errno);
        EndRender();
        return false;
    }
    if (!(renderModule = LoadModule(name, image))) {
        *error = std::string("the player refused the module: ") + MikMod_strerror(MikMod_errno);
        EndRender();
        return false;
    }
    WatchTheTicks();  // also when the program never opened its output (the command line)
    renderImage = image ? *image : FileBytes(name);
    renderFilterOn = kSwitchableFilterAtStart;
    renderPlace = -1;
    renderPlaceFrame = 0;
    Player_Start(renderModule);
    for (int c = 0; c < 4; ++c)
        if (settings.muted[c]) Player_Mute(SLONG(c));
    const int place = (settings.fromPosition & 0xFF) * 256 + (settings.fromRow & 0x3F);
    if (place != 0) {
        MikMod_Lock();
        RenderSilentlyTo(renderModule, place);
        MikMod_Unlock();
    }
    renderFilter.Configure(settings.filterModel, md_mixfreq);
    renderFilter.Restart(renderFilterOn);
    return true;
}

}  // namespace

bool BeginRender(const String& path, const RenderSettings& settings, std::string* error) {
    return StartRender(path.ToFileName(), nullptr, settings, error);
}

bool BeginRenderImage(const std::string& module, const RenderSettings& settings, std::string* error) {
    return StartRender(std::string(), &module, settings, error);
}

void RenderFrames(short* out, int frames) {
    MikMod_Lock();
    MixSongFrames(out, frames, renderFrame, &renderFilter);
    MikMod_Unlock();
    renderFrame += frames;
}

void RenderFloatFrames(float* out, int frames) {
    MikMod_Lock();
    MixSongFloats(out, frames, renderFrame, &renderFilter);
    MikMod_Unlock();
    renderFrame += frames;
}

bool RenderRowStart(int* position, int* row, int64_t* frame) {
    if (renderPlace < 0) return false;
    *position = renderPlace / 256;
    *row = renderPlace % 256;
    *frame = renderPlaceFrame;
    return true;
}

bool RenderPosition(int* position, int* row, int* tick) {
    *position = renderModule ? renderModule->sngpos : 0;
    *row = renderModule ? renderModule->patpos : 0;
    *tick = renderModule ? renderModule->vbtick : 0;
    return renderModule && Player_Active();
}

void EndRender() {
    if (!rendering) return;
    rendering = false;
    if (renderModule) {
        Player_Stop();
        Player_Free(renderModule);
        renderModule = nullptr;
    }
    MikMod_Exit();
    md_device = playerDevice;
    md_mode = playerMode;
    md_mixfreq = playerMixFrequency;
    md_pansep = playerSeparation;
    initFailure = playerFailure;
    // Back to the output the player had; a player without one stays so.
    if (!playerFailure) OpenOutput();
    SetPlayerBusy(false);
}
