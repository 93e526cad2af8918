// wav_format.h: what a RIFF/WAVE file holds, read from bytes in memory: the sample format and
// where the data is. Every bound is checked against the real length of the bytes.
#pragma once

#include <cstddef>
#include <cstdint>

// What a RIFF/WAVE file is, as far as its chunks can be read.
enum class WavVerdict {
    kPcm,      // integer or float samples, as described in the layout
    kNotWav,   // no RIFF/WAVE header
    kNotPcm,   // a WAV file, but compressed or otherwise not plain samples
    kDamaged,  // a WAV file without a usable format chunk or without a data chunk
};

struct WavLayout {
    const uint8_t* data = nullptr;  // first byte of the data chunk, inside the parsed bytes
    size_t dataBytes = 0;           // what the file really holds of the data chunk
    size_t frames = 0;              // whole frames in those bytes
    int channels = 0;               // 1 or more
    int bytesPerSample = 0;         // 1..4 for integers (1 unsigned, else signed), 4 or 8 for floats
    bool isFloat = false;
    int rate = 0;                   // frames per second
};

// RIFF/WAVE with its chunks in any order, odd chunks with or without their pad byte, plain or
// extensible format chunks; a data chunk longer than the file is taken as far as it goes.
// Reads nothing outside [bytes, bytes + size); out is only written for kPcm.
WavVerdict ParseWav(const uint8_t* bytes, size_t size, WavLayout* out);
