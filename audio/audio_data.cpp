// audio_data.cpp: the host's audio loader, choosing the reader by the file's extension.
#include "audio/audio_data.h"

#include <cstdlib>
#include <vector>

#include "platform/files.h"
#include "runtime/gc.h"
#include "runtime/string.h"

// Reads everything from the file's current position in 4096-byte blocks, then parses the gathered
// bytes; an empty file passes zero bytes to ReadWav.
static bool ReadWavFile(FILE* file, AudioData* out) {
    std::vector<uint8_t> bytes;
    uint8_t block[4096];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, file)) > 0) bytes.insert(bytes.end(), block, block + n);
    return ReadWav(bytes.data(), bytes.size(), out);
}

bool LoadAudioData(const String& path, AudioData* out) {
    FILE* file = OpenFile(path, "rb");  // data paths map to the data folder
    if (!file) return false;
    const String lower = path.ToLower();
    const int n = lower.Length();
    AudioData d;
    bool ok = false;
    // Matched on the lowered last four characters, so "Song.WAV" takes the WAV reader; any other
    // path leaves ok false.
    if (n >= 4 && lower.Slice(n - 4) == String(".wav"))
        ok = ReadWavFile(file, &d);
    else if (n >= 4 && lower.Slice(n - 4) == String(".ogg"))
        ok = ReadOgg(file, &d);
    // Closed on every branch, since ReadOgg leaves the file open.
    std::fclose(file);
    if (!ok) return false;
    // For example, 44100 frames × 2 channels × 2 bytes = 176400 bytes.
    AddExternalBytes(d.length * d.channels * d.bytesPerSample);
    *out = d;
    return true;
}
