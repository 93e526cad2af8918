// The WAV reader: no read past the input, and what it accepts is consistent with the bytes.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "audio/audio_data.h"
#include "tests/fuzz/fuzz_checks.h"

namespace {
volatile uint8_t sink;
}

std::string CheckWavReader(const uint8_t* bytes, size_t size) {
    // A private copy, so the sanitizer's bounds are exactly the input's.
    std::vector<uint8_t> copy(bytes, bytes + size);
    const uint8_t* begin = copy.data();
    WavLayout w;
    if (ParseWav(begin, size, &w) == WavVerdict::kPcm) {
        const size_t frameBytes = size_t(w.channels) * size_t(w.bytesPerSample);
        if (w.data < begin || w.data + w.dataBytes > begin + size) return "the data chunk lies outside the input";
        if (frameBytes == 0 || w.frames * frameBytes > w.dataBytes) return "more frames than data bytes";
        for (size_t i = 0; i < w.dataBytes; ++i) sink = w.data[i];
    }
    AudioData d;
    if (ReadWav(begin, size, &d)) {
        const size_t frameBytes = size_t(d.channels) * size_t(d.bytesPerSample);
        if (d.data == nullptr || frameBytes == 0 || d.length < 0 || size_t(d.length) * frameBytes > size)
            return "an accepted sound does not fit its input";
        if (d.bytesPerSample != 1 && d.bytesPerSample != 2) return "a sample width OpenAL cannot take";
        // Touch every byte handed on to OpenAL.
        for (size_t i = 0; i < size_t(d.length) * frameBytes; ++i) sink = static_cast<uint8_t*>(d.data)[i];
        std::free(d.data);
    }
    return "";
}
