// The MOD writer and reader: round trips, pinned bytes, refused texts, periods off the table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/error.h"
#include "tests/support/console_capture.h"
#include "tracker/app/my_app.h"
#include "tests/tracker/song/kept_song.h"
#include "tracker/song/song.h"

namespace {

std::vector<std::string>& printed = ConsoleCapture::Lines();

Song& NewSong() { return EmptySong(); }

c_MyApp& NewApp() {
    c_MyApp& app = *new c_MyApp();
    app.ClearSamples();
    app.ClearPatterns();
    app.songTitle = "____________________";
    return app;
}

String Bytes(const std::string& s) { return String::FromBytes(s.data(), s.size()); }
String Bytes(const std::vector<int>& v) {
    std::string s;
    for (int b : v) s += static_cast<char>(b);
    return Bytes(s);
}
std::string Raw(const String& s) { return s.ToBytes(); }

String SampleBytes(int n, int seed) {
    std::string s;
    for (int k = 0; k < n; ++k) s += static_cast<char>((k * 7 + seed * 31) & 255);
    return Bytes(s);
}

// A song using every field: titles, loops, finetunes, three patterns with notes in every channel.
void FillSmallSong(Song& app) {
    app.songTitle = "round trip song_____";
    for (int i = 1; i <= 31; i += 3) {
        app.sampleNames[i] = String("sample ") + String::FromInt(i) + String("______________");
        app.sampleNames[i] = app.sampleNames[i].Slice(0, 22);
        app.sampleLength[i] = 2 * (i * 37);
        app.sampleData[i] = SampleBytes(app.sampleLength[i], i);
        app.sampleFinetune[i] = i & 15;
        app.sampleVolume[i] = i * 2;
        app.sampleRepeatStart[i] = i * 2;
        app.sampleRepeatLength[i] = i * 4;
    }
    app.songLength = 4;
    const int order[] = {0, 2, 1, 2};
    for (int k = 0; k < 4; ++k) app.orderList[k] = order[k];
    for (int p = 0; p <= 2; ++p)
        for (int r = 0; r < 64; ++r)
            for (int c = 0; c < 4; ++c) {
                int n = (p * 64 + r + c) % 40;
                Cell cell{n < 4 ? 0 : 9 + n, (r + c) % 32, (r * 3 + c) & 15, (p * 77 + r * 5 + c) & 255};
                app.SetCell(c, p * 64 + r, cell);
            }
}

void ExpectSameSong(const Song& a, const Song& b) {
    EXPECT_EQ(Raw(a.songTitle), Raw(b.songTitle));
    for (int i = 1; i <= 31; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Raw(a.sampleNames[i]), Raw(b.sampleNames[i]));
        EXPECT_EQ(a.sampleLength[i], b.sampleLength[i]);
        EXPECT_EQ(a.sampleFinetune[i], b.sampleFinetune[i]);
        EXPECT_EQ(a.sampleVolume[i], b.sampleVolume[i]);
        EXPECT_EQ(a.sampleRepeatStart[i], b.sampleRepeatStart[i]);
        EXPECT_EQ(a.sampleRepeatLength[i], b.sampleRepeatLength[i]);
        EXPECT_EQ(a.sampleData[i].Length(), b.sampleData[i].Length());
        EXPECT_TRUE(a.sampleData[i] == b.sampleData[i]);
    }
    EXPECT_EQ(a.songLength, b.songLength);
    EXPECT_EQ(a.highestPattern, b.highestPattern);
    for (int k = 0; k < 128; ++k) EXPECT_EQ(a.orderList[k], b.orderList[k]) << k;
    for (int k = 0; k < (a.highestPattern + 1) * 64; ++k)
        for (int c = 0; c < 4; ++c) {
            Cell x = a.GetCell(c, k), y = b.GetCell(c, k);
            ASSERT_TRUE(x.note == y.note && x.sample == y.sample && x.effect == y.effect && x.param == y.param)
                << "cell " << k << " channel " << c;
        }
}

