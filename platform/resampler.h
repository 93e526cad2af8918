// resampler.h: one channel of audio converted to another length through the system's
// band-limited (best sinc) converter; and a recording brought down to a far lower rate a piece
// at a time as it is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/mono_frames.h"

// `in` converted by `ratio` (output rate over input rate, 1/256..256) into exactly outFrames
// frames: what the converter gives, followed by silence if it gives fewer. False (out
// untouched) when the converter refuses the ratio or fails.
bool ResampleBest(const std::vector<float>& in, double ratio, size_t outFrames, std::vector<float>* out);
// The same through the fastest sinc converter (about 80 dB from the signal to its errors, a
// sixteenth of the best one's time): for a result of 8 bits, which hold 48 dB.
bool ResampleFast(const std::vector<float>& in, double ratio, size_t outFrames, std::vector<float>* out);

// One channel brought down from `rate` to `targetRate` (lower), fed as a decoder reads it
// (left-justified 32-bit values). While the rate is at least 1.25 times the target's it is
// halved by a half-band filter (71 taps, Kaiser window: within 1e-5 of flat below 0.198 of its
// input rate, 100 dB down from 0.302), which leaves everything below the target's Nyquist
// frequency as it was and keeps what would fold into it out; the rest is the best sinc
// converter's, now over a fraction of the frames. Only the halved frames are held.
class DownConverter : public MonoFrames {
public:
    DownConverter(double rate, double targetRate);
    ~DownConverter() override;
    DownConverter(const DownConverter&) = delete;
    DownConverter& operator=(const DownConverter&) = delete;
    void Take(const int32_t* frames, size_t n) override;
    // Exactly outFrames frames at the target rate, full scale 1.0, as ResampleBest gives them.
    // False when the converter fails. Call once, after the last Take.
    bool Finish(size_t outFrames, std::vector<float>* out);
    double HalvedRate() const { return rate_; }  // the rate the sinc converter starts from
    int Halvings() const;

private:
    struct HalfBand;
    std::vector<HalfBand*> stages_;
    std::vector<float> reduced_;  // at rate_, what the sinc converter is given
    std::vector<float> scratch_[2];
    double rate_;
    double target_;
};
