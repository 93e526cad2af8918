// wav_reader.cpp: RIFF/WAVE sample files as OpenAL plays them (platform/wav_format.h finds
// their layout).
#include "audio/audio_data.h"

#include <cstdlib>
#include <cstring>

bool ReadWav(const uint8_t* bytes, size_t size, AudioData* out) {
    WavLayout w;
    if (ParseWav(bytes, size, &w) != WavVerdict::kPcm) return false;
    // What OpenAL takes as it is stored: 8-bit unsigned and 16-bit signed integers.
    if (w.isFloat || w.bytesPerSample > 2) return false;
    const size_t n = w.frames * size_t(w.channels) * size_t(w.bytesPerSample);
    void* data = std::malloc(n ? n : 1);
    if (!data) return false;
    if (n) std::memcpy(data, w.data, n);
    out->data = data;
    out->length = int(w.frames);
    out->channels = w.channels;
    out->bytesPerSample = w.bytesPerSample;
    out->rate = w.rate;
    return true;
}