TEST(ModuleRoundTrip, EverySongTheWriterMakesReadsBackTheSame) {
    ConsoleCapture quiet;
    struct Case { const char* why; void (*fill)(Song&); };
    const Case cases[] = {
        {"cleared song", [](Song&) {}},
        {"small song", FillSmallSong},
        {"foreign sample numbers and finetune bytes are kept",
         [](Song& app) {
             FillSmallSong(app);
             app.SetCell(2, 5, Cell{25, 200, 4, 9});
             app.SetCell(0, 70, Cell{0, 255, 15, 255});
             app.sampleFinetune[4] = 0xF3;
         }},
        {"largest slots and pattern numbers",
         [](Song& app) {
             app.sampleLength[1] = 131070;
             app.sampleData[1] = SampleBytes(131070, 1);
             app.sampleRepeatLength[1] = 131070;
             app.sampleLength[31] = 131070;
             app.sampleData[31] = SampleBytes(131070, 31);
             app.sampleRepeatStart[31] = 131066;
             app.sampleRepeatLength[31] = 4;
             app.songLength = 255;
             app.orderList[127] = 255;
             app.SetCell(3, 255 * 64 + 63, Cell{48, 31, 15, 255});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Song& a = NewSong();
        c.fill(a);
        a.BuildModule();
        Song& b = NewSong();
        b.moduleText = a.moduleText;
        ASSERT_EQ(b.ParseModule(), 0);
        ExpectSameSong(a, b);
        b.BuildModule();
        EXPECT_TRUE(b.moduleOut == a.moduleOut);
    }
}

// A module as another program may write it: its own signature and restart byte,
// table periods, a pattern beyond the order list and bytes after the samples.
TEST(ModuleRoundTrip, ReadAndWrittenAgainDiffersOnlyWhereDocumented) {
    ConsoleCapture quiet;
    Song& app = NewSong();
    std::vector<int> m(1084 + 3 * 1024, 0);
    for (int k = 0; k < 20; ++k) m[k] = 'A' + k;
    for (int i = 1; i <= 31; ++i) {
        int h = 20 + 30 * (i - 1);
        for (int k = 0; k < 22; ++k) m[h + k] = (i + k) & 255;
        m[h + 23] = i % 3;           // length in words
        m[h + 24] = i * 9 & 255;     // finetune byte, some above 15
        m[h + 25] = i * 2;
        m[h + 27] = i % 3 == 2 ? i & 1 : 0;  // loop start in words, inside the sample
        m[h + 29] = 1;
    }
    m[950] = 3;
    m[951] = 0x78;                   // restart byte naming no position: kept
    m[952] = 2, m[953] = 0, m[954] = 1;
    m[1080] = '4', m[1081] = 'C', m[1082] = 'H', m[1083] = 'N';
    for (int cell = 0; cell < 3 * 256; ++cell) {
        int period = app.periodTable[(cell * 5) % 36];
        int s = cell % 40, e = cell % 16;
        int* b = &m[1084 + cell * 4];
        b[0] = (s & 0xF0) | period >> 8, b[1] = period & 255, b[2] = (s & 15) << 4 | e, b[3] = cell & 255;
    }
    int sampleBytes = 0;
    for (int i = 1; i <= 31; ++i) sampleBytes += 2 * (i % 3);
    for (int k = 0; k < sampleBytes; ++k) m.push_back((k * 13) & 255);
    for (int k = 0; k < 5; ++k) m.push_back(0xEE);  // trailing bytes: not part of any slot

    app.moduleText = Bytes(m);
    ASSERT_EQ(app.ParseModule(), 0);
    app.BuildModule();
    std::string in = Raw(Bytes(m)), out = Raw(app.moduleOut);
    ASSERT_EQ(out.size(), in.size() - 5);
    for (size_t k = 0; k < out.size(); ++k) ASSERT_EQ(out[k], in[k]) << "byte " << k;
    EXPECT_EQ(out.substr(1080, 4), "4CHN");
    EXPECT_EQ(out[951], 0x78);
}

// Other programs save loops that run past their sample's end. Players differ in what they make
// of them, so the song keeps them as the file has them until the musician changes that slot.
TEST(ModuleReader, LoopsPastTheSampleEndAreKeptAsTheFileHasThem) {
    ConsoleCapture quiet;
    struct Slot { int length, start, loop; };
    const Slot slots[] = {{64, 40, 40}, {64, 70, 10}, {64, 62, 4}, {64, 0, 64}, {0, 0, 2}};
    Song& source = NewSong();
    for (int i = 1; i <= 5; ++i) {
        source.sampleLength[i] = slots[i - 1].length;
        source.sampleData[i] = SampleBytes(slots[i - 1].length, i);
        source.sampleRepeatStart[i] = slots[i - 1].start;
        source.sampleRepeatLength[i] = slots[i - 1].loop;
    }
    source.BuildModule();  // the writer keeps what it is given
    Song& app = NewSong();
    app.moduleText = source.moduleOut;
    ASSERT_EQ(app.ParseModule(), 0);
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(app.sampleLength[i], slots[i - 1].length);
        EXPECT_EQ(app.sampleRepeatStart[i], slots[i - 1].start);
        EXPECT_EQ(app.sampleRepeatLength[i], slots[i - 1].loop);
    }
    // Loading is no edit: the song saves back as the file was, loops and all.
    app.BuildModule();
    EXPECT_TRUE(app.moduleOut == source.moduleOut);
}

// Byte 951: the position a player loops back to, or a byte of the writing program's that names
// none (0x78 from many trackers, 127 from others). A loaded song writes back the byte it had; a
// position the song has since lost becomes 127, and so does a byte that named none once the song
// has grown to make it a position (players would jump there). A new song writes 127.
TEST(ModuleRoundTrip, TheRestartByteALoadedSongHadIsWrittenBack) {
    ConsoleCapture quiet;
    struct Case {
        const char* why;
        int songLength, byte;
        int editedLength;  // 0: saved as loaded
        int written;
    };
    const Case cases[] = {
        {"a position", 3, 1, 0, 1},
        {"the first position", 3, 0, 0, 0},
        {"the last position", 3, 2, 0, 2},
        {"0x78, many trackers' byte for none", 3, 0x78, 0, 0x78},
        {"0x78 in a long song", 100, 0x78, 0, 0x78},
        {"127, the byte for none this program writes", 3, 127, 0, 127},
        {"127 naming the last of 128 positions", 128, 127, 0, 127},
        {"a position past the song's end", 3, 3, 0, 3},
        {"255", 1, 255, 0, 255},
        {"a position lost when the song was shortened", 4, 3, 3, 127},
        {"a position kept when the song was shortened", 4, 1, 2, 1},
        {"a byte that names none after the song was lengthened", 3, 5, 4, 5},
        {"a byte the lengthened song would jump to", 3, 3, 5, 127},
        {"0x78 after the song was lengthened", 3, 0x78, 10, 0x78},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Song& source = NewSong();
        source.songLength = c.songLength;
        source.BuildModule();
        std::string bytes = Raw(source.moduleOut);
        bytes[951] = static_cast<char>(c.byte);
        Song& app = NewSong();
        app.moduleText = Bytes(bytes);
        ASSERT_EQ(app.ParseModule(), 0);
        if (c.editedLength > 0) app.songLength = c.editedLength;
        app.BuildModule();
        EXPECT_EQ(app.moduleOut[951], c.written);
        if (c.editedLength == 0) {
            EXPECT_TRUE(app.moduleOut == Bytes(bytes)) << "the round trip changed the module";
        }
    }

    Song& app = NewSong();
    app.songLength = 4;
    app.BuildModule();
    std::string bytes = Raw(app.moduleOut);
    bytes[951] = 0x78;
    app.moduleText = Bytes(bytes);
    ASSERT_EQ(app.ParseModule(), 0);
    app.ClearPatterns();  // a new song loops nowhere
    app.songLength = 4;
    app.BuildModule();
    EXPECT_EQ(app.moduleOut[951], 127);
}

struct PinCase {
    const char* why;
    void (*setup)(Song&);
    int offset;
    std::vector<int> bytes;
    int length;  // expected module length; 0 = not checked
};

TEST(ModuleWriter, PinnedBytes) {
    const PinCase cases[] = {
        {"cleared song: one empty pattern, no sample data", [](Song&) {}, 1080, {'M', '.', 'K', '.'}, 2108},
        {"restart byte", [](Song&) {}, 950, {1, 127}, 0},
        {"10000 bytes are 5000 words", [](Song& a) { a.sampleLength[1] = 10000; }, 42, {0x13, 0x88}, 2108 + 10000},
        {"sample header fields in order",
         [](Song& a) {
             a.sampleFinetune[2] = 0x0E, a.sampleVolume[2] = 0x40;
             a.sampleRepeatStart[2] = 0x1234, a.sampleRepeatLength[2] = 0x0246;
         },
         50 + 24, {0x0E, 0x40, 0x09, 0x1A, 0x01, 0x23}, 0},
        {"note 13, sample 17, effect C 20",
         [](Song& a) { a.SetCell(0, 0, Cell{13, 17, 12, 0x20}); }, 1084, {0x13, 0x58, 0x1C, 0x20}, 0},
        {"channel 4 of row 1", [](Song& a) { a.SetCell(3, 1, Cell{48, 1, 0, 0}); }, 1084 + 16 + 12, {0x00, 0x71, 0x10, 0}, 0},
        {"order 0, 3 stores patterns 0..3",
         [](Song& a) { a.songLength = 2, a.orderList[1] = 3; }, 952, {0, 3, 0}, 1084 + 4096},
        {"an odd length gains one zero byte",
         [](Song& a) { a.sampleLength[1] = 3, a.sampleData[1] = Bytes(std::string("\x05\x06\x07")); },
         42, {0, 2}, 2108 + 4},
        {"the padding byte is zero",
         [](Song& a) { a.sampleLength[1] = 3, a.sampleData[1] = Bytes(std::string("\x05\x06\x07")); },
         2108, {5, 6, 7, 0}, 0},
        {"data shorter than the length is padded",
         [](Song& a) { a.sampleLength[1] = 4, a.sampleData[1] = Bytes(std::string("\x09")); }, 2108, {9, 0, 0, 0}, 2112},
        {"length capped at 65535 words, area capped to match",
         [](Song& a) { a.sampleLength[1] = 140000, a.sampleData[1] = SampleBytes(140000, 0); },
         42, {0xFF, 0xFF}, 2108 + 131070},
        {"repeat fields capped at 65535 words",
         [](Song& a) { a.sampleRepeatStart[1] = 200000, a.sampleRepeatLength[1] = 131072; }, 46, {0xFF, 0xFF, 0xFF, 0xFF}, 0},
    };
    for (const PinCase& c : cases) {
        SCOPED_TRACE(c.why);
        Song& app = NewSong();
        app.songTitle = "";
        c.setup(app);
        app.BuildModule();
        if (c.length) {
            EXPECT_EQ(app.moduleOut.Length(), c.length);
        }
        ASSERT_LE(c.offset + static_cast<int>(c.bytes.size()), app.moduleOut.Length());
        for (size_t k = 0; k < c.bytes.size(); ++k) EXPECT_EQ(app.moduleOut[c.offset + k], c.bytes[k]) << "at +" << k;
        EXPECT_TRUE(app.moduleText.SharesWith(app.moduleOut));
    }
}

TEST(ModuleWriter, TitleAndNamesArePaddedWithUnderscores) {
    Song& app = NewSong();
    app.songTitle = "abc";
    app.sampleNames[31] = "a much longer name than twenty-two";
    app.BuildModule();
    std::string out = Raw(app.moduleOut);
    EXPECT_EQ(out.substr(0, 20), "abc_________________");
    EXPECT_EQ(out.substr(20 + 30 * 30, 22), "a much longer name tha");
}

// A minimal valid module with one pattern; callers spoil it.
std::vector<int> MinimalModule() {
    std::vector<int> m(2108, 0);
    m[950] = 1;
    m[1080] = 'M', m[1081] = '.', m[1082] = 'K', m[1083] = '.';
    return m;
}

// A small old module: 15 sample headers, no signature, patterns at 600. Slot 1 holds 8 bytes
// looping over its last 4 with the start stored in bytes (as the oldest files do), slot 3 holds
// 4 bytes; pattern 1 plays C-2 of sample 1 and D-2 of sample 3.
std::vector<int> OldModule() {
    std::vector<int> m(600 + 2 * 1024, 0);
    const std::string title = "old song";
    for (size_t k = 0; k < title.size(); ++k) m[k] = title[k];
    m[20] = 'a';
    m[20 + 23] = 4, m[20 + 25] = 64, m[20 + 27] = 4, m[20 + 29] = 2;  // 4 words, volume 64, loop 4 bytes + 2 words
    m[80 + 23] = 2, m[80 + 25] = 32, m[80 + 29] = 1;                  // slot 3: 2 words, volume 32
    m[470] = 2;                                                       // song length
    m[471] = 120;                                                     // the old tempo byte
    m[472] = 1, m[473] = 0;                                           // order: 1, 0
    const int c2[4] = {0x01, 0xAC, 0x10, 0x00}, d2[4] = {0x01, 0x7D, 0x3C, 0x20};  // period 428 / 381
    for (int k = 0; k < 4; ++k) m[600 + 1024 + k] = c2[k], m[600 + 1024 + 4 + k] = d2[k];
    for (int k = 0; k < 12; ++k) m.push_back(k + 1);                 // 8 + 4 bytes of sample data
    return m;
}

TEST(ModuleReader, OldFifteenSampleModulesLoadIntoTheFirstFifteenSlots) {
    ConsoleCapture quiet;
    Song& app = NewSong();
    FillSmallSong(app);  // slots 16..31 hold samples that must go
    app.moduleText = Bytes(OldModule());
    ASSERT_EQ(app.ParseModule(), 0);
    EXPECT_EQ(Raw(app.songTitle).substr(0, 8), "old song");
    EXPECT_EQ(app.songLength, 2);
    EXPECT_EQ(app.orderList[0], 1);
    EXPECT_EQ(app.sampleLength[1], 8);
    EXPECT_EQ(app.sampleRepeatStart[1], 4) << "a loop start in bytes that only fits that way";
    EXPECT_EQ(app.sampleRepeatLength[1], 4);
    EXPECT_EQ(app.sampleVolume[3], 32);
    EXPECT_EQ(Raw(app.sampleData[3]), "\x09\x0A\x0B\x0C");
    for (int i = 16; i <= 31; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(app.sampleLength[i], 0);
        EXPECT_EQ(app.sampleData[i].Length(), 0);
        EXPECT_EQ(Raw(app.sampleNames[i]), std::string(22, '_'));
    }
    Cell c = app.GetCell(0, 64), d = app.GetCell(1, 64);
    EXPECT_TRUE(c.note == 25 && c.sample == 1 && c.effect == 0) << c.note << " " << c.sample;
    EXPECT_TRUE(d.note == 27 && d.sample == 3 && d.effect == 12 && d.param == 0x20) << d.note << " " << d.sample;

    // Saved as an ordinary module: signature, 31 headers, the restart byte the writer always writes.
    app.BuildModule();
    std::string out = Raw(app.moduleOut);
    EXPECT_EQ(out.substr(1080, 4), "M.K.");
    EXPECT_EQ(static_cast<unsigned char>(out[951]), 127);
    Song& back = NewSong();
    back.moduleText = app.moduleOut;
    ASSERT_EQ(back.ParseModule(), 0);
    ExpectSameSong(app, back);
}

// Other players read these old modules: the order table may name patterns past the song length
// that the file does not store, and the last sample may be cut short.
TEST(ModuleReader, OldModulesWithLeftoverOrderEntriesOrAShortLastSampleLoad) {
    ConsoleCapture quiet;
    {
        SCOPED_TRACE("leftover entries past the song length name patterns 5 and 9, which are not stored");
        auto m = OldModule();
        m[472 + 2] = 5, m[472 + 40] = 9;  // song length 2: entries 2 and 40 are never played
        Song& app = NewSong();
        app.moduleText = Bytes(m);
        ASSERT_EQ(app.ParseModule(), 0);
        EXPECT_EQ(app.highestPattern, 1);
        EXPECT_EQ(app.orderList[0], 1);
        EXPECT_EQ(app.orderList[1], 0);
        EXPECT_EQ(app.orderList[2], 0) << "an entry naming a pattern the file lacks";
        EXPECT_EQ(app.orderList[40], 0);
        EXPECT_EQ(app.GetCell(0, 64).note, 25);
        EXPECT_EQ(Raw(app.sampleData[1]), "\x01\x02\x03\x04\x05\x06\x07\x08");
        EXPECT_EQ(Raw(app.sampleData[3]), "\x09\x0A\x0B\x0C");
        EXPECT_EQ(app.moduleCutShort, 0);
    }
    {
        SCOPED_TRACE("leftover entries naming stored patterns stay");
        auto m = OldModule();
        m[472 + 2] = 1;
        Song& app = NewSong();
        app.moduleText = Bytes(m);
        ASSERT_EQ(app.ParseModule(), 0);
        EXPECT_EQ(app.orderList[2], 1);
    }
    {
        SCOPED_TRACE("the last sample cut short");
        auto m = OldModule();
        m.resize(m.size() - 3);
        Song& app = NewSong();
        app.moduleText = Bytes(m);
        ASSERT_EQ(app.ParseModule(), 0);
        EXPECT_EQ(app.sampleLength[3], 4);
        EXPECT_EQ(Raw(app.sampleData[3]), "\x09");
        EXPECT_EQ(app.moduleCutShort, 1);
    }
}

TEST(ModuleReader, OldModuleDetectionRefusesWhatOnlyLooksLikeOne) {
    struct Spoiled { const char* why; void (*spoil)(std::vector<int>&); };
    const Spoiled cases[] = {
        {"control character in a name", [](std::vector<int>& m) { m[25] = 7; }},
        {"volume above 64", [](std::vector<int>& m) { m[20 + 25] = 65; }},
        {"finetune byte above 15", [](std::vector<int>& m) { m[20 + 24] = 16; }},
        {"loop past the sample either way", [](std::vector<int>& m) { m[20 + 27] = 8; }},
        {"song length 0", [](std::vector<int>& m) { m[470] = 0; }},
        {"pattern number above 63", [](std::vector<int>& m) { m[480] = 64; }},
        {"sample number above 15 in a cell", [](std::vector<int>& m) { m[600 + 2] = 0x10, m[600] = 0x10; }},
        {"period beyond the table", [](std::vector<int>& m) { m[600] = 0x0F, m[601] = 0xFF; }},
    };
    ConsoleCapture quiet;
    for (const Spoiled& c : cases) {
        SCOPED_TRACE(c.why);
        auto m = OldModule();
        c.spoil(m);
        Song& app = NewSong();
        app.moduleText = Bytes(m);
        EXPECT_EQ(app.ParseModule(), Song::kNotAModule);
    }
    // Random bytes and text are not modules.
    std::vector<int> noise(4000);
    unsigned x = 12345;
    for (int& b : noise) b = (x = x * 1103515245 + 12345) >> 16 & 255;
    Song& app = NewSong();
    app.moduleText = Bytes(noise);
    EXPECT_EQ(app.ParseModule(), Song::kNotAModule);
    app.moduleText = Bytes(std::string(5000, 'a'));
    EXPECT_EQ(app.ParseModule(), Song::kNotAModule);
}

TEST(ModuleReader, RefusesTextsItCannotReadAndKeepsTheSong) {
    struct Refused { const char* why; std::vector<int> (*make)(); int result; };
    const int notModule = Song::kNotAModule, damaged = Song::kDamagedModule, wide = Song::kTooManyChannels;
    const Refused cases[] = {
        {"empty text", [] { return std::vector<int>(); }, notModule},
        {"shorter than the header", [] { auto m = MinimalModule(); m.resize(1083); return m; }, notModule},
        {"header without the pattern", [] { auto m = MinimalModule(); m.resize(1084); return m; }, damaged},
        {"order table names a pattern that is missing", [] { auto m = MinimalModule(); m[960] = 1; return m; }, damaged},
        {"foreign signature", [] { auto m = MinimalModule(); m[1081] = 'X'; return m; }, notModule},
        {"eight-channel signature", [] { auto m = MinimalModule(); m[1080] = '8', m[1081] = 'C', m[1082] = 'H', m[1083] = 'N'; return m; }, wide},
        {"six-channel signature", [] { auto m = MinimalModule(); m[1080] = '6'; m[1081] = 'C', m[1082] = 'H', m[1083] = 'N'; return m; }, wide},
        {"sixteen-channel signature", [] { auto m = MinimalModule(); m[1080] = '1'; m[1081] = '6', m[1082] = 'C', m[1083] = 'H'; return m; }, wide},
        {"old module cut in its pattern", [] { auto m = OldModule(); m.resize(1000); return m; }, damaged},
        {"old module whose leftover order entries name patterns it lacks, one byte too long",
         [] { auto m = OldModule(); m[480] = 5; m.push_back(0); return m; }, damaged},
        {"eight channels signed M.K., known by the size",
         [] { auto m = MinimalModule(); m.resize(1084 + 2048); return m; }, wide},
        {"eight channels signed M.K. with samples",
         [] { auto m = MinimalModule(); m[20 + 23] = 3; m.resize(1084 + 2048 + 6, 0x11); return m; }, wide},
    };
    ConsoleCapture quiet;
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.why);
        Song& app = NewSong();
        FillSmallSong(app);
        app.BuildModule();
        std::string before = Raw(app.moduleOut);
        int orderLength = app.orderList.Length();
        app.songPosition = 2;
        app.moduleText = Bytes(c.make());
        EXPECT_EQ(app.ParseModule(), c.result);
        EXPECT_EQ(app.songPosition, 2);
        EXPECT_EQ(app.orderList.Length(), orderLength);
        app.BuildModule();
        EXPECT_TRUE(Raw(app.moduleOut) == before);
    }
    EXPECT_TRUE(printed.empty());
}

