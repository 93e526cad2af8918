// editor_state.cpp: the editor state's construction and marking, and the held keys' repeat.
#include "tracker/editor/editor_state.h"

EditorState::EditorState() = default;

void EditorState::Mark() {}

bool EditorState::RepeatDue(int delay, int interval) {
    repeatCounter += 1;
    if (repeatCounter <= delay) return false;
    repeatCounter = delay + 1 - interval;
    return true;
}
