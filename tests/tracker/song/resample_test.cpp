// Resampling a slot by semitones: the new length, the pitch of what it holds, the loop, and the
// limits of a slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tracker/song/resample.h"
#include "tracker/song/song.h"

namespace {

const double kPi = 3.14159265358979323846;

// A sine of `period` bytes, amplitude 100 of 127.
String Sine(int length, double period) {
    std::string s(size_t(length), '\0');
    // Byte k holds round(100·sin(2πk/period)) as its low eight bits, so with period 64 byte 16 is
    // 100 and byte 48 is -100.
    for (int k = 0; k < length; ++k) s[size_t(k)] = char(int(std::lround(100 * std::sin(2 * kPi * k / period))));
    return String::FromBytes(s.data(), s.size());
}

// The period in bytes, from the rising zero crossings of the middle half (no edge effects).
double Period(const String& data) {
    const int n = data.Length();
    int first = -1, last = -1, crossings = 0;
    // Starting at n/4 keeps k - 1 inside the data whenever n is at least 4, and only the middle
    // half of the bytes is measured.
    for (int k = n / 4; k < 3 * n / 4; ++k) {
        // Masking to eight bits and casting to int8_t reads each byte as signed, so 255 counts as
        // -1 and a rising crossing is a negative byte followed by one at or above zero.
        const int a = int8_t(data[k - 1] & 255), b = int8_t(data[k] & 255);
        if (a < 0 && b >= 0) {
            if (first < 0) first = k;
            last = k;
            ++crossings;
        }
    }
    // The spacing is averaged over all crossings: for 20000 bytes of period 64 they run from 5056
    // to 14976, 156 of them, giving 9920 / 155 = 64. Fewer than two crossings give 0, which
    // matches no expected period here.
    return crossings > 1 ? double(last - first) / (crossings - 1) : 0;
}

void Fill(Song& song, int slot, int length, double period, int loopStart, int loopLength) {
    song.sampleData[slot] = Sine(length, period);
    song.sampleLength[slot] = length;
    song.sampleRepeatStart[slot] = loopStart;
    song.sampleRepeatLength[slot] = loopLength;
}

TEST(ResampleSlot, ChangesLengthAndPitchBySemitonesAndScalesTheLoop) {
    struct Case {
        const char* name;
        int semitones;
        int length, loopStart, loopLength;
        int wantLength, wantStart, wantLoop;
    };
    // Each expected length and loop start is the old one times 2^(-semitones/12), landing on an
    // even number: 21189.3 is given as 21190, 4999.5 as 5000 and 4719.4 as 4720. A loop that ended
    // at the sample's end still ends at the new end, and a 2-byte loop at 0 stays as it is.
    const Case cases[] = {
        // 20000 * 2^(-1/12) = 18877.5...; 5000 * that = 4719.4
        {"a semitone up", 1, 20000, 5000, 15000, 18878, 4720, 18878 - 4720},
        {"a semitone down", -1, 20000, 0, 2, 21190, 0, 2},
        {"an octave up", 12, 20000, 4000, 8000, 10000, 2000, 4000},
        {"an octave down", -12, 20000, 4000, 16000, 40000, 8000, 32000},
        {"odd length, a loop ending at its end", 12, 9999, 999, 9000, 5000, 500, 4500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Song song;
        // Period 64 gives the 20000-byte cases about 312 cycles, so after an octave up (period 32)
        // or down (period 128) the measured period still rests on many crossings.
        Fill(song, 5, c.length, 64, c.loopStart, c.loopLength);
        ASSERT_EQ(ResampleSlot(song, 5, c.semitones), kResampled);
        EXPECT_EQ(song.sampleLength[5], c.wantLength);
        EXPECT_EQ(song.sampleData[5].Length(), c.wantLength);
        EXPECT_EQ(song.sampleRepeatStart[5], c.wantStart);
        EXPECT_EQ(song.sampleRepeatLength[5], c.wantLoop);
        // The same cycles in fewer or more bytes: the period scales as the length does.
        EXPECT_NEAR(Period(song.sampleData[5]), 64 * std::pow(2.0, -c.semitones / 12.0), 0.02);
    }
}

TEST(ResampleSlot, AnOctaveUpAndDownGivesTheSoundBack) {
    Song song;
    // 8000 bytes of an 80-byte period: the octave up must make 4000 bytes, and the octave down
    // must bring back exactly 8000.
    Fill(song, 1, 8000, 80, 0, 2);
    const std::string before = song.sampleData[1].ToBytes();
    ASSERT_EQ(ResampleSlot(song, 1, 12), kResampled);
    ASSERT_EQ(ResampleSlot(song, 1, -12), kResampled);
    ASSERT_EQ(song.sampleLength[1], 8000);
    // A band-limited round trip of a low sine: within a step of the original, away from the ends.
    int worst = 0;
    // Both sides are read as signed bytes before the difference, so a step between 127 and -128
    // would count as 255, not 1.
    for (int k = 100; k < 7900; ++k)
        worst = std::max(worst, std::abs(int(int8_t(song.sampleData[1][k] & 255)) - int(int8_t(before[size_t(k)]))));
    EXPECT_LE(worst, 1);
}

TEST(ResampleSlot, StaysWithinTheSlotsLimits) {
    {
        SCOPED_TRACE("longer than a slot holds: cut, the loop inside");
        Song song;
        // 130000 bytes a semitone down would be about 137730, more than the 131070 expected here,
        // so the result is cut and reported as kResampledCut. The loop start 100000 scales to
        // 105946, and the loop is shortened to end at the cut.
        Fill(song, 2, 130000, 50, 100000, 30000);
        ASSERT_EQ(ResampleSlot(song, 2, -1), kResampledCut);
        EXPECT_EQ(song.sampleLength[2], 131070);
        EXPECT_EQ(song.sampleData[2].Length(), 131070);
        EXPECT_EQ(song.sampleRepeatStart[2], 105946);
        EXPECT_EQ(song.sampleRepeatLength[2], 131070 - 105946);
    }
    {
        SCOPED_TRACE("a tiny sample keeps two bytes");
        Song song;
        // Two bytes an octave up would be one byte; the expected length stays at two.
        Fill(song, 3, 2, 4, 0, 2);
        ASSERT_EQ(ResampleSlot(song, 3, 12), kResampled);
        EXPECT_EQ(song.sampleLength[3], 2);
    }
    {
        SCOPED_TRACE("an empty slot is left alone");
        Song song;
        // Length 0 with an empty String: the call reports kNothingToResample and leaves the length
        // at 0.
        song.sampleData[4] = String();
        song.sampleLength[4] = 0;
        song.sampleRepeatLength[4] = 2;
        EXPECT_EQ(ResampleSlot(song, 4, 1), kNothingToResample);
        EXPECT_EQ(song.sampleLength[4], 0);
    }
    {
        SCOPED_TRACE("a short loop that would shrink to nothing becomes no loop");
        Song song;
        // The 4-byte loop at 500 would become 2 bytes at 250 an octave up. Two bytes is the
        // no-loop form, so the start goes back to 0.
        Fill(song, 6, 1000, 20, 500, 4);
        ASSERT_EQ(ResampleSlot(song, 6, 12), kResampled);
        EXPECT_EQ(song.sampleRepeatStart[6], 0);
        EXPECT_EQ(song.sampleRepeatLength[6], 2);
    }
}

}  // namespace