TEST(ModuleReader, AcceptsTheFourChannelSignatures) {
    ConsoleCapture quiet;
    for (const char* sig : {"M.K.", "M!K!", "4CHN", "FLT4"}) {
        auto m = MinimalModule();
        for (int k = 0; k < 4; ++k) m[1080 + k] = sig[k];
        Song& app = NewSong();
        app.moduleText = Bytes(m);
        EXPECT_EQ(app.ParseModule(), 0) << sig;
    }
}

TEST(ModuleReader, SampleDataPastTheEndGivesShortSlots) {
    ConsoleCapture quiet;
    auto m = MinimalModule();
    m[20 + 23] = 50;               // slot 1: 100 bytes announced
    m[50 + 23] = 4;                // slot 2: 8 bytes announced
    for (int k = 0; k < 40; ++k) m.push_back(k + 1);  // only 40 present
    Song& app = NewSong();
    app.moduleText = Bytes(m);
    ASSERT_EQ(app.ParseModule(), 0);
    EXPECT_EQ(app.sampleLength[1], 100);
    EXPECT_EQ(app.sampleData[1].Length(), 40);
    EXPECT_EQ(app.sampleData[1][39], 40);
    EXPECT_EQ(app.sampleLength[2], 8);
    EXPECT_EQ(app.sampleData[2].Length(), 0);
    EXPECT_EQ(app.sampleDataOffset, 2108);
    EXPECT_EQ(app.songPosition, 1);  // the pattern counter ends one past the highest pattern
}

