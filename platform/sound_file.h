// sound_file.h: sound files of the kinds other programs keep samples in (AIFF, FLAC, Ogg
// Vorbis, MP3, IFF 8SVX and the rest the system's decoder knows), decoded from bytes in memory.
// The tracker sees only the frames averaged to one channel, as left-justified 32-bit integers,
// and the file's rate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

enum class SoundFileVerdict {
    kRead,         // samples decoded (possibly none)
    kUnknown,      // no sound file the decoder recognises
    kUnsupported,  // a sound file, but an encoding the decoder cannot turn into samples
    kDamaged,      // recognised, but its header or data cannot be read
};

struct SoundFileAudio {
    // One value a frame: the frame's channels averaged (their sum divided, rounding towards
    // zero), full scale at the 32-bit limits. Mixed while decoding, so a file of many channels
    // costs no more than a mono one.
    std::vector<int32_t> mono;
    int channels = 0;  // of the file
    int rate = 0;      // frames per second
};

// Decodes at most framesWanted(rate) frames from the start of the file: the caller says, once the
// rate is known, how much of a long recording it can use, so an hour of audio is never held.
// Reads nothing outside [bytes, bytes + size); out is only written for kRead.
SoundFileVerdict DecodeSoundFile(const uint8_t* bytes, size_t size, const std::function<size_t(int rate)>& framesWanted,
                                 SoundFileAudio* out);
