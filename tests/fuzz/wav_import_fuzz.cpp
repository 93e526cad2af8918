// Any byte string imported as a sample WAV: the conversion keeps every byte after the header
// (top bit flipped), and the preview WAV the tracker builds from the result is one the sound
// loader reads back to exactly those bytes.
#include <cstdlib>
#include <cstring>
#include <string>

#include "audio/audio_data.h"
#include "runtime/error.h"
#include "tracker/song/my_app.h"

static void Quiet(const char*) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static c_MyApp* app = [] {
        SetConsoleSink(Quiet);
        c_MyApp* a = new c_MyApp();
        // The shipped template: 8-bit mono PCM at 8400 Hz, up to the data size.
        static const uint8_t header[40] = {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                           16, 0, 0, 0, 1, 0, 1, 0, 0xD0, 0x20, 0, 0, 0xD0, 0x20, 0, 0,
                                           1, 0, 8, 0, 'd', 'a', 't', 'a'};
        a->wavHeaderTemplate = String::FromBytes(header, sizeof header);
        return a;
    }();
    String wav = String::FromBytes(bytes, size);
    String data = app->WavToSampleData(wav);
    const size_t n = size > 44 ? size - 44 : 0;
    if (size_t(data.Length()) != n) abort();
    for (size_t k = 0; k < n; ++k)
        if (data[int(k)] != (bytes[44 + k] ^ 0x80)) abort();

    // What WriteWavFile puts in a file: the header, then each sample byte stored unsigned.
    std::string file = app->WavHeader(int(n)).ToBytes();
    for (size_t k = 0; k < n; ++k) file += char((data[int(k)] - 128) & 255);
    AudioData d;
    if (!ReadWav(reinterpret_cast<const uint8_t*>(file.data()), file.size(), &d)) abort();
    if (d.channels != 1 || d.bytesPerSample != 1 || size_t(d.length) != n) abort();
    if (n && std::memcmp(d.data, file.data() + 44, n) != 0) abort();
    std::free(d.data);
    return 0;
}