// A 31-sample module whose sample data ends early is read, and says so for the status line.
TEST(ModuleReader, SampleDataCutShortIsReadAndFlagged) {
    ConsoleCapture quiet;
    struct Case { int present; int cutShort; };
    const Case cases[] = {{108, 0}, {109, 0}, {107, 1}, {40, 1}, {0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.present);
        auto m = MinimalModule();
        m[20 + 23] = 50;   // slot 1: 100 bytes announced
        m[50 + 23] = 4;    // slot 2: 8 bytes announced
        for (int k = 0; k < c.present; ++k) m.push_back(k + 1);
        Song& app = NewSong();
        app.moduleText = Bytes(m);
        ASSERT_EQ(app.ParseModule(), 0);
        EXPECT_EQ(app.moduleCutShort, c.cutShort);
    }
}

TEST(ModuleReader, PrintsPatternAndSongLength) {
    ConsoleCapture capture;
    Song& app = NewSong();
    app.songLength = 2;
    app.orderList[1] = 3;
    app.BuildModule();
    app.ParseModule();
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0], "Patternlength: 3\n");
    EXPECT_EQ(printed[1], "Songlength: 2\n");
}

// Other programs write finetuned and slightly-off periods and notes of more octaves. Such a
// cell shows its nearest note and keeps the file's period, so the song saves (and plays, since
// playback builds the module) exactly as loaded.
TEST(ModuleReader, PeriodsOffTheTableShowTheNearestNoteAndSaveAsTheyWere) {
    struct PeriodCase { int period; int note; bool kept; const char* why; };
    const PeriodCase cases[] = {
        {0, 0, false, "no note"},
        {0x358, 13, false, "C-1 exactly"},
        {0x35A, 13, true, "two above C-1"},
        {850, 13, true, "C-1 at finetune +1"},
        {832, 13, true, "C-1 at finetune +4"},
        {814, 14, true, "C-1 at finetune +7 is nearer C#1"},
        {880, 13, true, "just inside half a semitone below C-1"},
        {882, 13, true, "just outside half a semitone below C-1"},
        {1712, 13, true, "C-0, an octave below the table"},
        {4095, 13, true, "largest period"},
        {113, 48, false, "B-3 exactly"},
        {110, 48, true, "just inside above B-3"},
        {109, 48, true, "just outside above B-3"},
        {57, 48, true, "B-4, an octave above the table"},
        {1, 48, true, "smallest period"},
        {0x1AC, 25, false, "C-2 exactly"},
    };
    const int n = sizeof cases / sizeof cases[0];
    ConsoleCapture capture;
    auto m = MinimalModule();
    for (int k = 0; k < n; ++k) {
        m[1084 + 4 * k] = 0x20 | cases[k].period >> 8;  // sample 33 (> 31) stays in the cell
        m[1085 + 4 * k] = cases[k].period & 255;
        m[1086 + 4 * k] = 0x1A;                          // sample 33's low nibble 1, effect A
        m[1087 + 4 * k] = 0x40;                          // parameter
    }
    Song& app = NewSong();
    app.moduleText = Bytes(m);
    ASSERT_EQ(app.ParseModule(), 0);
    int kept = 0;
    for (int k = 0; k < n; ++k) {
        SCOPED_TRACE(cases[k].why);
        Cell c = app.GetCell(k % 4, k / 4);
        EXPECT_EQ(c.note, cases[k].note);
        EXPECT_EQ(c.period, cases[k].kept ? cases[k].period : 0);
        EXPECT_EQ(c.sample, 33);
        EXPECT_EQ(c.effect, 10);
        EXPECT_EQ(c.param, 0x40);
        kept += cases[k].kept;
    }
    ASSERT_EQ(printed.size(), 3u);
    EXPECT_EQ(printed[2], "Notes kept at the file's own periods: " + std::to_string(kept) + "\n");

    app.BuildModule();
    EXPECT_EQ(Raw(app.moduleOut), Raw(Bytes(m))) << "saved byte for byte as loaded";
}

