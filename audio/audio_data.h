// audio_data.h: decoded sample data for the OpenAL buffers, and the readers that make it.
// The WAV reader works on bytes in memory so that every bound is checked against the real
// file length; the Ogg reader decodes from an open file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/wav_format.h"

class String;

struct AudioData {
    void* data = nullptr;    // malloc'ed frames as the file stores them; the caller frees
    int length = 0;          // sample frames
    int channels = 0;        // 1 mono, 2 stereo (other counts are passed on and rejected by OpenAL)
    int bytesPerSample = 0;  // bits per sample / 8: 1 = unsigned 8-bit, 2 = signed 16-bit
    int rate = 0;            // frames per second
};

// A WAV file as OpenAL plays it: 8- or 16-bit integer PCM (ParseWav's rules), the data copied.
// False (and out untouched) for anything else.
bool ReadWav(const uint8_t* bytes, size_t size, AudioData* out);

// Ogg Vorbis as interleaved signed 16-bit frames. Leaves the file open.
bool ReadOgg(FILE* file, AudioData* out);

// The host's audio loader: a ".wav" or ".ogg" path (either case), opened like every file
// (platform's OpenFile: data paths map to the data folder).
// Reports the data size to the collector as external bytes.
bool LoadAudioData(const String& path, AudioData* out);
