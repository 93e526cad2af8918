// resample.h: a slot's sample made higher or lower by semitones through the band-limited
// converter: the same sound in fewer or more bytes, so every note plays it that much higher or
// lower. Its loop is scaled with it and kept inside by the slot rules.
#pragma once

struct Song;

// What ResampleSlot did.
constexpr int kResampled = 0;
constexpr int kResampledCut = 1;   // the longer result was cut at the most a slot holds
constexpr int kNothingToResample = 2;  // an empty slot: nothing changed
constexpr int kResampleFailed = 3;     // the converter refused: nothing changed

// Slot 1..31 a number of semitones higher (positive: shorter) or lower. Lengths, loop start and
// loop length stay even, the length at least 2 and at most 131,070 bytes.
int ResampleSlot(Song& song, int slot, int semitones);
