// GLFW key codes -> program key codes.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "host/key_table.h"

// One row of the mapping table: a GLFW key, the program code it must map to, and a label that
// SCOPED_TRACE prints so a failing row can be told apart from the others in the loop.
struct KeyCase {
    int glfw;
    int program;
    const char* why;
};

TEST(ProgramKeyCode, MapsEveryKeyGroup) {
    // The rows take each group at its two ends (first and last digit, letter, F-key and keypad
    // digit) and include keys that share a target: 34 and the apostrophe both give 222, 126 and
    // the grave accent both give 192, and both shifts give 16. The two controls stay apart as 162
    // and 163. An expected 0 marks a key the table ignores.
    const KeyCase cases[] = {
        {GLFW_KEY_0, 48, "digits keep their code"},
        {GLFW_KEY_9, 57, "last digit"},
        {GLFW_KEY_A, 65, "letters keep their code"},
        {GLFW_KEY_Z, 90, "last letter"},
        {GLFW_KEY_SPACE, 32, "space"},
        {34, 222, "code 34 shares the quote key"},
        {GLFW_KEY_APOSTROPHE, 222, "apostrophe"},
        {GLFW_KEY_COMMA, 188, "comma"},
        {GLFW_KEY_MINUS, 189, "minus"},
        {GLFW_KEY_PERIOD, 190, "period"},
        {GLFW_KEY_SLASH, 191, "slash"},
        {GLFW_KEY_SEMICOLON, 186, "semicolon"},
        {GLFW_KEY_EQUAL, 187, "equal"},
        {GLFW_KEY_LEFT_BRACKET, 219, "left bracket"},
        {GLFW_KEY_BACKSLASH, 220, "backslash"},
        {GLFW_KEY_RIGHT_BRACKET, 221, "right bracket"},
        {GLFW_KEY_GRAVE_ACCENT, 192, "grave accent"},
        {126, 192, "code 126 shares the grave key"},
        {GLFW_KEY_ESCAPE, 27, "escape"},
        {GLFW_KEY_ENTER, 13, "enter"},
        {GLFW_KEY_TAB, 9, "tab"},
        {GLFW_KEY_BACKSPACE, 8, "backspace"},
        {GLFW_KEY_INSERT, 45, "insert"},
        {GLFW_KEY_DELETE, 46, "delete"},
        {GLFW_KEY_RIGHT, 39, "right"},
        {GLFW_KEY_LEFT, 37, "left"},
        {GLFW_KEY_DOWN, 40, "down"},
        {GLFW_KEY_UP, 38, "up"},
        {GLFW_KEY_PAGE_UP, 33, "page up"},
        {GLFW_KEY_PAGE_DOWN, 34, "page down"},
        {GLFW_KEY_HOME, 36, "home"},
        {GLFW_KEY_END, 35, "end"},
        {GLFW_KEY_F1, 112, "F1"},
        {GLFW_KEY_F7, 118, "F7"},
        {GLFW_KEY_F12, 123, "F12"},
        {GLFW_KEY_KP_0, 96, "keypad 0"},
        {GLFW_KEY_KP_9, 105, "keypad 9"},
        {GLFW_KEY_KP_DECIMAL, 110, "keypad decimal"},
        {GLFW_KEY_KP_DIVIDE, 111, "keypad divide"},
        {GLFW_KEY_KP_MULTIPLY, 106, "keypad multiply"},
        {GLFW_KEY_KP_SUBTRACT, 109, "keypad subtract"},
        {GLFW_KEY_KP_ADD, 107, "keypad add"},
        {GLFW_KEY_LEFT_SHIFT, 16, "left shift"},
        {GLFW_KEY_RIGHT_SHIFT, 16, "right shift"},
        {GLFW_KEY_LEFT_CONTROL, 162, "left control"},
        {GLFW_KEY_RIGHT_CONTROL, 163, "right control"},
        // Ignored keys.
        {GLFW_KEY_UNKNOWN, 0, "unknown key"},
        {31, 0, "below space"},
        {33, 0, "a gap inside the table"},
        {GLFW_KEY_WORLD_1, 0, "world key"},
        {GLFW_KEY_CAPS_LOCK, 0, "caps lock"},
        {GLFW_KEY_NUM_LOCK, 0, "num lock"},
        {GLFW_KEY_PRINT_SCREEN, 0, "print screen"},
        {GLFW_KEY_PAUSE, 0, "pause"},
        {GLFW_KEY_F13, 0, "F13"},
        {GLFW_KEY_F25, 0, "F25"},
        {GLFW_KEY_KP_ENTER, 0, "keypad enter"},
        {GLFW_KEY_KP_EQUAL, 0, "keypad equal"},
        {GLFW_KEY_LEFT_ALT, 0, "alt"},
        {GLFW_KEY_LEFT_SUPER, 0, "super"},
        {GLFW_KEY_MENU, 0, "menu lies past the table"},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.why);
        // The GLFW number is streamed as well, because the label alone does not show which code
        // was passed in.
        EXPECT_EQ(ProgramKeyCode(c.glfw), c.program) << "GLFW key " << c.glfw;
    }
}

// Every code the table produces must be a keyboard code the input device can hold.
TEST(ProgramKeyCode, ProducesOnlyKeyboardCodes) {
    int mapped = 0;
    // The walk starts at -1, which is GLFW_KEY_UNKNOWN, and ends one past GLFW_KEY_LAST, so the
    // codes just outside GLFW's range are probed along with every real key.
    for (int key = -1; key <= GLFW_KEY_LAST + 1; ++key) {
        int code = ProgramKeyCode(key);
        // A result of 0 means the key is ignored, so it is neither counted nor range-checked.
        if (code == 0) continue;
        ++mapped;
        // These bounds are the lowest and highest codes in the mapping rows above: 8 for backspace
        // and 222 for the quote key.
        EXPECT_GE(code, 8) << key;
        EXPECT_LE(code, 222) << key;
    }
    // 10 digits + 26 letters + 59 table entries.
    EXPECT_EQ(mapped, 95);
}
