// sound_file_writer.h: songs written as FLAC, Ogg Vorbis or MP3 files (and 24-bit WAV) through
// libsndfile, stereo, into a file the caller has opened (a ReplaceFile's temporary file, so
// a failed export leaves the old file). The tracker's own 16-bit WAV writer stays its own.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// The kinds of file, as the name's ending says.
constexpr int kSoundWav = 0;
constexpr int kSoundFlac = 1;
constexpr int kSoundOgg = 2;   // Ogg Vorbis
constexpr int kSoundMp3 = 3;
// By the path's ending, any case: ".flac", ".ogg" or ".oga", ".mp3"; anything else is WAV.
int SoundFileKindOf(const std::string& path);
// The ending a file of that kind is given (".wav", ".flac", ".ogg", ".mp3").
const char* SoundFileEnding(int kind);

// The lossy kinds' settings, chosen so a decoded file stays close to the frames written (see
// README, "Export formats"): Vorbis at libsndfile's compression level 0.2 (about 190 kbit/s of
// music), MP3 at a constant 320 kbit/s.
constexpr double kOggCompressionLevel = 0.2;

struct SoundFileWriter;

// Starts a `kind` file of `bits` (16 or 24; the lossy kinds take either) at `rate` frames a
// second in `file`, tagged with `title` when it is not empty. Null, with the reason in *error,
// when libsndfile cannot write that kind.
SoundFileWriter* OpenSoundFileWriter(FILE* file, int kind, int bits, int rate, const std::string& title,
                                     std::string* error);
// `frames` stereo frames, interleaved: 16-bit values, or 24-bit values in the low bits of each
// int32_t. False when the file could not take them.
bool WriteSoundFrames16(SoundFileWriter* w, const int16_t* frames, long count);
bool WriteSoundFrames24(SoundFileWriter* w, const int32_t* frames, long count);
// Completes the file (the encoder's last frames, the lossless kinds' header) and frees the
// writer; the FILE stays open. False when that could not be written.
bool CloseSoundFileWriter(SoundFileWriter* w);
