// sample_files.h: sample files into a slot: WAV through the program's own reader, every other
// kind (AIFF, FLAC, Ogg Vorbis, MP3, IFF 8SVX, WAV of other encodings, ...) through the
// system's decoder; and a slot written as an IFF 8SVX file.
//
// One rule for every file. Conversion is the WAV import's: channels averaged, the top byte of
// each value kept. A file recorded more than an octave above C-2's rate is first brought to that
// rate, so its note sounds at its own pitch when played at C-2 with finetune 0; a file at 16,726
// frames a second or less keeps every frame as it is. A file is read only as far as a slot can
// use it, whatever its size: a long recording is cut after kMaxSampleBytes of the result.
#pragma once

#include "platform/byte_source.h"
#include "platform/mono_frames.h"
#include "platform/wav_format.h"
#include "runtime/string.h"

struct Song;

namespace sample_files {

constexpr int kC2Rate = 8363;                // frames a second of a sample played at C-2, finetune 0
constexpr int kKeptRateLimit = 2 * kC2Rate;  // the highest rate loaded frame for frame (an octave above)
constexpr int kMaxSampleBytes = 131070;      // 65535 words, the most a module's sample header can announce
// No recording is made at 0 frames a second, or at more than 256 times C-2's rate (about
// 2.14 MHz, where a slot would hold 61 ms): a file that says so is damaged, whatever its kind.
constexpr int kHighestRate = 256 * kC2Rate;

// A sample file as a slot takes it.
struct SampleFile {
    String data;                        // signed 8-bit mono, 1 to kMaxSampleBytes bytes
    int loopStart = 0, loopLength = 2;  // the file's own loop in bytes of data, even; 0, 2: none
    bool cut = false;                   // the file holds more sound than data: the rest was left out
    int rate = 0;                       // the file's frames a second
    double keptSeconds = 0;             // of the file's sound, in data
    double fileSeconds = -1;            // the whole file's, when it says how long it is; else -1
};

// The sample of a file read by position, only as far as a slot can use it. WAV files go through
// the WAV reader, which also reads damaged ones as far as they go; WAV files of other encodings
// (mu-law, ADPCM, GSM 6.10) and every other kind through the decoder. A file takes its own loop
// along: a WAV's sampler chunk's first loop or an 8SVX's repeat part, else none. The verdict is
// the WAV reader's words for a refusal: kNotWav for a file neither knows, kNotPcm for an encoding
// neither can decode, kDamaged for one they cannot read, one that holds no sound at all, or one
// at a rate no recording has. out is written only for kPcm.
WavVerdict ReadSampleFile(ByteSource& file, SampleFile* out);
// The same from bytes in memory; data alone.
WavVerdict SampleFileToData(const String& bytes, String* data);

// Each value's top byte, one unit a frame, up to `most` frames: the WAV import's conversion.
class TopBytes : public MonoFrames {
public:
    explicit TopBytes(int most) : most_(most) {}
    void Take(const int32_t* frames, size_t n) override;
    String ToString() { return bytes_.ToString(); }

private:
    StringBuilder bytes_;
    int most_;
};

// Slot 1..31 as an IFF 8SVX file: its name, volume, bytes and loop (one-shot part up to the
// loop start, the loop as the repeat part), at C-2's rate.
String EightSvxBytes(const Song& song, int slot);
// A name ending in ".8svx" or ".iff", in any case: SAVE SMP writes 8SVX for it.
bool IsEightSvxName(const String& path);

}  // namespace sample_files
