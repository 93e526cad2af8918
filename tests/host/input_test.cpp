// The input device: hits, queues and their limits, the mouse/touch pairing,
// the wheel, the key callback's characters and the joystick layouts.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <vector>

#include "host/app.h"
#include "host/game.h"
#include "host/glfw_callbacks.h"
#include "host/input.h"

namespace {

// Records the events the GLFW callbacks send, and answers joystick polls from a script.
class RecordingHost : public BBGlfwGame {
public:
    struct Event {
        int kind, code;
        bool operator==(const Event& o) const { return kind == o.kind && code == o.code; }
    };
    std::vector<Event> events;
    int padsPresent = 0;          // ports 0..padsPresent-1 deliver data
    std::vector<int> polledPorts;
    std::vector<int> pressedButtons;  // of every present pad

    void KeyEvent(int kind, int code) override { events.push_back({kind, code}); }
    bool PollJoystick(int port, Array<float>, Array<float>, Array<float>, Array<bool> buttons) override {
        polledPorts.push_back(port);
        if (port >= padsPresent) return false;
        for (int b = 0; b < 32; ++b) buttons[b] = false;
        for (int b : pressedButtons) buttons[b] = true;
        return true;
    }
};

std::ostream& operator<<(std::ostream& os, const RecordingHost::Event& e) {
    return os << "{" << e.kind << ", " << e.code << "}";
}

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        currentHost = &host;
        input = new c_InputDevice();
        for (int p = 0; p < 4; ++p) input->joyStates[p] = new c_JoyState();
    }
    void TearDown() override { currentHost = nullptr; }
    RecordingHost host;
    c_InputDevice* input = nullptr;
};

}  // namespace

TEST_F(InputTest, PressAndReleaseWithinOnePassCountsOneHit) {
    input->KeyEvent(kEventKeyDown, 65);
    input->KeyEvent(kEventKeyDown, 65);  // auto-repeat: no second hit
    input->KeyEvent(kEventKeyUp, 65);
    EXPECT_EQ(input->KeyHit(65), 1);
    EXPECT_EQ(input->KeyDown(65), 0);
    input->EndUpdate();
    EXPECT_EQ(input->KeyHit(65), 0);
}

TEST_F(InputTest, HitQueueHoldsThirtyThreeHitsAndKeysStayDown) {
    for (int code = 200; code < 240; ++code) input->KeyEvent(kEventKeyDown, code);
    for (int code = 200; code < 240; ++code) {
        EXPECT_EQ(input->KeyHit(code), code < 233 ? 1 : 0) << code;
        EXPECT_EQ(input->KeyDown(code), 1) << code;
    }
    EXPECT_EQ(input->hitQueueCount, 33);
    input->EndUpdate();
    for (int code = 200; code < 240; ++code) {
        EXPECT_EQ(input->KeyHit(code), 0) << code;
        EXPECT_EQ(input->KeyDown(code), 1) << code;
    }
    // The emptied queue counts again.
    input->KeyEvent(kEventKeyUp, 239);
    input->KeyEvent(kEventKeyDown, 239);
    EXPECT_EQ(input->KeyHit(239), 1);
}

TEST_F(InputTest, CharacterQueueKeepsThirtyTwoInOrder) {
    for (int ch = 1; ch <= 40; ++ch) input->KeyEvent(kEventChar, 1000 + ch);
    for (int ch = 1; ch <= 32; ++ch) EXPECT_EQ(input->GetChar(), 1000 + ch);
    EXPECT_EQ(input->GetChar(), 0);
    input->EndUpdate();
    EXPECT_EQ(input->GetChar(), 0);
    input->KeyEvent(kEventChar, 'x');
    EXPECT_EQ(input->GetChar(), 'x');
}

