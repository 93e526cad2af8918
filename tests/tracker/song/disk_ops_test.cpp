// Disk operations with the dialogs answered by the test: chosen path, cancel, confirm yes
// and no, and files that cannot be read, parsed or written.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>

#include "audio/audio_data.h"
#include "platform/stream.h"
#include "tests/platform/temp_folder.h"
#include "tests/runtime/child_process.h"
#include "tests/support/console_capture.h"
#include "tests/tracker/song/fake_dialogs.h"
#include "tracker/app/export_command.h"
#include "tracker/app/my_app.h"
#include "tracker/song/messages.h"

using namespace std::string_literals;

namespace {

String Bytes(const std::string& s) { return String::FromBytes(s.data(), s.size()); }
String Path(const std::string& s) { return String::FromNarrow(s.c_str()); }

std::string Le16(int v) { return {char(v & 255), char(v >> 8 & 255)}; }
std::string Le32(int v) { return Le16(v & 0xFFFF) + Le16(v >> 16 & 0xFFFF); }
std::string Chunk(const std::string& id, const std::string& body) { return id + Le32(int(body.size())) + body; }
// A RIFF/WAVE file: format chunk (tag 1 = PCM), optional extra chunk, data chunk.
std::string Wav(int channels, int bits, const std::string& data, int tag = 1, bool withData = true) {
    const int block = channels * bits / 8;
    std::string fmt = Le16(tag) + Le16(channels) + Le32(8363) + Le32(8363 * block) + Le16(block) + Le16(bits);
    std::string chunks = Chunk("fmt ", fmt) + Chunk("LIST", "info");
    if (withData) chunks += Chunk("data", data);
    return "RIFF" + Le32(int(4 + chunks.size())) + "WAVE" + chunks;
}

std::string Riff(const std::string& chunks) { return "RIFF" + Le32(int(4 + chunks.size())) + "WAVE" + chunks; }
// At C-2's rate, so the frames load as they are (a file far above it is converted first).
std::string Fmt(int channels, int bits, int tag = 1, int rate = 8363) {
    const int block = channels * bits / 8;
    return Chunk("fmt ", Le16(tag) + Le16(channels) + Le32(rate) + Le32(rate * block) + Le16(block) + Le16(bits));
}
// WAVE_FORMAT_EXTENSIBLE: the real tag is the first two bytes of the sub-format GUID.
std::string ExtensibleFmt(int channels, int bits, const std::string& guid) {
    const int block = channels * bits / 8;
    return Chunk("fmt ", Le16(0xFFFE) + Le16(channels) + Le32(8363) + Le32(8363 * block) + Le16(block) + Le16(bits) +
                             Le16(22) + Le16(bits) + Le32(3) + guid);
}
const std::string kPcmGuid = "\x01\0\0\0\0\0\x10\0\x80\0\0\xAA\0\x38\x9B\x71"s;
std::string Float32(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return Le32(int(u));
}
std::string Float64(double d) {
    uint64_t u;
    std::memcpy(&u, &d, 8);
    return Le32(int(u & 0xFFFFFFFF)) + Le32(int(u >> 32));
}

struct DiskFixture {
    TempFolder t;
    FakeDialogs dialogs;
    c_MyApp& app = *new c_MyApp();

    DiskFixture() {
        app.ClearSamples();
        app.ClearPatterns();
        std::string header = "RIFF\x24\0\0\0WAVEfmt "s;
        header.resize(40, '\x01');  // no WAV header: saved samples get the built-in one
        app.wavHeaderTemplate = Bytes(header);
        app.statusText = "ALL RIGHT";
    }
    std::string Status() const { return app.statusText.EncodeUtf8(); }
};

// A song with something in every part a load or a clear could touch.
void FillSong(c_MyApp& a, const char* title, int note) {
    a.songTitle = title;
    a.songLength = 3;
    a.orderList[0] = 0, a.orderList[1] = 2, a.orderList[2] = 1;
    a.SetCell(1, 2 * 64 + 7, {note, 2, 12, 0x30});
    a.SetCell(3, 1 * 64 + 63, {note + 1, 31, 15, 5});
    a.sampleNames[2] = "bass__________________";
    a.sampleVolume[2] = 33;
    a.sampleData[2] = Bytes("\x10\x20\x30\x40"s);
    a.sampleLength[2] = 4;
}

// Every song field a load may change, as text, to compare before and after.
std::string SongState(c_MyApp& a) {
    std::string s = a.songTitle.EncodeUtf8() + "|" + std::to_string(a.songLength) + "|" +
                    std::to_string(a.orderList.Length()) + "|";
    for (int k = 0; k < 128; ++k) s += std::to_string(a.orderList[k]) + ",";
    for (int ch = 0; ch < 4; ++ch)
        for (int i = 0; i < 8193; ++i) {
            Cell c = a.GetCell(ch, i);
            if (c.note || c.sample || c.effect || c.param)
                s += std::to_string(i) + ":" + std::to_string(c.note) + "/" + std::to_string(c.sample) + ";";
        }
    for (int i = 1; i <= 31; ++i)
        s += a.sampleNames[i].EncodeUtf8() + std::to_string(a.sampleLength[i]) + a.sampleData[i].ToBytes() + "|";
    return s + std::to_string(a.speed) + "/" + std::to_string(a.songPosition) + "/" + std::to_string(a.currentRow);
}

// Runs `save` with writes limited to `bytes` per file.
template <typename F>
void WithFileSizeLimit(long bytes, F save) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{}, small{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    small = old;
    small.rlim_cur = rlim_t(bytes);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    save();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
    signal(SIGXFSZ, SIG_DFL);
}

// Runs `body` in a child that a file which blocks or never ends cannot hold up: it is killed after
// a few seconds, and (outside AddressSanitizer, which reserves its own address space) it runs
// out of memory at 1 GiB instead of taking the machine's. Its printed lines come back. An
// exception ends the child there (it would otherwise run the rest of the tests).
ChildResult Bounded(const std::function<void()>& body, int seconds = 5) {
    return RunInChild([&] {
        alarm(unsigned(seconds));
#ifndef __SANITIZE_ADDRESS__
        rlimit limit{rlim_t(1) << 30, rlim_t(1) << 30};
        setrlimit(RLIMIT_AS, &limit);
#endif
        try {
            body();
        } catch (...) {
            std::printf("an exception ended the load\n");
            std::fflush(stdout);
            _exit(98);
        }
    });
}

// A line of /proc/self/status in kB ("VmHWM", "VmRSS"); -1 when there is none.
long StatusKb(const char* field) {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.compare(0, std::strlen(field), field) == 0 && line[std::strlen(field)] == ':')
            return std::atol(line.c_str() + std::strlen(field) + 1);
    return -1;
}

