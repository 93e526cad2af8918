// mod_effects.h: the numbers of MOD effects (a cell's effect column, 0..15) that songs are
// written with by name. The player carries out every effect, and the pattern view, the meters
// and the scopes read its state, so the program itself interprets none of them.
#pragma once

enum ModEffect : int {
    kEffectArpeggio = 0x0,          // 0xy: the note, x and y semitones above it, in turn (000: no effect)
    kEffectSlideUp = 0x1,           // 1xx: pitch up by xx period units a tick
    kEffectSlideDown = 0x2,         // 2xx: pitch down
    kEffectVibrato = 0x4,           // 4xy: vibrato of speed x and depth y
    kEffectPortaVolume = 0x5,       // 5xy: tone portamento continued, with a volume slide as in A
    kEffectVibratoVolume = 0x6,     // 6xy: vibrato continued, with a volume slide as in A
    kEffectTremolo = 0x7,           // 7xy: tremolo of speed x and depth y
    kEffectVolumeSlide = 0xA,       // Axy: x up or y down each tick
    kEffectPositionJump = 0xB,      // Bxx: to song position xx, row 0
    kEffectSetVolume = 0xC,         // Cxx: volume xx, 0..64
    kEffectPatternBreak = 0xD,      // Dxx: to row xx (two decimal digits) of the next position
    kEffectExtended = 0xE,          // Exy: x picks the effect: 6 pattern loop, 9 retrigger, E pattern delay
    kEffectSetSpeed = 0xF,          // Fxx: ticks per row up to 32, a tempo above
};
