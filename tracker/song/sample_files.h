// sample_files.h: sample files beyond the tracker's own WAV: any sound file the system's decoder
// reads (AIFF, FLAC, Ogg Vorbis, MP3, IFF 8SVX, ...) becomes a slot's data, and a slot is
// written as an IFF 8SVX file.
//
// Conversion is the WAV import's: channels averaged, the top byte of each value kept. A file
// recorded more than an octave above C-2's rate is first brought to that rate, so its note
// sounds at its own pitch when played at C-2 with finetune 0; WAV files, and files at 16,726
// frames a second or less, keep every frame as they are.
#pragma once

#include "platform/wav_format.h"
#include "runtime/string.h"

struct Song;

namespace sample_files {

constexpr int kC2Rate = 8363;                // frames a second of a sample played at C-2, finetune 0
constexpr int kKeptRateLimit = 2 * kC2Rate;  // the highest rate loaded frame for frame (an octave above)
constexpr int kMaxSampleBytes = 131070;      // 65535 words, the most a module's sample header can announce

// Signed 8-bit mono from a sample file, at most kMaxSampleBytes. WAV files go through the WAV
// reader, which also reads damaged ones as far as they go; every other kind through the
// decoder. The verdict is the WAV reader's words for a refusal: kNotWav for a file neither
// knows, kNotPcm for an encoding neither can decode, kDamaged for one they cannot read.
// data is written only for kPcm.
WavVerdict SampleFileToData(const String& bytes, String* data);

// Slot 1..31 as an IFF 8SVX file: its name, volume, bytes and loop (one-shot part up to the
// loop start, the loop as the repeat part), at C-2's rate.
String EightSvxBytes(const Song& song, int slot);
// A name ending in ".8svx" or ".iff", in any case: SAVE SMP writes 8SVX for it.
bool IsEightSvxName(const String& path);

}  // namespace sample_files
