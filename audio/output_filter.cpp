// output_filter.cpp: the output stage's two low-pass circuits as biquads, and one stream's
// filter over them.
//
// Both designs match the gain of the circuit's transfer function |H(f)| at three points. With
// p0 = cos^2(w/2), p1 = sin^2(w/2) and p2 = 4 p0 p1, the squared gain of a biquad's numerator
// (or denominator) is B0 p0 + B1 p1 + B2 p2, where B0 is its square at DC and B1 at half the
// rate: the denominator follows from the poles, and the numerator's three B's are set so the
// ratio equals |H|^2 at DC, at half the rate and at one point between, then factored back into
// b0, b1, b2.
#include "audio/output_filter.h"

#include <algorithm>
#include <cmath>

namespace {

const double kPi = 3.14159265358979323846;

// Squared gain of a numerator or denominator with coefficients c0, c1, c2 at p0, p1, p2.
struct Squares {
    double B0, B1, B2;
};
Squares SquaresOf(double c0, double c1, double c2) {
    return {(c0 + c1 + c2) * (c0 + c1 + c2), (c0 - c1 + c2) * (c0 - c1 + c2), -4.0 * c0 * c2};
}
double At(const Squares& s, double p0, double p1) { return s.B0 * p0 + s.B1 * p1 + s.B2 * 4.0 * p0 * p1; }

// The numerator whose squared gain is B0 p0 + B1 p1 + B2 p2 (B0, B1 >= 0), minimum phase.
Biquad Numerator(const Squares& n, double a1, double a2) {
    Biquad f;
    const double r0 = std::sqrt(std::max(0.0, n.B0)), r1 = std::sqrt(std::max(0.0, n.B1));
    const double w = 0.5 * (r0 + r1);
    f.b0 = 0.5 * (w + std::sqrt(std::max(0.0, w * w + n.B2)));
    f.b1 = 0.5 * (r0 - r1);
    f.b2 = f.b0 != 0 ? -n.B2 / (4.0 * f.b0) : 0;
    f.a1 = a1;
    f.a2 = a2;
    return f;
}

// The numerator of a low-pass with denominator (1, a1, a2) whose gain squared is `gain2` at DC
// (1), at half the rate and at the angle wm.
Biquad MatchGain(double a1, double a2, double gainAtHalfRate2, double wm, double gainAtWm2) {
    const Squares d = SquaresOf(1.0, a1, a2);
    const double p0 = std::cos(wm / 2) * std::cos(wm / 2), p1 = std::sin(wm / 2) * std::sin(wm / 2);
    Squares n;
    n.B0 = d.B0;
    n.B1 = gainAtHalfRate2 * d.B1;
    n.B2 = (gainAtWm2 * At(d, p0, p1) - n.B0 * p0 - n.B1 * p1) / (4.0 * p0 * p1);
    return Numerator(n, a1, a2);
}

}  // namespace

// The circuit: |H(f)|^2 = 1 / (1 + (f / fc)^2). One pole at exp(-2 pi fc / rate); the gain
// is matched at a quarter of the rate, which keeps it within 0.1 dB up to 12 kHz.
Biquad OnePoleLowPass(double cutoffHz, double rate) {
    const double pole = std::exp(-2.0 * kPi * cutoffHz / rate);
    auto gain2 = [cutoffHz](double hz) { return 1.0 / (1.0 + (hz / cutoffHz) * (hz / cutoffHz)); };
    return MatchGain(-pole, 0.0, gain2(rate / 2), kPi / 2, gain2(rate / 4));
}

// The circuit: |H(f)|^2 = 1 / ((1 - u^2)^2 + u^2 / q^2) with u = f / fc. The poles of the
// impulse-invariant design; the gain matched at the cut-off (where the circuit's is q) and at
// half the rate. A cut-off above a quarter of the rate is matched at the quarter instead.
Biquad TwoPoleLowPass(double cutoffHz, double q, double rate) {
    const double w0 = 2.0 * kPi * cutoffHz / rate;
    const double zeta = 1.0 / (2.0 * q);
    const double decay = std::exp(-zeta * w0);
    const double a1 = zeta <= 1.0 ? -2.0 * decay * std::cos(std::sqrt(1.0 - zeta * zeta) * w0)
                                  : -2.0 * decay * std::cosh(std::sqrt(zeta * zeta - 1.0) * w0);
    const double a2 = decay * decay;
    auto gain2 = [cutoffHz, q](double hz) {
        const double u = hz / cutoffHz;
        return 1.0 / ((1.0 - u * u) * (1.0 - u * u) + u * u / (q * q));
    };
    return MatchGain(a1, a2, gain2(rate / 2), std::min(w0, kPi / 2), gain2(std::min(cutoffHz, rate / 4)));
}

void OutputFilter::Configure(int newModel, int newRate) {
    if (newModel == model && newRate == rate) return;
    model = newModel == kFilterEarlyBoards || newModel == kFilterLaterBoards ? newModel : kFilterOff;
    rate = newRate;
    if (model == kFilterOff || rate <= 0) return;
    fixedStage = OnePoleLowPass(model == kFilterEarlyBoards ? kEarlyBoardsCutoffHz : kLaterBoardsCutoffHz, rate);
    switchableStage = TwoPoleLowPass(kSwitchableCutoffHz, 1.0 / std::sqrt(2.0), rate);
}

void OutputFilter::Restart(bool on) {
    switchOn = on;
    for (int c = 0; c < 2; ++c) fixedMemory[c] = switchableMemory[c] = Memory{};
}

float OutputFilter::Run(const Biquad& f, Memory& m, float x) {
    const double y = f.b0 * x + f.b1 * m.x1 + f.b2 * m.x2 - f.a1 * m.y1 - f.a2 * m.y2;
    m.x2 = m.x1;
    m.x1 = x;
    m.y2 = m.y1;
    m.y1 = y;
    return float(y);
}

void OutputFilter::Process(float* stereo, int frames) {
    if (model == kFilterOff || rate <= 0) return;
    for (int i = 0; i < frames * 2; ++i) {
        Memory& fixed = fixedMemory[i & 1];
        Memory& switchable = switchableMemory[i & 1];
        const float afterFixed = Run(fixedStage, fixed, stereo[i]);
        // The switchable stage runs while it is off too, so switching it on does not click.
        const float afterSwitchable = Run(switchableStage, switchable, afterFixed);
        stereo[i] = switchOn ? afterSwitchable : afterFixed;
    }
    // After silence the memory would decay through denormal numbers, slow on every processor;
    // below any audible level it is rest.
    for (Memory* m : {&fixedMemory[0], &fixedMemory[1], &switchableMemory[0], &switchableMemory[1]})
        if (std::fabs(m->y1) < 1e-15 && std::fabs(m->y2) < 1e-15 && std::fabs(m->x1) < 1e-15 && std::fabs(m->x2) < 1e-15)
            *m = Memory{};
}
