// wav_reader.cpp: RIFF/WAVE sample files from bytes in memory.
// Every read goes through Cursor, which refuses to step past the end, so a lying chunk size
// can only make the file be refused, never read beyond the buffer.
#include "audio/audio_data.h"

#include <cstdlib>
#include <cstring>

namespace {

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

}  // namespace

bool ReadWav(const uint8_t* bytes, size_t size, AudioData* out) {
    Cursor c{bytes, size};
    uint32_t riffSize, fmtSize, tag, channels, rate, byteRate, blockAlign, bits;
    if (!c.Tag("RIFF") || !c.U32(&riffSize) || !c.Tag("WAVE")) return false;
    // Readers in the wild accept a format chunk anywhere; ours wants it first, as our writer puts it.
    if (!c.Tag("fmt ") || !c.U32(&fmtSize)) return false;
    if (!c.U16(&tag) || tag != 1) return false;  // 1 = integer PCM
    if (!c.U16(&channels) || !c.U32(&rate) || !c.U32(&byteRate) || !c.U16(&blockAlign) ||
        !c.U16(&bits))
        return false;
    const uint32_t bytesPerSample = bits / 8;
    // A frame of zero bytes would make the frame count a division by zero.
    if (bytesPerSample == 0 || channels == 0) return false;
    if (fmtSize > 16 && !c.Skip(fmtSize - 16)) return false;

    for (;;) {
        uint32_t chunkSize;
        const bool isData = c.Tag("data");
        if (!isData && !c.Skip(4)) return false;
        if (!c.U32(&chunkSize)) return false;
        if (!isData) {
            if (!c.Skip(chunkSize)) return false;
            continue;
        }
        if (chunkSize > c.left) return false;
        void* data = std::malloc(chunkSize ? chunkSize : 1);
        if (!data) return false;
        std::memcpy(data, c.p, chunkSize);
        out->data = data;
        out->length = int(chunkSize / (bytesPerSample * channels));
        out->channels = int(channels);
        out->bytesPerSample = int(bytesPerSample);
        out->rate = int(rate);
        return true;
    }
}
