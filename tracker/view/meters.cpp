// meters.cpp: the level meters, the four oscilloscope traces and the spectrum analyser.
// None of them listens to the sound: they are animated from the player's channels, as the
// follower copies them. When the player has started or restarted a note on a channel since the
// frame before (its kick, taken at the frame's start), the channel kicks its meter, restarts its
// trace on that note's sample and pitch and feeds the note's spectrum band; between kicks they
// decay or run on, the traces at the pitch and volume heard now. Each display moves its own
// state while it is drawn, once per frame; a scope reads past the end of its data as 0 (the
// centre line).
#include <cmath>

#include "tracker/view/panel_layout.h"
#include "tracker/view/panel_view.h"

namespace {

const float kScopeCentreY = panel::kScopeCentreY;
const int kBands = 23;                // bands drawn: 0..22
const float kBarMax = panel::kSpectrumBarMax;  // bar height, pixels
const double kSemitone = 1.0594631;   // 2^(1/12), as the scopes always used it

}  // namespace

// A host that fell behind runs several updates before it draws again, so a note started in
// any of them is shown by the next frame, once: the frame compares each channel's count of
// note starts with the count it last saw.
int MovingView::TakeKicks() {
    for (int k = 0; k < 4; ++k) {
        ChannelMeters& m = view.meters[k];
        m.kick = play.channel[k].chanKicks != m.kicksSeen ? 1 : 0;
        m.kicksSeen = play.channel[k].chanKicks;
    }
    return 0;
}

// >> Level meters: L is the emptiness, 0 = full bar, 63 = resting one-pixel bar.
int MovingView::DrawVuMeter(int n, int x, int y) {
    const PlayChannel& ch = play.channel[n - 1];
    ChannelMeters& m = view.meters[n - 1];
    float& L = m.vuLevel;
    SetColorOf(view.colours[7]);
    int f = static_cast<int>(0.734375f * L);  // 47 / 64: levels to image rows
    if (view.vuMeterBackImage)
        DrawImageRect(view.vuMeterBackImage, static_cast<float>(x), static_cast<float>(y + f), 0, f, 10, 47 - f);
    float trigger = ch.chanTriggerVolume;
    if (ch.chanMuted == 0 && play.playing == 1 && m.kick == 1 && trigger > 0)
        L = 64 - trigger;
    L += 1.5f;
    if (L > 63) L = 63;
    return 0;
}

// >> Oscilloscopes: 80 points from where the previous frame stopped, at half the note's speed.
int MovingView::DrawScope(int n) {
    const PlayChannel& ch = play.channel[n - 1];
    ChannelMeters& m = view.meters[n - 1];
    int& sample = m.scopeSample;
    float& pos = m.scopePos;
    float& note = m.scopeNote;
    String& data = m.scopeData;
    if (play.playing == 0) {
        sample = 0;
        pos = 0;
        m.scopeValue = 0;
    }
    if (play.playing == 1 && m.kick == 1) {
        // A kick without a sample keeps the previous one; a number beyond the 31 slots is an
        // empty slot rather than a read past the sample tables.
        int s = ch.chanSample;
        if (s < 1)
            s = sample;
        else
            sample = s = song.SampleSlot(s);
        pos = 0;
        note = ch.chanNote;
        data = song.sampleData[s];
    }
    float startPos = m.scopeStartPos = pos;
    bool ended = false;

    bool audible = play.playing == 1 && ch.chanMuted == 0;
    float V = ch.chanVolume;
    float P = ch.chanPitchSlide;
    float F = song.FinetuneSemitones(song.sampleFinetune[sample]);
    float step = static_cast<float>(std::pow(kSemitone, static_cast<double>(P + (note - 12) + F)));
    int length = song.sampleLength[sample];
    int loopStart = song.sampleRepeatStart[sample];
    int loopLength = song.sampleRepeatLength[sample];
    // Channels 1 and 4 share the left side, 2 and 3 the right.
    int x0 = n == 1 || n == 4 ? panel::kScopeLeftX : panel::kScopeRightX;
    SetColorOf(view.colours[5]);
    for (int x = x0; x < x0 + panel::kScopePoints; ++x) {
        float d = 0;
        if (audible && !ended) {
            int k = static_cast<int>(0.5f * startPos + 0.5f * pos);
            int u = k < data.Length() ? data[k] : 0;
            d = u > 255 ? 1.0f : u > 127 ? static_cast<float>(256 - u) : static_cast<float>(-u);
        }
        m.scopeValue = d;
        DrawRect(static_cast<float>(x), kScopeCentreY + d * 0.125f * V / 64, 1, 1);
        pos += step;
        if (loopLength < 3 && pos > length) {
            pos = static_cast<float>(length);
            m.scopeValue = 0;
            ended = true;
        } else if (loopLength >= 3 && pos > loopStart + loopLength) {
            pos = static_cast<float>(loopStart);
        }
    }
    return 0;
}

int MovingView::DrawVuMeters() {
    for (int n = 1; n <= 4; ++n) DrawVuMeter(n, panel::kVuMeters[n - 1].x, panel::kVuMeters[n - 1].y);
    return 0;
}

int MovingView::DrawScopes() {
    DrawScope(1);
    DrawScope(4);
    DrawScope(2);
    DrawScope(3);
    return 0;
}

// >> Spectrum: a note raises its band to full height at volume 64 and its neighbours to half;
// bars sink a pixel a frame. Band 0 never receives energy directly.
int MovingView::DrawSpectrum() {
    SetColor(255, 255, 255);
    DrawSkinImage(view.spectraBackImage, panel::kWindowX, panel::kWindowY);
    if (play.playing == 1) {
        for (int n = 1; n <= 4; ++n) {
            const PlayChannel& ch = play.channel[n - 1];
            int note = static_cast<int>(ch.chanNote);
            if (view.meters[n - 1].kick != 1 || ch.chanMuted != 0 || note < 13 || note > 48) continue;
            int b = view.spectrumBarOfNote[note - 13];
            float energy = ch.chanVolume / 64 * kBarMax;
            view.spectrumBins[b] += energy;
            view.spectrumLeftBins[b] += energy / 2;
            view.spectrumRightBins[b] += energy / 2;
        }
    }
    auto bar = [&](float v, int slot) {
        int h = static_cast<int>(v);
        if (view.spectraImage)
            DrawImageRect(view.spectraImage, static_cast<float>(panel::kSpectrumBarX + panel::kSpectrumBarPitch * slot),
                          static_cast<float>(panel::kSpectrumBaseY - h), 0, panel::kSpectrumBarMax - h,
                          panel::kSpectrumBarW, h);
    };
    for (int i = 0; i < kBands; ++i) {
        float* values[3] = {&view.spectrumBins[i], &view.spectrumLeftBins[i], &view.spectrumRightBins[i]};
        for (float* v : values)
            if (*v > kBarMax) *v = kBarMax;
        SetColorOf(view.colours[7]);
        if (i >= 1) bar(view.spectrumLeftBins[i], i - 1);
        if (i <= 21) bar(view.spectrumRightBins[i], i + 1);
        bar(view.spectrumBins[i], i);
        for (float* v : values) {
            if (*v > 0) *v -= 1;
            if (*v < 0) *v = 0;
        }
    }
    return 0;
}
