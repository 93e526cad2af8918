// wav_format.cpp: the layout of a RIFF/WAVE file read from bytes in memory.
// Every read goes through Cursor, which refuses to step past the end, so a lying chunk size
// can only shorten what is read, never read beyond the buffer.
#include "platform/wav_format.h"

#include <cstring>

namespace {

const uint32_t kTagPcm = 1;
const uint32_t kTagFloat = 3;
const uint32_t kTagExtensible = 0xFFFE;
const uint32_t kPlainFormatSize = 16;
const uint32_t kExtensibleFormatSize = 40;  // plain 16, extension size 2, valid bits 2, mask 4, GUID 16
// Bytes 2..15 of every sub-format GUID that stands for a plain format tag (its first two bytes).
const uint8_t kSubFormatTail[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};

struct Cursor {
    const uint8_t* p;
    size_t left;

    bool Tag(const char* four) {
        if (left < 4 || std::memcmp(p, four, 4) != 0) return false;
        p += 4; left -= 4;
        return true;
    }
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

// The format chunk's body; what it describes, or why it is refused.
WavVerdict ReadFormat(Cursor c, uint32_t size, WavLayout* out) {
    uint32_t tag, channels, rate, byteRate, blockAlign, bits;
    if (size < kPlainFormatSize || !c.U16(&tag) || !c.U16(&channels) || !c.U32(&rate) || !c.U32(&byteRate) ||
        !c.U16(&blockAlign) || !c.U16(&bits))
        return WavVerdict::kDamaged;
    if (tag == kTagExtensible) {
        uint32_t extension, validBits, mask;
        if (size < kExtensibleFormatSize || !c.U16(&extension) || !c.U16(&validBits) || !c.U32(&mask) ||
            !c.U16(&tag) || c.left < sizeof kSubFormatTail)
            return WavVerdict::kDamaged;
        if (std::memcmp(c.p, kSubFormatTail, sizeof kSubFormatTail) != 0) return WavVerdict::kNotPcm;
    }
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

}  // namespace

WavVerdict ParseWav(const uint8_t* bytes, size_t size, WavLayout* out) {
    Cursor c{bytes, size};
    uint32_t riffSize;
    if (!c.Tag("RIFF") || !c.U32(&riffSize) || !c.Tag("WAVE")) return WavVerdict::kNotWav;

    // Chunks in any order; the RIFF size is not trusted (writers that stopped early leave it wrong).
    WavLayout found;
    WavVerdict format = WavVerdict::kDamaged;  // until a format chunk is read
    bool haveFormat = false, haveData = false;
    while (!(haveFormat && haveData) && c.left >= 8) {
        const bool isFormat = c.Tag("fmt ");
        const bool isData = !isFormat && c.Tag("data");
        uint32_t chunkSize;
        if (!isFormat && !isData) c.Skip(4);
        c.U32(&chunkSize);
        // A chunk that claims more than the file holds is cut short: a damaged file keeps what it has.
        const size_t body = chunkSize < c.left ? chunkSize : c.left;
        if (isFormat && !haveFormat) {
            format = ReadFormat(c, uint32_t(body), &found);
            haveFormat = true;
        }
        if (isData && !haveData) {
            found.data = c.p;
            found.dataBytes = body;
            haveData = true;
        }
        c.Skip(body);
        // Odd chunks are followed by a pad byte; some writers leave it out, and then the
        // next chunk's name (never a zero byte) follows at once.
        if ((chunkSize & 1) && c.left > 0 && c.p[0] == 0) c.Skip(1);
    }
    if (!haveFormat || format != WavVerdict::kPcm) return haveFormat ? format : WavVerdict::kDamaged;
    if (!haveData) return WavVerdict::kDamaged;
    const size_t frameBytes = size_t(found.channels) * size_t(found.bytesPerSample);
    found.frames = found.dataBytes / frameBytes;
    *out = found;
    return WavVerdict::kPcm;
}