TEST_F(InputTest, LeftButtonAndFirstFingerAreOnePointer) {
    input->MouseEvent(kEventMouseDown, 0, 12.5f, 30.0f, 0);
    EXPECT_EQ(input->KeyDown(kKeyMouseLeft), 1);
    EXPECT_EQ(input->KeyDown(kKeyTouchFirst), 1);
    EXPECT_EQ(input->KeyHit(kKeyMouseLeft), 1);
    EXPECT_EQ(input->KeyHit(kKeyTouchFirst), 1);
    EXPECT_FLOAT_EQ(input->touchX[0], 12.5f);
    EXPECT_FLOAT_EQ(input->touchY[0], 30.0f);
    // The release carries no position: the last one stays.
    input->MouseEvent(kEventMouseUp, 0, 99, 99, 0);
    EXPECT_EQ(input->KeyDown(kKeyMouseLeft), 0);
    EXPECT_EQ(input->KeyDown(kKeyTouchFirst), 0);
    EXPECT_FLOAT_EQ(input->MouseX(), 12.5f);

    // And the other way round: finger 0 moves and presses the mouse.
    input->EndUpdate();
    input->TouchEvent(kEventTouchDown, 0, 4, 5);
    EXPECT_EQ(input->KeyDown(kKeyMouseLeft), 1);
    EXPECT_EQ(input->KeyHit(kKeyMouseLeft), 1);
    EXPECT_FLOAT_EQ(input->MouseX(), 4);
    input->TouchEvent(kEventTouchUp, 0, 0, 0);
    EXPECT_EQ(input->KeyDown(kKeyMouseLeft), 0);
    // Right and middle buttons are keys 2 and 3, unpaired.
    input->MouseEvent(kEventMouseDown, 1, 0, 0, 0);
    input->MouseEvent(kEventMouseDown, 2, 0, 0, 0);
    EXPECT_EQ(input->KeyDown(2) + input->KeyDown(3), 2);
    EXPECT_EQ(input->KeyDown(kKeyTouchFirst + 1) + input->KeyDown(kKeyTouchFirst + 2), 0);
}

TEST_F(InputTest, PairedHitIsDroppedWhenOnlyOneSlotIsLeft) {
    for (int code = 200; code < 232; ++code) input->KeyEvent(kEventKeyDown, code);
    input->MouseEvent(kEventMouseDown, 0, 0, 0, 0);
    EXPECT_EQ(input->KeyHit(kKeyMouseLeft), 1);
    EXPECT_EQ(input->KeyHit(kKeyTouchFirst), 0);
    EXPECT_EQ(input->KeyDown(kKeyTouchFirst), 1);
}

TEST_F(InputTest, EveryMouseEventCarriesItsOwnWheelValue) {
    input->MouseEvent(kEventMouseMove, -1, 10, 20, 1.0f);
    EXPECT_FLOAT_EQ(input->MouseZ(), 1.0f);
    EXPECT_FLOAT_EQ(input->MouseZ(), 0.0f);  // reading resets it

    input->MouseEvent(kEventMouseMove, -1, 10, 20, -1.0f);
    input->MouseEvent(kEventMouseMove, -1, 11, 21, 0);  // a move after the scroll
    EXPECT_FLOAT_EQ(input->MouseZ(), 0.0f);
    EXPECT_FLOAT_EQ(input->MouseX(), 11);
    EXPECT_FLOAT_EQ(input->MouseY(), 21);
}

TEST_F(InputTest, QueriesOutsideTheKeyRangeReadZero) {
    input->KeyEvent(kEventKeyDown, 511);
    EXPECT_EQ(input->KeyHit(511), 1);
    EXPECT_EQ(input->KeyHit(0), 0);
    EXPECT_EQ(input->KeyHit(512), 0);
    EXPECT_EQ(input->KeyDown(-1), 0);
    EXPECT_EQ(input->KeyDown(512), 0);
}

TEST_F(InputTest, KeyCallbackSendsCharactersForEditingKeysOnEveryRepeat) {
    struct CallbackCase {
        int glfwKey, action;
        std::vector<RecordingHost::Event> events;
    };
    const CallbackCase cases[] = {
        {GLFW_KEY_DELETE, GLFW_PRESS, {{1, 46}, {3, 127}}},
        {GLFW_KEY_DELETE, GLFW_REPEAT, {{1, 46}, {3, 127}}},
        {GLFW_KEY_BACKSPACE, GLFW_REPEAT, {{1, 8}, {3, 8}}},
        {GLFW_KEY_TAB, GLFW_PRESS, {{1, 9}, {3, 9}}},
        {GLFW_KEY_ENTER, GLFW_PRESS, {{1, 13}, {3, 13}}},
        {GLFW_KEY_ESCAPE, GLFW_PRESS, {{1, 27}, {3, 27}}},
        {GLFW_KEY_PAGE_UP, GLFW_PRESS, {{1, 33}, {3, 33 + 65536}}},
        {GLFW_KEY_DOWN, GLFW_REPEAT, {{1, 40}, {3, 40 + 65536}}},
        {GLFW_KEY_INSERT, GLFW_PRESS, {{1, 45}, {3, 45 + 65536}}},
        {GLFW_KEY_SPACE, GLFW_PRESS, {{1, 32}}},   // its character comes from the char callback
        {GLFW_KEY_LEFT_SHIFT, GLFW_PRESS, {{1, 16}}},
        {GLFW_KEY_A, GLFW_PRESS, {{11, 65}, {1, 65}}},  // no layout here: the US letter names it
        {GLFW_KEY_1, GLFW_PRESS, {{1, 49}}},           // a digit's key has no name without a layout
        {GLFW_KEY_DELETE, GLFW_RELEASE, {{2, 46}}},
        {GLFW_KEY_KP_ENTER, GLFW_PRESS, {}},       // no key code at all
        {GLFW_KEY_UNKNOWN, GLFW_PRESS, {}},
    };
    for (const CallbackCase& c : cases) {
        SCOPED_TRACE(c.glfwKey);
        host.events.clear();
        OnKey(nullptr, c.glfwKey, 0, c.action, 0);
        EXPECT_EQ(host.events, c.events);
    }
    host.events.clear();
    OnChar(nullptr, 0x20AC);
    EXPECT_EQ(host.events, (std::vector<RecordingHost::Event>{{3, 0x20AC}}));
}

