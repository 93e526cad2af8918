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
#include "tracker/app/editor.h"
#include "tracker/editor/pattern_ops.h"
#include "tracker/view/panel_layout.h"
#include "tracker/song/messages.h"

namespace {

constexpr int kKeyA = 'A', kKeyC = 'C', kKeyD = 'D', kKeyI = 'I', kKeyM = 'M', kKeyT = 'T', kKeyV = 'V', kKeyX = 'X';
constexpr int kKeyPadPlus = 107, kKeyPadMinus = 109;

bool Pressed(int code) { return inputDevice->KeyHit(code) > 0; }
bool Held(int code) { return inputDevice->KeyDown(code) != 0; }

const char* const kScopeTexts[] = {msg::kScopeSelection, msg::kScopeChannel, msg::kScopePattern, msg::kScopeSong};

}  // namespace

// By the letter the user's layout prints on the key, with the left Ctrl (and Shift when asked)
// held at its press.
bool c_Editor::ShortcutHit(int letter, int mods) const { return inputDevice->NamedHit(letter, mods); }

int c_Editor::BlockOperations() {
    if (titleEdit != 0 || sampleNameEdit != 0) return 0;
    const bool ctrl = Held(kKeyCtrl);
    const int pattern = CurrentPattern();
    const blocks::Area selection = blocks::SelectionArea(*this);

    const bool cut = ShortcutHit(kKeyX);
    if (cut || ShortcutHit(kKeyC) || (Pressed(kKeyF7) && !ctrl)) {
        if (selection.Empty()) {
            statusText = msg::kNoSelection;
        } else {
            blocks::Copy(*this, pattern, selection, clipboard);
            if (cut) blocks::Clear(*this, history, msg::kStepCut, pattern, selection);
            statusText = cut ? msg::kBlockCut : msg::kBlockCopied;
        }
    }
    const bool mix = ShortcutHit(kKeyM);
    if (mix || ShortcutHit(kKeyV) || (Pressed(kKeyF8) && !ctrl)) {
        if (clipboard.rows == 0) {
            statusText = msg::kNothingCopied;
        } else {
            blocks::Paste(*this, history, mix ? msg::kStepMixPaste : msg::kStepPaste, pattern, currentRow,
                          blocks::CursorFieldColumn(cursorX, cursorColumn) / blocks::kFields, clipboard, mix);
            statusText = mix ? msg::kBlockMixed : msg::kBlockPasted;
        }
    }
    // Delete without a selection is the pattern editor's: it clears the cell under the cursor.
    if (Pressed(kKeyDelete) && !ctrl && !selection.Empty()) {
        blocks::Clear(*this, history, msg::kStepClearBlock, pattern, selection);
        statusText = msg::kBlockCleared;
    }

    if (ShortcutHit(kKeyC, kModCtrl | kModShift)) {
        blocks::CopyPattern(*this, pattern, patternCopy);
        statusText = msg::kPatternCopied;
    }
    if (ShortcutHit(kKeyV, kModCtrl | kModShift)) {
        if (patternCopy.empty()) {
            statusText = msg::kNothingCopied;
        } else {
            blocks::PastePattern(*this, history, msg::kStepPatternPaste, pattern, patternCopy);
            statusText = msg::kPatternPasted;
        }
    }
    if (Pressed(kKeyDelete) && inputDevice->HitMods(kKeyDelete) == (kModCtrl | kModShift)) {
        blocks::Clear(*this, history, msg::kStepPatternClear, pattern, blocks::WholePattern());
        statusText = msg::kPatternCleared;
    }
    if (ShortcutHit(kKeyD)) {
        const int at = blocks::ClonePattern(*this, history, msg::kStepClone);
        if (at >= 0) songPosition = at;  // on to the copy, to change it
        statusText = at >= 0 ? msg::kPatternCloned : at == blocks::kSongFull ? msg::kSongFull : msg::kNoFreePattern;
    }

    if (ShortcutHit(kKeyI)) {
        if (selection.Empty()) statusText = msg::kNoSelection;
        else if (blocks::Interpolate(*this, history, msg::kStepInterpolate, pattern, selection) > 0)
            statusText = msg::kInterpolated;
        else statusText = msg::kNothingToFill;
    }
    if (ShortcutHit(kKeyT)) {
        transposeScope = (transposeScope + 1) % 4;
        statusText = kScopeTexts[transposeScope];
    }
    if (ShortcutHit(kKeyT, kModCtrl | kModShift)) {
        transposeAllSamples = 1 - transposeAllSamples;
        statusText = transposeAllSamples ? msg::kAllSamples : msg::kCurrentSample;
    }
    return 0;
}

