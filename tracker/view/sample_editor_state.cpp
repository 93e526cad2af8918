// sample_editor_state.cpp: the large sample editor's view arithmetic.
#include "tracker/view/sample_editor_state.h"

#include <algorithm>
#include <cmath>

namespace {

const double kZoomStep = 1.5;    // each wheel notch, in or out
const double kFinestScale = 1;   // one byte a pixel at the most

}  // namespace

double SampleEditorState::WholeScale(int len, int width) const {
    return width > 0 && len > width ? static_cast<double>(len) / width : kFinestScale;
}

double SampleEditorState::Scale(int len, int width) const {
    const double whole = WholeScale(len, width);
    if (bytesPerPixel <= 0 || bytesPerPixel >= whole) return whole;
    return std::max(bytesPerPixel, kFinestScale);
}

double SampleEditorState::StartFor(int len, int width) const {
    const double last = len - Scale(len, width) * width;
    return std::max(0.0, std::min(viewStart, last));
}

int SampleEditorState::ByteAt(double px, int len, int width) const {
    const double b = StartFor(len, width) + px * Scale(len, width);
    return static_cast<int>(std::floor(std::max(0.0, std::min(b, static_cast<double>(len)))));
}

double SampleEditorState::PixelOf(double b, int len, int width) const {
    return (b - StartFor(len, width)) / Scale(len, width);
}

void SampleEditorState::Zoom(int steps, double px, int len, int width) {
    if (steps == 0 || len <= 0) return;
    const double before = Scale(len, width);
    const double at = StartFor(len, width) + px * before;  // the byte that stays under the pointer
    double next = before * std::pow(kZoomStep, -steps);
    const double whole = WholeScale(len, width);
    if (next >= whole) next = 0;  // the whole sample again
    else next = std::max(next, kFinestScale);
    bytesPerPixel = next;
    viewStart = at - px * Scale(len, width);
    viewStart = StartFor(len, width);
}

void SampleEditorState::Scroll(int steps, int len, int width) {
    const double scale = Scale(len, width);
    viewStart = StartFor(len, width) + steps * scale * width / 10;
    viewStart = StartFor(len, width);
}

void SampleEditorState::Follow(int currentSlot, int currentLength) {
    if (currentSlot == slot && currentLength == length) return;
    const bool sameSlot = currentSlot == slot;
    slot = currentSlot;
    length = currentLength;
    // Within the same slot an edit keeps what the user looks at, clamped into the new length.
    if (sameSlot) {
        selFrom = std::min(selFrom, currentLength & ~1);
        selTo = std::min(selTo, currentLength & ~1);
        cursor = std::min(cursor, currentLength & ~1);
        return;
    }
    selFrom = selTo = cursor = anchor = 0;
    drag = kNone;
    ShowAll();
}
