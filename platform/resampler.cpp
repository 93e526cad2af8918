// resampler.cpp: libsamplerate's sinc converters over one channel, and the half-band halving in
// front of the best one for recordings far above the target rate.
#include "platform/resampler.h"

#include <samplerate.h>

#include <cmath>

static bool Resample(const std::vector<float>& in, double ratio, size_t outFrames, std::vector<float>* out,
                     int converter) {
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

bool ResampleBest(const std::vector<float>& in, double ratio, size_t outFrames, std::vector<float>* out) {
    return Resample(in, ratio, outFrames, out, SRC_SINC_BEST_QUALITY);
}

bool ResampleFast(const std::vector<float>& in, double ratio, size_t outFrames, std::vector<float>* out) {
    return Resample(in, ratio, outFrames, out, SRC_SINC_FASTEST);
}

namespace {

// Taps each side of the half-band filter's centre; only the odd ones are not zero.
const int kHalfTaps = 35;
const double kKaiserBeta = 10.06;  // 0.1102 * (100 dB - 8.7): about 100 dB down in the stop band
// Halved while the halved rate is still this many times the target: the filter's passband then
// reaches past the target's Nyquist frequency, and its stop band covers all that would fold in.
const double kHalvingMargin = 1.25;

double BesselI0(double x) {
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 64; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
        if (term < sum * 1e-17) break;
    }
    return sum;
}

// h[k] for k = 1, 3, .. kHalfTaps (index k / 2) and the centre, summing to 1 at DC.
struct HalfBandTaps {
    float centre;
    float odd[kHalfTaps / 2 + 1];
    HalfBandTaps() {
        const double pi = 3.14159265358979323846;
        double c = 0.5, sum = 0.5;
        double taps[kHalfTaps / 2 + 1];
        for (int k = 1; k <= kHalfTaps; k += 2) {
            const double r = double(k) / (kHalfTaps + 1);
            const double window = BesselI0(kKaiserBeta * std::sqrt(1.0 - r * r)) / BesselI0(kKaiserBeta);
            taps[k / 2] = std::sin(pi * k / 2) / (pi * k) * window;
            sum += 2 * taps[k / 2];
        }
        centre = float(c / sum);
        for (int j = 0; j <= kHalfTaps / 2; ++j) odd[j] = float(taps[j] / sum);
    }
};

const HalfBandTaps& Taps() {
    static const HalfBandTaps taps;
    return taps;
}

}  // namespace

// One halving, fed in pieces. Output j is centred on input 2j (zero phase, so the halved frames
// keep their times); before the first input and after the last the signal is silence.
struct DownConverter::HalfBand {
    std::vector<float> pending = std::vector<float>(kHalfTaps, 0.0f);  // pending[0] is input number `base`
    long long base = -kHalfTaps;
    long long next = 0;   // input number of the next output's centre
    long long total = 0;  // inputs received

    void Push(const float* x, size_t n, std::vector<float>* out) {
        pending.insert(pending.end(), x, x + n);
        total += (long long)n;
        Run(out);
    }
    void Flush(std::vector<float>* out) {
        pending.insert(pending.end(), kHalfTaps + 1, 0.0f);
        Run(out);
    }
    void Run(std::vector<float>* out) {
        const HalfBandTaps& h = Taps();
        const long long end = base + (long long)pending.size();
        while (next < total && next + kHalfTaps < end) {
            const float* p = pending.data() + (next - base);
            float y = h.centre * p[0];
            for (int j = 0; j <= kHalfTaps / 2; ++j) y += h.odd[j] * (p[-(2 * j + 1)] + p[2 * j + 1]);
            out->push_back(y);
            next += 2;
        }
        const long long drop = next - kHalfTaps - base;
        if (drop > 0) {
            pending.erase(pending.begin(), pending.begin() + drop);
            base += drop;
        }
    }
};

DownConverter::DownConverter(double rate, double targetRate) : rate_(rate), target_(targetRate) {
    while (rate_ / 2 >= kHalvingMargin * target_) {
        stages_.push_back(new HalfBand);
        rate_ /= 2;
    }
}

DownConverter::~DownConverter() {
    for (HalfBand* s : stages_) delete s;
}

int DownConverter::Halvings() const { return int(stages_.size()); }

void DownConverter::Take(const int32_t* frames, size_t n) {
    std::vector<float>& in = scratch_[0];
    in.resize(n);
    for (size_t i = 0; i < n; ++i) in[i] = float(frames[i] / 2147483648.0);
    if (stages_.empty()) {
        reduced_.insert(reduced_.end(), in.begin(), in.end());
        return;
    }
    // Through every stage in turn; the last one's output is what the sinc converter gets.
    for (size_t s = 0; s < stages_.size(); ++s) {
        std::vector<float>& from = scratch_[s & 1];
        std::vector<float>& to = s + 1 == stages_.size() ? reduced_ : scratch_[(s + 1) & 1];
        if (&to != &reduced_) to.clear();
        stages_[s]->Push(from.data(), from.size(), &to);
    }
}

bool DownConverter::Finish(size_t outFrames, std::vector<float>* out) {
    // Each stage's tail, passed on through the stages after it.
    for (size_t s = 0; s < stages_.size(); ++s) {
        std::vector<float> tail;
        stages_[s]->Flush(&tail);
        for (size_t t = s + 1; t < stages_.size(); ++t) {
            std::vector<float> next;
            stages_[t]->Push(tail.data(), tail.size(), &next);
            tail.swap(next);
        }
        reduced_.insert(reduced_.end(), tail.begin(), tail.end());
    }
    return ResampleBest(reduced_, target_ / rate_, outFrames, out);
}
