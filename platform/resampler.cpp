// resampler.cpp: libsamplerate's best sinc converter over one channel.
#include "platform/resampler.h"

#include <samplerate.h>

bool ResampleBest(const std::vector<float>& in, double ratio, size_t outFrames, std::vector<float>* out) {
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
        if (src_simple(&d, SRC_SINC_BEST_QUALITY, 1) != 0) return false;
    }
    *out = std::move(result);
    return true;
}
