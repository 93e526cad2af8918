// input.cpp: key states, per-update hits and characters, mouse and joysticks.
// Overflow is silent by design: past 33 counted key-downs or 32 characters in
// one update, further hits and characters are dropped (keys still read as down).
#include "host/input.h"

#include <GLFW/glfw3.h>

namespace {

constexpr int kPorts = 4;
constexpr int kJoyButtons = 32;
constexpr int kFingers = 32;

// A joystick layout: six axis entries for joyX0, joyY0, joyZ0, joyX1, joyY1, joyZ1
// (low nibble: index; high bits: 0x00 raw, 0x10 (1 + a) / 2, 0x20 (1 - a) / 2,
// 0x40 -a, 0x80 button index as 0 or 1) and the GLFW button behind each program button.
struct JoyLayout {
    unsigned char axes[6];
    int buttons[14];
};

constexpr JoyLayout kLayoutA = {{0x00, 0x41, 0x02, 0x04, 0x43, 0x42},  // 5 axes, 14 buttons
                                {0, 1, 2, 3, 4, 5, 6, 7, 13, 10, 11, 12, 8, 9}};
constexpr JoyLayout kLayoutB = {{0x00, 0x01, 0x86, 0x02, 0x43, 0x87},  // any other pad
                                {1, 2, 0, 3, 4, 5, 8, 9, 15, 12, 13, 14, 10, 11}};

}  // namespace

// Backspace, Tab, Enter and Escape come back as their own code, the navigation keys come back
// offset by kCharNavigationFlag, and Delete becomes 127. Any other key gives 0, which OnKey takes
// as no character to send.
int ControlCharForKey(int code) {
    switch (code) {
        case kKeyBackspace: case kKeyTab: case kKeyEnter: case kKeyEscape:
            return code;
        case kKeyPageUp: case kKeyPageDown: case kKeyEnd: case kKeyHome:
        case kKeyLeft: case kKeyUp: case kKeyRight: case kKeyDown: case kKeyInsert:
            return code + kCharNavigationFlag;
        case kKeyDelete:
            return 127;
        default:
            return 0;
    }
}

// joyX, joyY and joyZ hold two entries each, stick 0 and stick 1, as MapJoystick fills them.
// buttons holds all 32 program buttons.
c_JoyState::c_JoyState()
    : joyX(2), joyY(2), joyZ(2), buttons(kJoyButtons) {}

void c_JoyState::Mark() {
    MarkObject(joyX);
    MarkObject(joyY);
    MarkObject(joyZ);
    MarkObject(buttons);
}

void MapJoystick(const float* axes, int axisCount, const unsigned char* pressed, int buttonCount,
                 Array<float> joyX, Array<float> joyY, Array<float> joyZ, Array<bool> buttons) {
    // Only a pad reporting exactly 5 axes and 14 buttons gets layout A. Every other count, fewer
    // or more, gets layout B.
    const JoyLayout& layout = (axisCount == 5 && buttonCount == 14) ? kLayoutA : kLayoutB;
    // Entries beyond what the pad reported read as 0 / not pressed.
    auto axis = [&](int i) { return i < axisCount ? axes[i] : 0.0f; };
    auto down = [&](int i) { return i < buttonCount && pressed[i] == GLFW_PRESS; };
    float v[6];
    // The low nibble limits the index to 0..15, and the high bits pick the formula. For example,
    // with an 0x20 entry and an axis reading of -0.2, the value is (1 - (-0.2)) * 0.5 = 0.6.
    for (int k = 0; k < 6; ++k) {
        int index = layout.axes[k] & 0x0f;
        switch (layout.axes[k] & 0xf0) {
            case 0x10: v[k] = (1 + axis(index)) * 0.5f; break;
            case 0x20: v[k] = (1 - axis(index)) * 0.5f; break;
            case 0x40: v[k] = -axis(index); break;
            case 0x80: v[k] = down(index) ? 1.0f : 0.0f; break;
            default: v[k] = axis(index); break;
        }
    }
    joyX[0] = v[0];
    joyY[0] = v[1];
    joyZ[0] = v[2];
    joyX[1] = v[3];
    joyY[1] = v[4];
    joyZ[1] = v[5];
    // All 32 are cleared first because only the first 14 are mapped. Buttons 14..31 therefore
    // always read false.
    for (int j = 0; j < kJoyButtons; ++j) buttons[j] = false;
    for (int j = 0; j < 14; ++j) buttons[j] = down(layout.buttons[j]);
}

