// mod_effects.h: the numbers of MOD effects (a cell's effect column, 0..15) that songs are
// written with or checked by name, and the E command's sub-commands beside them. The player
// carries out every effect, and the pattern view, the meters and the scopes read its state; the
// program writes the starting speed and tempo and the compatibility check reads the rest.
#pragma once

enum ModEffect : int {
    kEffectArpeggio = 0x0,          // 0xy: the note, x and y semitones above it, in turn (000: no effect)
    kEffectSlideUp = 0x1,           // 1xx: pitch up by xx period units a tick
    kEffectSlideDown = 0x2,         // 2xx: pitch down
    kEffectPortamento = 0x3,        // 3xx: slide to the note at xx period units a tick
    kEffectVibrato = 0x4,           // 4xy: vibrato of speed x and depth y
    kEffectPortaVolume = 0x5,       // 5xy: tone portamento continued, with a volume slide as in A
    kEffectVibratoVolume = 0x6,     // 6xy: vibrato continued, with a volume slide as in A
    kEffectTremolo = 0x7,           // 7xy: tremolo of speed x and depth y
    kEffectPanning = 0x8,           // 8xx: panning, which a four-channel player may ignore
    kEffectVolumeSlide = 0xA,       // Axy: x up or y down each tick
    kEffectPositionJump = 0xB,      // Bxx: to song position xx, row 0
    kEffectSetVolume = 0xC,         // Cxx: volume xx, 0..64
    kEffectPatternBreak = 0xD,      // Dxx: to row xx (two decimal digits) of the next position
    kEffectExtended = 0xE,          // Exy: x picks the effect: 6 pattern loop, 9 retrigger, E pattern delay
    kEffectSetSpeed = 0xF,          // Fxx: ticks per row up to 32, a tempo above
};

// Exy: x, the sub-command; y its value.
enum ModExtended : int {
    kExtendedFineSlideUp = 0x1,     // E1y: pitch up by y once, on the row's first tick
    kExtendedFineSlideDown = 0x2,   // E2y: pitch down likewise
    kExtendedPatternLoop = 0x6,     // E6y: E60 marks the loop's start, E6y plays it y more times
    kExtendedFinePanning = 0x8,     // E8y: panning in sixteen steps
    kExtendedRetrigger = 0x9,       // E9y: the note again every y ticks
    kExtendedPatternDelay = 0xE,    // EEy: the row held for y more rows' time
    kExtendedInvertLoop = 0xF,      // EFy: the loop's bytes inverted, at speed y
};
