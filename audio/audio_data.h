// audio_data.h: decoded sample data for the OpenAL buffers, and the readers that make it.
// The WAV reader works on bytes in memory so that every bound is checked against the real
// file length; the Ogg reader decodes from an open file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

class String;

struct AudioData {
    void* data = nullptr;    // malloc'ed frames as the file stores them; the caller frees
    int length = 0;          // sample frames
    int channels = 0;        // 1 mono, 2 stereo (other counts are passed on and rejected by OpenAL)
    int bytesPerSample = 0;  // bits per sample / 8: 1 = unsigned 8-bit, 2 = signed 16-bit
    int rate = 0;            // frames per second
};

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

// A WAV file as OpenAL plays it: 8- or 16-bit integer PCM (ParseWav's rules), the data copied.
// False (and out untouched) for anything else.
bool ReadWav(const uint8_t* bytes, size_t size, AudioData* out);

// Ogg Vorbis as interleaved signed 16-bit frames. Leaves the file open.
bool ReadOgg(FILE* file, AudioData* out);

// The host's audio loader: a ".wav" or ".ogg" path (either case), opened like every file
// (platform's OpenFile: data paths map to the data folder).
// Reports the data size to the collector as external bytes.
bool LoadAudioData(const String& path, AudioData* out);
