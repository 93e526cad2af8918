// Sample files other than WAV: files of each kind written here by the sound-file library itself,
// loaded through LOAD's path, and 8SVX files written by SAVE SMP read back by that library.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/platform/temp_folder.h"
#include "tests/tracker/song/fake_dialogs.h"
#include "tracker/app/my_app.h"
#include "tracker/song/sample_files.h"

using namespace std::string_literals;

// libsndfile's Ogg reader leaves the stream's Vorbis info allocated when it refuses a stream cut
// in its headers (a few kilobytes a refused file, inside the library, nothing the tracker holds):
// the sanitizer build's leak check is told, so the refusal stays tested there.
extern "C" const char* __lsan_default_suppressions() { return "leak:vorbis_info_init\n"; }

namespace {

const double kPi = 3.14159265358979323846;

String Bytes(const std::string& s) { return String::FromBytes(s.data(), s.size()); }

// The test sound of channel c at time t seconds: two partials, and for stereo a third that the
// two channels carry with opposite signs, so only a true average of the channels removes it.
double Sound(int c, int channels, double t) {
    const double s = 0.55 * std::sin(2 * kPi * 110 * t) + 0.2 * std::sin(2 * kPi * 330 * t + 1.0);
    if (channels == 1) return s;
    return s + (c == 0 ? 0.15 : -0.15) * std::sin(2 * kPi * 55 * t);
}
double Average(double t) { return Sound(0, 1, t); }  // of either: the third partial cancels

// Frames of the sound quantised to `bits`, left-justified in 32 bits as the library takes them.
std::vector<int> Frames(int channels, int bits, int rate, int frames) {
    std::vector<int> v(size_t(frames) * size_t(channels));
    const double top = double(1 << (bits - 1)) - 1;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            v[size_t(i) * size_t(channels) + size_t(c)] =
                int(std::lround(Sound(c, channels, double(i) / rate) * top)) * (1 << (32 - bits));
    return v;
}

// A file of the given libsndfile format written by the library; empty when it cannot write it.
std::string Encode(const std::string& path, int format, int channels, int rate, const std::vector<int>& frames) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return "";
    sf_writef_int(f, frames.data(), sf_count_t(frames.size() / size_t(channels)));
    sf_close(f);
    return ReadBytes(path);
}

struct Fixture {
    TempFolder t;
    FakeDialogs dialogs;
    c_MyApp& app = *new c_MyApp();

    Fixture() {
        app.ClearSamples();
        app.ClearPatterns();
        app.statusText = "ALL RIGHT";
    }
    std::string Status() const { return app.statusText.EncodeUtf8(); }
    // LOAD with the chooser answering `path`, into slot `slot`.
    void Load(const std::string& path, int slot) {
        app.currentSample = slot;
        FakeDialogs::answer = path;
        app.LoadSample();
    }
    void Save(const std::string& path, int slot) {
        app.currentSample = slot;
        FakeDialogs::answer = path;
        app.SaveSample();
    }
};

struct KindCase {
    const char* name;
    const char* file;
    int format;
    int channels;
    int bits;       // of the values handed to the library
    int rate;
    int frames;
    int tolerance;  // in 8-bit steps; 0: every byte exact
};

