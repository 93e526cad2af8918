// bounce.h: rows of the shown pattern rendered into a sample slot ("bounce"): the selection's
// rows and channels, or the whole pattern, with the song's mutes, output filter model and
// replay, mixed to one channel and converted to 8,363 frames a second, the rate a C-2 of
// finetune 0 plays a slot at, so the slot played at C-2 sounds as the rows did.
//
// The rows are rendered as the song reaches them: the player runs silently from the song's
// start up to the first row (speed, tempo and the filter's switch are the song's there), stops
// every note, and renders until the song leaves the rows (past the last one, or a jump or
// break out of them).
#pragma once

#include <string>

#include "runtime/string.h"
#include "tracker/play/playback.h"
#include "tracker/play/sample_sounds.h"

struct BounceArea {
    int position = 0;               // order list index of the shown pattern
    int firstRow = 0, lastRow = 63;
    int firstChannel = 0, lastChannel = 3;  // 0..3
};

// The mixer's mono level of one channel playing a full-scale sample at volume 64 (measured:
// with four channels the mixer keeps a quarter of its range for each). A bounce is scaled by its
// inverse, so its slot played alone sounds as loud as the rows did.
constexpr double kChannelFullScale = 0.249;

struct BounceSound {
    std::string bytes;              // signed 8-bit, an even count, at most kMaxSampleBytes
    bool cut = false;               // the rows lasted longer than a slot holds
    int quieterDb = 0;              // 0, or how far it was turned down to fit 8 bits (the rows were louder than one channel can be)
};

// The rendering alone, without touching the slot. False, with the reason, when the player
// could not render the song.
bool RenderBounce(Song& song, const PlayState& play, const BounceArea& area, BounceSound* out, std::string* error);
// "BOUNCE P03 R00-3F C1-4": what was rendered, as the slot's name (22 characters at most).
String BounceName(int pattern, const BounceArea& area);

// The operation behind the key: over the transport (a bounce stops the song, as an export
// does) and the slots' sounds, which it builds at once so the slot plays.
struct BounceControl {
    PlayControl control;
    SlotSounds sounds;

    // Into slot 1..31: asks first when the slot holds sample data; one undo step; the slot's
    // name says what was rendered; the status line says BOUNCED..., how much quieter, or that
    // the rows were cut.
    int Bounce(const BounceArea& area, int slot);
};
