// sample_editor_input.cpp: the large sample editor's keys and mouse, while it is shown. The
// operations themselves are the song's (tracker/song/sample_edit.h); this step chooses them,
// keeps the selection and the view (SampleEditorState), and after every change builds the
// slot's sounds and the module image again within the same update, so a note key pressed
// next plays what the editor shows.
//
// Mouse: a left drag selects (Shift extends the selection), a left press on a loop line drags
// that line, a right drag draws with the pencil; the wheel zooms around the pointer, Shift
// and the wheel scrolls. The keys are Ctrl and a letter (README's table).
#include <algorithm>
#include <cmath>

#include "audio/audio_device.h"
#include "host/app.h"
#include "host/key_codes.h"
#include "tracker/app/editor.h"
#include "tracker/app/key_input.h"
#include "tracker/song/messages.h"
#include "tracker/song/sample_edit.h"
#include "tracker/view/panel_layout.h"

namespace se = sample_edit;
using namespace keys;

namespace {

// A modifier counts while held and in the update it went down: a quick Ctrl+X may go down and up
// again between two updates.
bool Modifier(int code) { return Held(code) || Pressed(code); }

const int kAmplifyDigits = 3;  // up to 999 %

}  // namespace

int c_Editor::HandleSampleEditor(int ch) {
    SampleEditorState& e = sampleEditor;
    if (e.shown == 0) return 0;
    const int i = SampleSlot(currentSample);
    e.Follow(i, i ? sampleLength[i] : 0);  // another slot, or an undo that changed the length
    if (i == 0) return 0;
    if (e.amplifyEntry) return AmplifyEntry(ch);
    if (Modifier(kKeyCtrl)) updateNote = 0;  // a shortcut's letter is no note
    if (!Typing()) SampleEditorKeys();
    if (clearDialogOpen == 0) SampleEditorMouse();
    return 0;
}

double c_Editor::SampleWavePixel() const {
    return mouseX / static_cast<double>(scale) - panelOffset - panel::kSampleWave.x;
}

int c_Editor::SampleEdited(int outcome, const char* done) {
    const int i = currentSample;
    switch (outcome) {
    case se::kUnchanged: statusText = msg::kNothingChanged; return 0;
    case se::kFull: statusText = msg::kSampleFull; return 0;
    case se::kNoClip: statusText = msg::kClipboardEmpty; return 0;
    case se::kPasteCut: statusText = msg::kPasteCutShort; break;
    default: statusText = done; break;
    }
    StopSampleChannels();  // a preview of the old bytes would go on with their loop
    SlotDataChanged(i);
    sampleEditor.Follow(i, sampleLength[i]);
    return 0;
}

int c_Editor::SampleEditorKeys() {
    SampleEditorState& e = sampleEditor;
    const int i = currentSample;
    const se::Span span = se::Target(*this, i, se::Span{e.selFrom, e.selTo});
    if (Pressed(kKeyEscape)) e.selFrom = e.selTo = e.cursor;
    if (Pressed(kKeyDelete)) SampleEdited(se::Silence(*this, history, i, span), msg::kSilenced);
    if (Shortcut('X')) {
        String clip;
        const int outcome = se::Cut(*this, history, i, span, &clip);
        if (outcome == se::kChanged) {
            e.clipboard = clip;
            e.selFrom = e.selTo = e.cursor = span.from;
        }
        SampleEdited(outcome, msg::kSampleCut);
    }
    if (Shortcut('C')) {
        String clip = se::Copy(*this, i, span);
        if (!clip.IsEmpty()) e.clipboard = clip;
        statusText = clip.IsEmpty() ? msg::kNothingChanged : msg::kSampleCopied;
    }
    if (Shortcut('V')) {
        int pasted = 0;
        const int at = se::Snap(e.cursor, sampleLength[i]);
        const int outcome = se::Paste(*this, history, i, at, e.clipboard, &pasted);
        SampleEdited(outcome, msg::kSamplePasted);
        if (pasted > 0) e.selFrom = e.cursor = at, e.selTo = at + pasted;  // what came in, selected
    }
    if (Shortcut('E')) {
        const int outcome = se::Crop(*this, history, i, span);
        SampleEdited(outcome, msg::kSampleCropped);
        if (outcome == se::kChanged) e.selFrom = e.selTo = e.cursor = 0, e.ShowAll();
    }
    if (Shortcut('R')) SampleEdited(se::Reverse(*this, history, i, span), msg::kReversed);
    if (Shortcut('N')) SampleEdited(se::Normalise(*this, history, i, span), msg::kNormalised);
    if (Shortcut('U', kModCtrl | kModShift)) SampleEdited(se::FadeOut(*this, history, i, span), msg::kFadedOut);
    if (Shortcut('U')) SampleEdited(se::FadeIn(*this, history, i, span), msg::kFadedIn);
    if (Shortcut('L')) SampleEdited(se::SetLoop(*this, history, i, span), msg::kLoopSet);
    if (Shortcut('G')) {
        e.amplifyEntry = 1;
        e.amplifyText = String();
        statusText = msg::kAmplifyHow;
    }
    if (Shortcut('S')) e.ShowAll();
    if (Shortcut('B')) PlaySelection();
    return 0;
}

