// sample_sounds.cpp: sample data <-> 8-bit mono WAV, every slot's two preview
// sounds, and the keyboard preview on the cursor's channel.
//
// Sample data is signed; a WAV stores each byte unsigned (top bit flipped).
// Sounds are built by writing the slot to "tmp.wav" in the private temporary
// folder and loading it back; without a sound device the slots get no sounds.
#include "platform/stream.h"
#include "runtime/error.h"
#include "tracker/song/my_app.h"
#include "tracker/song/temp_files.h"

namespace {

const int kWavTemplateSize = 40;  // up to and including the "data" tag
const int kWavHeaderSize = 44;    // template + 32-bit data size
const int kSilence = 128;         // unsigned 8-bit zero level

bool HaveAudio() { return audioDevice.get() != nullptr; }

}  // namespace

// The RIFF size at byte 4 is set to the file's length minus 8 as well: saved samples are
// read by other programs, and the template alone would announce an empty file.
String c_MyApp::WavHeader(int n) const {
    auto appendLe32 = [](StringBuilder& b, unsigned v) {
        for (int shift = 0; shift < 32; shift += 8) b.Append(static_cast<int>(v >> shift & 255));
    };
    StringBuilder b(kWavHeaderSize);
    for (int k = 0; k < kWavTemplateSize; ++k) {
        if (k == 4) {
            appendLe32(b, static_cast<unsigned>(n) + kWavHeaderSize - 8);
            k += 3;
            continue;
        }
        b.Append(k < wavHeaderTemplate.Length() ? wavHeaderTemplate[k] & 255 : 0);
    }
    appendLe32(b, static_cast<unsigned>(n));
    return b.ToString();
}

String c_MyApp::WavToSampleData(const String& wav) const {
    StringBuilder b(wav.Length() > kWavHeaderSize ? wav.Length() - kWavHeaderSize : 0);
    for (int k = kWavHeaderSize; k < wav.Length(); ++k) b.Append((wav[k] & 255) ^ 0x80);
    return b.ToString();
}

// Positions beyond the data (a loop kept from a longer sample) are written as silence.
// Throws the stream write error when the file cannot be written; the old file then stays.
int c_MyApp::WriteWavFile(const String& header, const String& data, const String& path, int from, int to) {
    StringBuilder b(kWavHeaderSize + (to > from ? to - from : 0));
    for (int k = 0; k < kWavHeaderSize; ++k) b.Append(k < header.Length() ? header[k] & 255 : 0);
    for (int k = from; k < to; ++k) b.Append(k >= 0 && k < data.Length() ? ((data[k] & 255) ^ 0x80) : kSilence);
    String bytes = b.ToString();
    SaveBytes(bytes, path, bytes.Length());
    return 0;
}

int c_MyApp::MakeSampleSounds(int i) {
    previewSounds[i] = noSounds[0];
    loopSounds[i] = noSounds[0];
    if (!HaveAudio()) return 0;
    int L = sampleLength[i], S = sampleRepeatStart[i], R = sampleRepeatLength[i];
    int n = S > 0 ? S + R : L;
    String path = TempPath("tmp.wav");
    try {
        WriteWavFile(WavHeader(n), sampleData[i], path, 0, n);
        previewSounds[i] = LoadSound(path);
        WriteWavFile(WavHeader(R), sampleData[i], path, S, S + R);
        loopSounds[i] = LoadSound(path);
    } catch (ThrowableObject*) {
        Print(String("Cannot write the preview of sample ") + String::FromInt(i) + String(": ") + path);
    }
    return 0;
}

int c_MyApp::PreviewNote(int n) {
    previewPending = 1;
    int ch = cursorChannel;
    int i = SampleSlot(currentSample);
    int index = 24 - n - octaveOffset;  // 0 (B-3) .. 35 (C-1)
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
    previewNote = static_cast<float>(n + octaveOffset - 1);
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
