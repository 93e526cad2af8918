// wav_format.cpp: the layout of a RIFF/WAVE file read from a ByteSource (bytes in memory are one
// too). The chunk headers are read through a window of the file, and every read goes through
// Cursor, which refuses to step past what was read, so a lying chunk size can only shorten what
// is read, never read beyond the bytes.
#include "platform/wav_format.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

const uint32_t kTagPcm = 1;
const uint32_t kTagFloat = 3;
const uint32_t kTagExtensible = 0xFFFE;
const uint32_t kPlainFormatSize = 16;
const uint32_t kExtensibleFormatSize = 40;  // plain 16, extension size 2, valid bits 2, mask 4, GUID 16
const size_t kFormatBytesRead = 64;         // more than any format chunk field read
const uint32_t kSamplerHeader = 36;         // 'smpl' before its loops; each loop is 24 bytes
const uint32_t kSamplerLoop = 24;
// A walk ends after this many chunks as if the file ended there: a real WAV has a handful, and
// a file of a million empty chunks is not one.
const long kMostChunks = 1L << 20;
// Bytes of the data chunk read at a time (whole frames, at least one).
const size_t kPieceBytes = 64 * 1024;
// Bytes 2..15 of every sub-format GUID that stands for a plain format tag (its first two bytes).
const uint8_t kSubFormatTail[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};

struct Cursor {
    const uint8_t* p;
    size_t left;

    bool Skip(size_t n) {
        if (n > left) return false;
        p += n; left -= n;
        return true;
    }
    bool U16(uint32_t* v) {
        if (left < 2) return false;
        *v = uint32_t(p[0]) | uint32_t(p[1]) << 8;
        return Skip(2);
    }
    bool U32(uint32_t* v) {
        if (left < 4) return false;
        *v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        return Skip(4);
    }
};

// The file's bytes around a position, read a window at a time.
class Window {
public:
    explicit Window(ByteSource& file) : file_(file), size_(file.Size()), buffer_(kPieceBytes) {}
    uint64_t Size() const { return size_; }
    // Bytes [at, at + n) (n at most the window) into out; false when they are not all there.
    bool Get(uint64_t at, void* out, size_t n) {
        if (at > size_ || n > size_ - at || n > buffer_.size()) return false;
        if (at < start_ || at + n > start_ + have_) {
            start_ = at;
            have_ = file_.ReadAt(at, buffer_.data(), buffer_.size());
            if (have_ < n) return false;
        }
        std::memcpy(out, buffer_.data() + (at - start_), n);
        return true;
    }

private:
    ByteSource& file_;
    uint64_t size_;
    std::vector<uint8_t> buffer_;
    uint64_t start_ = 0;
    size_t have_ = 0;
};

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// The chunks after "RIFF" <size> "WAVE" in file order, each as its tag, the offset of its body,
// the body's bytes really there and the size it claims; `visit` returns false to stop. False
// when the file is no RIFF/WAVE.
template <class Visit>
bool WalkChunks(Window& w, Visit visit) {
    uint8_t head[12];
    if (!w.Get(0, head, 12) || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) return false;
    // Chunks in any order; the RIFF size is not trusted (writers that stopped early leave it wrong).
    uint64_t at = 12;
    for (long k = 0; k < kMostChunks && w.Size() - at >= 8; ++k) {
        uint8_t h[8];
        if (!w.Get(at, h, 8)) break;
        at += 8;
        const uint32_t claimed = Le32(h + 4);
        // A chunk that claims more than the file holds is cut short: a damaged file keeps what it has.
        const uint64_t left = w.Size() - at;
        const uint64_t body = claimed < left ? claimed : left;
        if (!visit(h, at, body, claimed)) break;
        at += body;
        // Odd chunks are followed by a pad byte; some writers leave it out, and then the
        // next chunk's name (never a zero byte) follows at once.
        uint8_t pad = 1;
        if ((claimed & 1) && at < w.Size() && w.Get(at, &pad, 1) && pad == 0) ++at;
    }
    return true;
}

// The format chunk's body; what it describes, or why it is refused.
WavVerdict ReadFormat(Cursor c, uint64_t size, WavLayout* out) {
    uint32_t tag, channels, rate, byteRate, blockAlign, bits;
    if (size < kPlainFormatSize || !c.U16(&tag) || !c.U16(&channels) || !c.U32(&rate) || !c.U32(&byteRate) ||
        !c.U16(&blockAlign) || !c.U16(&bits))
        return WavVerdict::kDamaged;
    // No recording has no rate: the same fault as in any other kind of file.
    if (rate == 0 || rate > uint32_t(INT_MAX)) return WavVerdict::kDamaged;
    if (tag == kTagExtensible) {
        uint32_t extension, validBits, mask;
        if (size < kExtensibleFormatSize || !c.U16(&extension) || !c.U16(&validBits) || !c.U32(&mask) ||
            !c.U16(&tag) || c.left < sizeof kSubFormatTail)
            return WavVerdict::kDamaged;
        if (std::memcmp(c.p, kSubFormatTail, sizeof kSubFormatTail) != 0) return WavVerdict::kNotPcm;
    }
    // Another encoding states its own bits and channels (GSM 6.10: 0 bits); its decoder judges them.
    if (tag != kTagPcm && tag != kTagFloat) return WavVerdict::kNotPcm;
    if (channels == 0 || bits == 0) return WavVerdict::kDamaged;
    // Samples sit in whole bytes, left-justified: 12-bit audio is stored in 16-bit slots.
    const uint32_t container = (bits + 7) / 8;
    const bool pcm = tag == kTagPcm && bits >= 8 && container <= 4;
    const bool flt = tag == kTagFloat && (bits == 32 || bits == 64);
    if (!pcm && !flt) return WavVerdict::kNotPcm;
    out->channels = int(channels);
    out->bytesPerSample = int(container);
    out->isFloat = flt;
    out->rate = int(rate);
    return WavVerdict::kPcm;
}

