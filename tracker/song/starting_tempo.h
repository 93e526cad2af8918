// starting_tempo.h: the speed and tempo a song starts with. A MOD file keeps neither in its
// header: a song starts at speed 6 and tempo 125 unless F commands on row 0 of its first
// position say otherwise (a parameter below 32 is a speed, from 32 a tempo; of several, the
// rightmost channel's counts, as the player reads them).
#pragma once

#include "tracker/song/song.h"

constexpr int kDefaultSpeed = 6, kDefaultTempo = 125;
constexpr int kMinSpeed = 1, kMaxSpeed = 31, kMinTempo = 32, kMaxTempo = 255;

struct StartingTempo {
    int speed = kDefaultSpeed;  // ticks per row
    int tempo = kDefaultTempo;  // beats per minute
};

StartingTempo ReadStartingTempo(const Song& song);

// Where a start value is written on row 0 of the first position: the channel of the F command
// that sets it now, else the first channel whose effect column is empty; -1 when every channel's
// effect column is taken by something else. tempoCommand: a tempo (32..255), else a speed.
int StartingTempoChannel(const Song& song, bool tempoCommand);
