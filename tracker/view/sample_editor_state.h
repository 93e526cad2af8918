// sample_editor_state.h: SampleEditorState, what the large sample editor shows and holds: the
// selection and the paste cursor, the part of the sample in view, the mouse drag under way,
// the clipboard (one for all slots) and the amplify entry; and the arithmetic from bytes to
// pixels and back, kept here so it is tested without a window.
//
// It is view state beside ViewState (a member of it) and moves with it; nothing of it is
// part of the song, so no undo step ever changes it.
#pragma once

#include "runtime/string.h"

struct SampleEditorState {
    enum Drag { kNone = 0, kSelecting, kLoopStart, kLoopEnd, kPencil };

    int shown = 0;                // 0/1: drawn over the pattern area; the keys there are its own
    int slot = 0;                 // the slot the selection and the view were made for
    int length = 0;               // its length then (see Follow)
    int selFrom = 0, selTo = 0;   // the selection, even bytes; empty when equal
    int cursor = 0;               // where a paste goes in, even
    int anchor = 0;               // where a selecting drag began
    int drag = kNone;
    int penByte = 0, penValue = 0;  // the pencil's last point
    double viewStart = 0;         // byte at the left edge of the view
    double bytesPerPixel = 0;     // 0: the whole sample fits the width
    String clipboard;             // the last cut or copied bytes, for any slot
    int amplifyEntry = 0;         // 0/1: a percentage is being typed
    String amplifyText;           // its digits

    // The view's scale for a sample of `len` bytes shown `width` pixels wide: the whole
    // sample (and never less than one pixel a byte) unless zoomed in further.
    double Scale(int len, int width) const;
    double WholeScale(int len, int width) const;
    double StartFor(int len, int width) const;  // viewStart kept within the sample
    // Byte under pixel column px (0..width) of the view; not snapped.
    int ByteAt(double px, int len, int width) const;
    // Pixel column (from the view's left edge) of byte b.
    double PixelOf(double b, int len, int width) const;
    // Zoom by `steps` wheel notches (up: in) keeping the byte under column px where it is.
    void Zoom(int steps, double px, int len, int width);
    // Scroll by `steps` notches of a tenth of the view each (negative: towards the start).
    void Scroll(int steps, int len, int width);
    void ShowAll() { viewStart = 0, bytesPerPixel = 0; }
    bool HasSelection() const { return selTo > selFrom; }
    // Another slot starts afresh (no selection, the whole sample in view); another length of the
    // same slot (an edit, an undo) keeps the view and cuts the selection at the new end.
    void Follow(int currentSlot, int currentLength);
};