c_InputDevice::c_InputDevice()
    : joyStates(kPorts),
      keyDown(kKeyCount),
      hitQueue(kHitQueueSize),
      hitMods(kHitQueueSize),
      hitNames(kHitQueueSize),
      downMods(kKeyCount),
      keyHits(kKeyCount),
      charQueue(kCharQueueSize),
      touchX(kFingers),
      touchY(kFingers) {}

void c_InputDevice::Mark() {
    MarkObject(joyStates);
    MarkObject(keyDown);
    MarkObject(hitQueue);
    MarkObject(hitMods);
    MarkObject(hitNames);
    MarkObject(downMods);
    MarkObject(keyHits);
    MarkObject(charQueue);
    MarkObject(touchX);
    MarkObject(touchY);
}

// Once the queue holds kHitQueueSize hits, the whole hit is dropped and keyHits is not raised
// either. The caller's keyDown still stands.
void c_InputDevice::CountHit(int code, int mods, int name) {
    if (hitQueueCount >= kHitQueueSize) return;
    // keyHits counts this update's hits per code. hitQueue records which codes to zero, so
    // EndUpdate clears only what was hit.
    keyHits[code] = keyHits[code] + 1;
    hitMods[hitQueueCount] = mods;
    hitNames[hitQueueCount] = name;
    hitQueue[hitQueueCount++] = code;
}

int c_InputDevice::ModsNow() const {
    return (keyDown[kKeyShift] ? kModShift : 0) | (keyDown[kKeyLeftCtrl] ? kModCtrl : 0) |
           (keyDown[kKeyRightCtrl] ? kModRightCtrl : 0);
}

void c_InputDevice::RecordKeyDown(int code) {
    // The name is taken and cleared on every key-down, repeats included. A kEventKeyName therefore
    // labels only the key-down that follows it, which is the order OnKey sends them in.
    const int name = pendingName;
    pendingName = 0;
    // Auto-repeat adds no hits.
    if (keyDown[code]) return;
    const int mods = ModsNow();  // of the other keys: a modifier's own press does not count itself
    keyDown[code] = true;
    downMods[code] = mods;
    CountHit(code, mods, name);
    // The left button and finger 0 are one pointer: each reads as down as the other.
    if (code == kKeyMouseLeft) {
        keyDown[kKeyTouchFirst] = true;
        downMods[kKeyTouchFirst] = mods;
        CountHit(kKeyTouchFirst, mods);
    } else if (code == kKeyTouchFirst) {
        keyDown[kKeyMouseLeft] = true;
        downMods[kKeyMouseLeft] = mods;
        CountHit(kKeyMouseLeft, mods);
    }
    // Either control also reads as the one control code.
    if ((code == kKeyLeftCtrl || code == kKeyRightCtrl) && !keyDown[kKeyCtrl]) {
        keyDown[kKeyCtrl] = true;
        downMods[kKeyCtrl] = mods;
        CountHit(kKeyCtrl, mods);
    }
}

// A release of a key that is not down is ignored. After left control down, right control down,
// left control up, kKeyCtrl still reads as down.
void c_InputDevice::RecordKeyUp(int code) {
    if (!keyDown[code]) return;
    keyDown[code] = false;
    if (code == kKeyMouseLeft) keyDown[kKeyTouchFirst] = false;
    if (code == kKeyTouchFirst) keyDown[kKeyMouseLeft] = false;
    if (code == kKeyLeftCtrl || code == kKeyRightCtrl)
        keyDown[kKeyCtrl] = keyDown[kKeyLeftCtrl] || keyDown[kKeyRightCtrl];
}

void c_InputDevice::QueueChar(int ch) {
    // Characters past kCharQueueSize in one update are dropped, and GetChar never sees them.
    if (charPut < kCharQueueSize) charQueue[charPut++] = ch;
}

void c_InputDevice::KeyEvent(int kind, int code) {
    switch (kind) {
        case kEventKeyDown: RecordKeyDown(code); break;
        case kEventKeyUp: RecordKeyUp(code); break;
        case kEventChar: QueueChar(code); break;
        case kEventKeyName: pendingName = code; break;
        default: break;
    }
}

