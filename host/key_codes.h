// key_codes.h: the program's key codes, the one numbering every layer reads keys by.
// Keyboard codes follow the classic desktop virtual-key numbering (key_table.cpp maps the
// windowing library's codes onto them); digits and letters are their own upper-case
// character. Mouse buttons, joysticks, touches and the window's requests have codes too,
// so one key state serves all of them.
#pragma once

constexpr int kKeyMouseLeft = 1;       // 1..3: left, right, middle button
constexpr int kKeyMouseRight = 2;
constexpr int kKeyMouseMiddle = 3;
constexpr int kKeyBackspace = 8;
constexpr int kKeyTab = 9;
constexpr int kKeyEnter = 13;
constexpr int kKeyShift = 16;          // either shift
constexpr int kKeyCtrl = 17;           // left control: the shortcut modifier
constexpr int kKeyEscape = 27;
constexpr int kKeySpace = 32;
constexpr int kKeyPageUp = 33;
constexpr int kKeyPageDown = 34;
constexpr int kKeyEnd = 35;
constexpr int kKeyHome = 36;
constexpr int kKeyLeft = 37;
constexpr int kKeyUp = 38;
constexpr int kKeyRight = 39;
constexpr int kKeyDown = 40;
constexpr int kKeyInsert = 45;
constexpr int kKeyDelete = 46;
constexpr int kKeyPadMultiply = 106;   // keypad "*"
constexpr int kKeyPadPlus = 107;       // keypad "+"
constexpr int kKeyPadMinus = 109;      // keypad "-"
constexpr int kKeyPadDivide = 111;     // keypad "/"
constexpr int kKeyF1 = 112;            // F1..F12: 112..123
constexpr int kKeyF2 = 113;
constexpr int kKeyF3 = 114;
constexpr int kKeyF4 = 115;
constexpr int kKeyF5 = 116;
constexpr int kKeyF6 = 117;
constexpr int kKeyF7 = 118;
constexpr int kKeyF8 = 119;
constexpr int kKeyF9 = 120;
constexpr int kKeyF10 = 121;
constexpr int kKeyF11 = 122;
constexpr int kKeyF12 = 123;
// The two controls apart: the left one is the shortcut modifier, the right one a key of its own.
// Either also reads as kKeyCtrl.
constexpr int kKeyLeftCtrl = 162;
constexpr int kKeyRightCtrl = 163;
constexpr int kKeyLeftOfOne = 192;     // left of 1 on the digit row: ` on US, ^ on German, ² on French layouts
constexpr int kKeyJoystickFirst = 256; // 256 + 32 * port + button
constexpr int kKeyTouchFirst = 384;    // 384 + finger; 384 also follows the left button
constexpr int kKeyQuitRequest = 416;   // ends the program like the close request
constexpr int kKeyCloseRequest = 432;  // the window's close button
constexpr int kKeyCount = 512;         // valid key indices 1..511

// What else was held when a key went down (c_InputDevice::HitMods): the state at that moment,
// not at the update that reads it, which may come after the modifier was let go.
constexpr int kModShift = 1;
constexpr int kModCtrl = 2;       // the left control: shortcuts
constexpr int kModRightCtrl = 4;  // the right control, which is no modifier: held, no shortcut acts
