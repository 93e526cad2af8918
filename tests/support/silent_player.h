// silent_player.h: the real module player on libmikmod's silent driver, so tests load and run
// modules without a sound device.
#pragma once

#include <mikmod.h>

#include "audio/mod_player.h"

// Registers the drivers and starts the player once per test program.
inline void StartSilentPlayer() {
    static bool started = false;
    if (started) return;
    started = true;
    MikMod_RegisterAllDrivers();
    md_device = UWORD(MikMod_DriverFromAlias(const_cast<char*>("nosound")));
    InitSoundSystem();
}
