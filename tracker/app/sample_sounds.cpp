// sample_sounds.cpp: every slot's two preview sounds, built again whenever the song's data of
// the slot is cut again, and the keyboard preview on the cursor's channel.
//
// Sounds are built from the same WAV bytes a saved sample has (wav_codec.cpp), in memory;
// without a sound device the slots get no sounds.
#include "audio/audio_data.h"
#include "platform/stream.h"
#include "tracker/app/my_app.h"

namespace {

bool HaveAudio() { return audioDevice.get() != nullptr; }

}  // namespace

int c_MyApp::ParseModule() {
    const int result = Song::ParseModule();
    if (result == 0) MakeSlotSounds(kAllSlots);
    return result;
}

int c_MyApp::RefreshSampleData(int slot) {
    MakeSlotSounds(Song::RefreshSampleData(slot));
    return 0;
}

void c_MyApp::CutSampleData(int changedSlot) { MakeSlotSounds(Song::CutSampleData(changedSlot)); }

int c_MyApp::MakeSlotSounds(uint32_t slots) {
    for (int i = 1; i <= 31; ++i)
        if (slots >> i & 1) MakeSampleSounds(i);
    return 0;
}

gc_object* c_MyApp::SlotObject(int slot, int k) { return k == 0 ? previewSounds[slot] : loopSounds[slot]; }

void c_MyApp::SetSlotObject(int slot, int k, gc_object* object) {
    (k == 0 ? previewSounds : loopSounds)[slot] = static_cast<c_Sound*>(object);
}

// Throws the stream write error when the file cannot be written; the old file then stays.
int c_MyApp::WriteWavFile(const String& header, const String& data, const String& path, int from, int to) {
    String bytes = WavBytes(header, data, from, to);
    SaveBytes(bytes, path, bytes.Length());
    return 0;
}

int c_MyApp::MakeSampleSounds(int i) {
    previewSounds[i] = noSounds[0];
    loopSounds[i] = noSounds[0];
    if (!HaveAudio()) return 0;
    int L = sampleLength[i], S = sampleRepeatStart[i], R = sampleRepeatLength[i];
    int n = S > 0 ? S + R : L;
    previewSounds[i] = MakeSound(WavBytes(WavHeader(n), sampleData[i], 0, n));
    loopSounds[i] = MakeSound(WavBytes(WavHeader(R), sampleData[i], S, S + R));
    return 0;
}

int c_MyApp::PreviewNote(int note) {
    previewPending = 1;
    int ch = cursorChannel;
    int i = SampleSlot(currentSample);
    int index = 48 - note;  // 0 (B-3) .. 35 (C-1)
    if (i == 0 || index < 0 || index >= kNotes) return 0;
    int period = periodTable[kNotes * FinetuneRow(sampleFinetune[i]) + index];
    int L = sampleLength[i], S = sampleRepeatStart[i], R = sampleRepeatLength[i];
    if (HaveAudio()) {
        // The header's 8400 Hz played at the Amiga clock's rate for this period.
        SetChannelRate(ch, 7159090.0f / (2.0f * static_cast<float>(period)) / 8400.0f);
        if (R < L && R > 2 && S == 0)
            PlaySound(loopSounds[i], ch, 1);
        else
            PlaySound(previewSounds[i], ch, 0);
        // Volume / 256: a slot's full 64 previews at a quarter of the channel's level.
        SetChannelVolume(ch, static_cast<float>(sampleVolume[i]) * 0.00390625f);
    }
    previewNote = static_cast<float>(note - 25);  // C-2 counts as 0
    if (!playing) samplePlayPos = 0;
    return 0;
}

int c_MyApp::FollowPreview() {
    if (previewPending != 1) return 0;
    if (HaveAudio()) {
        if (ChannelState(cursorChannel) != 0) return 0;
        int i = SampleSlot(currentSample);
        if (i != 0 && loopSounds[i]) PlaySound(loopSounds[i], cursorChannel, 1);
    }
    previewPending = 0;
    return 0;
}
