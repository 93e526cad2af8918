// editor_state.cpp: the editor state's construction and marking, and the held keys' repeat.
#include "tracker/editor/editor_state.h"

EditorState::EditorState() = default;

void EditorState::Mark() {}

String NameText(const String& name) {
    int n = name.Length();
    while (n > 0 && (name[n - 1] == 0 || name[n - 1] == '_')) --n;
    return name.Slice(0, n);
}

bool EditorState::RepeatDue(int delay, int interval) {
    repeatCounter += 1;
    if (repeatCounter <= delay) return false;
    repeatCounter = delay + 1 - interval;
    return true;
}
