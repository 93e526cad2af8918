// song.cpp: the default song, "Harbour Lights": five synthesised samples, five patterns
// and an order list of seven positions, written as a 31-sample "M.K." module.
// Only plain effects that every player reads alike are used: F (speed, below 32),
// A (volume slide), C (set volume) and D00 (break to row 0).
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tools/gen_data/gen_data.h"

namespace gen {

namespace {

// Amiga periods of finetune 0, C-1 .. B-3 (note numbers 13 .. 48).
constexpr int kPeriods[36] = {
  856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,  // octave 1
  428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,  // octave 2
  214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,  // octave 3
};

// "C-1" .. "B-3" to note numbers 13 .. 48.
int Note(const char* name) {
  static const char* const kNames[12] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};
  for (int k = 0; k < 12; ++k)
    if (std::strncmp(name, kNames[k], 2) == 0) return 13 + 12 * (name[2] - '1') + k;
  return 0;
}

// Deterministic noise, the same on every machine.
struct Lcg {
  uint32_t s = 0x2F6E2B1u;
  double Next() {  // -1 .. 1
    s = s * 1664525u + 1013904223u;
    return double(s >> 8) / double(1u << 23) - 1.0;
  }
};

int8_t Clip(double v) {
  const long r = std::lround(v);
  return int8_t(r > 127 ? 127 : r < -128 ? -128 : r);
}

const double kPi = std::acos(-1.0);

struct Sample {
  const char* name;
  std::vector<int8_t> data;
  int volume;       // 0..64
  int repeatStart;  // bytes, even
  int repeatLength; // bytes, even; 2 = one-shot
};

// Lead: 32-byte cycle (C-2 sounds at 261 Hz). A bright attack that settles into a
// pulse whose width sweeps once per 1024-byte loop, so the loop joins seamlessly.
Sample Lead() {
  Sample s{"harbour lead", {}, 40, 1024, 1024};
  for (int n = 0; n < 2048; ++n) {
    const double phase = (n % 32) / 32.0;
    const double saw = 1.0 - 2.0 * phase;
    const double width = 0.5 + 0.3 * std::sin(2 * kPi * (n % 1024) / 1024.0);
    const double pulse = phase < width ? 0.8 : -0.8;
    const double attack = n < 1024 ? std::exp(-n / 300.0) : 0.0;
    s.data.push_back(Clip(100 * (attack * saw + (1 - attack) * pulse)));
  }
  return s;
}

// Bass: 64-byte cycle (C-2 sounds at 131 Hz). Harmonics fade during the first 512 bytes,
// then a round tone of exact cycles loops.
Sample Bass() {
  Sample s{"round bass", {}, 56, 512, 2048};
  for (int n = 0; n < 2560; ++n) {
    const double t = 2 * kPi * (n % 64) / 64.0;
    const double bright = n < 512 ? 1.0 - n / 512.0 : 0.0;
    double v = std::sin(t) + 0.25 * std::sin(2 * t);
    for (int h = 2; h <= 8; ++h) v += bright * 0.6 * std::sin(h * t) / h;
    s.data.push_back(Clip(72 * v));
  }
  return s;
}

// Kick: a sine falling from 180 Hz to 45 Hz at the C-2 rate of 8363 Hz.
Sample Kick() {
  Sample s{"kick", {}, 64, 0, 2};
  double phase = 0;
  for (int n = 0; n < 2400; ++n) {
    const double t = n / 8363.0;
    const double f = 45 + 135 * std::exp(-t / 0.04);
    phase += 2 * kPi * f / 8363.0;
    const double env = std::exp(-t / 0.12) * (1 - std::exp(-n / 8.0));
    s.data.push_back(Clip(118 * env * std::sin(phase)));
  }
  return s;
}

// Snare: noise over a short 190 Hz body.
Sample Snare() {
  Sample s{"snare", {}, 50, 0, 2};
  Lcg noise;
  for (int n = 0; n < 2600; ++n) {
    const double t = n / 8363.0;
    const double body = std::sin(2 * kPi * 190 * t) * std::exp(-t / 0.05);
    const double hiss = noise.Next() * std::exp(-t / 0.09);
    s.data.push_back(Clip(105 * (0.45 * body + 0.75 * hiss)));
  }
  return s;
}

// Hi-hat: differentiated noise (a crude high pass), very short.
Sample HiHat() {
  Sample s{"hihat", {}, 30, 0, 2};
  Lcg noise;
  noise.s = 0x51A7u;
  double last = 0;
  for (int n = 0; n < 700; ++n) {
    const double t = n / 8363.0;
    const double x = noise.Next();
    s.data.push_back(Clip(90 * (x - last) * std::exp(-t / 0.03)));
    last = x;
  }
  return s;
}

enum Slot { kLead = 1, kBass = 2, kKick = 3, kSnare = 4, kHat = 5 };
enum Chan { kChBass = 0, kChLead = 1, kChDrums = 2, kChHats = 3 };

struct Cell { int note = 0, sample = 0, effect = 0, param = 0; };
struct Pattern { Cell cell[64][4]; };

void Put(Pattern& p, int row, int ch, const char* note, int sample, int effect = 0, int param = 0) {
  p.cell[row][ch] = Cell{note ? Note(note) : 0, sample, effect, param};
}
void Effect(Pattern& p, int row, int ch, int effect, int param) {
  p.cell[row][ch].effect = effect;
  p.cell[row][ch].param = param;
}

// Am, F, C, G: one chord per 16 rows (a bar at speed 6).
const char* const kRoots[4] = {"A-1", "F-1", "C-2", "G-1"};
const char* const kOctaves[4] = {"A-2", "F-2", "C-3", "G-2"};
const char* const kFifths[4] = {"E-2", "C-2", "G-2", "D-2"};

void Drums(Pattern& p, bool fill) {
  for (int bar = 0; bar < 4; ++bar) {
    const int r = bar * 16;
    Put(p, r + 0, kChDrums, "C-2", kKick);
    Put(p, r + 4, kChDrums, "C-2", kSnare);
    Put(p, r + 8, kChDrums, "C-2", kKick);
    Put(p, r + 10, kChDrums, "C-2", kKick, 0xC, 40);
    Put(p, r + 12, kChDrums, "C-2", kSnare);
  }
  if (fill) {
    Put(p, 58, kChDrums, "C-2", kSnare, 0xC, 24);
    Put(p, 60, kChDrums, "D-2", kSnare, 0xC, 36);
    Put(p, 62, kChDrums, "E-2", kSnare, 0xC, 48);
  }
}

void Hats(Pattern& p) {
  for (int r = 0; r < 64; r += 2)
    Put(p, r, kChHats, "G-3", kHat, 0xC, r % 4 == 0 ? 44 : 28);
}

void BassLine(Pattern& p) {
  for (int bar = 0; bar < 4; ++bar) {
    const int r = bar * 16;
    Put(p, r + 0, kChBass, kRoots[bar], kBass);
    Put(p, r + 3, kChBass, kRoots[bar], kBass, 0xC, 40);
    Put(p, r + 6, kChBass, kOctaves[bar], kBass);
    Put(p, r + 8, kChBass, kRoots[bar], kBass);
    Put(p, r + 11, kChBass, kFifths[bar], kBass, 0xC, 44);
    Put(p, r + 14, kChBass, kOctaves[bar], kBass, 0xC, 36);
  }
}

struct Step { int row; const char* note; };

void Melody(Pattern& p, const std::vector<Step>& steps) {
  for (const Step& s : steps) Put(p, s.row, kChLead, s.note, kLead);
}

std::vector<Pattern> Patterns() {
  std::vector<Pattern> ps(5);

  // 0: intro, rhythm section alone; the speed is set once at the very start.
  Drums(ps[0], true);
  Hats(ps[0]);
  BassLine(ps[0]);
  Effect(ps[0], 0, kChLead, 0xF, 6);

  // 1: theme.
  Drums(ps[1], false);
  Hats(ps[1]);
  BassLine(ps[1]);
  Melody(ps[1], {{0, "E-3"}, {6, "D-3"}, {8, "C-3"}, {12, "D-3"}, {14, "E-3"},
                 {16, "F-3"}, {20, "E-3"}, {22, "C-3"}, {24, "A-2"},
                 {32, "G-2"}, {36, "C-3"}, {40, "E-3"}, {44, "G-3"}, {46, "E-3"},
                 {48, "D-3"}, {52, "B-2"}, {54, "G-2"}, {56, "B-2"}, {60, "D-3"}});
  for (int r = 27; r < 32; ++r) Effect(ps[1], r, kChLead, 0xA, 0x02);
  for (int r = 61; r < 64; ++r) Effect(ps[1], r, kChLead, 0xA, 0x03);

  // 2: answer, higher, with a drum fill into the next position.
  Drums(ps[2], true);
  Hats(ps[2]);
  BassLine(ps[2]);
  Melody(ps[2], {{0, "A-3"}, {4, "G-3"}, {6, "E-3"}, {8, "C-3"}, {12, "E-3"},
                 {16, "F-3"}, {18, "E-3"}, {20, "F-3"}, {22, "A-3"}, {24, "G-3"},
                 {32, "E-3"}, {34, "G-3"}, {36, "C-3"}, {40, "E-3"}, {44, "D-3"}, {46, "C-3"},
                 {48, "B-2"}, {50, "D-3"}, {52, "G-3"}, {56, "D-3"}, {60, "B-2"}});
  for (int r = 26; r < 32; ++r) Effect(ps[2], r, kChLead, 0xA, 0x01);

  // 3: bridge, arpeggios on the lead channel, quieter and swelling back up.
  Drums(ps[3], true);
  BassLine(ps[3]);
  for (int bar = 0; bar < 4; ++bar) {
    static const char* const kArp[4][4] = {{"A-2", "C-3", "E-3", "C-3"}, {"F-2", "A-2", "C-3", "A-2"},
                                           {"G-2", "C-3", "E-3", "C-3"}, {"G-2", "B-2", "D-3", "B-2"}};
    for (int k = 0; k < 8; ++k) {
      const int r = bar * 16 + 2 * k;
      Put(ps[3], r, kChLead, kArp[bar][k % 4], kLead, 0xC, 16 + 4 * bar + k);
      Put(ps[3], r + 1, kChHats, "G-3", kHat, 0xC, 14);
    }
  }

  // 4: ending, a held A minor that fades, then a break ends the song after 32 rows.
  Put(ps[4], 0, kChDrums, "C-2", kKick);
  Put(ps[4], 0, kChBass, "A-1", kBass);
  Put(ps[4], 0, kChLead, "A-2", kLead);
  Put(ps[4], 0, kChHats, "E-3", kLead, 0xC, 28);
  for (int r = 8; r < 32; ++r) {
    Effect(ps[4], r, kChBass, 0xA, 0x01);
    Effect(ps[4], r, kChLead, 0xA, 0x01);
    Effect(ps[4], r, kChHats, 0xA, 0x01);
  }
  Effect(ps[4], 31, kChDrums, 0xD, 0x00);
  return ps;
}

const std::vector<int> kOrder = {0, 1, 2, 1, 3, 2, 4};

void PutName(std::string& out, const char* text, size_t size) {
  std::string field(size, '\0');
  field.replace(0, std::strlen(text), text);
  out += field;
}
void PutWord(std::string& out, int words) {
  out += char(words >> 8 & 0xFF);
  out += char(words & 0xFF);
}

}  // namespace

