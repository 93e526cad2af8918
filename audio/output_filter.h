// output_filter.h: the output stage of the format's original hardware, modelled for the
// post-mix stage (post_mix.h). Between its sound chip and the socket sat a fixed low-pass and,
// after it, a switchable one that songs turn on and off with E0x. Two models of the fixed stage
// (its earlier boards and its later ones) and "off", which leaves the mix as it is.
//
// Each stage runs at the output rate as one biquad whose coefficients are computed from the
// circuit's cut-off frequency so that its gain follows the analogue circuit's within a few
// tenths of a dB up to 12 kHz at 44.1 and 48 kHz: the poles by impulse invariance, the zeros
// chosen so the gain matches the circuit's at DC, at half the rate and at one point between
// (a quarter of the rate for the one-pole stage, the cut-off for the two-pole one).
// (A bilinear design would bend the gain towards zero at half the rate, and a plain one-pole
// would sit more than a dB above the circuit at 12 kHz.)
#pragma once

// The models, as the settings file and the panel number them.
constexpr int kFilterOff = 0;          // the mix as the mixer made it; E0x changes nothing
constexpr int kFilterEarlyBoards = 1;  // fixed low-pass about 4.4 kHz, then the switchable one
constexpr int kFilterLaterBoards = 2;  // fixed low-pass about 34 kHz, then the switchable one
constexpr int kFilterModels = 3;
// The switchable filter at the start of every song and render, until the song's first E0x:
// off (README, "Output filter models", says why).
constexpr bool kSwitchableFilterAtStart = false;

// The circuits' published figures (README, "Output filter models", says where each comes from).
constexpr double kEarlyBoardsCutoffHz = 4421.0;  // one-pole RC: 1 / (2 pi 360 ohm 0.1 uF)
constexpr double kLaterBoardsCutoffHz = 34000.0; // one-pole RC
constexpr double kSwitchableCutoffHz = 3300.0;   // two-pole Butterworth (Q = 1/sqrt 2)

// y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] - a1 y[n-1] - a2 y[n-2]
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};
// A one-pole RC low-pass (6 dB per octave) at cutoffHz, for `rate` frames a second. The cut-off
// may lie above half the rate (the later boards' at 44.1 kHz): the gain is then the circuit's
// below half the rate.
Biquad OnePoleLowPass(double cutoffHz, double rate);
// A two-pole low-pass (12 dB per octave) of quality q at cutoffHz; q = 1/sqrt(2) is Butterworth.
Biquad TwoPoleLowPass(double cutoffHz, double q, double rate);

// One stream's filter: the model, the switchable filter's state and both stages' memory, on
// both channels. The live output and every render keep their own, so each starts from rest.
class OutputFilter {
public:
    // The model (kFilterOff .. kFilterLaterBoards; anything else is off) at `rate` frames a
    // second. The memory stays, so a change while a song plays does not click.
    void Configure(int model, int rate);
    // From rest, with the switchable filter on or off: at every start of a song and a render.
    void Restart(bool switchOn);
    // E0x: the switchable filter on (E00) or off (E01) from the next frame processed.
    void Switch(bool on) { switchOn = on; }
    bool SwitchedOn() const { return switchOn; }
    int Model() const { return model; }
    int Rate() const { return rate; }
    // `frames` stereo frames (interleaved, full scale +-1.0), in place.
    void Process(float* stereo, int frames);

private:
    struct Memory {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };
    static float Run(const Biquad& f, Memory& m, float x);

    int model = kFilterOff;
    int rate = 0;               // frames a second the coefficients are for; 0 before Configure
    bool switchOn = false;      // E00 turned the switchable filter on, E01 off
    Biquad fixedStage, switchableStage;
    Memory fixedMemory[2], switchableMemory[2];  // left, right
};
