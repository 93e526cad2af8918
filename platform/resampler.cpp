// resampler.cpp: libsamplerate's sinc converters over one channel.
#include "platform/resampler.h"

#include <samplerate.h>

namespace {

bool Resample(const std::vector<float>& in, double ratio, size_t outFrames, std::vector<float>* out, int converter) {
    if (!src_is_valid_ratio(ratio)) return false;
    std::vector<float> result(outFrames, 0.0f);
    if (!in.empty() && outFrames > 0) {
        SRC_DATA d{};
        d.data_in = in.data();
        d.input_frames = long(in.size());
        d.data_out = result.data();
        d.output_frames = long(outFrames);
        d.src_ratio = ratio;
        d.end_of_input = 1;
        if (src_simple(&d, converter, 1) != 0) return false;
    }
    *out = std::move(result);
    return true;
}

}  // namespace

bool ResampleBest(const std::vector<float>& in, double ratio, size_t outFrames, std::vector<float>* out) {
    return Resample(in, ratio, outFrames, out, SRC_SINC_BEST_QUALITY);
}

bool ResampleFast(const std::vector<float>& in, double ratio, size_t outFrames, std::vector<float>* out) {
    return Resample(in, ratio, outFrames, out, SRC_SINC_FASTEST);
}
