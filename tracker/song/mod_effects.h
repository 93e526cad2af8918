// mod_effects.h: the numbers of the MOD effects (a cell's effect column, 0..15) that the
// program itself reads. The player carries out every effect; these few are also followed
// here so that the pattern view, the meters and the scopes keep in step with it.
#pragma once

enum ModEffect : int {
    kEffectSlideUp = 0x1,           // 1xx: pitch up by xx period units a tick
    kEffectSlideDown = 0x2,         // 2xx: pitch down
    kEffectVibratoVolume = 0x6,     // 6xy: vibrato continued, with a volume slide as in A
    kEffectVolumeSlide = 0xA,       // Axy: x up or y down each tick
    kEffectPositionJump = 0xB,      // Bxx: to song position xx, row 0
    kEffectSetVolume = 0xC,         // Cxx: volume xx, 0..64
    kEffectPatternBreak = 0xD,      // Dxx: to the next position
    kEffectSetSpeed = 0xF,          // Fxx: ticks per row below 32, a tempo from 32 on
};
