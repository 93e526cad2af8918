// Any byte string given to the Ogg Vorbis loader as an open file: no read outside its buffers,
// and a decoded sound is consistent (channels, a whole number of frames, every value touched).
#include <cstdio>
#include <cstdlib>

#include "audio/audio_data.h"

static volatile short sink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size == 0) return 0;
    FILE* f = fmemopen(const_cast<uint8_t*>(bytes), size, "rb");
    if (!f) return 0;
    AudioData d;
    if (ReadOgg(f, &d)) {
        if (d.channels < 1 || d.channels > 255 || d.bytesPerSample != 2 || d.length < 0 || (d.length && !d.data)) abort();
        const short* s = static_cast<const short*>(d.data);
        for (size_t i = 0; i < size_t(d.length) * size_t(d.channels); ++i) sink = s[i];
        std::free(d.data);
    }
    std::fclose(f);
    return 0;
}
