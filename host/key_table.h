// key_table.h: GLFW key codes -> the program's own key codes.
// The program's codes follow the classic desktop virtual-key numbering
// (8 Backspace, 13 Enter, 37..40 cursor keys, 112..123 F1..F12, ...), so the
// editor's key tests read the same whatever windowing library delivers them.
#pragma once

// Program key code for a GLFW key code, or 0 when the program ignores the key.
// Digits and letters keep their code; everything else goes through the table.
int ProgramKeyCode(int glfwKey);
