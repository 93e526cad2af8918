// sample_files.cpp: sample files through the WAV reader or the system decoder into a slot's
// bytes and loop, with the rate rule of sample_files.h; a slot as IFF 8SVX bytes.
#include "tracker/song/sample_files.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/resampler.h"
#include "platform/sound_file.h"
#include "tracker/song/song.h"

namespace sample_files {

namespace {

// Frames read beyond what the kept bytes need, counted at C-2's rate (a quarter of a second), so
// the converter's filters see real sound, not an invented end, at the last bytes kept.
const double kFilterMargin = 2048;
// A walk through an IFF file's chunks stops after this many: real files have a handful.
const int kMostIffChunks = 4096;

bool Resampled(int rate) { return rate > kKeptRateLimit; }

// The top byte, as a WAV's values keep it.
int TopByte(int32_t v) { return (v >> 24) & 255; }

// A value of the converter's output (full scale 1.0) to a byte, by the same floor as TopByte.
int FloatByte(float x) {
    const double v = std::floor(double(x) * 128.0);
    return int(v < -128.0 ? -128.0 : v > 127.0 ? 127.0 : v) & 255;
}

uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The first `n` bytes of chunk `id` of an IFF file of form type `form` (FORM <size> <form>, then
// chunks padded to even sizes); false when the file is no such form or has no such chunk that long.
bool IffChunk(ByteSource& file, const char* form, const char* id, uint8_t* out, size_t n) {
    uint8_t head[12];
    if (file.ReadAt(0, head, 12) != 12 || std::memcmp(head, "FORM", 4) != 0 || std::memcmp(head + 8, form, 4) != 0)
        return false;
    uint64_t at = 12;
    for (int k = 0; k < kMostIffChunks && at + 8 <= file.Size(); ++k) {
        uint8_t h[8];
        if (file.ReadAt(at, h, 8) != 8) return false;
        const uint32_t size = Be32(h + 4);
        if (std::memcmp(h, id, 4) == 0) return size >= n && file.ReadAt(at + 8, out, n) == n;
        at += 8 + uint64_t(size) + (size & 1);
    }
    return false;
}

// An AIFF or AIFC whose COMM chunk gives a rate below 1 frame a second (0, or negative): the
// decoder reports those as 1, so the file's own 80-bit number is looked at.
bool AiffWithoutRate(ByteSource& file) {
    uint8_t comm[18];
    if (!IffChunk(file, "AIFF", "COMM", comm, sizeof comm) && !IffChunk(file, "AIFC", "COMM", comm, sizeof comm))
        return false;
    const uint8_t* rate = comm + 8;  // channels 2, frames 4, bits 2, then sign, exponent and mantissa
    const int exponent = (rate[0] & 0x7F) << 8 | rate[1];
    return (rate[0] & 0x80) != 0 || exponent < 0x3FFF;  // negative, or below 1.0
}

// An 8SVX's repeat part, in frames: [*start, *end).
bool EightSvxLoop(ByteSource& file, uint64_t* start, uint64_t* end) {
    uint8_t vhdr[8];
    if (!IffChunk(file, "8SVX", "VHDR", vhdr, sizeof vhdr)) return false;
    const uint32_t oneShot = Be32(vhdr), repeat = Be32(vhdr + 4);
    if (repeat == 0) return false;
    *start = oneShot;
    *end = uint64_t(oneShot) + repeat;
    return true;
}

// The frames a decoder hands on, made into a slot's bytes by the rate rule: kept frame for frame
// (their top bytes), or brought down to C-2's rate.
class SlotFrames : public MonoFrames {
public:
    // The frames of a file at `rate` a slot can use; chooses how they are made. None at a rate
    // no recording has.
    size_t Start(int rate) {
        rate_ = rate;
        if (rate < 1 || rate > kHighestRate) return 0;
        if (!Resampled(rate)) return size_t(kMaxSampleBytes);
        converter_.reset(new DownConverter(rate, kC2Rate));
        return size_t(std::ceil((kMaxSampleBytes + kFilterMargin) * rate / kC2Rate));
    }
    void Take(const int32_t* frames, size_t n) override {
        read_ += n;
        if (converter_) converter_->Take(frames, n);
        else kept_.Take(frames, n);
    }
    // The bytes; *whole false when the frames read held more than a slot takes.
    bool Finish(String* data, bool* whole) {
        if (!converter_) {
            *data = kept_.ToString();
            *whole = read_ <= size_t(kMaxSampleBytes);
            return true;
        }
        const double bytes = std::floor(double(read_) * Ratio());
        size_t out = bytes > kMaxSampleBytes ? size_t(kMaxSampleBytes) : size_t(bytes);
        if (out == 0) out = 1;  // a click shorter than one frame at C-2's rate is still a sound
        std::vector<float> converted;
        if (!converter_->Finish(out, &converted)) return false;
        StringBuilder b(int(converted.size()));
        for (float x : converted) b.Append(FloatByte(x));
        *data = b.ToString();
        *whole = bytes <= kMaxSampleBytes;
        return true;
    }
    // Bytes of the result per frame of the file.
    double Ratio() const { return converter_ ? double(kC2Rate) / rate_ : 1.0; }
    double BytesPerSecond() const { return converter_ ? kC2Rate : rate_; }

private:
    int rate_ = 0;
    size_t read_ = 0;
    std::unique_ptr<DownConverter> converter_;
    TopBytes kept_{kMaxSampleBytes};
};

WavVerdict VerdictOf(SoundFileVerdict v) {
    switch (v) {
        case SoundFileVerdict::kUnknown: return WavVerdict::kNotWav;
        case SoundFileVerdict::kUnsupported: return WavVerdict::kNotPcm;
        default: return WavVerdict::kDamaged;
    }
}

// The file's loop [start, end) in its frames as bytes of the slot: the start and the length even
// (a module stores words), inside the data; none (0, 2) when 2 bytes or fewer are left of it.
void TakeLoop(uint64_t start, uint64_t end, double ratio, int length, SampleFile* out) {
    const double s = std::floor(double(start) * ratio), e = std::floor(double(end) * ratio);
    const int first = int(s < length ? s : length) & ~1;
    const int last = int(e < length ? e : length);
    const int loop = (last - first) & ~1;
    if (loop > 2) out->loopStart = first, out->loopLength = loop;
}

void AppendBe32(StringBuilder& b, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) b.Append(int(v >> shift & 255));
}

void AppendTag(StringBuilder& b, const char* four) {
    for (int k = 0; k < 4; ++k) b.Append(four[k]);
}

}  // namespace

void TopBytes::Take(const int32_t* frames, size_t n) {
    for (size_t i = 0; i < n && bytes_.Length() < most_; ++i) bytes_.Append(TopByte(frames[i]));
}

WavVerdict ReadSampleFile(ByteSource& file, SampleFile* out) {
    WavLayout w;
    const WavVerdict wav = ParseWav(file, &w);
    // The WAV reader's own: every PCM WAV as far as it goes; one it finds damaged is damaged.
    if (wav == WavVerdict::kDamaged) return wav;
    if (AiffWithoutRate(file)) return WavVerdict::kDamaged;
    SlotFrames frames;
    SoundFileInfo info;
    if (wav == WavVerdict::kPcm) {
        info.rate = w.rate;
        info.framesRead = ReadWavFrames(file, w, frames.Start(w.rate), frames);
        info.fileFrames = static_cast<long long>(w.frames);
        info.more = w.frames > info.framesRead;
    } else {
        // A WAV of another encoding (mu-law, ADPCM, GSM 6.10) that the decoder reads is still a
        // WAV; one it cannot read keeps the WAV reader's word for it.
        const SoundFileVerdict v = DecodeSoundFile(file, [&frames](int rate) { return frames.Start(rate); }, frames, &info);
        if (v != SoundFileVerdict::kRead) return wav == WavVerdict::kNotPcm ? wav : VerdictOf(v);
    }
    // One verdict for one fault: no rate, or one no recording has; and no sound at all.
    if (info.rate < 1 || info.rate > kHighestRate || info.framesRead == 0) return WavVerdict::kDamaged;

    SampleFile result;
    bool whole = true;
    if (!frames.Finish(&result.data, &whole)) return WavVerdict::kDamaged;
    result.cut = !whole || info.more;
    result.rate = info.rate;
    result.keptSeconds = result.data.Length() / frames.BytesPerSecond();
    result.fileSeconds = info.fileFrames >= 0 ? double(info.fileFrames) / info.rate : -1;
    uint64_t start = 0, end = 0;
    if (wav != WavVerdict::kNotWav ? WavLoop(file, &start, &end) : EightSvxLoop(file, &start, &end))
        TakeLoop(start, end, frames.Ratio(), result.data.Length(), &result);
    *out = result;
    return WavVerdict::kPcm;
}

WavVerdict SampleFileToData(const String& bytes, String* data) {
    const std::string raw = bytes.ToBytes();
    MemorySource source(reinterpret_cast<const uint8_t*>(raw.data()), raw.size());
    SampleFile file;
    const WavVerdict verdict = ReadSampleFile(source, &file);
    if (verdict == WavVerdict::kPcm) *data = file.data;
    return verdict;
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
