// sample_view.cpp: the sample view window over the scopes: the current sample's waveform,
// its loop as two green lines and an orange marker that imitates the play position; with the
// large editor open it is the editor's overview and shows its paste cursor too.
// Drawing also moves the marker (samplePlayPos, markNote), so it runs at the frame rate.
// Bytes beyond the slot's data read as 0; a slot of length 0 shows a flat line and no markers.
#include <algorithm>
#include <cmath>

#include "tracker/view/panel_view.h"

namespace {

const float kViewX = 127;       // left end of the waveform, panel x
const float kViewWidth = 187;   // waveform width, pixels
const int kWaveBars = 1489;     // eight bars a pixel: x 127 .. 313
const float kCentreY = 71;      // top of the centre row; every bar ends at y 72
const float kMarkerTop = 50, kMarkerHeight = 43;
const double kSemitone = 1.0594631433486938;  // 2^(1/12)

int ByteAt(const String& data, int k) { return k >= 0 && k < data.Length() ? data[k] : 0; }

}  // namespace

int SetColorOf(const SkinColour& c) { return SetColor(c.r, c.g, c.b); }

int DrawSkinImage(c_Image* image, float x, float y) { return image ? DrawImage(image, x, y, 0) : 0; }

int PanelView::DrawSampleView(float& samplePlayPos, float& markNote, float previewNote) const {
    int i = editor.currentSample;
    float L = static_cast<float>(song.sampleLength[i]);
    float S = static_cast<float>(song.sampleRepeatStart[i]);
    float R = static_cast<float>(song.sampleRepeatLength[i]);
    int f = Song::FinetuneRow(song.sampleFinetune[i]);
    const String& data = song.sampleData[i];

    SetColorOf(view.colours[6]);
    DrawRect(120, 44, 200, 55);
    SetColor(255, 255, 255);
    DrawSkinImage(view.sampleDisplayImage, 120, 44);

    // Bytes are signed and drawn upside down, so positive values rise above the centre.
    SetColorOf(view.colours[5]);
    for (int j = 0; j < kWaveBars; ++j) {
        int v = ByteAt(data, static_cast<int>((L / kViewWidth) * (0.125f * j)));
        float y = v <= 127 ? static_cast<float>(-v) : static_cast<float>(256 - v);
        DrawRect(kViewX + 0.125f * j, kCentreY + y / 6, 1, 1 - y / 6);
    }
    if (L <= 0) return 0;  // k = 187 / L would be infinite: no loop and no marker to place

    float k = kViewWidth / L;
    if (R > 2) {
        SetColor(68, 192, 0);
        DrawRect(kViewX + S * k, kMarkerTop, 1, kMarkerHeight);
        DrawRect(kViewX + (S + R) * k, kMarkerTop, 1, kMarkerHeight);
    }

    // The editor's paste cursor in the colour the editor draws it in: orange is the play position's.
    const SampleEditorState& e = view.sampleEditor;
    if (e.shown == 1 && !e.HasSelection()) {
        SetColorOf(view.colours[3]);
        DrawRect(kViewX + std::min(static_cast<float>(e.cursor) * k, kViewWidth - 1), kMarkerTop, 1, kMarkerHeight);
    }

    if (play.playing == 1) {
        for (int k = 0; k < 4; ++k)
            if (view.meters[k].kick == 1 && play.channel[k].chanSample == i)
                samplePlayPos = 0, markNote = play.channel[k].chanNote;
    }

    SetColor(221, 68, 0);
    float t = (f <= 7 ? f : f - 16) * 0.125f;
    // Pixels a frame at the note's pitch: bytes a frame times k. The marker imitates the sound
    // rather than tracking it, so both figures are calibrations. 172.5 is about a C-2's bytes a
    // frame (8363 Hz over the 50 frames a second: 167), for previewNote, which counts C-2 as 0.
    // markNote is a note number (C-2 = 25), so its factor is smaller: 36 x 2^(25/12) = 153.
    if (!play.playing)
        samplePlayPos += static_cast<float>(std::pow(kSemitone, previewNote + t)) * k * 172.5f;
    else
        samplePlayPos += static_cast<float>(std::pow(kSemitone, markNote + t)) * k * 36;
    if (samplePlayPos < kViewWidth) DrawRect(kViewX + samplePlayPos, kMarkerTop, 1, kMarkerHeight);
    if (R > 2 && samplePlayPos > (S + R) * k) samplePlayPos = S * k;
    return 0;
}