// One stored sample as a signed number of its container's width (floats at the 32-bit scale, clamped).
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

WavVerdict ParseWav(ByteSource& file, WavLayout* out) {
    Window w(file);
    WavLayout found;
    WavVerdict format = WavVerdict::kDamaged;  // until a format chunk is read
    bool haveFormat = false, haveData = false;
    const bool riff = WalkChunks(w, [&](const uint8_t* h, uint64_t at, uint64_t body, uint32_t) {
        if (std::memcmp(h, "fmt ", 4) == 0 && !haveFormat) {
            uint8_t bytes[kFormatBytesRead];
            const size_t n = body < kFormatBytesRead ? size_t(body) : kFormatBytesRead;
            Cursor c{bytes, w.Get(at, bytes, n) ? n : 0};
            format = ReadFormat(c, body, &found);
            haveFormat = true;
        } else if (std::memcmp(h, "data", 4) == 0 && !haveData) {
            found.dataOffset = at;
            found.dataBytes = size_t(body);
            haveData = true;
        }
        return !(haveFormat && haveData);
    });
    if (!riff) return WavVerdict::kNotWav;
    if (!haveFormat || format != WavVerdict::kPcm) return haveFormat ? format : WavVerdict::kDamaged;
    if (!haveData) return WavVerdict::kDamaged;
    const size_t frameBytes = size_t(found.channels) * size_t(found.bytesPerSample);
    found.frames = found.dataBytes / frameBytes;
    *out = found;
    return WavVerdict::kPcm;
}

WavVerdict ParseWav(const uint8_t* bytes, size_t size, WavLayout* out) {
    MemorySource source(bytes, size);
    WavLayout w;
    const WavVerdict verdict = ParseWav(source, &w);
    if (verdict != WavVerdict::kPcm) return verdict;
    w.data = bytes + w.dataOffset;
    *out = w;
    return verdict;
}

bool WavLoop(ByteSource& file, uint64_t* start, uint64_t* end) {
    Window w(file);
    bool found = false;
    WalkChunks(w, [&](const uint8_t* h, uint64_t at, uint64_t body, uint32_t) {
        if (std::memcmp(h, "smpl", 4) != 0) return true;
        uint8_t s[kSamplerHeader + kSamplerLoop];
        if (body < sizeof s || !w.Get(at, s, sizeof s)) return false;
        const uint32_t loops = Le32(s + 28);
        const uint32_t first = Le32(s + kSamplerHeader + 8), last = Le32(s + kSamplerHeader + 12);  // the last frame looped
        if (loops >= 1 && first <= last) {
            *start = first;
            *end = uint64_t(last) + 1;
            found = true;
        }
        return false;
    });
    return found;
}

size_t ReadWavFrames(ByteSource& file, const WavLayout& w, size_t maxFrames, MonoFrames& sink) {
    const size_t frameBytes = size_t(w.channels) * size_t(w.bytesPerSample);
    if (frameBytes == 0) return 0;
    const size_t wanted = w.frames < maxFrames ? w.frames : maxFrames;
    const size_t pieceFrames = kPieceBytes / frameBytes > 0 ? kPieceBytes / frameBytes : 1;
    std::vector<uint8_t> bytes(pieceFrames * frameBytes);
    std::vector<int32_t> mono(pieceFrames);
    // Floats are at the 32-bit scale already; integers move up to the top of 32 bits.
    const int shift = w.isFloat ? 0 : 32 - 8 * w.bytesPerSample;
    size_t done = 0;
    while (done < wanted) {
        const size_t ask = wanted - done < pieceFrames ? wanted - done : pieceFrames;
        const size_t got = file.ReadAt(w.dataOffset + uint64_t(done) * frameBytes, bytes.data(), ask * frameBytes) / frameBytes;
        for (size_t i = 0; i < got; ++i) {
            int64_t sum = 0;
            for (int c = 0; c < w.channels; ++c)
                sum += SampleAt(w, bytes.data() + i * frameBytes + size_t(c) * size_t(w.bytesPerSample));
            mono[i] = static_cast<int32_t>(static_cast<uint32_t>(sum / w.channels) << shift);
        }
        if (got > 0) sink.Take(mono.data(), got);
        done += got;
        if (got < ask) break;
    }
    return done;
}
