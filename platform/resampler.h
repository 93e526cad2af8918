// resampler.h: one channel of audio converted to another length through the system's
// band-limited (best sinc) converter.
#pragma once

#include <cstddef>
#include <vector>

// `in` converted by `ratio` (output rate over input rate, 1/256..256) into exactly outFrames
// frames: what the converter gives, followed by silence if it gives fewer. False (out
// untouched) when the converter refuses the ratio or fails.
bool ResampleBest(const std::vector<float>& in, double ratio, size_t outFrames, std::vector<float>* out);
