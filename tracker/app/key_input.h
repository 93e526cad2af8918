// key_input.h: the dispatcher's words for reading the keyboard and mouse buttons. Every key of the
// program is read through these, in tracker/app alone, so what a key means is decided where the
// key map is and nowhere below it.
//
// A key counts with the modifiers held when it went down, in its press and in its repeats, even
// when one of them was let go or another pressed while the key stays down.
#pragma once

#include "host/app.h"
#include "host/key_codes.h"

namespace keys {

constexpr int kEitherCtrl = kModCtrl | kModRightCtrl;
constexpr int kCtrlShift = kModCtrl | kModShift;

inline bool Pressed(int code) { return inputDevice->KeyHit(code) > 0; }
inline bool Held(int code) { return inputDevice->KeyDown(code) != 0; }
// Pressed in this update with exactly `mods` held at its press (kModShift, kModCtrl, ...).
inline bool PressedWith(int code, int mods) { return inputDevice->HitMods(code) == mods; }
inline bool PressedWithoutCtrl(int code) { return Pressed(code) && !(inputDevice->HitMods(code) & kEitherCtrl); }
inline bool HeldWithoutCtrl(int code) {
    const int mods = inputDevice->HeldMods(code);
    return mods >= 0 && !(mods & kEitherCtrl);
}
// A shortcut: the key the user's layout names `name` (a capital letter or a character) with the
// left Ctrl, and Shift when asked. A layout without Latin letters keeps the US keys.
inline bool Shortcut(int name, int mods = kModCtrl) { return inputDevice->NamedHit(name, mods); }

}  // namespace keys
