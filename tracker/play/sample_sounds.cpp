// sample_sounds.cpp: every slot's two preview sounds, built again whenever the song's data of
// the slot is cut again, and the keyboard preview on the cursor's channel.
//
// Sounds are built from the same WAV bytes a saved sample has (wav_codec.cpp), in memory;
// without a sound device the slots get no sounds.
#include "tracker/play/sample_sounds.h"

#include "audio/audio_device.h"

namespace {

bool HaveAudio() { return audioDevice.get() != nullptr; }

const int kPreviewChannels = 4;  // sample channels 0..3 play the previews, one per pattern channel
const int kNoLoopBytes = 2;      // a repeat this long or shorter is no loop

}  // namespace

int SlotSounds::ParseModule() {
    const int result = song.ParseModule();
    if (result == 0) MakeSlotSounds(Song::kAllSlots);
    return result;
}

int SlotSounds::RefreshSampleData(int slot) {
    MakeSlotSounds(song.RefreshSampleData(slot));
    return 0;
}

void SlotSounds::CutSampleData(int changedSlot) { MakeSlotSounds(song.CutSampleData(changedSlot)); }

int SlotSounds::MakeSlotSounds(uint32_t slots) {
    for (int i = 1; i <= 31; ++i)
        if (slots >> i & 1) MakeSampleSounds(i);
    return 0;
}

// A repeat of 2 bytes or less is the format's mark for "no loop": the song's player plays such a
// sample once, whole, wherever the repeat starts, and so does the preview. It gets no loop sound,
// which would otherwise hum on as a faint tone after the sample ended.
int SlotSounds::MakeSampleSounds(int i) {
    previewSounds[i] = noSounds[0];
    loopSounds[i] = noSounds[0];
    if (!HaveAudio()) return 0;
    int L = song.sampleLength[i], S = song.sampleRepeatStart[i], R = song.sampleRepeatLength[i];
    const bool loops = R > kNoLoopBytes;
    int n = loops && S > 0 ? S + R : L;
    previewSounds[i] = MakeSound(Song::WavBytes(song.WavHeader(n), song.sampleData[i], 0, n));
    if (loops) loopSounds[i] = MakeSound(Song::WavBytes(song.WavHeader(R), song.sampleData[i], S, S + R));
    return 0;
}

int SlotSounds::PreviewNote(int note) { return PreviewNoteOn(note, cursorChannel); }

int SlotSounds::PreviewNoteOn(int note, int ch) {
    previewPending = 1;
    previewChannels |= 1 << ch;
    int i = Song::SampleSlot(currentSample);
    int index = 48 - note;  // 0 (B-3) .. 35 (C-1)
    if (i == 0 || index < 0 || index >= Song::kNotes) return 0;
    int period = song.periodTable[Song::kNotes * Song::FinetuneRow(song.sampleFinetune[i]) + index];
    int L = song.sampleLength[i], S = song.sampleRepeatStart[i], R = song.sampleRepeatLength[i];
    if (HaveAudio()) {
        // The header's 8400 Hz played at the Amiga clock's rate for this period.
        SetChannelRate(ch, 7159090.0f / (2.0f * static_cast<float>(period)) / 8400.0f);
        if (R < L && R > kNoLoopBytes && S == 0)
            PlaySound(loopSounds[i], ch, 1);
        else
            PlaySound(previewSounds[i], ch, 0);
        // Volume / 256: a slot's full 64 previews at a quarter of the channel's level.
        SetChannelVolume(ch, static_cast<float>(song.sampleVolume[i]) * 0.00390625f);
    }
    previewNote = static_cast<float>(note - 25);  // C-2 counts as 0
    if (!play.playing) samplePlayPos = 0;
    return 0;
}

// Each channel whose preview waits (several when a MIDI chord sounds) goes on with the loop.
int SlotSounds::FollowPreview() {
    if (previewPending != 1) return 0;
    for (int ch = 0; ch < kPreviewChannels; ++ch) {
        if (!(previewChannels >> ch & 1)) continue;
        if (HaveAudio()) {
            if (ChannelState(ch) != 0) continue;
            int i = Song::SampleSlot(currentSample);
            if (i != 0 && loopSounds[i]) PlaySound(loopSounds[i], ch, 1);
        }
        previewChannels &= ~(1 << ch);
    }
    if (previewChannels == 0) previewPending = 0;
    return 0;
}
