// mod_player.h: the module player, as the tracker sees it. Songs are played by libmikmod from a
// module file; these calls are the whole of what the tracker asks of it.
#pragma once

class String;

// Once at start-up. Without a sound device it prints why and later calls do nothing audible.
void InitSoundSystem();
// Frees any loaded module and starts the one at path (a file-system path). False when the player
// cannot load it; the reason has then been printed on standard error.
bool PlayModule(const String& path);
// Lets the player mix; call once per update while a song plays.
void UpdatePlayer();
// Frees the loaded module (if any) and stops the player.
void StopModule();
void SetPlayerSpeed(int speed);        // ticks per row; low 8 bits used
void SetPlayerPosition(int position);  // index into the order list; low 16 bits used
void MuteChannel(int channel);         // module channel 0..3
void UnmuteChannel(int channel);
// 0 = mono .. 128 = full stereo. The value is also OR-ed into the output mode, where it stays.
void SetStereoSeparation(int value);