// With Shift held a move never wraps: the rectangle stops at the pattern's edges.
int c_Editor::HandleSelection(int fromRow, int fromX, int fromColumn) {
    if (titleEdit != 0 || sampleNameEdit != 0) return 0;
    if (Held(kKeyShift) && !Held(kKeyCtrl)) {
        const bool jumped = Pressed(kKeyHome) || Pressed(kKeyEnd) || Pressed(kKeyPageUp) || Pressed(kKeyPageDown);
        if (!jumped && (currentRow - fromRow == 63 || fromRow - currentRow == 63)) currentRow = fromRow;
        const int from = blocks::CursorFieldColumn(fromX, fromColumn);
        int column = blocks::CursorFieldColumn(cursorX, cursorColumn);
        if (column - from >= 12 || from - column >= 12) {  // round from one edge to the other
            cursorX = fromX, cursorColumn = fromColumn;
            column = from;
        }
        if (currentRow != fromRow || column != from) blocks::GrowSelection(*this, fromRow, from, currentRow, column);
    }
    if (ShortcutHit(kKeyA)) blocks::SelectArea(*this, 0, 0, kRows - 1, blocks::kColumns - 1);
    if (Pressed(kKeyEscape)) blocks::DropSelection(*this);
    HandlePatternDrag();
    return 0;
}

// A press in the pattern view drops the selection and starts a drag there; while the button is
// held the rectangle runs from that cell to the one under the pointer. The clear dialog lies over
// the pattern view, and the press on its button closes it before this step: a press while it was
// open in the update before is the dialog's.
int c_Editor::HandlePatternDrag() {
    const int kDialogPress = -2;
    if (clearDialogOpen == 1) {
        dragRow = kDialogPress;
        return 0;
    }
    int row = 0, column = 0;
    if (Pressed(kKeyMouseLeft)) {
        const bool dialog = dragRow == kDialogPress;
        dragRow = -1;
        if (!dialog && PatternCellAt(&row, &column)) {
            blocks::DropSelection(*this);
            dragRow = row, dragColumn = column;
        }
        return 0;
    }
    if (!Held(kKeyMouseLeft)) {
        dragRow = -1;
        return 0;
    }
    if (dragRow >= 0 && PatternCellAt(&row, &column) && (row != dragRow || column != dragColumn || selectionShown))
        blocks::SelectArea(*this, dragRow, dragColumn, row, column);
    return 0;
}

// Rows as the pattern view draws them (panel_layout.h): seven of 7 pixels above the current
// row, the current row from y 186 to 200, seven below; channels of 72 pixels from x 32.
bool c_Editor::PatternCellAt(int* row, int* column) const {
    const int pitch = charSize - 1;
    const int x = mouseX / scale - panelOffset, y = mouseY / scale - panelOffset;
    const int left = panel::kBlockMarkX, right = left + 4 * panel::kChannelW;
    const int top = panel::kRowsAboveY - rowsAround * pitch, bottom = panel::kRowsBelowY + (rowsAround + 1) * pitch;
    if (x < left || x >= right || y < top || y >= bottom) return false;
    int k = 0;
    if (y < panel::kCurrentRowY) k = -((panel::kRowsAboveY - y + pitch - 1) / pitch);
    else if (y >= panel::kRowsBelowY + pitch) k = (y - panel::kRowsBelowY) / pitch;
    const int r = currentRow + k;
    if (r < 0 || r >= kRows) return false;
    const int channel = (x - left) / panel::kChannelW, within = (x - left) % panel::kChannelW;
    const int field = blocks::FieldOfCursorColumn(within < 24 ? 0 : within < 40 ? 24 : within < 48 ? 40 : 48);
    *row = r;
    *column = channel * blocks::kFields + field;
    return true;
}

// >> Transposition

int c_Editor::HandleTransposeKeys() {
    if (titleEdit != 0 || sampleNameEdit != 0 || Held(kKeyCtrl)) return 0;
    const int octave = Held(kKeyShift) ? 12 : 1;
    if (Pressed(kKeyPadPlus)) Transpose(octave);
    if (Pressed(kKeyPadMinus)) Transpose(-octave);
    return 0;
}

int c_Editor::Transpose(int semitones) {
    std::vector<int> patterns{CurrentPattern()};
    blocks::Area area = blocks::WholePattern();
    if (transposeScope == 0) {
        area = blocks::SelectionArea(*this);
        if (area.Empty()) {
            statusText = msg::kNoSelection;
            return 0;
        }
    } else if (transposeScope == 1) {
        area.left = cursorChannel * blocks::kFields;
        area.right = area.left + blocks::kFields - 1;
    } else if (transposeScope == 3) {
        patterns = blocks::SongPatterns(*this);
    }
    const blocks::TransposeCount n = blocks::Transpose(*this, history, msg::kStepTranspose, patterns, area, semitones,
                                                       transposeAllSamples ? 0 : currentSample);
    if (n.stayed > 0) statusText = msg::Stayed(n.stayed);
    else statusText = n.moved > 0 ? msg::kTransposed : msg::kNoNotesToMove;
    return 0;
}
