// key_repeat.h: how often a held key or button acts again. One counter, repeatCounter, times
// them all: a press sets it to 0, each update the key stays down adds 1, and EditorState::RepeatDue
// says when the next repeat is due. A press counts as held in its own update when the key
// is still down, so "n updates after the press" is the counter passing n.
#pragma once

// Held arrow keys and Delete: again 12 updates after the press, then every 5 updates.
constexpr int kKeyRepeatDelay = 12;
constexpr int kKeyRepeatInterval = 5;
// Held Backspace while typing a name: again 5 updates after the press, then every 6.
constexpr int kBackspaceRepeatDelay = 5;
constexpr int kBackspaceRepeatInterval = 6;
// Held small arrow buttons: every 7th update. The press itself is not counted, so the
// first repeat is due once 6 held updates have passed.
constexpr int kButtonRepeatInterval = 7;
constexpr int kButtonRepeatDelay = kButtonRepeatInterval - 1;
