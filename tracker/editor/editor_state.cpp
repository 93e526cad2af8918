// editor_state.cpp: the editor state's construction and marking.
#include "tracker/editor/editor_state.h"

namespace {

const int kCopyRows = 64;  // a block is at most one pattern's rows

}  // namespace

EditorState::EditorState() {
    copyNotes = Array<int>(kCopyRows);
    copySamples = Array<int>(kCopyRows);
    copyEffects = Array<int>(kCopyRows);
    copyParams = Array<int>(kCopyRows);
    copyPeriods = Array<int>(kCopyRows);
}

void EditorState::Mark() {
    MarkObject(copyNotes), MarkObject(copySamples), MarkObject(copyEffects), MarkObject(copyParams);
    MarkObject(copyPeriods);
}
