// block_ops.cpp: the keys of the editor's operations on many cells at once. What each one does
// to the song is pattern_ops.h's; here they are tied to keys and the status line.
//
// Left Ctrl is the shortcut modifier: Ctrl+X / Ctrl+C (F7) / Ctrl+V (F8) / Ctrl+M cut, copy,
// paste and mix-paste the selection, Delete clears it; with Shift, C / V / Delete copy, paste
// and clear the whole pattern; Ctrl+D clones it; Ctrl+I interpolates; keypad "+" and "-"
// transpose over the scope Ctrl+T chooses. None of them acts while a name is typed, and each
// change of the song is one undo step.
#include "host/app.h"
#include "host/key_codes.h"
#include "tracker/editor/pattern_editor.h"
#include "tracker/editor/pattern_ops.h"
#include "tracker/song/messages.h"

namespace {

constexpr int kKeyA = 'A', kKeyC = 'C', kKeyD = 'D', kKeyI = 'I', kKeyM = 'M', kKeyT = 'T', kKeyV = 'V', kKeyX = 'X';
constexpr int kKeyPadPlus = 107, kKeyPadMinus = 109;

bool Pressed(int code) { return inputDevice->KeyHit(code) > 0; }
bool Held(int code) { return inputDevice->KeyDown(code) != 0; }
// Keys count with the modifiers held when they went down, however late the update reads them.
bool PressedWithCtrl(int code) { return Pressed(code) && (inputDevice->HitMods(code) & (kModCtrl | kModRightCtrl)); }
// A cursor key that moved the cursor in this update, by its press or its repeat, with Shift
// alone held at its press.
bool ShiftMove() {
    for (int code : {kKeyUp, kKeyDown, kKeyLeft, kKeyRight, kKeyPageUp, kKeyPageDown, kKeyHome, kKeyEnd})
        if ((Pressed(code) && inputDevice->HitMods(code) == kModShift) || inputDevice->HeldMods(code) == kModShift)
            return true;
    return false;
}

const char* const kScopeTexts[] = {msg::kScopeSelection, msg::kScopeChannel, msg::kScopePattern, msg::kScopeSong};

}  // namespace

// By the letter the user's layout prints on the key, with the left Ctrl (and Shift when asked)
// held at its press.
bool PatternEditor::ShortcutHit(int letter, int mods) { return inputDevice->NamedHit(letter, mods); }

int PatternEditor::BlockOperations() {
    if (editor.titleEdit != 0 || editor.sampleNameEdit != 0) return 0;
    const int pattern = song.CurrentPattern();
    const blocks::Area selection = blocks::SelectionArea(editor);

    const bool cut = ShortcutHit(kKeyX);
    if (cut || ShortcutHit(kKeyC) || (Pressed(kKeyF7) && !PressedWithCtrl(kKeyF7))) {
        if (selection.Empty()) {
            status.statusText = msg::kNoSelection;
        } else {
            blocks::Copy(song, pattern, selection, editor.clipboard);
            if (cut) blocks::Clear(song, history, msg::kStepCut, pattern, selection);
            status.statusText = cut ? msg::kBlockCut : msg::kBlockCopied;
        }
    }
    const bool mix = ShortcutHit(kKeyM);
    if (mix || ShortcutHit(kKeyV) || (Pressed(kKeyF8) && !PressedWithCtrl(kKeyF8))) {
        if (editor.clipboard.rows == 0) {
            status.statusText = msg::kNothingCopied;
        } else {
            blocks::Paste(song, history, mix ? msg::kStepMixPaste : msg::kStepPaste, pattern, play.currentRow,
                          blocks::CursorFieldColumn(editor.cursorX, editor.cursorColumn) / blocks::kFields,
                          editor.clipboard, mix);
            status.statusText = mix ? msg::kBlockMixed : msg::kBlockPasted;
        }
    }
    // Delete without a selection is the pattern editor's: it clears the cell under the cursor.
    if (Pressed(kKeyDelete) && !PressedWithCtrl(kKeyDelete) && !selection.Empty()) {
        blocks::Clear(song, history, msg::kStepClearBlock, pattern, selection);
        status.statusText = msg::kBlockCleared;
    }

    if (ShortcutHit(kKeyC, kModCtrl | kModShift)) {
        blocks::CopyPattern(song, pattern, editor.patternCopy);
        status.statusText = msg::kPatternCopied;
    }
    if (ShortcutHit(kKeyV, kModCtrl | kModShift)) {
        if (editor.patternCopy.empty()) {
            status.statusText = msg::kNothingCopied;
        } else {
            blocks::PastePattern(song, history, msg::kStepPatternPaste, pattern, editor.patternCopy);
            status.statusText = msg::kPatternPasted;
        }
    }
    if (Pressed(kKeyDelete) && inputDevice->HitMods(kKeyDelete) == (kModCtrl | kModShift)) {
        blocks::Clear(song, history, msg::kStepPatternClear, pattern, blocks::WholePattern());
        status.statusText = msg::kPatternCleared;
    }
    if (ShortcutHit(kKeyD)) {
        const int at = blocks::ClonePattern(song, history, msg::kStepClone);
        if (at >= 0) song.songPosition = at;  // on to the copy, to change it
        status.statusText =
            at >= 0 ? msg::kPatternCloned : at == blocks::kSongFull ? msg::kSongFull : msg::kNoFreePattern;
    }

    if (ShortcutHit(kKeyI)) {
        if (selection.Empty()) status.statusText = msg::kNoSelection;
        else if (blocks::Interpolate(song, history, msg::kStepInterpolate, pattern, selection) > 0)
            status.statusText = msg::kInterpolated;
        else status.statusText = msg::kNothingToFill;
    }
    if (ShortcutHit(kKeyT)) {
        editor.transposeScope = (editor.transposeScope + 1) % 4;
        status.statusText = kScopeTexts[editor.transposeScope];
    }
    if (ShortcutHit(kKeyT, kModCtrl | kModShift)) {
        editor.transposeAllSamples = 1 - editor.transposeAllSamples;
        status.statusText = editor.transposeAllSamples ? msg::kAllSamples : msg::kCurrentSample;
    }
    return 0;
}

