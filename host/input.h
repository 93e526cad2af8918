// input.h: the input device: which keys are down, how often each went down
// since the last update, the characters typed since then, the mouse and the
// joysticks. Host events fill it during event polling; the application reads
// it once per update, and EndUpdate clears the per-update parts.
#pragma once

#include "host/key_codes.h"
#include "runtime/array.h"
#include "runtime/object.h"
#include "runtime/ref.h"

// Event kinds, from the host through the delegate to the device (first argument of KeyEvent,
// MouseEvent, ...).
enum : int {
    kEventKeyDown = 1,
    kEventKeyUp = 2,
    kEventChar = 3,
    kEventMouseDown = 4,
    kEventMouseUp = 5,
    kEventMouseMove = 6,
    kEventTouchDown = 7,
    kEventTouchUp = 8,
    kEventTouchMove = 9,
    kEventMotionAccel = 10,
    // The name the user's keyboard layout gives the key about to go down (its character
    // without modifiers, letters in capitals); sent just before that key's kEventKeyDown.
    kEventKeyName = 11,
};

constexpr int kHitQueueSize = 33;      // counted key-downs per update
constexpr int kCharQueueSize = 32;     // characters per update
constexpr int kCharNavigationFlag = 65536;  // added to navigation keys sent as characters

// The character an editing key also produces (Backspace 8, Delete 127, Page Up 33 + 65536, ...),
// or 0 for keys that produce none.
int ControlCharForKey(int code);

class c_JoyState : public Object {
public:
    c_JoyState();
    void Mark() override;

    Array<float> joyX;     // 2: two sticks' x values
    Array<float> joyY;     // 2
    Array<float> joyZ;     // 2: triggers
    Array<bool> buttons;   // 32
};

// Fills the joystick arrays from GLFW's axes and buttons, choosing the layout
// by the counts (5 axes and 14 buttons, or any other pad).
void MapJoystick(const float* axes, int axisCount, const unsigned char* pressed, int buttonCount,
                 Array<float> joyX, Array<float> joyY, Array<float> joyZ, Array<bool> buttons);

class c_InputDevice : public Object {
public:
    c_InputDevice();
    void Mark() override;

    void KeyEvent(int kind, int code);
    void MouseEvent(int kind, int button, float x, float y, float wheel);
    void TouchEvent(int kind, int finger, float x, float y);
    void MotionEvent(int kind, int data, float x, float y, float z);
    // Asks the host for one port's pad: fills the state, false when no pad delivered data.
    using JoystickPoll = bool (*)(int port, c_JoyState* state);
    // Takes the joysticks' buttons as keys (before every update), port by port through poll.
    void BeginUpdate(JoystickPoll poll);
    // Clears the hits and characters of the update just run.
    void EndUpdate();

    int KeyDown(int code);
    int KeyHit(int code);
    // The modifiers (kModShift, kModCtrl, kModRightCtrl) held when `code` last went down in
    // this update; -1 when it did not go down.
    int HitMods(int code);
    // The modifiers held when `code`, down now, went down: a held key and its repeats count with
    // them, whatever was let go or pressed since; -1 when it is not down.
    int HeldMods(int code);
    // Whether a key the layout names `name` (a capital letter or a character) went down in this
    // update with exactly the modifiers `mods`.
    bool NamedHit(int name, int mods);
    int GetChar();
    float MouseX();
    float MouseY();
    // The wheel value of the last mouse event; reading it resets it.
    float MouseZ();

    void RecordKeyDown(int code);
    void RecordKeyUp(int code);
    void QueueChar(int ch);

    Array<c_JoyState*> joyStates;  // ports 0..3
    Array<bool> keyDown;           // 512, by program key code
    int hitQueueCount = 0;         // entries used in hitQueue
    Array<int> hitQueue;           // 33: codes whose hit count rose since the last update
    Array<int> hitMods;            // 33: the modifiers held when each of them went down
    Array<int> hitNames;           // 33: each one's name in the layout (kEventKeyName), 0 for none
    Array<int> downMods;           // 512: the modifiers held when each key now down went down
    int pendingName = 0;           // the name sent for the next key-down
    Array<int> keyHits;            // 512: key-downs since the last update
    int charGet = 0;               // read position in charQueue
    int charPut = 0;               // characters queued
    Array<int> charQueue;          // 32: characters typed since the last update
    float mouseX = 0, mouseY = 0;  // window coordinates of the last event with a position
    float mouseZ = 0;              // wheel value of the last mouse event
    Array<float> touchX, touchY;   // 32 each; finger 0 follows the mouse
    float accelX = 0, accelY = 0, accelZ = 0;  // never set by the desktop host

private:
    void CountHit(int code, int mods, int name = 0);
    int ModsNow() const;
    void SetTouch(int finger, float x, float y);
};
