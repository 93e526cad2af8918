// song_output_rig.h: the real sound path for a test, no sound card needed: an OpenAL Soft device
// (its file writer, or its null output) and the module player on the program's own output,
// whose thread mixes in real time. Once per test program, before anything else opens OpenAL.
#pragma once

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "audio/audio_device.h"
#include "audio/mod_player.h"
#include "platform/scratch_folder.h"
#include "runtime/gc.h"

// The device writes what it plays to the returned WAV file (frames in real time), or plays into
// nothing when `record` is false; `driver` names another of OpenAL Soft's back ends ("jack").
// `blocks` sets the song's queue (blocks of 128 frames; 4 as the program ships).
inline std::string StartSongOutputRig(bool record, const char* driver = nullptr, int blocks = 4) {
    static std::string wav;
    if (audioDevice) return wav;
    const std::string dir = TempFolder().ToBytes();
    wav = record ? dir + "/openal.wav" : "";
    const char* drivers = driver ? driver : record ? "wave" : "null";
    std::ofstream(dir + "/rig.conf") << "[general]\ndrivers = " << drivers
                                     << "\nsample-type = int16\ndither = false\noutput-limiter = false\n"
                                     << "\n[wave]\nfile = " << wav << "\n";
    setenv("ALSOFT_DRIVERS", drivers, 1);
    setenv("ALSOFT_CONF", (dir + "/rig.conf").c_str(), 1);
    new gxtkAudio();
    SetRootMarker([] { MarkObject(audioDevice); });
    SetSongOutputSizes(128, blocks);
    InitSoundSystem();
    // The writer puts its header down with its first period.
    for (int i = 0; i < 100 && record; ++i) {
        std::ifstream in(wav, std::ios::binary | std::ios::ate);
        if (in && in.tellg() > 44) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return wav;
}
