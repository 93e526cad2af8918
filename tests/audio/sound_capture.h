// sound_capture.h: building WAV bytes for fixtures, and reading the sound that the OpenAL and
// libmikmod file writers capture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

std::string Le16(int v);
std::string Le32(uint32_t v);
std::string Chunk(const std::string& id, const std::string& payload);
// A format chunk body: PCM tag unless given otherwise.
std::string FmtBody(int channels, int bits, int rate, int tag = 1);
// "RIFF" size "WAVE" followed by the chunks.
std::string Riff(const std::string& chunks);
// 16-bit mono sine, amplitude 0.5 of full scale.
std::string Sine16(int rate, double seconds, double hz);

void WriteFile(const std::string& path, const std::string& bytes);
// Threads of this process now: a sound output that stops its mixing thread shows here.
int ThreadCount();
std::string MakeTempDir();

// A captured WAV file from its data chunk on, as floats -1..1 per sample (interleaved). A data size
// of 0 or 0xFFFFFFFF (a writer still running) means "to the end of the file". PCM 16 and float 32.
struct Capture {
    int channels = 0;
    int rate = 0;
    std::vector<float> samples;

    bool Read(const std::string& path, long fromFrame = 0);
    long Frames() const { return channels ? long(samples.size()) / channels : 0; }
    // Root mean square over frames [from, to), all channels.
    double Rms(long from, long to) const;
    // First and last frame where any channel is louder than the threshold; -1 if none.
    long FirstLoud(float threshold) const;
    long LastLoud(float threshold) const;
};

// A one-pattern "M.K." module: sample 1 is a looping square wave, started at row 0 on the
// channels listed (0..3); the other channels stay silent. The order list plays pattern 0 twice.
std::string TinyMod(const std::vector<int>& soundingChannels);

// A four-channel "M.K." module built cell by cell, for tests that need more than TinyMod.
struct ModSample {
    std::string data;        // signed 8-bit values, an even count
    int loopStart = 0;       // bytes, even
    int loopLength = 0;      // bytes, even; 0: no loop
    int volume = 64;
};
struct ModCell {
    int pattern, row, channel;  // channel 0..3
    int period, sample, effect, parameter;
};
// `orders` lists the patterns played (the song length is its size); every pattern up to the
// highest one named is stored; samples are slots 1, 2, ...
std::string BuildMod(const std::vector<ModSample>& samples, const std::vector<int>& orders,
                     const std::vector<ModCell>& cells);
