// editor_state.cpp: the editor state's construction and marking.
#include "tracker/editor/editor_state.h"

EditorState::EditorState() = default;

void EditorState::Mark() {}