TEST_F(InputTest, JoystickButtonsBecomeKeysUntilTheFirstAbsentPad) {
    host.padsPresent = 1;
    host.pressedButtons = {0, 31};
    input->BeginUpdate(PollHostJoystick);
    EXPECT_EQ(host.polledPorts, (std::vector<int>{0, 1}));  // port 1 absent: 2 and 3 not polled
    EXPECT_EQ(input->KeyHit(256), 1);
    EXPECT_EQ(input->KeyHit(256 + 31), 1);
    EXPECT_EQ(input->KeyDown(257), 0);
    input->EndUpdate();

    input->BeginUpdate(PollHostJoystick);  // still held: no new hit
    EXPECT_EQ(input->KeyHit(256), 0);
    EXPECT_EQ(input->KeyDown(256), 1);
    host.pressedButtons = {};
    input->BeginUpdate(PollHostJoystick);
    EXPECT_EQ(input->KeyDown(256), 0);
}

TEST(MapJoystick, BothLayouts) {
    const float axes[8] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f};
    unsigned char pressed[16] = {};
    Array<float> x(2), y(2), z(2);
    Array<bool> buttons(32);

    // Layout A: 5 axes and 14 buttons; y and the second z are negated axes.
    pressed[13] = GLFW_PRESS;  // program button 8
    pressed[0] = GLFW_PRESS;   // program button 0
    buttons[20] = true;        // stale state is cleared
    MapJoystick(axes, 5, pressed, 14, x, y, z, buttons);
    EXPECT_FLOAT_EQ(x[0], 0.1f);
    EXPECT_FLOAT_EQ(y[0], -0.2f);
    EXPECT_FLOAT_EQ(z[0], 0.3f);
    EXPECT_FLOAT_EQ(x[1], 0.5f);
    EXPECT_FLOAT_EQ(y[1], -0.4f);
    EXPECT_FLOAT_EQ(z[1], -0.3f);
    for (int j = 0; j < 32; ++j) EXPECT_EQ(buttons[j], j == 0 || j == 8) << j;

    // Layout B: the triggers are buttons 6 and 7; program button 0 is GLFW button 1.
    unsigned char padB[16] = {};
    padB[1] = GLFW_PRESS;
    padB[7] = GLFW_PRESS;
    padB[15] = GLFW_PRESS;  // program button 8
    MapJoystick(axes, 6, padB, 16, x, y, z, buttons);
    EXPECT_FLOAT_EQ(x[0], 0.1f);
    EXPECT_FLOAT_EQ(y[0], 0.2f);
    EXPECT_FLOAT_EQ(z[0], 0.0f);
    EXPECT_FLOAT_EQ(x[1], 0.3f);
    EXPECT_FLOAT_EQ(y[1], -0.4f);
    EXPECT_FLOAT_EQ(z[1], 1.0f);
    for (int j = 0; j < 32; ++j) EXPECT_EQ(buttons[j], j == 0 || j == 8) << j;

    // A pad reporting fewer buttons than the layout names: the missing ones read as released.
    MapJoystick(axes, 2, padB, 8, x, y, z, buttons);
    EXPECT_FLOAT_EQ(z[1], 1.0f);
    EXPECT_FLOAT_EQ(x[1], 0.0f);  // axis 2 is beyond the 2 reported
    EXPECT_FALSE(buttons[8]);
    EXPECT_TRUE(buttons[0]);
}

