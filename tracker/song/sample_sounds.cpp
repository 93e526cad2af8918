// sample_sounds.cpp: sample data <-> 8-bit mono WAV, every slot's two preview
// sounds, and the keyboard preview on the cursor's channel.
//
// Sample data is signed; a WAV stores each byte unsigned (top bit flipped).
// Sounds are built from the same WAV bytes a saved sample has, in memory; without
// a sound device the slots get no sounds.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "audio/audio_data.h"
#include "platform/stream.h"
#include "runtime/error.h"
#include "tracker/song/my_app.h"

namespace {

const int kWavTemplateSize = 40;  // up to and including the "data" tag
const int kWavHeaderSize = 44;    // template + 32-bit data size
const int kSilence = 128;         // unsigned 8-bit zero level
const int kMaxSampleBytes = 131070;  // 65535 words, the most a module's sample header can announce

// What wavheader.dat holds when it is intact: 8-bit mono PCM at 8400 frames a second, up to
// the "data" tag. Used in its place when the file is missing or not such a header, so a saved
// sample or a preview is always a WAV file every reader takes.
const uint8_t kBuiltInTemplate[kWavTemplateSize] = {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                                    16, 0, 0, 0, 1, 0, 1, 0, 0xD0, 0x20, 0, 0, 0xD0, 0x20, 0, 0,
                                                    1, 0, 8, 0, 'd', 'a', 't', 'a'};

bool HaveAudio() { return audioDevice.get() != nullptr; }

// One stored sample as a signed number of its container's width (floats as 32-bit, clamped).
int64_t SampleAt(const WavLayout& w, const uint8_t* p) {
    if (w.isFloat) {
        double x;
        if (w.bytesPerSample == 4) {
            float f;
            std::memcpy(&f, p, 4);
            x = f;
        } else {
            std::memcpy(&x, p, 8);
        }
        if (!(x > -1.0)) return INT32_MIN;  // NaN too
        if (x >= 1.0) return INT32_MAX;
        return static_cast<int64_t>(std::floor(x * 2147483648.0));
    }
    if (w.bytesPerSample == 1) return p[0] - 128;  // stored unsigned
    uint32_t v = 0;
    for (int b = 0; b < w.bytesPerSample; ++b) v |= uint32_t(p[b]) << (8 * (4 - w.bytesPerSample + b));
    return static_cast<int32_t>(v) >> (8 * (4 - w.bytesPerSample));
}

}  // namespace

// The template must describe 8-bit mono PCM and end with the data chunk's tag, because the
// data written after it is exactly that.
bool c_MyApp::IsUsableWavTemplate(const String& t) {
    if (t.Length() < kWavTemplateSize) return false;
    std::string h = t.Slice(0, kWavTemplateSize).ToBytes() + std::string(4, '\0');
    if (h.compare(36, 4, "data") != 0) return false;
    WavLayout w;
    return ParseWav(reinterpret_cast<const uint8_t*>(h.data()), h.size(), &w) == WavVerdict::kPcm && w.channels == 1 &&
           w.bytesPerSample == 1 && !w.isFloat && w.data == reinterpret_cast<const uint8_t*>(h.data()) + kWavHeaderSize;
}

bool c_MyApp::CheckWavHeaderTemplate() const {
    if (IsUsableWavTemplate(wavHeaderTemplate)) return true;
    Print(String("wavheader.dat is missing or not an 8-bit mono WAV header (") + String::FromInt(wavHeaderTemplate.Length()) +
          String(" bytes): samples are saved and previewed with the built-in header"));
    return false;
}

// The RIFF size at byte 4 is set to the file's length minus 8 as well: saved samples are
// read by other programs, and the template alone would announce an empty file.
String c_MyApp::WavHeader(int n) const {
    auto appendLe32 = [](StringBuilder& b, unsigned v) {
        for (int shift = 0; shift < 32; shift += 8) b.Append(static_cast<int>(v >> shift & 255));
    };
    const bool usable = IsUsableWavTemplate(wavHeaderTemplate);
    StringBuilder b(kWavHeaderSize);
    for (int k = 0; k < kWavTemplateSize; ++k) {
        if (k == 4) {
            appendLe32(b, static_cast<unsigned>(n) + kWavHeaderSize - 8);
            k += 3;
            continue;
        }
        b.Append(usable ? wavHeaderTemplate[k] & 255 : kBuiltInTemplate[k]);
    }
    appendLe32(b, static_cast<unsigned>(n));
    return b.ToString();
}

// Channels are averaged (the sum divided, rounding towards zero), then the average keeps its
// top byte; 8- and 16-bit files have always been converted this way.
WavVerdict c_MyApp::WavToSampleData(const String& wav, String* data) {
    const std::string bytes = wav.ToBytes();
    WavLayout w;
    const WavVerdict verdict = ParseWav(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &w);
    if (verdict != WavVerdict::kPcm) return verdict;
    const size_t n = w.frames < size_t(kMaxSampleBytes) ? w.frames : size_t(kMaxSampleBytes);
    const size_t frameBytes = size_t(w.channels) * size_t(w.bytesPerSample);
    StringBuilder b(static_cast<int>(n));
    const int shift = w.isFloat ? 24 : 8 * (w.bytesPerSample - 1);
    for (size_t i = 0; i < n; ++i) {
        int64_t sum = 0;
        for (int c = 0; c < w.channels; ++c) sum += SampleAt(w, w.data + i * frameBytes + size_t(c) * size_t(w.bytesPerSample));
        b.Append(static_cast<int>(sum / w.channels >> shift) & 255);
    }
    *data = b.ToString();
    return WavVerdict::kPcm;
}

// Positions beyond the data (a loop kept from a longer sample) are written as silence.
String c_MyApp::WavBytes(const String& header, const String& data, int from, int to) {
    StringBuilder b(kWavHeaderSize + (to > from ? to - from : 0));
    for (int k = 0; k < kWavHeaderSize; ++k) b.Append(k < header.Length() ? header[k] & 255 : 0);
    for (int k = from; k < to; ++k) b.Append(k >= 0 && k < data.Length() ? ((data[k] & 255) ^ 0x80) : kSilence);
    return b.ToString();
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
