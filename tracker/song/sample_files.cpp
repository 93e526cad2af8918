// sample_files.cpp: sound files through the system decoder into sample data, with the rate rule
// of sample_files.h; a slot as IFF 8SVX bytes.
#include "tracker/song/sample_files.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/resampler.h"
#include "platform/sound_file.h"
#include "tracker/song/song.h"

namespace sample_files {

namespace {

// Input frames read beyond what the kept output needs, so the converter's filter sees real
// sound, not an invented end, at the last bytes kept.
const size_t kFilterMargin = 4096;

bool Resampled(int rate) { return rate > kKeptRateLimit; }

size_t FramesWanted(int rate, bool keepRate) {
    if (keepRate || !Resampled(rate)) return size_t(kMaxSampleBytes);
    return size_t(std::ceil(double(kMaxSampleBytes) * rate / kC2Rate)) + kFilterMargin;
}

// The top byte, as a WAV's values keep it.
int TopByte(int32_t v) { return (v >> 24) & 255; }

// A value of the converter's output (full scale 1.0) to a byte, by the same floor as TopByte.
int FloatByte(float x) {
    const double v = std::floor(double(x) * 128.0);
    return int(v < -128.0 ? -128.0 : v > 127.0 ? 127.0 : v) & 255;
}

bool ToSampleData(const SoundFileAudio& audio, bool keepRate, String* data) {
    const size_t n = audio.mono.size();
    if (keepRate || !Resampled(audio.rate)) {
        const size_t kept = n < size_t(kMaxSampleBytes) ? n : size_t(kMaxSampleBytes);
        StringBuilder b(static_cast<int>(kept));
        for (size_t i = 0; i < kept; ++i) b.Append(TopByte(audio.mono[i]));
        *data = b.ToString();
        return true;
    }
    const double ratio = double(kC2Rate) / audio.rate;
    size_t out = size_t(std::floor(double(n) * ratio));
    if (out > size_t(kMaxSampleBytes)) out = size_t(kMaxSampleBytes);
    std::vector<float> in(n), converted;
    for (size_t i = 0; i < n; ++i) in[i] = float(audio.mono[i] / 2147483648.0);
    if (!ResampleBest(in, ratio, out, &converted)) return false;
    StringBuilder b(static_cast<int>(out));
    for (float x : converted) b.Append(FloatByte(x));
    *data = b.ToString();
    return true;
}

WavVerdict VerdictOf(SoundFileVerdict v) {
    switch (v) {
        case SoundFileVerdict::kUnknown: return WavVerdict::kNotWav;
        case SoundFileVerdict::kUnsupported: return WavVerdict::kNotPcm;
        default: return WavVerdict::kDamaged;
    }
}

void AppendBe32(StringBuilder& b, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) b.Append(int(v >> shift & 255));
}

void AppendTag(StringBuilder& b, const char* four) {
    for (int k = 0; k < 4; ++k) b.Append(four[k]);
}

}  // namespace

WavVerdict SampleFileToData(const String& bytes, String* data) {
    const WavVerdict wav = Song::WavToSampleData(bytes, data);
    // The WAV reader's own: every PCM WAV frame for frame, and a damaged one as far as it goes.
    if (wav == WavVerdict::kPcm || wav == WavVerdict::kDamaged) return wav;
    // A WAV of another encoding (mu-law, ADPCM) that the decoder reads is still a WAV: frame for frame.
    const bool isWav = wav == WavVerdict::kNotPcm;
    const std::string raw = bytes.ToBytes();
    SoundFileAudio audio;
    const SoundFileVerdict v = DecodeSoundFile(reinterpret_cast<const uint8_t*>(raw.data()), raw.size(),
                                               [isWav](int rate) { return FramesWanted(rate, isWav); }, &audio);
    if (v == SoundFileVerdict::kRead) return ToSampleData(audio, isWav, data) ? WavVerdict::kPcm : WavVerdict::kDamaged;
    return isWav ? wav : VerdictOf(v);
}

// IFF 8SVX, big-endian: FORM <size> 8SVX, VHDR (20 bytes), NAME, BODY. BODY comes last and an odd
// one gets no pad byte: readers that take the data to the end of the file would read the pad as
// one more sample, and a reader that skips pads finds the end of the file there all the same.
String EightSvxBytes(const Song& song, int slot) {
    const String& sample = song.sampleData[slot];
    const int length = song.sampleLength[slot] < sample.Length() ? song.sampleLength[slot] : sample.Length();
    const int start = song.sampleRepeatStart[slot], loop = song.sampleRepeatLength[slot];
    const bool loops = loop > 2 && start >= 0 && start + loop <= length;

    std::string name = song.sampleNames[slot].ToBytes();
    while (!name.empty() && (name.back() == '_' || name.back() == ' ')) name.pop_back();  // the panel's fill
    // An odd name ends in a zero inside the chunk, not in a pad byte after it: some readers do
    // not skip a pad byte after NAME.
    if (name.size() & 1) name.push_back('\0');
    const int nameChunk = name.empty() ? 0 : 8 + int(name.size());
    const int bodyChunk = 8 + length;
    const int formSize = 4 + 8 + 20 + nameChunk + bodyChunk;

    StringBuilder b(8 + formSize);
    AppendTag(b, "FORM");
    AppendBe32(b, uint32_t(formSize));
    AppendTag(b, "8SVX");
    AppendTag(b, "VHDR");
    AppendBe32(b, 20);
    AppendBe32(b, uint32_t(loops ? start : length));  // oneShotHiSamples
    AppendBe32(b, uint32_t(loops ? loop : 0));        // repeatHiSamples
    AppendBe32(b, 0);                                 // samplesPerHiCycle: not a tuned waveform
    b.Append(kC2Rate >> 8);                           // samplesPerSec, 16 bits
    b.Append(kC2Rate & 255);
    b.Append(1);                                      // ctOctave: one octave of data
    b.Append(0);                                      // sCompression: none
    const int volume = song.sampleVolume[slot] < 0 ? 0 : song.sampleVolume[slot] > 64 ? 64 : song.sampleVolume[slot];
    AppendBe32(b, uint32_t(volume) << 10);            // volume, 16.16 fixed point: 64 is 1.0
    if (nameChunk > 0) {
        AppendTag(b, "NAME");
        AppendBe32(b, uint32_t(name.size()));
        for (char c : name) b.Append(c & 255);
    }
    AppendTag(b, "BODY");
    AppendBe32(b, uint32_t(length));
    for (int k = 0; k < length; ++k) b.Append(sample[k] & 255);  // signed, as the slot holds them
    return b.ToString();
}

bool IsEightSvxName(const String& path) {
    std::string p = path.ToBytes();
    for (char& c : p) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    auto endsWith = [&](const std::string& e) { return p.size() > e.size() && p.compare(p.size() - e.size(), e.size(), e) == 0; };
    return endsWith(".8svx") || endsWith(".iff");
}

}  // namespace sample_files
