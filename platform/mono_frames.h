// mono_frames.h: where a decoder's frames go, a piece at a time: one value a frame, the frame's
// channels averaged, full scale at the 32-bit limits (left-justified). A reader hands on what it
// reads as it reads it, so no whole recording is ever held.
#pragma once

#include <cstddef>
#include <cstdint>

class MonoFrames {
public:
    virtual ~MonoFrames() = default;
    virtual void Take(const int32_t* frames, size_t n) = 0;
};
