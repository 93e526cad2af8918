// resample.cpp: a slot's sample converted to another length by a ratio of semitones.
#include "tracker/song/resample.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/resampler.h"
#include "tracker/song/song.h"

namespace {


// Nearest even number: a module stores lengths and loops in 16-bit words.
int Even(double x) { return 2 * int(std::lround(x / 2.0)); }

int ByteOf(float x) {
    const long v = std::lround(double(x) * 128.0);  // nearest: repeated steps do not drift
    return int(v < -128 ? -128 : v > 127 ? 127 : v) & 255;
}

}  // namespace

int ResampleSlot(Song& song, int slot, int semitones) {
    const String& data = song.sampleData[slot];
    const int length = song.sampleLength[slot] < data.Length() ? song.sampleLength[slot] : data.Length();
    if (length <= 0) return kNothingToResample;
    // Higher by s semitones: the same cycles in 2^(-s/12) of the bytes.
    const double ratio = std::pow(2.0, -semitones / 12.0);
    int n = Even(length * ratio);
    if (n < 2) n = 2;
    const bool cut = n > Song::kMaxSampleBytes;
    if (cut) n = Song::kMaxSampleBytes;

    std::vector<float> in(static_cast<size_t>(length)), out;
    for (int k = 0; k < length; ++k) in[size_t(k)] = float(int8_t(data[k] & 255)) / 128.0f;
    if (!ResampleBest(in, ratio, size_t(n), &out)) return kResampleFailed;
    StringBuilder b(n);
    for (float x : out) b.Append(ByteOf(x));
    song.sampleData[slot] = b.ToString();
    song.sampleLength[slot] = n;
    int& start = song.sampleRepeatStart[slot];
    int& loop = song.sampleRepeatLength[slot];
    if (loop > 2) {
        // The loop's end scaled on its own, so a loop that ended with the sample still does.
        const int end = start + loop >= length ? n : Even((start + loop) * ratio);
        start = Even(start * ratio);
        loop = end - start;
        if (loop <= 2) start = 0, loop = 2;
    }
    song.ClampLoop(slot);
    return cut ? kResampledCut : kResampled;
}