// The peak of this process's resident memory starts again from what it holds now.
bool ResetPeakMemory() {
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
    f.close();
    return bool(f);
}

// The three ways a chosen file is loaded, each on a fresh application; the status line after it.
enum class Load { kSample, kModule, kCommandLine };
const char* const kLoadNames[] = {"LOAD SMP", "LOAD MOD", "quillharbour FILE"};

std::string LoadThrough(c_MyApp& app, Load how, const std::string& path) {
    FakeDialogs::answer = path;
    if (how == Load::kSample) app.LoadSample();
    if (how == Load::kModule) app.LoadModule();
    if (how == Load::kCommandLine) {
        app.startupFile = String::FromFileName(path);
        app.OpenStartupFile();
    }
    return app.statusText.EncodeUtf8();
}

// >> Modules

TEST(LoadModule, ReadsTheChosenFileAndResetsThePlayState) {
    DiskFixture f;
    c_MyApp& source = *new c_MyApp();
    source.ClearSamples();
    source.ClearPatterns();
    FillSong(source, "loaded song_________", 30);
    source.BuildModule(Path(f.t / "song.mod"), 1);

    FillSong(f.app, "old song____________", 20);
    f.app.SetCell(0, 5 * 64, {40, 1, 0, 0});  // pattern 5: beyond the loaded song, must go
    f.app.speed = 3, f.app.songPosition = 2, f.app.currentRow = 9, f.app.currentSample = 7, f.app.editMode = 1;
    FakeDialogs::answer = f.t / "song.mod";
    f.app.LoadModule();

    ASSERT_EQ(FakeDialogs::requests.size(), 1u);
    EXPECT_EQ(FakeDialogs::requests[0].title, "Select a File to Load!");
    EXPECT_EQ(f.Status(), "ALL RIGHT");
    EXPECT_EQ(f.app.songTitle.EncodeUtf8(), "loaded song_________");
    EXPECT_EQ(f.app.GetCell(1, 2 * 64 + 7).note, 30);
    EXPECT_EQ(f.app.GetCell(0, 5 * 64).note, 0);
    EXPECT_EQ(f.app.sampleData[2].ToBytes(), "\x10\x20\x30\x40"s);
    EXPECT_EQ(f.app.speed, 6);
    EXPECT_EQ(f.app.songPosition + f.app.currentRow + f.app.editMode, 0);
    EXPECT_EQ(f.app.currentSample, 7);
    EXPECT_EQ(f.app.modulePath.EncodeUtf8(), f.t / "song.mod");
}

TEST(LoadModule, CancelKeepsTheSongAndRecordsTheEmptyPath) {
    DiskFixture f;
    FillSong(f.app, "kept________________", 20);
    f.app.modulePath = "old.mod";
    f.app.statusText = "EDIT MODE...";
    const std::string before = SongState(f.app);
    f.app.LoadModule();
    EXPECT_EQ(SongState(f.app), before);
    EXPECT_EQ(f.app.modulePath.Length(), 0);
    EXPECT_EQ(f.Status(), "ALL RIGHT");
}