// An update that comes late (a busy moment) finds Shift+Backspace pressed and let go: the
// device still says Shift was held when Backspace went down. Each key records the modifiers
// of the other keys, so a modifier's own press carries none of itself.
TEST_F(InputTest, EachHitKeepsTheModifiersHeldWhenItsKeyWentDown) {
    input->KeyEvent(kEventKeyDown, kKeyShift);
    input->KeyEvent(kEventKeyDown, kKeyBackspace);
    input->KeyEvent(kEventKeyUp, kKeyBackspace);
    input->KeyEvent(kEventKeyUp, kKeyShift);
    input->KeyEvent(kEventKeyDown, kKeyInsert);  // after Shift went up
    EXPECT_EQ(input->KeyDown(kKeyShift), 0);
    EXPECT_EQ(input->HitMods(kKeyBackspace), kModShift);
    EXPECT_EQ(input->HitMods(kKeyShift), 0);
    EXPECT_EQ(input->HitMods(kKeyInsert), 0);
    EXPECT_EQ(input->HitMods(kKeyDelete), -1) << "not pressed";
    input->EndUpdate();
    EXPECT_EQ(input->HitMods(kKeyBackspace), -1) << "hits are per update";

    // The two controls apart, and either as the one control key.
    input->KeyEvent(kEventKeyDown, kKeyLeftCtrl);
    input->KeyEvent(kEventKeyDown, kKeyShift);
    input->KeyEvent(kEventKeyDown, 'Z');
    input->KeyEvent(kEventKeyDown, kKeyRightCtrl);
    EXPECT_EQ(input->HitMods('Z'), kModCtrl | kModShift);
    EXPECT_EQ(input->HitMods(kKeyRightCtrl), kModCtrl | kModShift);
    EXPECT_EQ(input->KeyHit(kKeyCtrl), 1) << "the first of the two";
    input->KeyEvent(kEventKeyUp, kKeyLeftCtrl);
    EXPECT_EQ(input->KeyDown(kKeyCtrl), 1) << "the right one is still down";
    input->KeyEvent(kEventKeyUp, kKeyRightCtrl);
    EXPECT_EQ(input->KeyDown(kKeyCtrl), 0);
    input->EndUpdate();
    input->KeyEvent(kEventKeyDown, kKeyRightCtrl);
    input->KeyEvent(kEventKeyDown, 'X');
    EXPECT_EQ(input->HitMods('X'), kModShift | kModRightCtrl);
}

// A key that stays down keeps the modifiers of its press from update to update, whatever goes up
// or down meanwhile; its next press takes the modifiers of that moment.
TEST_F(InputTest, AHeldKeyKeepsTheModifiersOfItsPressUntilItGoesUp) {
    input->KeyEvent(kEventKeyDown, kKeyLeftCtrl);
    input->KeyEvent(kEventKeyDown, kKeyDown);
    input->EndUpdate();
    input->KeyEvent(kEventKeyUp, kKeyLeftCtrl);
    input->KeyEvent(kEventKeyDown, kKeyShift);
    input->KeyEvent(kEventKeyDown, kKeyDown);  // auto-repeat: no new press
    EXPECT_EQ(input->HitMods(kKeyDown), -1);
    EXPECT_EQ(input->HeldMods(kKeyDown), kModCtrl);
    EXPECT_EQ(input->HeldMods(kKeyShift), 0);
    input->EndUpdate();
    input->KeyEvent(kEventKeyUp, kKeyDown);
    EXPECT_EQ(input->HeldMods(kKeyDown), -1) << "not down";
    input->KeyEvent(kEventKeyDown, kKeyDown);
    EXPECT_EQ(input->HeldMods(kKeyDown), kModShift);
    EXPECT_EQ(input->HeldMods(kKeyTouchFirst), -1);
    input->MouseEvent(kEventMouseDown, 0, 5, 5, 0);
    EXPECT_EQ(input->HeldMods(kKeyTouchFirst), kModShift) << "the left button and finger 0 are one pointer";
}

// A key's name in the layout comes just before its key-down and belongs to that key only: a
// repeat (no new hit) takes its name with it, and a key sent without one has none.
TEST_F(InputTest, ShortcutsAreFoundByTheLayoutsNameOfTheKeyAndExactModifiers) {
    input->KeyEvent(kEventKeyDown, kKeyLeftCtrl);
    input->KeyEvent(kEventKeyName, 'Z');
    input->KeyEvent(kEventKeyDown, 'Y');  // where a German keyboard has its Z
    EXPECT_TRUE(input->NamedHit('Z', kModCtrl));
    EXPECT_FALSE(input->NamedHit('Y', kModCtrl)) << "by name, not by position";
    EXPECT_FALSE(input->NamedHit('Z', kModCtrl | kModShift)) << "modifiers compared exactly";
    input->KeyEvent(kEventKeyName, 'Z');
    input->KeyEvent(kEventKeyDown, 'Y');  // auto-repeat
    input->KeyEvent(kEventKeyDown, 'Q');
    input->KeyEvent(kEventKeyUp, kKeyLeftCtrl);
    EXPECT_FALSE(input->NamedHit('Q', kModCtrl));
    ASSERT_EQ(input->hitQueueCount, 4) << "left Ctrl with the one control key, Y, Q";
    EXPECT_EQ(input->hitQueue[3], 'Q');
    EXPECT_EQ(input->hitNames[3], 0) << "the repeat's name stayed with the repeat";
    input->EndUpdate();
    EXPECT_FALSE(input->NamedHit('Z', kModCtrl));
}
