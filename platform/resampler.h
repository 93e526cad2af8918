// resampler.h: one channel of audio converted to another length through the system's
// band-limited (sinc) converters.
#pragma once

#include <cstddef>
#include <vector>

// `in` converted by `ratio` (output rate over input rate, 1/256..256) into exactly outFrames
// frames: what the converter gives, followed by silence if it gives fewer. False (out
// untouched) when the converter refuses the ratio or fails.
bool ResampleBest(const std::vector<float>& in, double ratio, size_t outFrames, std::vector<float>* out);
// The same through the fastest sinc converter (about 80 dB from the signal to its errors, a
// sixteenth of the best one's time): for a result of 8 bits, which hold 48 dB.
bool ResampleFast(const std::vector<float>& in, double ratio, size_t outFrames, std::vector<float>* out);
