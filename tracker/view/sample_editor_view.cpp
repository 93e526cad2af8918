// sample_editor_view.cpp: the large sample editor over the pattern area, in the sample view's
// colours: the waveform in the trace colour on the border colour, the selection behind it in
// the block-mark grey, the loop as two green lines, the imitated play position in orange, the
// paste cursor in the text colour, a scroll bar for the part in view and an info line.
//
// The waveform is drawn one bar per window pixel column (the panel's pixel split by the
// scale), each from the centre to the farthest values of the bytes under it, or one bar a byte
// once a byte is wider than a column.
#include <algorithm>
#include <cmath>

#include "audio/audio_device.h"
#include "tracker/song/sample_edit.h"
#include "tracker/view/formatters.h"
#include "tracker/view/panel_layout.h"
#include "tracker/view/panel_view.h"

namespace {

const float kLoopRgb[3] = {68, 192, 0};      // as the sample view's loop lines
const float kMarkerRgb[3] = {221, 68, 0};    // as its play position
const float kSelectionGrey = 64;             // as a marked block's bars
const float kViewWidth = 187;                // the sample view's waveform, pixels: its marker's unit

// A signed byte value as a height above the centre, pixels.
float Height(int value, float half) { return value * half / 128.0f; }

}  // namespace

int PanelView::DrawSampleEditor(float samplePlayPos) const {
    const SampleEditorState& e = view.sampleEditor;
    const panel::PanelArea& area = panel::kSampleEditorArea;
    const panel::PanelArea& wave = panel::kSampleWave;
    const int i = Song::SampleSlot(editor.currentSample);
    const int L = i ? std::max(song.sampleLength[i], 0) : 0;
    const String& data = song.sampleData[i];
    const int W = wave.w;
    const float left = static_cast<float>(wave.x), top = static_cast<float>(wave.y);
    const float half = wave.h / 2.0f, centre = top + half;

    SetColorOf(view.colours[6]);
    DrawRect(area.x, area.y, area.w, area.h);
    SetColorOf(view.colours[4]);  // a frame around the waveform, as the panel's wells have
    DrawRect(left - 1, top - 1, W + 2.0f, 1);
    DrawRect(left - 1, top + wave.h, W + 2.0f, 1);
    DrawRect(left - 1, top, 1, static_cast<float>(wave.h));
    DrawRect(left + W, top, 1, static_cast<float>(wave.h));
    auto column = [&](double b) { return static_cast<float>(e.PixelOf(b, L, W)); };
    auto inView = [&](float x) { return x >= 0 && x <= W; };

    if (e.HasSelection() && L > 0) {
        const float a = std::max(0.0f, column(e.selFrom)), b = std::min(static_cast<float>(W), column(e.selTo));
        SetColor(kSelectionGrey, kSelectionGrey, kSelectionGrey);
        if (b > a) DrawRect(left + a, top, b - a, static_cast<float>(wave.h));
    }

    SetColorOf(view.colours[5]);
    DrawRect(left, centre, static_cast<float>(W), 1);  // the centre line, also where there are no bytes
    const int n = std::min(L, data.Length());
    const uint16_t* bytes = data.Data();
    const double scale1 = e.Scale(L, W);
    const double start = e.StartFor(L, W);
    const float device = 1.0f / static_cast<float>(std::max(view.scale, 1));  // one window pixel, in panel pixels
    if (n > 0 && scale1 * device < 1) {
        // Zoomed in: every byte is wider than a window pixel.
        const float w = static_cast<float>(1 / scale1);
        const int first = static_cast<int>(start), last = std::min(n - 1, static_cast<int>(start + W * scale1));
        for (int k = first; k <= last; ++k) {
            const float h = Height(sample_edit::Signed(bytes[k]), half);
            const float x = left + column(k);
            DrawRect(x, centre - std::max(h, 0.0f), w, std::fabs(h) + 1);
        }
    } else if (n > 0) {
        const int columns = W * std::max(view.scale, 1);
        const double per = scale1 * device;  // bytes a column
        for (int c = 0; c < columns; ++c) {
            const int from = static_cast<int>(start + c * per);
            if (from >= n) break;
            const int to = std::min(n, std::max(from + 1, static_cast<int>(start + (c + 1) * per)));
            int high = 0, low = 0;
            for (int k = from; k < to; ++k) {
                const int v = sample_edit::Signed(bytes[k]);
                high = std::max(high, v);
                low = std::min(low, v);
            }
            const float up = Height(high, half), down = Height(low, half);
            DrawRect(left + c * device, centre - up, device, up - down + 1);
        }
    }

    const int S = i ? song.sampleRepeatStart[i] : 0, R = i ? song.sampleRepeatLength[i] : 0;
    if (R > 2 && L > 0) {
        SetColor(kLoopRgb[0], kLoopRgb[1], kLoopRgb[2]);
        for (int edge : {S, S + R}) {
            const float x = column(edge);
            if (inView(x)) DrawRect(left + std::min(x, W - 1.0f), top, 1, static_cast<float>(wave.h));
        }
    }
    if (!e.HasSelection() && L > 0) {
        const float x = column(e.cursor);
        SetColorOf(view.colours[3]);
        if (inView(x)) DrawRect(left + std::min(x, W - 1.0f), top, 1, static_cast<float>(wave.h));
    }
    // The sample view's imitated position (0..187 across the whole sample) in bytes, while the
    // song plays or the preview channel still sounds.
    const bool sounding = play.playing == 1 || (audioDevice.get() != nullptr && ChannelState(editor.cursorChannel) != 0);
    if (L > 0 && sounding && samplePlayPos >= 0 && samplePlayPos < kViewWidth) {
        const float x = column(samplePlayPos / kViewWidth * L);
        SetColor(kMarkerRgb[0], kMarkerRgb[1], kMarkerRgb[2]);
        if (inView(x)) DrawRect(left + std::min(x, W - 1.0f), top, 1, static_cast<float>(wave.h));
    }

    const panel::PanelBox& bar = panel::kSampleScrollBar;
    SetColorOf(view.colours[4]);
    DrawRect(bar.x, bar.y, bar.w, bar.h);
    if (L > 0) {
        const float a = static_cast<float>(start / L * bar.w);
        const float w = static_cast<float>(std::min(1.0, scale1 * W / L) * bar.w);
        SetColorOf(view.colours[3]);
        DrawRect(bar.x + a, bar.y, std::max(w, 1.0f), bar.h);
    }

    TextLine line;
    if (e.amplifyEntry) {
        line.Add("AMPLIFY BY ").Add(e.amplifyText).Add("_%");
    } else {
        const int from = e.HasSelection() ? e.selFrom : e.cursor;
        line.Add("START ").AddDecimal(from).PadLeft(6, 6);
        line.Add(" LENGTH ").AddDecimal(e.HasSelection() ? e.selTo - e.selFrom : 0).PadLeft(20, 6);
        line.Add(" OF ").AddDecimal(L).PadLeft(30, 6);
    }
    SetFont(view.panelFont);
    SetColorOf(view.colours[3]);
    DrawText(line.ToString(), panel::kSampleInfoText.x, panel::kSampleInfoText.y);
    return 0;
}