// Typed digits are the percentage, not notes: the note of this update is dropped.
int c_Editor::AmplifyEntry(int ch) {
    SampleEditorState& e = sampleEditor;
    updateNote = 0;
    if (Pressed(kKeyEscape)) {
        e.amplifyEntry = 0;
        statusText = msg::kAllRight;
        return 0;
    }
    if (Pressed(kKeyBackspace) && e.amplifyText.Length() > 0) e.amplifyText = e.amplifyText.Slice(0, e.amplifyText.Length() - 1);
    if (ch >= '0' && ch <= '9' && e.amplifyText.Length() < kAmplifyDigits) e.amplifyText = e.amplifyText + String::FromChar(ch);
    if (!Pressed(kKeyEnter)) return 0;
    e.amplifyEntry = 0;
    if (e.amplifyText.Length() == 0) {
        statusText = msg::kAllRight;
        return 0;
    }
    const int i = currentSample;
    const se::Span span = se::Target(*this, i, se::Span{e.selFrom, e.selTo});
    SampleEdited(se::Amplify(*this, history, i, span, e.amplifyText.ToInt()), msg::kAmplified);
    return 0;
}

int c_Editor::SampleEditorMouse() {
    SampleEditorState& e = sampleEditor;
    const int i = currentSample;
    const int L = sampleLength[i];
    const panel::PanelArea& wave = panel::kSampleWave;
    const int W = wave.w;
    const double px = std::min(std::max(SampleWavePixel(), 0.0), static_cast<double>(W));
    const double py = mouseY / static_cast<double>(scale) - panelOffset;
    const panel::PanelArea& area = panel::kSampleEditorArea;
    // The value under the pointer: full scale at the waveform's top and bottom edges.
    const int value = static_cast<int>(std::lround((wave.y + wave.h / 2.0 - py) * 128 / (wave.h / 2.0)));

    if (mouseWheel != 0 && MouseInPanelRect(area.x, area.y, area.w, area.h)) {
        if (Modifier(kKeyShift)) e.Scroll(-mouseWheel, L, W);
        else e.Zoom(mouseWheel, px, L, W);
    }
    if (L <= 0) return 0;
    const bool inWave = MouseInPanelRect(wave.x, wave.y, wave.w, wave.h);
    const int S = sampleRepeatStart[i], R = sampleRepeatLength[i];
    const int under = e.ByteAt(px, L, W);
    const int nearest = se::Snap(under + 1, L);  // the even byte boundary nearest the pointer

    if (Pressed(kKeyMouseLeft) && inWave) {
        e.drag = SampleEditorState::kSelecting;
        if (R > 2) {
            history.Seal();  // a dragged line is a step of its own
            if (std::fabs(px - e.PixelOf(S, L, W)) <= panel::kLoopGrabPixels) e.drag = SampleEditorState::kLoopStart;
            else if (std::fabs(px - e.PixelOf(S + R, L, W)) <= panel::kLoopGrabPixels) e.drag = SampleEditorState::kLoopEnd;
        }
        if (e.drag == SampleEditorState::kSelecting) {
            const int b = nearest;
            if (Modifier(kKeyShift)) {
                // Extended from the end that stays: the one farther from the press.
                const int from = e.HasSelection() ? e.selFrom : e.cursor, to = e.HasSelection() ? e.selTo : e.cursor;
                e.anchor = std::abs(b - from) > std::abs(b - to) ? from : to;
            } else {
                e.anchor = b;
            }
        }
    }
    if (Pressed(kKeyMouseRight) && inWave) {
        history.Seal();  // a stroke is one step
        e.drag = SampleEditorState::kPencil;
        e.penByte = under < L ? under : L - 1;
        e.penValue = value;
    }

    // The pointer's place counts in the update that sees the button go up too: a press, the last
    // moves and the release may all arrive between two updates.
    switch (e.drag) {
    case SampleEditorState::kSelecting: {
        const int b = nearest;
        e.selFrom = std::min(e.anchor, b);
        e.selTo = std::max(e.anchor, b);
        e.cursor = e.selFrom;
        if (!Held(kKeyMouseLeft)) e.drag = SampleEditorState::kNone;
        return 0;
    }
    case SampleEditorState::kLoopStart:
    case SampleEditorState::kLoopEnd: {
        const int edge = e.drag == SampleEditorState::kLoopStart ? 0 : 1;
        if (se::MoveLoopEdge(*this, history, i, edge, nearest) == se::kChanged) SampleEdited(se::kChanged, msg::kLoopSet);
        if (!Held(kKeyMouseLeft)) e.drag = SampleEditorState::kNone;
        return 0;
    }
    case SampleEditorState::kPencil: {
        const int b = under < L ? under : L - 1;
        if (se::Draw(*this, history, i, e.penByte, e.penValue, b, value) == se::kChanged)
            SampleEdited(se::kChanged, msg::kDrawn);
        e.penByte = b;
        e.penValue = value;
        if (!Held(kKeyMouseRight)) e.drag = SampleEditorState::kNone;
        return 0;
    }
    default: return 0;
    }
}

// A sound of its own, so the slot's two sounds stay as they are; no loop part follows it.
int c_Editor::PlaySelection() {
    const SampleEditorState& e = sampleEditor;
    const int i = currentSample;
    const se::Span span = se::Target(*this, i, se::Span{e.selFrom, e.selTo});
    if (span.Empty() || audioDevice.get() == nullptr) return 0;
    const int index = 48 - (static_cast<int>(previewNote) + 25);  // the last note key's (C-2 at first)
    if (index < 0 || index >= kNotes) return 0;
    const int period = periodTable[kNotes * FinetuneRow(sampleFinetune[i]) + index];
    selectionSound = MakeSound(WavBytes(WavHeader(span.Length()), sampleData[i], span.from, span.to));
    previewPending = 0;
    SetChannelRate(cursorChannel, 7159090.0f / (2.0f * static_cast<float>(period)) / 8400.0f);
    PlaySound(selectionSound, cursorChannel, 0);
    SetChannelVolume(cursorChannel, static_cast<float>(sampleVolume[i]) * 0.00390625f);
    return 0;
}
