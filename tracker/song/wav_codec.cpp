// wav_codec.cpp: sample data <-> 8-bit mono WAV bytes, and any PCM WAV file into sample data.
//
// Sample data is signed; a WAV stores each byte unsigned (top bit flipped). A saved sample and
// a slot's sounds are made of the same bytes.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "runtime/error.h"
#include "tracker/song/sample_files.h"
#include "tracker/song/song.h"

namespace {

const int kWavTemplateSize = 40;  // up to and including the "data" tag
const int kWavHeaderSize = 44;    // template + 32-bit data size
const int kSilence = 128;         // unsigned 8-bit zero level
const int kMaxSampleBytes = 131070;  // 65535 words, the most a module's sample header can announce

// What wavheader.dat holds when it is intact: 8-bit mono PCM at 8400 frames a second, up to
// the "data" tag. Used in its place when the file is missing or not such a header, so a saved
// sample or a preview is always a WAV file every reader takes.
const uint8_t kBuiltInTemplate[kWavTemplateSize] = {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                                    16, 0, 0, 0, 1, 0, 1, 0, 0xD0, 0x20, 0, 0, 0xD0, 0x20, 0, 0,
                                                    1, 0, 8, 0, 'd', 'a', 't', 'a'};

}  // namespace

// The template must describe 8-bit mono PCM and end with the data chunk's tag, because the
// data written after it is exactly that.
bool Song::IsUsableWavTemplate(const String& t) {
    if (t.Length() < kWavTemplateSize) return false;
    std::string h = t.Slice(0, kWavTemplateSize).ToBytes() + std::string(4, '\0');
    if (h.compare(36, 4, "data") != 0) return false;
    WavLayout w;
    return ParseWav(reinterpret_cast<const uint8_t*>(h.data()), h.size(), &w) == WavVerdict::kPcm && w.channels == 1 &&
           w.bytesPerSample == 1 && !w.isFloat && w.data == reinterpret_cast<const uint8_t*>(h.data()) + kWavHeaderSize;
}

bool Song::CheckWavHeaderTemplate() const {
    if (IsUsableWavTemplate(wavHeaderTemplate)) return true;
    Print(String("wavheader.dat is missing or not an 8-bit mono WAV header (") + String::FromInt(wavHeaderTemplate.Length()) +
          String(" bytes): samples are saved and previewed with the built-in header"));
    return false;
}

// The RIFF size at byte 4 is set to the file's length minus 8 as well: saved samples are
// read by other programs, and the template alone would announce an empty file.
String Song::WavHeader(int n) const {
    auto appendLe32 = [](StringBuilder& b, unsigned v) {
        for (int shift = 0; shift < 32; shift += 8) b.Append(static_cast<int>(v >> shift & 255));
    };
    const bool usable = IsUsableWavTemplate(wavHeaderTemplate);
    StringBuilder b(kWavHeaderSize);
    for (int k = 0; k < kWavTemplateSize; ++k) {
        if (k == 4) {
            appendLe32(b, static_cast<unsigned>(n) + kWavHeaderSize - 8);
            k += 3;
            continue;
        }
        b.Append(usable ? wavHeaderTemplate[k] & 255 : kBuiltInTemplate[k]);
    }
    appendLe32(b, static_cast<unsigned>(n));
    return b.ToString();
}

// Channels are averaged (the sum divided, rounding towards zero), then the average keeps its
// top byte; 8- and 16-bit files have always been converted this way. Frame for frame whatever the
// rate: the program's own WAV files (saved samples, previews) come back as they went; a loaded
// sample file goes through sample_files, where the rate rule applies.
WavVerdict Song::WavToSampleData(const String& wav, String* data) {
    const std::string bytes = wav.ToBytes();
    MemorySource source(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    WavLayout w;
    const WavVerdict verdict = ParseWav(source, &w);
    if (verdict != WavVerdict::kPcm) return verdict;
    sample_files::TopBytes top(kMaxSampleBytes);
    ReadWavFrames(source, w, size_t(kMaxSampleBytes), top);
    *data = top.ToString();
    return WavVerdict::kPcm;
}

// Positions beyond the data (a loop kept from a longer sample) are written as silence.
String Song::WavBytes(const String& header, const String& data, int from, int to) {
    StringBuilder b(kWavHeaderSize + (to > from ? to - from : 0));
    for (int k = 0; k < kWavHeaderSize; ++k) b.Append(k < header.Length() ? header[k] & 255 : 0);
    for (int k = from; k < to; ++k) b.Append(k >= 0 && k < data.Length() ? ((data[k] & 255) ^ 0x80) : kSilence);
    return b.ToString();
}
