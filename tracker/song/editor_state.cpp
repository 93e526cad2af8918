// editor_state.cpp: the editor state's construction and marking.
#include "tracker/song/editor_state.h"

EditorState::EditorState() = default;

void EditorState::Mark() {}
