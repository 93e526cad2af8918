// sound_file.h: sound files of the kinds other programs keep samples in (AIFF, FLAC, Ogg
// Vorbis, MP3, IFF 8SVX, WAV of other encodings and the rest the system's decoder knows),
// decoded from a file read by position (or bytes in memory), only as far as the caller wants.
// The tracker sees only the frames averaged to one channel, as left-justified 32-bit integers,
// and the file's rate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/byte_source.h"
#include "platform/mono_frames.h"

enum class SoundFileVerdict {
    kRead,         // samples decoded (possibly none)
    kUnknown,      // no sound file the decoder recognises
    kUnsupported,  // a sound file, but an encoding the decoder cannot turn into samples
    kDamaged,      // recognised, but its header or data cannot be read, or it has no rate
};

struct SoundFileInfo {
    int channels = 0;          // of the file
    int rate = 0;              // frames per second, as the decoder reports it
    size_t framesRead = 0;     // handed to the sink
    long long fileFrames = -1; // the frames the file says it holds; -1 when it does not say
    bool more = false;         // frames were left after the ones wanted
};

// Decodes at most framesWanted(rate) frames from the start of the file, each the frame's
// channels averaged (their sum divided, rounding towards zero) and handed to `sink` a piece at
// a time: the caller says, once the rate is known, how much of a long recording it can use, so
// only that much is read. Reads nothing outside the file's bytes; info is written for kRead.
SoundFileVerdict DecodeSoundFile(ByteSource& file, const std::function<size_t(int rate)>& framesWanted, MonoFrames& sink,
                                 SoundFileInfo* info);
