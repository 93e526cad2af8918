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

// RIFF/WAVE, PCM only, "fmt " as the first chunk; unknown chunks before "data" are skipped.
// False (and out untouched) for anything truncated or malformed.
bool ReadWav(const uint8_t* bytes, size_t size, AudioData* out);

// Ogg Vorbis as interleaved signed 16-bit frames. Leaves the file open.
bool ReadOgg(FILE* file, AudioData* out);

// The host's audio loader: a ".wav" or ".ogg" path (either case) read through audioOpenFile.
// Reports the data size to the collector as external bytes.
bool LoadAudioData(const String& path, AudioData* out);

// How paths reach the file system. The host points this at its own opener (data-path mapping);
// until then a path is taken as a UTF-8 file name.
extern FILE* (*audioOpenFile)(const String& path, const char* mode);
