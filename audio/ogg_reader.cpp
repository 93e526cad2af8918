// ogg_reader.cpp: Ogg Vorbis files decoded to interleaved 16-bit frames with stb_vorbis
// (the decoder itself comes from the system's stb library).
#include "audio/audio_data.h"

#include <cstdlib>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

bool ReadOgg(FILE* file, AudioData* out) {
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_file(file, 0, &error, nullptr);
    if (!v) return false;
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    const int channels = info.channels;
    const int block = channels * 4096;  // 16-bit values per decode call
    int capacity = block;
    int used = 0;                       // 16-bit values decoded so far
    short* buffer = static_cast<short*>(std::malloc(sizeof(short) * size_t(capacity)));
    for (;;) {
        if (capacity - used < block) {
            short* grown = static_cast<short*>(std::realloc(buffer, sizeof(short) * size_t(capacity) * 2));
            if (!grown) { std::free(buffer); stb_vorbis_close(v); return false; }
            buffer = grown;
            capacity *= 2;
        }
        const int frames = stb_vorbis_get_samples_short_interleaved(v, channels, buffer + used, capacity - used);
        if (frames <= 0) break;
        used += frames * channels;
    }
    stb_vorbis_close(v);
    out->data = buffer;
    out->length = used / channels;
    out->channels = channels;
    out->bytesPerSample = 2;
    out->rate = int(info.sample_rate);
    return true;
}
