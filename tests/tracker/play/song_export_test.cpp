// The song exported as FLAC, Ogg Vorbis and MP3 read back with libsndfile against the WAV
// export, and the four channels' stems summed against the mix; through the real player, with
// no device.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "audio/output_filter.h"
#include "platform/stream.h"
#include "runtime/error.h"
#include "tests/platform/temp_folder.h"
#include "tests/support/console_capture.h"
#include "tracker/play/song_export.h"
#include "tracker/song/song.h"

namespace {

// A file as libsndfile decodes it: values in 16-bit steps (a 24-bit file keeps its fractions).
struct Decoded {
    long frames = -1;
    int channels = 0, rate = 0;
    std::string title;
    std::vector<double> samples;  // interleaved
};

Decoded Decode(const std::string& path) {
    Decoded d;
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return d;
    d.frames = long(info.frames);
    d.channels = info.channels;
    d.rate = info.samplerate;
    const char* title = sf_get_string(f, SF_STR_TITLE);
    d.title = title ? title : "";
    std::vector<int> values(size_t(info.frames) * size_t(info.channels));
    sf_readf_int(f, values.data(), info.frames);
    sf_close(f);
    for (int v : values) d.samples.push_back(double(v) / 65536.0);
    return d;
}

double Rms(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x * x;
    return v.empty() ? 0 : std::sqrt(sum / double(v.size()));
}

Song& DefaultSong() {
    static Song* song = [] {
        Song* s = new Song();
        SetConsoleSink([](const char*) {});
        s->ClearSamples();
        s->ClearPatterns();
        EXPECT_EQ(s->ReadModule(LoadBytes(QH_DATA_DIR "/default.dat")), 0);
        SetConsoleSink(nullptr);
        s->songTitle = "A SONG______________";
        return s;
    }();
    return *song;
}

void Export(Song& song, const RenderSettings& mix, const std::string& path, int kind = SongExport::kByEnding) {
    SongExport e;
    std::string error;
    ASSERT_TRUE(e.Begin(song, mix, String::FromFileName(path), &error, kind)) << error;
    while (e.Step(10.0)) {
    }
    ASSERT_TRUE(e.Finish(&error)) << error;
}

// The difference from the WAV export, in dB under the WAV's own level, and the level itself.
struct Likeness {
    double differenceDb, levelDb;
};
Likeness Compare(const Decoded& wav, const Decoded& other) {
    std::vector<double> difference;
    const size_t n = std::min(wav.samples.size(), other.samples.size());
    for (size_t i = 0; i < n; ++i) difference.push_back(other.samples[i] - wav.samples[i]);
    const std::vector<double> head(other.samples.begin(), other.samples.begin() + long(n));
    return {20 * std::log10(Rms(difference) / Rms(wav.samples)), 20 * std::log10(Rms(head) / Rms(wav.samples))};
}

// Every kind at the WAV export's length; FLAC holds its very values, Ogg Vorbis and MP3 decode
// to within 20 dB of it at the same level (0.5 dB), and the three carry the song's title.
TEST(SongExport, EveryKindReadsBackAsTheWavExport) {
    ConsoleCapture quiet;
    TempFolder t;
    Song& song = DefaultSong();
    RenderSettings mix;
    mix.separation = 64;
    mix.filterModel = kFilterEarlyBoards;
    Export(song, mix, t / "song.wav");
    const Decoded wav = Decode(t / "song.wav");
    ASSERT_GT(wav.frames, 44100 * 10) << "the default song lasts longer";
    ASSERT_EQ(wav.channels, 2);
    struct Case {
        const char* ending;
        double most;  // dB: the difference's level under the WAV's, at most
    };
    const Case cases[] = {{".flac", -200}, {".ogg", -20}, {".mp3", -20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending);
        const std::string path = t / (std::string("song") + c.ending);
        Export(song, mix, path);
        const Decoded d = Decode(path);
        EXPECT_NEAR(double(d.frames), double(wav.frames), 1.0);
        EXPECT_EQ(d.channels, 2);
        EXPECT_EQ(d.rate, 44100);
        EXPECT_EQ(d.title, "A SONG");
        if (std::string(c.ending) == ".flac") {
            EXPECT_TRUE(d.samples == wav.samples) << "FLAC holds the WAV's values";
            continue;
        }
        const Likeness l = Compare(wav, d);
        std::printf("%s: difference %.1f dB under the WAV export, level %+.2f dB\n", c.ending, l.differenceDb, l.levelDb);
        EXPECT_LT(l.differenceDb, c.most);
        EXPECT_NEAR(l.levelDb, 0.0, 0.5);
    }
}

// The four channels, each alone, at 24 bits: where the mix does not clip their sum is the
// mix within one of its 16-bit steps, with the mutes, filter model and replay of the mix, on
// three songs. A muted channel's file is silence.
TEST(StemExport, TheFourChannelsSumToTheMix) {
    ConsoleCapture quiet;
    TempFolder t;
    Song& song = DefaultSong();
    // A song of its own: E0x switching the filter, a pattern loop, a jump back that ends it.
    const std::unique_ptr<Song> loopsOwner(new Song());  // freed at the end, as the sanitizers ask
    Song& loops = *loopsOwner;
    loops.ClearSamples();
    loops.ClearPatterns();
    loops.sampleData[1] = song.sampleData[1];
    loops.sampleLength[1] = song.sampleLength[1];
    loops.sampleRepeatStart[1] = song.sampleRepeatStart[1];
    loops.sampleRepeatLength[1] = song.sampleRepeatLength[1];
    loops.sampleVolume[1] = 64;
    loops.songLength = 2;
    loops.orderList[1] = 1;
    for (int c = 0; c < 4; ++c) loops.SetCell(c, 0 + 4 * c, {25 + 3 * c, 1, 0, 0});
    loops.SetCell(1, 8, {0, 0, 0xE, 0x00});
    loops.SetCell(2, 12, {0, 0, 0xE, 0x60});
    loops.SetCell(2, 20, {0, 0, 0xE, 0x62});
    loops.SetCell(3, 24, {30, 1, 0xE, 0x01});
    loops.SetCell(0, 64 + 10, {37, 1, 0xB, 0x00});
    struct Case {
        const char* why;
        Song* song;
        RenderSettings mix;
        const char* ending;
    };
    RenderSettings wide, crisp, filtered;
    wide.separation = 128;
    crisp.separation = 64;
    crisp.interpolation = false;
    crisp.muted[2] = true;
    crisp.filterModel = kFilterLaterBoards;
    filtered.filterModel = kFilterEarlyBoards;
    const Case cases[] = {
        {"the default song, full stereo", &song, wide, ".wav"},
        {"crisp, the later boards' filter, channel 3 muted", &song, crisp, ".flac"},
        {"E0x and a pattern loop, the earlier boards' filter", &loops, filtered, ".flac"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Export(*c.song, c.mix, t / "mix.wav");
        const Decoded mix = Decode(t / "mix.wav");
        StemExport stems;
        std::string error;
        ASSERT_TRUE(stems.Begin(*c.song, c.mix, String::FromFileName(t / (std::string("stem") + c.ending)), &error)) << error;
        while (stems.Step(10.0)) {
        }
        ASSERT_TRUE(stems.Finish(&error)) << error;
        std::vector<double> sum(mix.samples.size(), 0.0);
        for (int ch = 1; ch <= 4; ++ch) {
            const Decoded stem = Decode(t / ("stem-" + std::to_string(ch) + c.ending));
            ASSERT_EQ(stem.frames, mix.frames) << "channel " << ch;
            if (c.mix.muted[ch - 1]) {
                EXPECT_EQ(Rms(stem.samples), 0.0) << "channel " << ch << " is muted";
            }
            for (size_t i = 0; i < sum.size(); ++i) sum[i] += stem.samples[i];
        }
        long counted = 0, beyond = 0;
        double worst = 0;
        for (size_t i = 0; i < sum.size(); ++i) {
            if (std::fabs(mix.samples[i]) >= 32767) continue;  // clipped in the mix
            ++counted;
            worst = std::max(worst, std::fabs(sum[i] - mix.samples[i]));
            if (std::fabs(sum[i] - mix.samples[i]) > 1.0) ++beyond;
        }
        std::printf("%s: %ld values, the sum at most %.3f steps from the mix\n", c.why, counted, worst);
        EXPECT_GT(counted, long(sum.size() * 9 / 10));
        EXPECT_EQ(beyond, 0) << "worst " << worst << " steps";
    }
}

}  // namespace
