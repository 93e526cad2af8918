// Any byte string given to the WAV reader: no read past the input, and what it accepts is
// consistent with the bytes it was given.
#include <cstdlib>
#include <cstring>

#include "audio/audio_data.h"

static volatile uint8_t sink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    // A private copy, so the sanitizer's bounds are exactly the input's.
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(copy, bytes, size);
    AudioData d;
    if (ReadWav(copy, size, &d)) {
        const size_t frameBytes = size_t(d.channels) * size_t(d.bytesPerSample);
        if (d.data == nullptr || frameBytes == 0 || d.length < 0 || size_t(d.length) * frameBytes > size) abort();
        // Touch every byte handed on to OpenAL.
        for (size_t i = 0; i < size_t(d.length) * frameBytes; ++i) sink = static_cast<uint8_t*>(d.data)[i];
        std::free(d.data);
    }
    std::free(copy);
    return 0;
}