TEST(LoadModule, UnreadableOrRefusedFilesLeaveTheSongAsItWas) {
    struct Case { const char* why; std::string name; std::string bytes; const char* status; };
    const Case cases[] = {
        {"missing file", "missing.mod", "", "LOAD FAILED..."},
        {"empty file", "empty.mod", std::string(), "NOT A MODULE..."},
        {"too short for its patterns", "short.mod", std::string(1080, '\0') + "M.K.", "DAMAGED FILE..."},
        {"a text file", "notes.mod", std::string(3000, 'x'), "NOT A MODULE..."},
        {"six channels", "six.mod", std::string(1080, '\0') + "6CHN" + std::string(1536, '\0'), "OVER 4 CHANNELS"},
        // Eight-channel patterns are 2048 bytes: only the size tells this file from a four-channel one.
        {"eight channels signed M.K.", "eight.mod", std::string(1080, '\0') + "M.K." + std::string(2048, '\0'),
         "OVER 4 CHANNELS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DiskFixture f;
        if (c.name != "missing.mod") WriteBytes(f.t / c.name, c.bytes);
        FillSong(f.app, "kept________________", 20);
        f.app.speed = 3, f.app.songPosition = 1, f.app.currentRow = 5;
        const std::string before = SongState(f.app);
        const String moduleText = f.app.moduleText;
        FakeDialogs::answer = f.t / c.name;
        f.app.LoadModule();
        EXPECT_EQ(f.Status(), c.status);
        EXPECT_EQ(SongState(f.app), before);
        EXPECT_TRUE(f.app.moduleText == moduleText);
    }
}

// A file whose sample data ends early loads (the missing part is silence) and the status line
// says it was cut short; the text fits the 17-character status field.
TEST(LoadModule, AFileCutShortInItsSamplesLoadsAndSaysSo) {
    DiskFixture f;
    c_MyApp& source = *new c_MyApp();
    source.ClearSamples();
    source.ClearPatterns();
    FillSong(source, "cut song____________", 30);
    source.BuildModule(String(), 0);
    const std::string whole = source.moduleOut.ToBytes();
    WriteBytes(f.t / "whole.mod", whole);
    WriteBytes(f.t / "cut.mod", whole.substr(0, whole.size() - 3));

    FakeDialogs::answer = f.t / "cut.mod";
    f.app.LoadModule();
    EXPECT_EQ(f.Status(), "FILE CUT SHORT...");
    EXPECT_LE(f.Status().size(), 17u);
    EXPECT_EQ(f.app.songTitle.EncodeUtf8(), "cut song____________");
    EXPECT_EQ(f.app.GetCell(1, 2 * 64 + 7).note, 30);
    EXPECT_EQ(f.app.sampleLength[2], 4);
    EXPECT_EQ(f.app.sampleData[2].ToBytes(), "\x10"s);

    FakeDialogs::answer = f.t / "whole.mod";
    f.app.LoadModule();
    EXPECT_EQ(f.Status(), "ALL RIGHT");
}

TEST(SaveModule, WritesTheChosenPathWithoutStoppingPlayback) {
    DiskFixture f;
    FillSong(f.app, "saved_______________", 20);
    f.app.playing = 1;
    FakeDialogs::answer = f.t / "out.mod";
    f.app.BuildModule(String(), 0);
    const std::string built = f.app.moduleOut.ToBytes();
    f.app.SaveModule();
    // FillSong's note in slot 31 names a slot without a sample: the save says so, and writes the
    // song as it is.
    EXPECT_EQ(f.Status(), "SAVED, 1 WARN...");
    EXPECT_EQ(ReadBytes(f.t / "out.mod"), built);
    f.app.history.Cells(f.app, msg::kStepDelete, 3, 1 * 64 + 63, 1, true);
    f.app.SetCell(3, 1 * 64 + 63, {});
    f.app.SaveModule();
    EXPECT_EQ(f.Status(), "ALL RIGHT");
    EXPECT_EQ(f.app.playing, 1);
    EXPECT_EQ(FakeDialogs::requests[0].title, "Enter Filename to save file!");
    EXPECT_TRUE(FakeDialogs::requests[0].save);
    EXPECT_EQ(ReadBytes(f.t / "out.mod"), f.app.moduleOut.ToBytes());

    FakeDialogs::answer.clear();
    f.app.statusText = "BLOCK COPIED...";
    f.app.SaveModule();
    EXPECT_EQ(f.Status(), "BLOCK COPIED...") << "a cancelled save leaves the status";
}

TEST(SaveModule, AFailedWriteKeepsTheOldFileAndTheSong) {
    DiskFixture f;
    FillSong(f.app, "unsaved_____________", 20);
    WriteBytes(f.t / "old.mod", "the old file");
    const std::string before = SongState(f.app);
    FakeDialogs::answer = f.t / "old.mod";
    WithFileSizeLimit(500, [&] { f.app.SaveModule(); });
    EXPECT_EQ(f.Status(), "SAVE FAILED...");
    EXPECT_EQ(ReadBytes(f.t / "old.mod"), "the old file");
    EXPECT_EQ(SongState(f.app), before);

    FakeDialogs::answer = f.t / "no-such-folder/x.mod";
    f.app.SaveModule();
    EXPECT_EQ(f.Status(), "SAVE FAILED...");
}

// >> Samples

struct WavCase {
    const char* why;
    std::string wav;
    std::string data;  // expected signed 8-bit bytes
};

TEST(LoadSample, AnyPcmWavBecomesSignedEightBitMono) {
    const std::string data16 = Le16(0x2000) + Le16(0x4000);
    const WavCase cases[] = {
        {"8-bit mono: the top bit flips", Wav(1, 8, "\x80\xFF\x00\x81"s), "\x00\x7F\x80\x01"s},
        {"8-bit stereo: channels averaged", Wav(2, 8, "\x80\x90\xFF\x7F"s), "\x08\x3F"s},
        {"16-bit mono: the high byte", Wav(1, 16, Le16(0x1234) + Le16(0xFF00) + Le16(0x8000)), "\x12\xFF\x80"s},
        {"16-bit stereo: averaged, then the high byte", Wav(2, 16, Le16(0x2000) + Le16(0x4000) + Le16(0xF000) + Le16(0xF000)),
         "\x30\xF0"s},
        {"LIST chunk before the format", Riff(Chunk("LIST", "INFOISFT") + Fmt(2, 16) + Chunk("data", data16)), "\x30"s},
        {"odd JUNK chunk and its pad byte before the format",
         Riff(Chunk("JUNK", "abc") + "\0"s + Fmt(2, 16) + Chunk("data", data16)), "\x30"s},
        {"bext chunk before the format", Riff(Chunk("bext", std::string(602, '\0')) + Fmt(2, 16) + Chunk("data", data16)),
         "\x30"s},
        {"odd chunk between format and data", Riff(Fmt(1, 8) + Chunk("note", "x") + "\0"s + Chunk("data", "\x90"s)), "\x10"s},
        {"extensible with a PCM sub-format", Riff(ExtensibleFmt(2, 16, kPcmGuid) + Chunk("data", data16)), "\x30"s},
        {"data chunk longer than the file: what is there",
         Riff(Fmt(1, 16) + Chunk("data", Le16(0x1234) + Le16(0x5678) + Le16(0x9ABC))).substr(0, 44 + 5), "\x12\x56"s},
        {"24-bit mono: the top byte", Wav(1, 24, "\x56\x34\x12\x80\xFF\xFF\x00\x00\x80"s), "\x12\xFF\x80"s},
        {"32-bit stereo: averaged, then the top byte", Wav(2, 32, Le32(0x40000000) + Le32(0x20000000)), "\x30"s},
        {"32-bit float: full scale is 128, clamped",
         Wav(1, 32, Float32(0.5f) + Float32(-0.25f) + Float32(-1.5f) + Float32(1.0f), 3), "\x40\xE0\x80\x7F"s},
        {"64-bit float", Wav(1, 64, Float64(0.5) + Float64(-1.0), 3), "\x40\x80"s},
        {"three channels averaged", Wav(3, 8, "\x90\xA0\xB0"s), "\x20"s},
    };
    for (const WavCase& c : cases) {
        SCOPED_TRACE(c.why);
        DiskFixture f;
        f.app.currentSample = 5;
        f.app.sampleNames[5] = "keep me_______________";
        f.app.sampleVolume[5] = 12;
        f.app.sampleRepeatStart[5] = 100;
        f.app.sampleRepeatLength[5] = 300;
        WriteBytes(f.t / "in.wav", c.wav);
        FakeDialogs::answer = f.t / "in.wav";
        f.app.LoadSample();
        EXPECT_EQ(f.Status(), "ALL RIGHT");
        EXPECT_EQ(f.app.sampleData[5].ToBytes(), c.data);
        EXPECT_EQ(f.app.sampleLength[5], int(c.data.size()));
        EXPECT_EQ(f.app.sampleNames[5].EncodeUtf8(), "keep me_______________");
        EXPECT_EQ(f.app.sampleVolume[5], 12);
        EXPECT_EQ(f.app.sampleRepeatStart[5], 0) << "no room for the old loop in the new sample: none";
        EXPECT_EQ(f.app.sampleRepeatLength[5], 2);
    }
}

// The status line says which kind of refusal it was; the slot stays as it was.
TEST(LoadSample, WhatIsNotPcmAudioIsRefusedWithItsReason) {
    struct Case { const char* why; std::string wav; const char* status; };
    const Case cases[] = {
        {"not a WAV at all", std::string(100, 'x'), "NOT A WAV FILE..."},
        {"an AVI file", "RIFF" + Le32(4) + "AVI ", "NOT A WAV FILE..."},
        {"ADPCM", Wav(1, 4, std::string(8, '\x10'), 2), "NOT PCM AUDIO..."},
        {"extensible with a foreign sub-format", Riff(ExtensibleFmt(1, 16, std::string(16, '\x07')) + Chunk("data", "ab")),
         "NOT PCM AUDIO..."},
        {"40-bit integers", Wav(1, 40, std::string(10, '\x10')), "NOT PCM AUDIO..."},
        {"no data chunk", Wav(1, 8, "", 1, false), "DAMAGED FILE..."},
        {"no format chunk", Riff(Chunk("data", "abcd")), "DAMAGED FILE..."},
        {"a format chunk cut short", Riff(Chunk("fmt ", Le16(1) + Le16(1)) + Chunk("data", "ab")), "DAMAGED FILE..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DiskFixture f;
        f.app.sampleData[1] = Bytes("\x01\x02"s);
        f.app.sampleLength[1] = 2;
        WriteBytes(f.t / "in.wav", c.wav);
        FakeDialogs::answer = f.t / "in.wav";
        f.app.LoadSample();
        EXPECT_EQ(f.Status(), c.status);
        EXPECT_EQ(f.app.sampleData[1].ToBytes(), "\x01\x02"s);
        EXPECT_EQ(f.app.sampleLength[1], 2);
    }
    DiskFixture f;
    FakeDialogs::answer = f.t / "missing.wav";
    f.app.LoadSample();
    EXPECT_EQ(f.Status(), "LOAD FAILED...");
}

// What a slot cannot hold is cut, and said: on the status line, and on the console with how much
// of the file's sound was kept.
TEST(LoadSample, ALongSampleIsCutToWhatAModuleCanHoldAndSaysSo) {
    struct Case { const char* why; int frames; const char* status; const char* console; };
    const Case cases[] = {
        {"exactly what a slot holds", 131070, "ALL RIGHT", ""},
        {"one frame more", 131071, "TOO LONG: CUT...", ": 15.67 s of 15.67 s kept (131070 bytes, all a slot holds); the rest is cut"},
        {"200000 frames", 200000, "TOO LONG: CUT...", ": 15.67 s of 23.91 s kept (131070 bytes, all a slot holds); the rest is cut"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DiskFixture f;
        WriteBytes(f.t / "long.wav", Wav(1, 8, std::string(size_t(c.frames), '\x90')));
        FakeDialogs::answer = f.t / "long.wav";
        ConsoleCapture console;
        f.app.LoadSample();
        EXPECT_EQ(f.Status(), c.status);
        EXPECT_EQ(f.app.sampleLength[1], 131070);
        EXPECT_EQ(f.app.sampleData[1].Length(), 131070);
        EXPECT_EQ(f.app.sampleData[1][131069], 0x10);
        std::string printed;
        for (const std::string& line : ConsoleCapture::Lines()) printed += line;
        EXPECT_EQ(printed, *c.console ? f.t / "long.wav" + c.console + "\n" : "");
    }
}

// Every way a chosen file is loaded, in a child a wait or an endless read would have killed:
// "name|status|console" for each, and whether it was over within a second.
std::string LoadEachWay(const std::string& path, int seconds = 5) {
    ChildResult r = Bounded(
        [&] {
            for (Load how : {Load::kSample, Load::kModule, Load::kCommandLine}) {
                c_MyApp& app = *new c_MyApp();
                app.ClearSamples();
                app.ClearPatterns();
                ConsoleCapture console;
                const auto start = std::chrono::steady_clock::now();
                const std::string status = LoadThrough(app, how, path);
                const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                std::string printed;
                for (const std::string& line : ConsoleCapture::Lines()) printed += line;
                if (!printed.empty() && printed.back() == '\n') printed.pop_back();
                std::printf("%s|%s|%s%s\n", kLoadNames[int(how)], status.c_str(), printed.c_str(),
                            ms < 1000 ? "" : " (over a second)");
                std::fflush(stdout);
            }
        },
        seconds);
    return r.signal != 0 ? r.out + "killed by signal " + std::to_string(r.signal) : r.out;
}

// A FIFO chosen in LOAD SMP or LOAD MOD, or named on the command line, used to block the program
// in open() for good, and a device such as /dev/zero was read until memory ran out: only regular
// files are read (through any link), opened without waiting, and anything else is refused at once
// with LOAD FAILED... and a console line naming it.
TEST(DiskOperations, OnlyRegularFilesAreReadAndNothingWaits) {
    TempFolder t;
    FakeDialogs dialogs;
    ASSERT_EQ(mkfifo((t / "fifo.wav").c_str(), 0600), 0);
    ASSERT_EQ(symlink((t / "fifo.wav").c_str(), (t / "link-to-fifo.mod").c_str()), 0);
    ASSERT_EQ(symlink("/dev/zero", (t / "zero.wav").c_str()), 0);
    ASSERT_EQ(mkdir((t / "folder.mod").c_str(), 0700), 0);
    struct Case { const char* why; std::string path; const char* problem; };
    const Case cases[] = {
        {"a FIFO", t / "fifo.wav", "not a regular file"},
        {"a link to a FIFO", t / "link-to-fifo.mod", "not a regular file"},
        {"/dev/zero", "/dev/zero", "not a regular file"},
        {"a link to /dev/zero", t / "zero.wav", "not a regular file"},
        {"/dev/null", "/dev/null", "not a regular file"},
        {"a folder", t / "folder.mod", "not a regular file"},
        {"a missing file", t / "missing.wav", "no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::string expected;
        for (const char* how : kLoadNames)
            expected += std::string(how) + "|LOAD FAILED...|" + c.path + ": " + c.problem + ", not read\n";
        EXPECT_EQ(LoadEachWay(c.path), expected);
    }
}

// --export-wav reads the user's settings for the stereo separation as the panel reads them: a
// FIFO in their place is not waited for (it held the export in open() for good).
TEST(DiskOperations, TheCommandLineExportDoesNotWaitForASettingsFifo) {
    TempFolder t;
    ASSERT_EQ(system(("mkdir -p '" + t.path + "/xdg/quillharbour'").c_str()), 0);
    ASSERT_EQ(mkfifo((t / "xdg/quillharbour/config.ini").c_str(), 0600), 0);
    c_MyApp& source = *new c_MyApp();
    source.ClearSamples();
    source.ClearPatterns();
    source.BuildModule(Path(t / "song.mod"), 1);
    ChildResult r = Bounded(
        [&] {
            setenv("XDG_CONFIG_HOME", (t / "xdg").c_str(), 1);
            const int status = ExportCommand(t / "song.mod", t / "song.wav");
            std::printf("status %d\n", status);
            std::fflush(stdout);
        },
        30);
    EXPECT_EQ(r.signal, 0) << "killed: the export waited for the settings FIFO";
    EXPECT_NE(r.out.find("status 0"), std::string::npos) << r.out << r.err;
    EXPECT_EQ(ReadBytes(t / "song.wav").substr(0, 4), "RIFF");
}

// A file of 2 GiB or more once overflowed a heap buffer and killed the program, and one of 1 to
// 2 GiB overflowed the collector's count: each load now reads only what a song or a slot can use,
// whatever the file's size, and stays within a few megabytes of memory. The files are sparse:
// gigabytes on the disk's books, the first megabytes written.
TEST(DiskOperations, FilesOfGigabytesLoadOnlyWhatASongOrASlotCanUse) {
    TempFolder t;
    FakeDialogs dialogs;
    auto wavHeader = [](int channels, int bits, int rate, uint32_t dataBytes) {
        const int block = channels * bits / 8;
        return "RIFF" + Le32(int(dataBytes + 36)) + "WAVE" + "fmt " + Le32(16) + Le16(1) + Le16(channels) + Le32(rate) +
               Le32(rate * block) + Le16(block) + Le16(bits) + "data" + Le32(int(dataBytes));
    };
    auto sparse = [&](const std::string& name, const std::string& start, off_t size) {
        WriteBytes(t / name, start);
        return truncate((t / name).c_str(), size) == 0;
    };
    // 16-bit stereo at 44.1 kHz, 2.2 GB: a tone for the first 4 MB, then silence.
    std::string tone = wavHeader(2, 16, 44100, 2200000000u);
    for (int i = 0; i < 1000000; ++i) {
        const int v = int(12000 * std::sin(2 * M_PI * 441 * i / 44100.0));
        tone += Le16(v) + Le16(v);
    }
    ASSERT_TRUE(sparse("big.wav", tone, off_t(44) + 2200000000));
    // 8-bit mono at C-2's rate, 1.6 GB: 1 to 2 GiB, kept frame for frame.
    ASSERT_TRUE(sparse("large.wav", wavHeader(1, 8, 8363, 1600000000u) + std::string(200000, '\x90'), off_t(44) + 1600000000));
    // A song of a few kilobytes, then 2.2 GB of zeros after it.
    c_MyApp& source = *new c_MyApp();
    source.ClearSamples();
    source.ClearPatterns();
    FillSong(source, "a song before zeros_", 30);
    source.BuildModule(Path(t / "song.mod"), 1);
    ASSERT_EQ(truncate((t / "song.mod").c_str(), off_t(2200000000)), 0);

    struct Case { const char* why; std::string name; Load how; const char* status; const char* console; };
    const Case cases[] = {
        {"a 2.2 GB WAV", "big.wav", Load::kSample, "TOO LONG: CUT...",
         ": 15.67 s of 12471.66 s kept (131070 bytes, all a slot holds); the rest is cut"},
        {"a 1.6 GB WAV", "large.wav", Load::kSample, "TOO LONG: CUT...",
         ": 15.67 s of 191318.90 s kept (131070 bytes, all a slot holds); the rest is cut"},
        {"a 2.2 GB WAV as a module", "big.wav", Load::kModule, "NOT A MODULE...", ""},
        {"a 2.2 GB module", "song.mod", Load::kModule, "ALL RIGHT", ""},
        {"a 2.2 GB module on the command line", "song.mod", Load::kCommandLine, "ALL RIGHT", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ChildResult r = Bounded([&] {
            c_MyApp& app = *new c_MyApp();
            app.ClearSamples();
            app.ClearPatterns();
            const long before = StatusKb("VmRSS");
            const bool peak = ResetPeakMemory();
            ConsoleCapture console;
            const std::string status = LoadThrough(app, c.how, t / c.name);
            std::string printed;
            for (const std::string& line : ConsoleCapture::Lines())
                if (line.find("length: ") == std::string::npos) printed += line;  // the reader's own lines
            const long grown = peak ? StatusKb("VmHWM") - before : 0;
            std::printf("%s|%s|%s|%d|%s\n", status.c_str(), printed.c_str(), app.songTitle.EncodeUtf8().c_str(),
                        app.sampleLength[1], grown < 100 * 1024 ? "" : ("grew " + std::to_string(grown) + " kB").c_str());
            if (c.how == Load::kSample) {
                // The tone at C-2's rate: its first peak a quarter of 441 Hz's period in.
                const int k = int(8363 / 441.0 / 4);
                std::printf("peak %d\n", int(int8_t(app.sampleData[1][k] & 255)));
            }
            std::fflush(stdout);
        });
        ASSERT_EQ(r.signal, 0) << "killed: " << r.out << r.err;
        const bool sample = c.how == Load::kSample;
        std::string expected = std::string(c.status) + "|" + (*c.console ? t / c.name + c.console + "\n" : "") + "|" +
                               (c.how == Load::kSample || std::string(c.status) != "ALL RIGHT" ? "" : "a song before zeros_") +
                               "|" + (sample ? "131070" : "0") + "|\n";
        EXPECT_EQ(r.out.substr(0, r.out.find("peak")), expected);
        if (c.name == "big.wav" && sample) {
            EXPECT_NE(r.out.find("peak 4"), std::string::npos) << r.out;  // 12000 / 256 = 46
        }
    }
}

TEST(SaveSample, WritesTheWholeSampleAndKeepsTheOldFileWhenItCannot) {
    DiskFixture f;
    f.app.currentSample = 3;
    f.app.sampleData[3] = Bytes("\x00\x7F\x80"s);
    f.app.sampleLength[3] = 3;
    f.app.playing = 1;
    FakeDialogs::answer = f.t / "out.wav";
    f.app.SaveSample();
    EXPECT_EQ(f.app.playing, 0) << "saving a sample stops playback";
    EXPECT_EQ(f.Status(), "ALL RIGHT");
    const std::string wav = ReadBytes(f.t / "out.wav");
    ASSERT_EQ(wav.size(), 47u);
    EXPECT_EQ(wav.substr(40), Le32(3) + "\x80\xFF\x00"s);
    // The fixture's template is no WAV header: the file must still be one that readers take.
    AudioData d;
    ASSERT_TRUE(ReadWav(reinterpret_cast<const uint8_t*>(wav.data()), wav.size(), &d));
    EXPECT_EQ(d.channels, 1);
    EXPECT_EQ(d.bytesPerSample, 1);
    EXPECT_EQ(d.length, 3);
    std::free(d.data);

    WriteBytes(f.t / "old.wav", "old");
    f.app.sampleData[3] = Bytes(std::string(5000, 'a'));
    f.app.sampleLength[3] = 5000;
    FakeDialogs::answer = f.t / "old.wav";
    WithFileSizeLimit(1000, [&] { f.app.SaveSample(); });
    EXPECT_EQ(f.Status(), "SAVE FAILED...");
    EXPECT_EQ(ReadBytes(f.t / "old.wav"), "old");
    EXPECT_EQ(f.app.sampleLength[3], 5000);
}

// >> File names in any bytes

// Songs and samples save and load under exactly the bytes of names that are not plain
// UTF-8 (a four-byte character, a Latin-1 byte, a stray continuation byte), in a folder
// named the same way.
TEST(DiskOperations, NamesInAnyBytesSaveAndLoadUnderTheirOwnBytes) {
    const char* names[] = {"song \xF0\x9F\x8E\xB5", "caf\xE9", "x\x80y", "plain \xC3\xA9"};
    for (const char* name : names) {
        SCOPED_TRACE(testing::PrintToString(std::string(name)));
        DiskFixture f;
        const std::string folder = f.t / (std::string("folder ") + name);
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        const std::string module = folder + "/" + name + ".mod", sample = folder + "/" + name + ".wav";
        std::string fmt = Le16(1) + Le16(1) + Le32(8363) + Le32(8363) + Le16(1) + Le16(8);
        f.app.wavHeaderTemplate = Bytes("RIFF" + Le32(36) + "WAVE" + Chunk("fmt ", fmt) + "data");

        FillSong(f.app, "any bytes___________", 20);
        FakeDialogs::answer = module;
        f.app.SaveModule();
        EXPECT_EQ(f.Status(), "SAVED, 1 WARN...");  // FillSong's note in the empty slot 31
        EXPECT_EQ(ReadBytes(module), f.app.moduleOut.ToBytes());
        f.app.currentSample = 2;
        FakeDialogs::answer = sample;
        f.app.SaveSample();
        EXPECT_EQ(f.Status(), "ALL RIGHT");
        TempFolder listing;
        listing.path = folder;
        EXPECT_EQ(listing.Entries(), (std::vector<std::string>{std::string(name) + ".mod", std::string(name) + ".wav"}));
        listing.path.clear();  // not ours to remove

        c_MyApp& other = *new c_MyApp();
        other.ClearSamples();
        other.ClearPatterns();
        FakeDialogs::answer = module;
        other.LoadModule();
        EXPECT_EQ(other.statusText.EncodeUtf8(), "ALL RIGHT");
        EXPECT_EQ(other.songTitle.EncodeUtf8(), "any bytes___________");
        EXPECT_EQ(other.modulePath.ToFileName(), module);
        other.currentSample = 5;
        FakeDialogs::answer = sample;
        other.LoadSample();
        EXPECT_EQ(other.statusText.EncodeUtf8(), "ALL RIGHT");
        EXPECT_EQ(other.sampleData[5].ToBytes(), "\x10\x20\x30\x40"s);
    }
}

TEST(ClearCurrentSample, AsksFirstAndKeepsTheName) {
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        DiskFixture f;
        f.app.currentSample = 9;
        f.app.sampleNames[9] = "snare_________________";
        f.app.sampleData[9] = Bytes("\x05\x06\x07\x08"s);
        f.app.sampleLength[9] = 4, f.app.sampleVolume[9] = 20, f.app.sampleFinetune[9] = 3;
        f.app.sampleRepeatStart[9] = 1, f.app.sampleRepeatLength[9] = 3;
        f.app.editMode = 1;
        FakeDialogs::confirm = yes ? kMessageResultOk : kMessageResultCancel;
        f.app.ClearCurrentSample();
        ASSERT_EQ(FakeDialogs::messages.size(), 1u);
        EXPECT_EQ(FakeDialogs::messages[0],
                  "Clear Current Sample!|Are you sure ?|" + std::to_string(kMessageTopmost | kMessageOkCancel | kMessageIconWarning));
        EXPECT_EQ(f.app.editMode, 0);
        EXPECT_EQ(f.app.sampleNames[9].EncodeUtf8(), "snare_________________");
        EXPECT_EQ(f.app.sampleLength[9], yes ? 0 : 4);
        EXPECT_EQ(f.app.sampleData[9].Length(), yes ? 0 : 4);
        EXPECT_EQ(f.app.sampleVolume[9], yes ? 64 : 20);
        EXPECT_EQ(f.app.sampleFinetune[9], yes ? 0 : 3);
        EXPECT_EQ(f.app.sampleRepeatStart[9], yes ? 0 : 1);
        EXPECT_EQ(f.app.sampleRepeatLength[9], yes ? 2 : 3);
    }
}

// >> The module size on the panel

// The panel shows the size of the module in memory; every change of the samples or the song
// must leave it equal to a fresh build's, as a length arrow already does.
TEST(ModuleSize, FollowsEveryClearLoadAndUndo) {
    struct Case { const char* why; std::function<void(DiskFixture&)> act; };
    const Case cases[] = {
        {"CLR SMP", [](DiskFixture& f) { f.app.currentSample = 2; f.app.ClearCurrentSample(); }},
        {"clear dialog: samples", [](DiskFixture& f) { f.app.ClearDialogSamples(); }},
        {"clear dialog: song", [](DiskFixture& f) { f.app.ClearDialogSong(); }},
        {"clear dialog: all", [](DiskFixture& f) { f.app.ClearDialogAll(); }},
        {"LOAD of a sample", [](DiskFixture& f) {
             WriteBytes(f.t / "in.wav", Wav(1, 8, std::string(3000, '\x90')));
             FakeDialogs::answer = f.t / "in.wav";
             f.app.LoadSample();
         }},
        {"undo of CLR SMP", [](DiskFixture& f) {
             f.app.currentSample = 2;
             f.app.ClearCurrentSample();
             f.app.BuildModule(String(), 0);  // the size after the clear, so the undo must change it
             f.app.UndoStep();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DiskFixture f;
        FakeDialogs::confirm = kMessageResultOk;
        FillSong(f.app, "sized_______________", 20);
        f.app.sampleData[2] = Bytes(std::string(1000, '\x11'));
        f.app.sampleLength[2] = 1000;
        f.app.BuildModule(String(), 0);
        const int before = f.app.moduleText.Length();
        c.act(f);
        const int shown = f.app.moduleText.Length();
        f.app.BuildModule(String(), 0);
        EXPECT_EQ(shown, f.app.moduleText.Length());
        EXPECT_NE(shown, c.why == std::string("undo of CLR SMP") ? before - 1000 : before) << "the case changes the size";
    }
}

// >> README

// The status texts README quotes for a refused sample and for a song given on the command line
// are the ones the status line shows.
TEST(DiskOperations, ReadmeQuotesTheStatusTextsAsShown) {
    std::ifstream in(QH_README);
    ASSERT_TRUE(in) << QH_README;
    std::stringstream text;
    text << in.rdbuf();
    const std::string readme = text.str();
    auto quoted = [&](const std::string& from, const std::string& to) {
        const size_t start = readme.find(from);
        const size_t end = readme.find(to, start);
        EXPECT_NE(start, std::string::npos) << from;
        EXPECT_NE(end, std::string::npos) << to;
        std::set<std::string> texts;
        if (start == std::string::npos || end == std::string::npos) return texts;
        const std::string part = readme.substr(start, end - start);
        // A quoted text in capitals, or capitals ending in "...".
        static const std::regex status("\"([A-Z][A-Z0-9 .]*)\"|([A-Z][A-Z0-9 ]*(?:: [A-Z0-9 ]+)?\\.\\.\\.)");
        for (std::sregex_iterator m(part.begin(), part.end(), status), none; m != none; ++m)
            texts.insert((*m)[1].matched ? (*m)[1].str() : (*m)[2].str());
        return texts;
    };

    std::set<std::string> refusals;
    for (const std::string& wav : {std::string(100, 'x'), Wav(1, 4, std::string(8, '\x10'), 2), Wav(1, 8, "", 1, false),
                                   std::string("<missing>"), Wav(1, 8, std::string(131072, '\x10'))}) {
        DiskFixture f;
        if (wav != "<missing>") WriteBytes(f.t / "in.wav", wav);
        FakeDialogs::answer = f.t / "in.wav";
        ConsoleCapture quiet;
        f.app.LoadSample();
        refusals.insert(f.Status());
    }
    EXPECT_EQ(quoted("| LOAD, SAVE SMP |", "\n"), refusals);

    std::set<std::string> loads;
    for (int result : {c_MyApp::kUnreadableFile, c_MyApp::kNotAModule, c_MyApp::kTooManyChannels, c_MyApp::kDamagedModule})
        loads.insert(c_MyApp::LoadStatus(result).EncodeUtf8());
    EXPECT_EQ(quoted("`quillharbour FILE` opens FILE", "and the default song stays"), loads);
}

}  // namespace