// Kept periods go through the writer (which also makes the player's module and the recovery
// copy) and a second load unchanged, in their own cells only; loading another song drops them.
TEST(ModuleRoundTrip, KeptPeriodsSurviveASecondLoadAndOnlyTheirCells) {
    ConsoleCapture quiet;
    Song& a = NewSong();
    FillSmallSong(a);
    a.SetCell(0, 3, Cell{25, 1, 0, 0, 0x1AC - 3});     // a slightly sharp C-2
    a.SetCell(2, 64 + 9, Cell{48, 2, 12, 0x20, 56});   // an octave above B-3
    a.SetCell(3, 2 * 64 + 63, Cell{13, 3, 0, 0, 1712}); // an octave below C-1
    a.BuildModule();
    Song& b = NewSong();
    b.moduleText = a.moduleText;
    ASSERT_EQ(b.ParseModule(), 0);
    ExpectSameSong(a, b);
    EXPECT_EQ(b.GetCell(0, 3).period, 0x1AC - 3);
    EXPECT_EQ(b.GetCell(2, 64 + 9).period, 56);
    EXPECT_EQ(b.GetCell(3, 2 * 64 + 63).period, 1712);
    int keptCells = 0;
    for (int k = 0; k < 3 * 64; ++k)
        for (int c = 0; c < 4; ++c) keptCells += b.GetCell(c, k).period != 0;
    EXPECT_EQ(keptCells, 3);
    b.BuildModule();
    EXPECT_EQ(Raw(b.moduleOut), Raw(a.moduleOut));

    // Loading another song leaves none of them behind.
    Song& other = NewSong();
    FillSmallSong(other);
    other.BuildModule();
    b.ClearPatterns();
    b.moduleText = other.moduleText;
    ASSERT_EQ(b.ParseModule(), 0);
    for (int k = 0; k < 3 * 64; ++k)
        for (int c = 0; c < 4; ++c) ASSERT_EQ(b.GetCell(c, k).period, 0) << k;
}