// Files at C-2's rate keep every frame and convert exactly as WAV files do; files far above it
// come through the converter at 8363 frames a second, near the ideal sound at those instants.
TEST(SampleFiles, EachKindLoadsToTheExpectedEightBitBytes) {
    const KindCase cases[] = {
        {"AIFF 8-bit mono", "a.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_S8, 1, 8, 8363, 3000, 0},
        {"AIFF 16-bit stereo", "b.aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2, 16, 8363, 3000, 0},
        {"AIFF 24-bit mono", "c.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 1, 24, 16000, 3000, 0},
        {"FLAC 8-bit stereo", "d.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_S8, 2, 8, 8363, 3000, 0},
        {"FLAC 16-bit mono", "e.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 16, 11025, 3000, 0},
        {"FLAC 24-bit stereo", "f.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 2, 24, 8363, 3000, 0},
        {"8SVX 8-bit mono", "g.8svx", SF_FORMAT_SVX | SF_FORMAT_PCM_S8, 1, 8, 8363, 3001, 0},
        {"8SVX 16-bit mono", "h.iff", SF_FORMAT_SVX | SF_FORMAT_PCM_16, 1, 16, 16726, 3000, 0},
        {"FLAC 24-bit stereo at 44.1 kHz, converted", "i.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 2, 24, 44100, 16000, 1},
        {"AIFF 16-bit mono at 96 kHz, converted", "j.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 16, 96000, 30000, 1},
        {"Ogg Vorbis stereo at 44.1 kHz, converted", "k.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 24, 44100, 16000, 4},
        {"MP3 mono at 44.1 kHz, converted", "l.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 24, 44100, 16000, 4},
        {"MP3 stereo at 22.05 kHz, converted", "m.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2, 24, 22050, 8000, 4},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        const std::vector<int> frames = Frames(c.channels, c.bits, c.rate, c.frames);
        ASSERT_FALSE(Encode(f.t / c.file, c.format, c.channels, c.rate, frames).empty()) << "the library cannot write it";
        f.app.sampleNames[7] = "keep me_______________";
        f.app.sampleVolume[7] = 40;
        f.Load(f.t / c.file, 7);
        ASSERT_EQ(f.Status(), "ALL RIGHT");
        const std::string got = f.app.sampleData[7].ToBytes();
        EXPECT_EQ(f.app.sampleLength[7], int(got.size()));
        EXPECT_EQ(f.app.sampleNames[7].EncodeUtf8(), "keep me_______________");
        EXPECT_EQ(f.app.sampleVolume[7], 40);
        if (c.tolerance == 0) {
            // Channels averaged (the sum divided, towards zero), then the top byte.
            std::string want;
            for (int i = 0; i < c.frames; ++i) {
                int64_t sum = 0;
                for (int ch = 0; ch < c.channels; ++ch) sum += frames[size_t(i) * size_t(c.channels) + size_t(ch)];
                want += char((sum / c.channels) >> 24);
            }
            EXPECT_EQ(got, want);
            continue;
        }
        const int n = int(std::floor(c.frames * 8363.0 / c.rate));
        ASSERT_EQ(int(got.size()), n);
        // The converter's filter rings where the sound starts and stops; the middle is compared.
        int worst = 0, at = 0;
        for (int k = 64; k < n - 64; ++k) {
            const int want = int(std::floor(128 * Average(k / 8363.0)));
            const int diff = std::abs(int(int8_t(got[size_t(k)])) - want);
            if (diff > worst) worst = diff, at = k;
        }
        EXPECT_LE(worst, c.tolerance) << "at byte " << at;
    }
}

// One rule for every file: a WAV of another encoding goes through the decoder and the rate rule
// like any other file; a long recording is cut at what a slot holds (after the conversion, for
// one far above C-2's rate), and the status line says so.
TEST(SampleFiles, WavOfOtherEncodingsFollowsTheRateRuleAndLongFilesAreCut) {
    struct Case {
        const char* name;
        const char* file;
        int format, rate, frames, bytes;
        int keptRate;  // frames a second of the loaded bytes
        const char* status;
    };
    const Case cases[] = {
        {"mu-law WAV at 11.025 kHz: frame for frame", "t.wav", SF_FORMAT_WAV | SF_FORMAT_ULAW, 11025, 5000, 5000, 11025,
         "ALL RIGHT"},
        {"mu-law WAV at 44.1 kHz: converted", "u.wav", SF_FORMAT_WAV | SF_FORMAT_ULAW, 44100, 5000, 948, 8363, "ALL RIGHT"},
        {"A-law WAV at 22.05 kHz: converted", "v.wav", SF_FORMAT_WAV | SF_FORMAT_ALAW, 22050, 5000, 1896, 8363, "ALL RIGHT"},
        {"FLAC at 16.726 kHz, longer than a slot", "w.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 16726, 140000, 131070, 16726,
         "TOO LONG: CUT..."},
        {"FLAC at 48 kHz, longer than a slot once converted", "x.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 800000,
         131070, 8363, "TOO LONG: CUT..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        ASSERT_FALSE(Encode(f.t / c.file, c.format, 1, c.rate, Frames(1, 16, c.rate, c.frames)).empty());
        f.Load(f.t / c.file, 1);
        ASSERT_EQ(f.Status(), c.status);
        ASSERT_EQ(f.app.sampleLength[1], c.bytes);
        // The sound is still where it belongs at the last bytes kept.
        for (int k : {c.bytes / 2, c.bytes - 200}) {
            const int want = int(std::floor(128 * Average(double(k) / c.keptRate)));
            EXPECT_NEAR(int(int8_t(f.app.sampleData[1][k] & 255)), want, 8) << "byte " << k;
        }
    }
}

// What neither reader takes keeps the texts the status line always had, and the slot.
TEST(SampleFiles, RefusedFilesKeepTheSlotAndSayWhy) {
    Fixture probe;
    const std::string flac = Encode(probe.t / "whole.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 8363, Frames(1, 16, 8363, 3000));
    const std::string ogg = Encode(probe.t / "whole.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 8363, Frames(1, 16, 8363, 3000));
    struct Case { const char* name; std::string bytes; const char* status; };
    const Case cases[] = {
        {"text", "not a sound at all, only words"s, "NOT A WAV FILE..."},
        {"empty", "", "NOT A WAV FILE..."},
        {"a FLAC cut inside its first frame", flac.substr(0, flac.size() / 2), "DAMAGED FILE..."},
        {"an Ogg cut in its headers", ogg.substr(0, 100), "DAMAGED FILE..."},
        {"an AIFF whose header says nothing", "FORM\0\0\0\x04" "AIFF"s, "DAMAGED FILE..."},
        {"an 8SVX of Fibonacci deltas", "FORM\0\0\0\x2A" "8SVXVHDR\0\0\0\x14\0\0\0\x02\0\0\0\0\0\0\0\0\x20\xAB\x01\x01\0\x01\0\0"
                                        "BODY\0\0\0\x02\x01\x02"s, "NOT PCM AUDIO..."},
        {"an AIFC of a foreign codec", "FORM\0\0\0\x44" "AIFCFVER\0\0\0\x04\xA2\x80\x51\x40" "COMM\0\0\0\x18\0\x01\0\0\0\x02\0\x10"
                                       "\x40\x0C\xAC\x44\0\0\0\0\0\0XXXX\0\0SSND\0\0\0\x0C\0\0\0\0\0\0\0\0\0\0\0\0"s,
         "NOT PCM AUDIO..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.app.sampleData[3] = Bytes("\x05\x06"s);
        f.app.sampleLength[3] = 2;
        WriteBytes(f.t / "in.flac", c.bytes);
        f.Load(f.t / "in.flac", 3);
        EXPECT_EQ(f.Status(), c.status);
        EXPECT_EQ(f.app.sampleData[3].ToBytes(), "\x05\x06"s);
        EXPECT_EQ(f.app.sampleLength[3], 2);
    }
}

// The bytes with `patch` written at the first place `tag` occurs plus `skip`.
std::string Patched(std::string bytes, const std::string& tag, size_t skip, const std::string& patch) {
    const size_t at = bytes.find(tag);
    if (at == std::string::npos || at + skip + patch.size() > bytes.size()) return "<" + tag + " not found>";
    bytes.replace(at + skip, patch.size(), patch);
    return bytes;
}
std::string Le32(uint32_t v) { return {char(v & 255), char(v >> 8 & 255), char(v >> 16 & 255), char(v >> 24 & 255)}; }
// An AIFF's 80-bit rate: sign and exponent, then the mantissa with its leading 1.
std::string Extended(double x) {
    if (x == 0) return std::string(10, '\0');
    int exponent = 0;
    const double m = std::frexp(std::fabs(x), &exponent);  // x = m * 2^exponent, 0.5 <= m < 1
    const uint64_t mantissa = uint64_t(std::ldexp(m, 64));
    const int e = exponent - 1 + 16383;
    std::string b = {char((x < 0 ? 0x80 : 0) | (e >> 8 & 0x7F)), char(e & 255)};
    for (int shift = 56; shift >= 0; shift -= 8) b += char(mantissa >> shift & 255);
    return b;
}

// One verdict for one fault, whatever the kind of file: a file that decodes to no sound at all,
// and one at a rate no recording has (none, or past 256 times C-2's), is DAMAGED FILE..., and the
// slot keeps its bytes and its loop.
TEST(SampleFiles, NoSoundAndNoRateAreDamagedInEveryKindOfFile) {
    Fixture probe;
    const std::vector<int> frames = Frames(1, 16, 8363, 3000);
    auto make = [&](const char* name, int format) { return Encode(probe.t / name, format, 1, 8363, frames); };
    const std::string wav = make("a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const std::string flt = make("b.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const std::string ulaw = make("c.wav", SF_FORMAT_WAV | SF_FORMAT_ULAW);
    const std::string aiff = make("d.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16);
    const std::string flac = make("e.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    const std::string svx = make("f.8svx", SF_FORMAT_SVX | SF_FORMAT_PCM_S8);
    const std::string ogg = make("g.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    const std::string emptyWav = Encode(probe.t / "h.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8363, {});
    // FLAC's STREAMINFO: the rate is the 20 bits from byte 18 of the file.
    std::string flacNoRate = flac;
    flacNoRate[18] = 0, flacNoRate[19] = 0, flacNoRate[20] = char(flacNoRate[20] & 0x0F);
    struct Case { const char* name; std::string bytes; };
    const Case cases[] = {
        {"an Ogg cut by its last byte", ogg.substr(0, ogg.size() - 1)},
        {"an AIFF whose sound starts past its end", Patched(aiff, "SSND", 8, Le32(0x00FF7F7F))},
        {"a WAV whose data chunk is empty", emptyWav},
        {"a PCM WAV at 0 Hz", Patched(wav, "fmt ", 12, Le32(0))},
        {"a float WAV at 0 Hz", Patched(flt, "fmt ", 12, Le32(0))},
        {"a mu-law WAV at 0 Hz", Patched(ulaw, "fmt ", 12, Le32(0))},
        {"an AIFF at 0 Hz", Patched(aiff, "COMM", 16, Extended(0))},
        {"an AIFF at half a frame a second", Patched(aiff, "COMM", 16, Extended(0.5))},
        {"an AIFF at a negative rate", Patched(aiff, "COMM", 16, Extended(-8363))},
        {"a FLAC at 0 Hz", flacNoRate},
        {"an 8SVX at 0 Hz", Patched(svx, "VHDR", 20, "\0\0"s)},
        {"a PCM WAV at 3 MHz", Patched(wav, "fmt ", 12, Le32(3000000))},
        {"a mu-law WAV at 3 MHz", Patched(ulaw, "fmt ", 12, Le32(3000000))},
        {"a PCM WAV at 4 GHz", Patched(wav, "fmt ", 12, Le32(0xFFFFFFFF))},
        {"an AIFF at 3 MHz", Patched(aiff, "COMM", 16, Extended(3e6))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.bytes[0], '<') << c.bytes;
        Fixture f;
        f.app.sampleData[3] = Bytes("\x05\x06\x07\x08\x09\x0A"s);
        f.app.sampleLength[3] = 6;
        f.app.sampleRepeatStart[3] = 2, f.app.sampleRepeatLength[3] = 4;
        WriteBytes(f.t / "in.snd", c.bytes);
        f.Load(f.t / "in.snd", 3);
        EXPECT_EQ(f.Status(), "DAMAGED FILE...");
        EXPECT_EQ(f.app.sampleData[3].ToBytes(), "\x05\x06\x07\x08\x09\x0A"s);
        EXPECT_EQ(f.app.sampleLength[3], 6);
        EXPECT_EQ(f.app.sampleRepeatStart[3], 2);
        EXPECT_EQ(f.app.sampleRepeatLength[3], 4);
    }
    // The patched rates were the only fault: the same files at 8363 Hz load.
    for (const std::string* whole : {&wav, &flt, &ulaw, &aiff, &flac, &svx, &ogg}) {
        Fixture f;
        WriteBytes(f.t / "in.snd", *whole);
        f.Load(f.t / "in.snd", 3);
        EXPECT_EQ(f.Status(), "ALL RIGHT");
    }
}

// A WAV of an encoding the WAV reader does not decode but the decoder does loads as any file:
// GSM 6.10 states 0 bits a sample, which is no damage.
TEST(SampleFiles, AGsmWavLoadsThroughTheDecoder) {
    Fixture f;
    const std::string gsm = Encode(f.t / "gsm.wav", SF_FORMAT_WAV | SF_FORMAT_GSM610, 1, 8000, Frames(1, 16, 8000, 4000));
    ASSERT_FALSE(gsm.empty());
    ASSERT_EQ(gsm.substr(20, 2), "\x31\x00"s) << "format tag 0x31, GSM 6.10";
    ASSERT_EQ(gsm.substr(34, 2), "\0\0"s) << "and 0 bits a sample";
    f.Load(f.t / "gsm.wav", 2);
    ASSERT_EQ(f.Status(), "ALL RIGHT");
    ASSERT_GE(f.app.sampleLength[2], 4000);  // whole GSM frames of 160 samples
    int worst = 0;
    for (int k = 400; k < 3600; ++k)
        worst = std::max(worst, std::abs(int(int8_t(f.app.sampleData[2][k] & 255)) - int(std::floor(128 * Average(k / 8000.0)))));
    EXPECT_LE(worst, 16) << "GSM is a lossy speech codec, but the sound is there";
}

// A WAV follows the rate rule as every other file does: the same sound as a WAV and as a FLAC
// loads to the very same bytes, at any rate (a 48 kHz WAV used to play 2.4 octaves low and be cut
// after 2.7 s).
TEST(SampleFiles, AWavAndAFlacOfTheSameSoundLoadToTheSameBytes) {
    struct Case { int rate, frames; const char* status; };
    const Case cases[] = {
        {8363, 6000, "ALL RIGHT"}, {16726, 6000, "ALL RIGHT"}, {16727, 6000, "ALL RIGHT"}, {22050, 9000, "ALL RIGHT"},
        {44100, 30000, "ALL RIGHT"}, {48000, 48000 * 20, "TOO LONG: CUT..."}, {96000, 40000, "ALL RIGHT"},
        {192000, 80000, "ALL RIGHT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        Fixture f;
        const std::vector<int> frames = Frames(1, 16, c.rate, c.frames);
        ASSERT_FALSE(Encode(f.t / "s.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, c.rate, frames).empty());
        ASSERT_FALSE(Encode(f.t / "s.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, c.rate, frames).empty());
        f.Load(f.t / "s.wav", 1);
        EXPECT_EQ(f.Status(), c.status);
        f.Load(f.t / "s.flac", 2);
        EXPECT_EQ(f.Status(), c.status);
        const int expected = c.rate > 16726 ? std::min(131070, int(std::floor(double(c.frames) * 8363 / c.rate))) : c.frames;
        ASSERT_EQ(f.app.sampleLength[1], expected);
        EXPECT_TRUE(f.app.sampleData[1] == f.app.sampleData[2]) << "the WAV and the FLAC differ";
        if (c.rate <= 16726) continue;
        // At C-2's rate: the 110 Hz partial is where it belongs, at the start and at the end.
        int worst = 0, at = 0;
        for (int k = 64; k < expected - 64; k += 7) {
            const int diff = std::abs(int(int8_t(f.app.sampleData[1][k] & 255)) - int(std::floor(128 * Average(k / 8363.0))));
            if (diff > worst) worst = diff, at = k;
        }
        EXPECT_LE(worst, 1) << "at byte " << at;
    }
}

// What lies above what C-2's rate can hold (4181.5 Hz) is taken out on the way down, at every
// rate and through every halving, and does not fold back in as a lower tone: a loud tone there
// loads as silence.
TEST(SampleFiles, SoundAboveWhatC2sRateHoldsDoesNotFoldBackIn) {
    struct Case { int rate; double hz; };
    const Case cases[] = {
        {22050, 5000}, {22050, 10000}, {44100, 5000}, {44100, 10500}, {44100, 17000}, {44100, 21000},
        {48000, 7000}, {96000, 12000}, {96000, 40000}, {192000, 23000}, {192000, 90000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, a tone at " + std::to_string(int(c.hz)) + " Hz");
        Fixture f;
        const int n = c.rate / 2;
        std::vector<int> frames(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) frames[size_t(i)] = int(std::lround(0.9 * std::sin(2 * kPi * c.hz * i / c.rate) * 32767)) * 65536;
        ASSERT_FALSE(Encode(f.t / "tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, c.rate, frames).empty());
        f.Load(f.t / "tone.wav", 1);
        ASSERT_EQ(f.Status(), "ALL RIGHT");
        int loudest = 0;
        // The converter's filter rings where the tone starts and stops; the middle is judged.
        for (int k = 200; k < f.app.sampleLength[1] - 200; ++k)
            loudest = std::max(loudest, std::abs(int(int8_t(f.app.sampleData[1][k] & 255)) * 2 + 1));  // floor: -1 and 0 are silence
        EXPECT_LE(loudest, 1) << "a step of 8 bits is left";
    }
}

// A loaded sample takes the file's own loop (a WAV's sampler chunk, an 8SVX's repeat part), at
// the rate it is loaded at, even and inside the sample; a file without one leaves no loop, so a
// drum loaded over a looped lead does not drone.
TEST(SampleFiles, ALoadedSampleTakesTheFilesOwnLoopOrNone) {
    // A sampler chunk: 36 bytes, then loops of 24 (cue id, type, first frame, last frame, ...).
    auto smpl = [](uint32_t loops, uint32_t first, uint32_t last) {
        std::string body(28, '\0');
        body += Le32(loops) + Le32(0);
        if (loops > 0) body += Le32(0) + Le32(0) + Le32(first) + Le32(last) + Le32(0) + Le32(0);
        return "smpl" + Le32(uint32_t(body.size())) + body;
    };
    struct Case {
        const char* name;
        int format, rate, frames;
        std::string chunk;     // appended to a WAV
        int start, loop;       // expected; 0, 2: none
    };
    const Case cases[] = {
        {"a WAV without a sampler chunk", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8363, 6000, "", 0, 2},
        {"a WAV whose sampler chunk names no loop", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8363, 6000, smpl(0, 0, 0), 0, 2},
        {"a WAV looping frames 1000..4999", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8363, 6000, smpl(1, 1000, 4999), 1000, 4000},
        {"odd loop ends made even", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8363, 6000, smpl(1, 1001, 4001), 1000, 3002},
        {"a loop past the end cut at the end", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8363, 6000, smpl(1, 3000, 9000), 3000, 3000},
        {"a loop of two frames is none", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8363, 6000, smpl(1, 100, 101), 0, 2},
        {"a 44.1 kHz WAV's loop at C-2's rate", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 30000, smpl(1, 4410, 26459), 836,
         4180},
        {"a mu-law WAV's loop", SF_FORMAT_WAV | SF_FORMAT_ULAW, 8363, 6000, smpl(1, 2000, 2999), 2000, 1000},
        {"a FLAC", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 8363, 6000, "", 0, 2},
        {"an 8SVX without a repeat part", SF_FORMAT_SVX | SF_FORMAT_PCM_S8, 8363, 6000, "", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        std::string bytes = Encode(f.t / "in.snd", c.format, 1, c.rate, Frames(1, 16, c.rate, c.frames));
        ASSERT_FALSE(bytes.empty());
        if (!c.chunk.empty()) {
            bytes += c.chunk;
            bytes.replace(4, 4, Le32(uint32_t(bytes.size() - 8)));
            WriteBytes(f.t / "in.snd", bytes);
        }
        // The slot held a looped lead before.
        f.app.sampleData[6] = Bytes(std::string(20000, '\x40'));
        f.app.sampleLength[6] = 20000;
        f.app.sampleRepeatStart[6] = 100, f.app.sampleRepeatLength[6] = 300;
        f.Load(f.t / "in.snd", 6);
        ASSERT_EQ(f.Status(), "ALL RIGHT");
        EXPECT_EQ(f.app.sampleRepeatStart[6], c.start);
        EXPECT_EQ(f.app.sampleRepeatLength[6], c.loop);
        // Undone, the lead comes back with its loop.
        EXPECT_STREQ(f.app.history.Undo(f.app), "LOAD SMP");
        EXPECT_EQ(f.app.sampleRepeatStart[6], 100);
        EXPECT_EQ(f.app.sampleRepeatLength[6], 300);
    }
}

// One undo step takes a loaded FLAC back out of its slot.
TEST(SampleFiles, ALoadedFileIsOneUndoStep) {
    Fixture f;
    f.app.sampleData[2] = Bytes("\x01\x02\x03\x04"s);
    f.app.sampleLength[2] = 4;
    f.app.sampleRepeatStart[2] = 0;
    f.app.sampleRepeatLength[2] = 4;
    Encode(f.t / "in.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 8363, Frames(2, 16, 8363, 5000));
    f.Load(f.t / "in.flac", 2);
    ASSERT_EQ(f.app.sampleLength[2], 5000);
    EXPECT_STREQ(f.app.history.Undo(f.app), "LOAD SMP");
    EXPECT_EQ(f.app.sampleData[2].ToBytes(), "\x01\x02\x03\x04"s);
    EXPECT_EQ(f.app.sampleLength[2], 4);
    EXPECT_EQ(f.app.sampleRepeatLength[2], 4);
}

// 8SVX from SAVE SMP: the ending chooses it, the library reads it back byte for byte at C-2's
// rate, and LOAD gives back the very bytes; its header carries the name, volume and loop.
TEST(SampleFiles, EightSvxWrittenBySaveReadsBackIdentical) {
    struct Case {
        const char* name;
        const char* file;
        int length, loopStart, loopLength;
    };
    const Case cases[] = {
        {"odd length, no loop", "one.8svx", 4001, 0, 2},
        {"looped, capital ending", "TWO.IFF", 3000, 1000, 1500},
        {"the longest sample", "three.8SVX", 131070, 0, 131070},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        std::string data(size_t(c.length), '\0');
        uint32_t x = 12345;
        for (char& b : data) b = char((x = x * 1103515245u + 12345u) >> 23);  // every byte value
        f.app.sampleData[4] = Bytes(data);
        f.app.sampleLength[4] = c.length;
        f.app.sampleRepeatStart[4] = c.loopStart;
        f.app.sampleRepeatLength[4] = c.loopLength;
        f.app.sampleVolume[4] = 48;
        f.app.sampleNames[4] = "snare_________________";
        f.Save(f.t / c.file, 4);
        ASSERT_EQ(f.Status(), "ALL RIGHT");

        const std::string file = ReadBytes(f.t / c.file);
        ASSERT_EQ(file.substr(8, 8), "8SVXVHDR");
        SF_INFO info{};
        SNDFILE* s = sf_open((f.t / c.file).c_str(), SFM_READ, &info);
        ASSERT_NE(s, nullptr) << sf_strerror(nullptr);
        EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_SVX);
        EXPECT_EQ(info.samplerate, 8363);
        EXPECT_EQ(info.channels, 1);
        ASSERT_EQ(info.frames, c.length);
        std::vector<short> read(size_t(c.length));
        EXPECT_EQ(sf_readf_short(s, read.data(), c.length), c.length);
        sf_close(s);
        for (int k = 0; k < c.length; ++k)
            if (read[size_t(k)] != int8_t(data[size_t(k)]) * 256) FAIL() << "byte " << k << " differs";

        f.app.sampleRepeatStart[9] = 2, f.app.sampleRepeatLength[9] = 10;  // another sample's loop
        f.Load(f.t / c.file, 9);
        ASSERT_EQ(f.Status(), "ALL RIGHT");
        EXPECT_EQ(f.app.sampleData[9].ToBytes(), data);
        // And the very same loop: the repeat part, or none.
        EXPECT_EQ(f.app.sampleRepeatStart[9], c.loopStart);
        EXPECT_EQ(f.app.sampleRepeatLength[9], c.loopLength);

        // VHDR: one-shot part, repeat part, cycles, rate, octaves, compression, volume.
        auto be32 = [&](size_t at) {
            return uint32_t(uint8_t(file[at])) << 24 | uint32_t(uint8_t(file[at + 1])) << 16 |
                   uint32_t(uint8_t(file[at + 2])) << 8 | uint32_t(uint8_t(file[at + 3]));
        };
        const bool loops = c.loopLength > 2;
        EXPECT_EQ(be32(20), uint32_t(loops ? c.loopStart : c.length));
        EXPECT_EQ(be32(24), uint32_t(loops ? c.loopLength : 0));
        EXPECT_EQ(be32(32) >> 16, 8363u);
        EXPECT_EQ(be32(36), 0xC000u);
        EXPECT_EQ(file.substr(40, 14), "NAME\0\0\0\x06snare\0"s);
        EXPECT_EQ(be32(4), file.size() - 8);
    }
    Fixture f;
    f.app.sampleData[1] = Bytes("\x00\x7F\x80\xFF"s);
    f.app.sampleLength[1] = 4;
    f.Save(f.t / "plain.wav", 1);
    EXPECT_EQ(ReadBytes(f.t / "plain.wav").substr(0, 4), "RIFF") << "other endings still save WAV";
}

}  // namespace
