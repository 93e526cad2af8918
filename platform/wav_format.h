// wav_format.h: what a RIFF/WAVE file holds: the sample format, where the data is and the loop a
// sampler chunk names; and the data read as mono frames. Read from bytes in memory or by
// position from a file of any size, every bound checked against the bytes really there.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/byte_source.h"
#include "platform/mono_frames.h"

// What a RIFF/WAVE file is, as far as its chunks can be read.
enum class WavVerdict {
    kPcm,      // integer or float samples, as described in the layout
    kNotWav,   // no RIFF/WAVE header
    kNotPcm,   // a WAV file, but compressed or otherwise not plain samples
    kDamaged,  // a WAV file without a usable format chunk or without a data chunk, or at no rate
};

struct WavLayout {
    const uint8_t* data = nullptr;  // first byte of the data chunk, inside the parsed bytes (memory only)
    uint64_t dataOffset = 0;        // the same as an offset from the start of the file
    size_t dataBytes = 0;           // what the file really holds of the data chunk
    size_t frames = 0;              // whole frames in those bytes
    int channels = 0;               // 1 or more
    int bytesPerSample = 0;         // 1..4 for integers (1 unsigned, else signed), 4 or 8 for floats
    bool isFloat = false;
    int rate = 0;                   // frames per second, 1 or more
};

// RIFF/WAVE with its chunks in any order, odd chunks with or without their pad byte, plain or
// extensible format chunks; a data chunk longer than the file is taken as far as it goes. A
// format chunk of another encoding is kNotPcm whatever else it says (GSM 6.10 states 0 bits);
// one at 0 frames a second (or above 2^31 - 1) is kDamaged whatever its encoding.
// Reads nothing outside the bytes; out is only written for kPcm.
WavVerdict ParseWav(const uint8_t* bytes, size_t size, WavLayout* out);
// The same from a file: only the chunk headers and the format chunk are read.
WavVerdict ParseWav(ByteSource& file, WavLayout* out);

// The first loop of the file's sampler ('smpl') chunk, in frames: [*start, *end). False when it
// names none. Any WAV, whatever its encoding.
bool WavLoop(ByteSource& file, uint64_t* start, uint64_t* end);

// At most maxFrames frames of a kPcm layout from `file`, from the first, handed to `sink` a
// piece at a time: the channels averaged at the samples' own width (their sum divided, towards
// zero; floats at the 32-bit scale, floor(x * 2^31), clamped), then left-justified. The top byte
// of each value is what the tracker's WAV import has always kept. Returns the frames handed on
// (fewer when the file ends early or cannot be read).
size_t ReadWavFrames(ByteSource& file, const WavLayout& w, size_t maxFrames, MonoFrames& sink);