std::string DefaultSong() {
  std::vector<Sample> samples = {Lead(), Bass(), Kick(), Snare(), HiHat()};
  std::vector<Pattern> patterns = Patterns();

  std::string out;
  PutName(out, "Harbour Lights", 20);
  for (int i = 0; i < 31; ++i) {
    if (i < int(samples.size())) {
      const Sample& s = samples[i];
      PutName(out, s.name, 22);
      PutWord(out, int(s.data.size()) / 2);
      out += char(0);  // finetune
      out += char(s.volume);
      PutWord(out, s.repeatStart / 2);
      PutWord(out, s.repeatLength / 2);
    } else {
      // Empty slot at full volume, so a sample loaded into it later is heard.
      PutName(out, "", 22);
      PutWord(out, 0);
      out += char(0);
      out += char(64);
      PutWord(out, 0);
      PutWord(out, 1);
    }
  }
  out += char(kOrder.size());
  out += char(127);
  for (int k = 0; k < 128; ++k) out += char(k < int(kOrder.size()) ? kOrder[k] : 0);
  out += "M.K.";
  for (const Pattern& p : patterns)
    for (int r = 0; r < 64; ++r)
      for (int ch = 0; ch < 4; ++ch) {
        const Cell& c = p.cell[r][ch];
        const int period = c.note ? kPeriods[c.note - 13] : 0;
        out += char((c.sample & 0xF0) | (period >> 8));
        out += char(period & 0xFF);
        out += char((c.sample & 0x0F) << 4 | c.effect);
        out += char(c.param);
      }
  for (const Sample& s : samples) out.append(reinterpret_cast<const char*>(s.data.data()), s.data.size());
  return out;
}

}  // namespace gen