// With Shift held a move never wraps: the rectangle stops at the pattern's edges.
int PatternEditor::HandleSelection(int fromRow, int fromX, int fromColumn) {
    if (editor.titleEdit != 0 || editor.sampleNameEdit != 0) return 0;
    if (ShiftMove()) {
        const bool jumped = Pressed(kKeyHome) || Pressed(kKeyEnd) || Pressed(kKeyPageUp) || Pressed(kKeyPageDown);
        if (!jumped && (play.currentRow - fromRow == 63 || fromRow - play.currentRow == 63))
            play.currentRow = fromRow;
        const int from = blocks::CursorFieldColumn(fromX, fromColumn);
        int column = blocks::CursorFieldColumn(editor.cursorX, editor.cursorColumn);
        if (column - from >= 12 || from - column >= 12) {  // round from one edge to the other
            editor.cursorX = fromX, editor.cursorColumn = fromColumn;
            column = from;
        }
        if (play.currentRow != fromRow || column != from)
            blocks::GrowSelection(editor, fromRow, from, play.currentRow, column);
    }
    if (ShortcutHit(kKeyA)) blocks::SelectArea(editor, 0, 0, Song::kRows - 1, blocks::kColumns - 1);
    if (Pressed(kKeyEscape)) blocks::DropSelection(editor);
    HandlePatternDrag();
    return 0;
}

// A press in the pattern view drops the selection and starts a drag there; while the button is
// held the rectangle runs from that cell to the one under the pointer, and a press let go without
// selecting was a click: the cursor goes to the character pressed. The cursor moves only when the
// press ends, because the view scrolls with the cursor's row and would slide under a drag. The
// clear dialog lies over the pattern view: from the update that opens it every press is its own
// (the input pass gives it nothing else), and none that began there becomes a drag here.
int PatternEditor::HandlePatternDrag() {
    if (clearDialogOpen == 1) {
        editor.dragRow = -1;
        return 0;
    }
    int row = 0, column = 0;
    if (Pressed(kKeyMouseLeft)) {
        editor.dragRow = -1;
        if (pointer.PatternCellAt(&row, &column)) {
            blocks::DropSelection(editor);
            editor.dragRow = row, editor.dragColumn = column;
            pointer.PatternCursorAt(&row, &editor.clickCursorX, &editor.clickCursorColumn);
            if (!Held(kKeyMouseLeft)) PlaceClickedCursor();  // pressed and let go between two updates
        }
        return 0;
    }
    if (!Held(kKeyMouseLeft)) {
        if (editor.dragRow >= 0 && editor.selectionShown == 0) PlaceClickedCursor();
        editor.dragRow = -1;
        return 0;
    }
    if (editor.dragRow >= 0 && pointer.PatternCellAt(&row, &column) &&
        (row != editor.dragRow || column != editor.dragColumn || editor.selectionShown))
        blocks::SelectArea(editor, editor.dragRow, editor.dragColumn, row, column);
    return 0;
}

// While the cursor follows the song its row is the player's: a click chooses the channel and
// the character only.
int PatternEditor::PlaceClickedCursor() {
    editor.cursorX = editor.clickCursorX;
    editor.cursorColumn = editor.clickCursorColumn;
    if (!play.CursorFollowsPlay()) play.currentRow = editor.dragRow;
    return 0;
}

// >> Transposition

int PatternEditor::HandleTransposeKeys() {
    if (editor.titleEdit != 0 || editor.sampleNameEdit != 0) return 0;
    for (int key : {kKeyPadPlus, kKeyPadMinus}) {
        if (!Pressed(key) || PressedWithCtrl(key)) continue;
        const int octave = inputDevice->HitMods(key) & kModShift ? 12 : 1;
        Transpose(key == kKeyPadPlus ? octave : -octave);
    }
    return 0;
}

int PatternEditor::Transpose(int semitones) {
    std::vector<int> patterns{song.CurrentPattern()};
    blocks::Area area = blocks::WholePattern();
    if (editor.transposeScope == 0) {
        area = blocks::SelectionArea(editor);
        if (area.Empty()) {
            status.statusText = msg::kNoSelection;
            return 0;
        }
    } else if (editor.transposeScope == 1) {
        area.left = editor.cursorChannel * blocks::kFields;
        area.right = area.left + blocks::kFields - 1;
    } else if (editor.transposeScope == 3) {
        patterns = blocks::SongPatterns(song);
    }
    const blocks::TransposeCount n = blocks::Transpose(song, history, msg::kStepTranspose, patterns, area, semitones,
                                                       editor.transposeAllSamples ? 0 : editor.currentSample);
    if (n.stayed > 0) status.statusText = msg::Stayed(n.stayed);
    else status.statusText = n.moved > 0 ? msg::kTransposed : msg::kNoNotesToMove;
    return 0;
}