void c_InputDevice::MouseEvent(int kind, int button, float x, float y, float wheel) {
    switch (kind) {
        // Button 0 becomes key code 1. A mouse-up returns before the position lines, so only a
        // press or a move updates the coordinates.
        case kEventMouseDown: RecordKeyDown(button + 1); break;
        case kEventMouseUp: RecordKeyUp(button + 1); return;
        case kEventMouseMove: break;
        default: return;
    }
    mouseX = x;
    mouseY = y;
    mouseZ = wheel;  // every mouse event carries its own wheel value
    // Finger 0 follows the pointer, as RecordKeyDown ties their states.
    touchX[0] = x;
    touchY[0] = y;
}

void c_InputDevice::SetTouch(int finger, float x, float y) {
    touchX[finger] = x;
    touchY[finger] = y;
    // Only finger 0 moves the mouse position. Other fingers update just their own slot.
    if (finger == 0) {
        mouseX = x;
        mouseY = y;
    }
}

void c_InputDevice::TouchEvent(int kind, int finger, float x, float y) {
    switch (kind) {
        case kEventTouchDown:
            RecordKeyDown(kKeyTouchFirst + finger);
            SetTouch(finger, x, y);
            break;
        case kEventTouchUp: RecordKeyUp(kKeyTouchFirst + finger); break;
        case kEventTouchMove: SetTouch(finger, x, y); break;
        default: break;
    }
}

void c_InputDevice::MotionEvent(int kind, int, float x, float y, float z) {
    if (kind != kEventMotionAccel) return;
    accelX = x;
    accelY = y;
    accelZ = z;
}

void c_InputDevice::BeginUpdate(JoystickPoll poll) {
    for (int port = 0; port < kPorts; ++port) {
        // Each joystick button has its own key code. For example, port 1 button 3 is
        // kKeyJoystickFirst + 35.
        c_JoyState* state = joyStates[port];
        // An absent pad ends the polling: later ports wait for the next update.
        if (!poll(port, state)) return;
        for (int b = 0; b < kJoyButtons; ++b) {
            int key = kKeyJoystickFirst + 32 * port + b;
            // A hit is counted only on the change from up to down, so a held button counts once. A
            // release clears keyDown without adding anything.
            if (state->buttons[b]) {
                if (!keyDown[key]) {
                    keyDown[key] = true;
                    downMods[key] = ModsNow();
                    CountHit(key, downMods[key]);
                }
            } else {
                keyDown[key] = false;
            }
        }
    }
}

void c_InputDevice::EndUpdate() {
    // Characters left unread in the queue are discarded here at the end of the update.
    for (int i = 0; i < hitQueueCount; ++i) keyHits[hitQueue[i]] = 0;
    hitQueueCount = 0;
    charGet = 0;
    charPut = 0;
}

// Codes outside 1..kKeyCount-1 read as up rather than indexing the array.
int c_InputDevice::KeyDown(int code) { return code >= 1 && code < kKeyCount && keyDown[code] ? 1 : 0; }

int c_InputDevice::KeyHit(int code) { return code >= 1 && code < kKeyCount ? keyHits[code] : 0; }

int c_InputDevice::HitMods(int code) {
    // The scan runs newest first, so it gives the modifiers of this update's latest hit of the
    // code. It returns -1 when the code was not hit.
    for (int i = hitQueueCount - 1; i >= 0; --i)
        if (hitQueue[i] == code) return hitMods[i];
    return -1;
}

int c_InputDevice::HeldMods(int code) { return KeyDown(code) ? downMods[code] : -1; }

bool c_InputDevice::NamedHit(int name, int mods) {
    // The modifiers must match exactly. A hit made with Ctrl and Shift does not match a query for
    // Ctrl alone.
    for (int i = 0; i < hitQueueCount; ++i)
        if (hitNames[i] == name && hitMods[i] == mods) return true;
    return false;
}

int c_InputDevice::GetChar() {
    // Returns 0 once every queued character has been read.
    if (charGet == charPut) return 0;
    return charQueue[charGet++];
}

float c_InputDevice::MouseX() { return mouseX; }
float c_InputDevice::MouseY() { return mouseY; }

float c_InputDevice::MouseZ() {
    // Reading clears the wheel value, so each step is seen once and a second call in the same
    // update returns 0.
    float z = mouseZ;
    mouseZ = 0;
    return z;
}
