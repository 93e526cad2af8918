// mod_player.cpp: the module player over libmikmod. One module is loaded at a time; playback
// advances only inside UpdatePlayer, called from the application's update.
#include "audio/mod_player.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <mikmod.h>

#include "runtime/string.h"

namespace {

MODULE* currentModule = nullptr;  // the module of the last PlayModule; null when none
// Why the player could not start, or null when it did. libmikmod crashes loading a module
// without an initialised output, so loads are refused while this is set.
const char* initFailure = "not initialised";
bool driversRegistered = false;
bool rendering = false;           // a render is open: the silent driver is in use
MODULE* renderModule = nullptr;   // the module of an open render; null when none
// The player's output before the render, to return to: device, mode, rate, separation, and
// initFailure (a player that had no output gets none back).
UWORD playerDevice = 0, playerMode = 0, playerMixFrequency = 0;
UBYTE playerSeparation = 0;
const char* playerFailure = nullptr;

void RegisterDrivers() {
    if (driversRegistered) return;
    driversRegistered = true;
    MikMod_RegisterAllDrivers();
    MikMod_RegisterAllLoaders();
}

void FreeModule() {
    if (currentModule) {
        Player_Free(currentModule);
        currentModule = nullptr;
    }
}

// The path in the system's multibyte encoding, as the C library's file functions expect it.
// False when a character has no representation there.
bool ToMultibyte(const String& path, std::string* out) {
    std::vector<wchar_t> wide;
    for (int i = 0; i < path.Length(); ++i) wide.push_back(wchar_t(path[i]));
    wide.push_back(0);
    const size_t n = std::wcstombs(nullptr, wide.data(), 0);
    if (n == size_t(-1)) return false;
    std::vector<char> narrow(n + 1);
    std::wcstombs(narrow.data(), wide.data(), n + 1);
    out->assign(narrow.data(), n);
    return true;
}

}  // namespace

void InitSoundSystem() {
    // libmikmod's SDL output would otherwise install SDL's SIGINT/SIGTERM handlers, which only
    // queue a quit event nobody reads: Ctrl+C and kill would no longer end the program.
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 0);
    MikMod_InitThreads();
    RegisterDrivers();
    md_mode |= DMODE_16BITS | DMODE_STEREO | DMODE_FLOAT | DMODE_SURROUND | DMODE_INTERP;
    md_pansep = 0;  // channels mixed to mono until the stereo control is used
    if (MikMod_Init("") != 0) {
        initFailure = MikMod_strerror(MikMod_errno);
        std::fprintf(stderr, "Could not initialize sound, reason: %s\n", initFailure);
    } else {
        initFailure = nullptr;
    }
}

bool PlayModule(const String& path) {
    FreeModule();
    Player_Stop();
    std::string name;
    const bool converted = ToMultibyte(path, &name);
    // 64 channels at most; not curious: hidden patterns stay unloaded.
    const char* reason = initFailure;
    if (!converted) reason = "path not representable";
    if (!reason) {
        currentModule = Player_Load(name.c_str(), 64, 0);
        if (!currentModule) reason = MikMod_strerror(MikMod_errno);
    }
    if (!currentModule) {
        // Not fatal: the caller keeps the editor running without playback.
        const std::string shown = converted ? name : path.EncodeUtf8();
        std::fprintf(stderr, "Could not load module \"%s\", reason: %s\n", shown.c_str(), reason);
        return false;
    }
    std::printf("Playing %s (%d chn)\n", currentModule->songname ? currentModule->songname : "",
                int(currentModule->numchn));
    std::fflush(stdout);
    Player_Start(currentModule);
    return true;
}

void UpdatePlayer() { MikMod_Update(); }

void StopModule() {
    FreeModule();
    Player_Stop();
}

void SetPlayerSpeed(int speed) { Player_SetSpeed(UWORD(speed & 0xFF)); }

void SetPlayerPosition(int position) { Player_SetPosition(UWORD(position & 0xFFFF)); }

void MuteChannel(int channel) { Player_Mute(SLONG(channel & 0xFF)); }

void UnmuteChannel(int channel) { Player_Unmute(SLONG(channel & 0xFF)); }

void SetStereoSeparation(int value) {
    md_pansep = UBYTE(value & 0xFF);
    // Kept on purpose: the value also lands in the mode flags and is never cleared there.
    md_mode |= UWORD(value & 0xFF);
}

// >> Rendering

bool BeginRender(const String& path, const RenderSettings& settings, std::string* error) {
    StopModule();
    EndRender();
    RegisterDrivers();
    playerDevice = md_device;
    playerMode = md_mode;
    playerMixFrequency = md_mixfreq;
    playerSeparation = md_pansep;
    playerFailure = initFailure;
    if (!initFailure) MikMod_Exit();
    rendering = true;
    // The silent driver mixes nothing by itself; RenderFrames asks the mixer for each piece.
    md_device = UWORD(MikMod_DriverFromAlias("nosound"));
    md_mixfreq = 44100;
    md_mode = UWORD((md_mode | DMODE_16BITS | DMODE_STEREO) & ~DMODE_FLOAT);
    md_pansep = UBYTE(settings.separation & 0xFF);
    initFailure = "rendering to a file";
    if (MikMod_Init("") != 0) {
        *error = std::string("the mixer did not start: ") + MikMod_strerror(MikMod_errno);
        EndRender();
        return false;
    }
    std::string name;
    if (!ToMultibyte(path, &name) || !(renderModule = Player_Load(name.c_str(), 64, 0))) {
        *error = std::string("the player refused the module: ") + MikMod_strerror(MikMod_errno);
        EndRender();
        return false;
    }
    Player_Start(renderModule);
    for (int c = 0; c < 4; ++c)
        if (settings.muted[c]) Player_Mute(SLONG(c));
    return true;
}

void RenderFrames(short* out, int frames) {
    VC_WriteBytes(reinterpret_cast<SBYTE*>(out), ULONG(frames) * 4);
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
    if (!playerFailure) {
        if (MikMod_Init("") != 0) {
            initFailure = MikMod_strerror(MikMod_errno);
            std::fprintf(stderr, "Could not initialize sound, reason: %s\n", initFailure);
        } else {
            initFailure = nullptr;
        }
    }
}