// The signature tells other players how to play the song: kept as loaded, "M!K!" when the
// patterns need it, "M.K." for a new song.
TEST(ModuleRoundTrip, FourChannelSignatureKeptAsLoaded) {
    ConsoleCapture quiet;
    struct Case { const char* loaded; int highest; const char* written; };
    const Case cases[] = {
        {"M.K.", 0, "M.K."}, {"M!K!", 0, "M!K!"}, {"4CHN", 0, "4CHN"}, {"FLT4", 0, "FLT4"},
        {"FLT4", 63, "FLT4"}, {"FLT4", 64, "M!K!"}, {"M.K.", 64, "M!K!"}, {"4CHN", 99, "M!K!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.loaded) + ", highest pattern " + std::to_string(c.highest));
        auto m = MinimalModule();
        for (int k = 0; k < 4; ++k) m[1080 + k] = c.loaded[k];
        Song& app = NewSong();
        app.moduleText = Bytes(m);
        ASSERT_EQ(app.ParseModule(), 0);
        app.orderList[1] = c.highest;  // edited after the load
        app.BuildModule();
        EXPECT_EQ(Raw(app.moduleOut).substr(1080, 4), c.written);
    }

    auto m = MinimalModule();
    m[1080] = 'F', m[1081] = 'L', m[1082] = 'T', m[1083] = '4';
    c_MyApp& app = NewApp();  // the panel's clear
    app.moduleText = Bytes(m);
    ASSERT_EQ(app.ParseModule(), 0);
    app.history.Song(app, "CLEAR SONG", true);
    app.ClearSong();
    app.BuildModule(String(), 0);
    EXPECT_EQ(Raw(app.moduleOut).substr(1080, 4), "M.K.") << "a cleared song is a new one";
    app.history.Undo(app);
    app.BuildModule(String(), 0);
    EXPECT_EQ(Raw(app.moduleOut).substr(1080, 4), "FLT4") << "undoing the clear brings the song's back";
    app.moduleText = Bytes(OldModule());
    ASSERT_EQ(app.ParseModule(), 0);
    app.BuildModule(String(), 0);
    EXPECT_EQ(Raw(app.moduleOut).substr(1080, 4), "M.K.") << "an old module has none of its own";
}

// The cell coding is one inverse pair over every sample, note, effect and parameter.
TEST(ModuleCells, PackAndUnpackAreInverseOverTheWholeDomain) {
    Song& app = NewSong();
    int notes[37] = {0};
    for (int n = 13; n <= 48; ++n) notes[n - 12] = n;
    long mismatches = 0, cases = 0;
    auto check = [&](int s, int n, int e, int x) {
        int b[4];
        app.PackCell(Cell{n, s, e, x}, b);
        Cell c = app.UnpackCell(b);
        mismatches += c.note != n || c.sample != s || c.effect != e || c.param != x;
        ++cases;
    };
    // Every slot number fully crossed; numbers a file may add (32..255) with edge parameters.
    for (int s = 0; s < 256; ++s)
        for (int n : notes)
            for (int e = 0; e < 16; ++e)
                if (s < 32)
                    for (int x = 0; x < 256; ++x) check(s, n, e, x);
                else
                    for (int x : {0, 1, 0x7F, 0x80, 0xFF}) check(s, n, e, x);
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(cases, 5000000);
    // And the other way: every byte combination with a table period packs back to itself.
    for (int i = 0; i < 36; ++i)
        for (int b0 = 0; b0 < 256; b0 += 16)
            for (int b2 = 0; b2 < 256; ++b2) {
                int period = app.periodTable[i];
                int in[4] = {b0 | period >> 8, period & 255, b2, 0x5A}, out[4];
                app.PackCell(app.UnpackCell(in), out);
                ASSERT_TRUE(in[0] == out[0] && in[1] == out[1] && in[2] == out[2] && in[3] == out[3]) << i << " " << b0 << " " << b2;
            }
    // Every 12-bit period, on the table or not, with every sample number, packs back to itself.
    for (int period = 0; period < 4096; ++period)
        for (int s = 0; s < 256; ++s) {
            int in[4] = {(s & 0xF0) | period >> 8, period & 255, (s & 15) << 4 | 0xC, 0x33}, out[4];
            app.PackCell(app.UnpackCell(in), out);
            ASSERT_TRUE(in[0] == out[0] && in[1] == out[1] && in[2] == out[2] && in[3] == out[3]) << period << " " << s;
        }
}

// A held arrow re-cuts one slot; the song must end as a whole rebuild leaves it, also when
// other slots hold data that does not match their length (a loaded or typed-in sample).
TEST(ModuleRefresh, OneSlotsRefreshEndsAsAWholeRebuild) {
    Song& slot = NewSong();
    Song& whole = NewSong();
    for (Song* app : {&slot, &whole}) {
        FillSmallSong(*app);
        app->BuildModule();
        app->CutSampleData();
        app->sampleData[4] = SampleBytes(500, 9);  // longer than its 296 bytes
        app->sampleData[10] = SampleBytes(5, 3);   // shorter than its 740
        app->sampleLength[7] -= 3;
        app->orderList[2] = 5;                     // edited since the last build: the image grows
    }
    // Slot 7 and the two whose data did not match their length are cut again, and only they:
    // the application builds their sounds again.
    EXPECT_EQ(slot.RefreshSampleData(7), 1u << 4 | 1u << 7 | 1u << 10);
    whole.BuildModule();
    EXPECT_EQ(whole.CutSampleData(), Song::kAllSlots);
    EXPECT_EQ(Raw(slot.moduleText), Raw(whole.moduleText));
    EXPECT_TRUE(slot.moduleOut == slot.moduleText);
    for (int i = 1; i <= 31; ++i) EXPECT_EQ(Raw(slot.sampleData[i]), Raw(whole.sampleData[i])) << i;
    EXPECT_EQ(slot.sampleDataOffset, whole.sampleDataOffset);
    EXPECT_EQ(slot.sampleDataCursor, whole.sampleDataCursor);
}

TEST(ModuleRefresh, LengthChangesCutOrExtendOneSlot) {
    Song& app = NewSong();
    FillSmallSong(app);
    app.BuildModule();
    std::string slot1 = Raw(app.sampleData[1]);
    std::vector<std::string> others;
    for (int i = 2; i <= 31; ++i) others.push_back(Raw(app.sampleData[i]));

    app.sampleLength[1] += 16;
    app.RefreshSampleData(1);
    EXPECT_EQ(Raw(app.sampleData[1]), slot1 + std::string(16, '\0'));
    for (int i = 2; i <= 31; ++i) EXPECT_EQ(Raw(app.sampleData[i]), others[i - 2]) << i;

    app.sampleLength[1] = 11;  // odd: the module pads it, the slot keeps 11 bytes
    app.RefreshSampleData(1);
    EXPECT_EQ(Raw(app.sampleData[1]), slot1.substr(0, 11));
    for (int i = 2; i <= 31; ++i) EXPECT_EQ(Raw(app.sampleData[i]), others[i - 2]) << i;
}

}  // namespace
