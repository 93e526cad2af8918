// no_device_probe: what the program does at start-up when no sound device opens. Run by
// no_device_test with an environment in which OpenAL cannot open; prints each result so the
// test can check that everything went on quietly.
#include <mikmod.h>

#include <cstdio>
#include <unistd.h>

#include "audio/audio_device.h"
#include "audio/mod_player.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    new gxtkAudio();
    c_Sound* sound = LoadSound(String::FromNarrow(argv[1]));
    std::printf("sound loaded: %d\n", sound != nullptr);
    std::printf("play: %d\n", PlaySound(sound, 0, 1));
    SetChannelVolume(0, 0.5f);
    SetChannelRate(0, 2.0f);
    std::printf("state: %d\n", ChannelState(0));

    InitSoundSystem();
    std::printf("module: %d\n", PlayModule(String::FromNarrow(argv[2])));
    // The song goes on without a device, at the pace it would sound: the player moves.
    for (int i = 0; i < 50 && ReadPlayerState().row < 2; ++i) {
        UpdatePlayer();
        usleep(20000);
    }
    std::printf("moving: %d\n", ReadPlayerState().row >= 2);
    StopModule();
    std::printf("done\n");
    return 0;
}
