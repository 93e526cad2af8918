// key_table.cpp: the 314-entry table for GLFW codes 32..345 (0 = ignored).
#include "host/key_table.h"

#include <array>
#include <cstdint>

namespace {

constexpr int kFirstGlfwKey = 32;   // GLFW_KEY_SPACE
constexpr int kLastGlfwKey = 345;   // GLFW_KEY_RIGHT_CONTROL

struct KeyPair {
    int glfw;     // GLFW key code
    int program;  // program key code
};

// One line per key group, in GLFW order, so the list can be proofread against GLFW's header.
constexpr KeyPair kPairs[] = {
    {32, 32},                                            // space
    {34, 222}, {39, 222},                                // code 34 and apostrophe share the quote key
    {44, 188}, {45, 189}, {46, 190}, {47, 191},          // comma minus period slash
    {59, 186}, {61, 187},                                // semicolon equal
    {91, 219}, {92, 220}, {93, 221},                     // [ \ ]
    {96, 192}, {126, 192},                               // grave accent and code 126
    {256, 27}, {257, 13}, {258, 9}, {259, 8},            // escape enter tab backspace
    {260, 45}, {261, 46},                                // insert delete
    {262, 39}, {263, 37}, {264, 40}, {265, 38},          // right left down up
    {266, 33}, {267, 34}, {268, 36}, {269, 35},          // page up, page down, home, end
    {290, 112}, {291, 113}, {292, 114}, {293, 115},      // F1..F4
    {294, 116}, {295, 117}, {296, 118}, {297, 119},      // F5..F8
    {298, 120}, {299, 121}, {300, 122}, {301, 123},      // F9..F12
    {320, 96}, {321, 97}, {322, 98}, {323, 99}, {324, 100},    // keypad 0..4
    {325, 101}, {326, 102}, {327, 103}, {328, 104}, {329, 105}, // keypad 5..9
    {330, 110}, {331, 111}, {332, 106}, {333, 109}, {334, 107}, // keypad . / * - +
    {340, 16}, {341, 162}, {344, 16}, {345, 163},        // shifts, left and right control
};

using KeyTable = std::array<uint8_t, kLastGlfwKey - kFirstGlfwKey + 1>;

constexpr KeyTable BuildTable() {
    KeyTable table{};
    for (const KeyPair& p : kPairs) table[p.glfw - kFirstGlfwKey] = static_cast<uint8_t>(p.program);
    return table;
}

constexpr KeyTable kKeyTable = BuildTable();
static_assert(kKeyTable.size() == 314, "one byte per GLFW code 32..345");

}  // namespace

int ProgramKeyCode(int glfwKey) {
    if ((glfwKey >= '0' && glfwKey <= '9') || (glfwKey >= 'A' && glfwKey <= 'Z')) return glfwKey;
    if (glfwKey < kFirstGlfwKey || glfwKey > kLastGlfwKey) return 0;
    return kKeyTable[glfwKey - kFirstGlfwKey];
}
