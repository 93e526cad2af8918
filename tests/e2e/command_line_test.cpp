// The program's command line: help, version and usage errors without a display, the plain
// line when there is no display, a module named on the command line opened at start-up (or
// refused with its reason), and the WAV export that needs no display or sound device.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/stream.h"
#include "tests/e2e/tracker_process.h"
#include "tracker/app/my_app.h"

namespace {

std::string Program() { return std::string(QH_PROGRAM_DIR) + "/quillharbour"; }

// Runs the program without a display; its standard output and error, then "status N".
std::string RunHeadless(const std::string& args) {
    return Shell("cd /tmp && env -u DISPLAY -u WAYLAND_DISPLAY " + Program() + " " + args +
                 " 2>&1; echo \"status $?\"");
}

int StatusOf(const std::string& output) {
    size_t at = output.rfind("status ");
    return at == std::string::npos ? -1000 : std::stoi(output.substr(at + 7));
}

void WriteFile(const std::string& path, const std::string& bytes) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// Four positions (times `rounds`); in position c only channel c + 1 sounds (the others are set
// to volume 0 by effect C00), a looped square wave of sample 1.
std::string FourChannelModule(int rounds = 1) {
    c_MyApp& app = *new c_MyApp();
    app.ClearSamples();
    app.ClearPatterns();
    StringBuilder square(512);
    for (int i = 0; i < 512; ++i) square.Append((i / 16) % 2 ? 156 : 100);
    app.sampleData[1] = square.ToString();
    app.sampleLength[1] = 512;
    app.sampleRepeatLength[1] = 512;
    app.songLength = 4 * rounds;
    for (int k = 0; k < 4 * rounds; ++k) app.orderList[k] = k % 4;
    for (int p = 0; p < 4; ++p) {
        for (int c = 0; c < 4; ++c) app.SetCell(c, p * 64, c == p ? Cell{25 + 2 * c, 1, 0, 0} : Cell{0, 0, 12, 0});
    }
    app.BuildModule(String(), 0);
    return app.moduleOut.ToBytes();
}

// The same song in the old 15-sample layout: title, 15 sample headers, song length, the old
// tempo byte, the order table, then the patterns and samples; no signature.
std::string OldModule() {
    std::string m = FourChannelModule();
    return m.substr(0, 20 + 15 * 30) + m.substr(950, 1) + "\x78" + m.substr(952, 128) + m.substr(1084);
}

std::string SixChannelModule() {
    std::string m(1084, '\0');
    m.replace(0, 9, "six voice");
    m[950] = 1;                                // song length
    m.replace(1080, 4, "6CHN");
    return m + std::string(64 * 6 * 4, '\0');  // one pattern of six channels
}

}  // namespace

TEST(CommandLine, HelpVersionAndUsageErrorsNeedNoDisplay) {
    std::string help = RunHeadless("--help");
    EXPECT_EQ(StatusOf(help), 0) << help;
    EXPECT_NE(help.find("Usage: quillharbour [FILE]"), std::string::npos) << help;
    EXPECT_NE(help.find("--export-wav"), std::string::npos);

    std::string version = RunHeadless("--version");
    EXPECT_EQ(StatusOf(version), 0);
    EXPECT_EQ(version.substr(0, version.find('\n')), "quillharbour " QH_VERSION) << "the project's version";

    for (const char* wrong : {"--no-such-option", "a.mod b.mod", "--export-wav only-one.mod"}) {
        SCOPED_TRACE(wrong);
        std::string out = RunHeadless(wrong);
        EXPECT_EQ(StatusOf(out), 2) << out;
        EXPECT_NE(out.find("Usage: quillharbour"), std::string::npos) << out;
    }
}

TEST(CommandLine, WithoutADisplayOnePlainLineAndStatusOne) {
    std::string out = RunHeadless("");
    EXPECT_EQ(StatusOf(out), 1) << out;
    EXPECT_EQ(out.find("GLFW"), std::string::npos) << out;
    EXPECT_EQ(out.substr(0, out.find('\n')).rfind("quillharbour: no display", 0), 0u) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << "one line, then the status: " << out;
}

TEST(CommandLine, ExportWavWritesTheWholeSongWithEveryChannelHeard) {
    TrackerProcess scratch("export");
    const std::string in = scratch.Scratch() + "/four.mod", out = scratch.Scratch() + "/four.wav";
    WriteFile(in, FourChannelModule());
    std::string printed = RunHeadless("--export-wav " + in + " " + out);
    ASSERT_EQ(StatusOf(printed), 0) << printed;
    EXPECT_NE(printed.find("100 %"), std::string::npos) << printed;

    std::string wav = ReadFileBytes(out);
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    Sound s;
    for (size_t i = 44; i + 1 < wav.size(); i += 2)
        s.samples.push_back(int16_t(uint8_t(wav[i]) | uint8_t(wav[i + 1]) << 8));
    const size_t position = 64 * 6 * 882;  // frames: 64 rows of 6 ticks at 125 BPM
    EXPECT_LE(s.Frames(), 4 * position);
    EXPECT_GT(s.Frames(), 4 * position - 256);
    for (size_t c = 0; c < 4; ++c) {
        SCOPED_TRACE("channel " + std::to_string(c + 1));
        EXPECT_GT(s.Rms(c * position + 1000, (c + 1) * position - 1000), 0.02);
    }

    // Names in any bytes (a Latin-1 byte, a four-byte character) are read and written as given.
    const std::string odd = scratch.Scratch() + "/caf\xE9\xF0\x9F\x8E\xB5";
    WriteFile(odd + ".mod", FourChannelModule());
    std::string oddPrinted = RunHeadless("--export-wav '" + odd + ".mod' '" + odd + ".wav'");
    EXPECT_EQ(StatusOf(oddPrinted), 0) << oddPrinted;
    EXPECT_EQ(ReadFileBytes(odd + ".wav"), wav);

    std::string refused = RunHeadless("--export-wav " + scratch.Scratch() + "/missing.mod " + out);
    EXPECT_EQ(StatusOf(refused), 1) << refused;
    EXPECT_NE(refused.find("quillharbour: cannot export"), std::string::npos) << refused;
    std::string unwritable = RunHeadless("--export-wav " + in + " " + scratch.Scratch() + "/no/such/folder.wav");
    EXPECT_EQ(StatusOf(unwritable), 1) << unwritable;
}

// A 24-bit WAV file's data chunk, over 16-bit full scale.
Sound Wav24(const std::string& bytes) {
    Sound s;
    const size_t data = bytes.find("data");
    if (data == std::string::npos) return s;
    for (size_t i = data + 8; i + 2 < bytes.size(); i += 3) {
        const int32_t v = int32_t(uint32_t(uint8_t(bytes[i])) << 8 | uint32_t(uint8_t(bytes[i + 1])) << 16 |
                                  uint32_t(uint8_t(bytes[i + 2])) << 24) >> 8;
        s.samples.push_back(int16_t(v >> 8));
    }
    return s;
}

// --export writes the kind OUT's ending names; --export-stems one file per channel, each
// sounding only where its channel does (in position c only channel c + 1 plays).
TEST(CommandLine, ExportByTheEndingAndStemsPerChannel) {
    TrackerProcess scratch("export_kinds");
    const std::string dir = scratch.Scratch(), in = dir + "/four.mod";
    WriteFile(in, FourChannelModule());
    struct Kind { const char* ending; std::string magic; };
    // An untitled song's MP3 has no tag: it starts with a frame's sync byte.
    for (const Kind& k : {Kind{".flac", "fLaC"}, Kind{".ogg", "OggS"}, Kind{".mp3", "\xFF"}, Kind{".wave", "RIFF"}}) {
        SCOPED_TRACE(k.ending);
        const std::string out = dir + "/four" + k.ending;
        const std::string printed = RunHeadless("--export " + in + " " + out);
        ASSERT_EQ(StatusOf(printed), 0) << printed;
        EXPECT_EQ(ReadFileBytes(out).substr(0, k.magic.size()), k.magic);
    }

    const std::string printed = RunHeadless("--export-stems " + in + " " + dir + "/part.wav");
    ASSERT_EQ(StatusOf(printed), 0) << printed;
    const size_t position = 64 * 6 * 882;  // frames: 64 rows of 6 ticks at 125 BPM
    for (size_t c = 0; c < 4; ++c) {
        SCOPED_TRACE("channel " + std::to_string(c + 1));
        const Sound s = Wav24(ReadFileBytes(dir + "/part-" + std::to_string(c + 1) + ".wav"));
        ASSERT_GT(s.Frames(), 4 * position - 256);
        for (size_t p = 0; p < 4; ++p) {
            const double rms = s.Rms(p * position + 1000, (p + 1) * position - 1000);
            if (p == c) {
                EXPECT_GT(rms, 0.01) << "position " << p;
            } else {
                EXPECT_EQ(rms, 0.0) << "position " << p;
            }
        }
    }

    // The filter model of the user's settings (item 20): the earlier boards' takes the square
    // wave's edges down, so the file differs from the unfiltered one where it sounds.
    Shell("mkdir -p " + dir + "/config/quillharbour && printf '2" + std::string(20, ';') + "1' > " + dir +
          "/config/quillharbour/config.ini");
    const std::string filtered = Shell("cd /tmp && env -u DISPLAY XDG_CONFIG_HOME=" + dir + "/config " + Program() +
                                       " --export-wav " + in + " " + dir + "/filtered.wav 2>&1; echo \"status $?\"");
    ASSERT_EQ(StatusOf(filtered), 0) << filtered;
    const std::string plain = RunHeadless("--export-wav " + in + " " + dir + "/plain.wav");
    ASSERT_EQ(StatusOf(plain), 0) << plain;
    EXPECT_EQ(ReadFileBytes(dir + "/filtered.wav").size(), ReadFileBytes(dir + "/plain.wav").size());
    EXPECT_NE(ReadFileBytes(dir + "/filtered.wav"), ReadFileBytes(dir + "/plain.wav"));

    // A stem that would take the song's place is refused before anything is written.
    WriteFile(dir + "/x-2.mod", FourChannelModule());
    const std::string refused = RunHeadless("--export-stems " + dir + "/x-2.mod " + dir + "/x.mod");
    EXPECT_EQ(StatusOf(refused), 1) << refused;
    EXPECT_EQ(Shell("ls " + dir + " | grep '^x'"), "x-2.mod\n");
    for (const char* wrong : {"--export only-one.mod", "--export-stems only-one.mod"}) {
        SCOPED_TRACE(wrong);
        EXPECT_EQ(StatusOf(RunHeadless(wrong)), 2);
    }
}

// The WAV named as the song itself, however spelled, is refused before anything is written; an
// export that fails part-way (here the file size limit stands for a full disk) leaves the old
// WAV as it was and no temporary file beside it.
TEST(CommandLine, ExportWavNeverReplacesItsSongNorDamagesTheOldWav) {
    TrackerProcess scratch("export_same");
    const std::string dir = scratch.Scratch(), song = dir + "/song.mod", module = FourChannelModule();
    WriteFile(song, module);
    Shell("mkdir -p " + dir + "/sub && ln " + song + " " + dir + "/hard.mod && ln -s song.mod " + dir + "/soft.mod");
    for (const std::string& out : {song, dir + "/sub/../song.mod", dir + "/./song.mod", dir + "/hard.mod",
                                   dir + "/soft.mod", std::string("song.mod")}) {
        SCOPED_TRACE(out);
        const std::string printed =
            Shell("cd " + dir + " && env -u DISPLAY " + Program() + " --export-wav " + song + " " + out + " 2>&1; echo \"status $?\"");
        EXPECT_EQ(StatusOf(printed), 1) << printed;
        EXPECT_NE(printed.find("that is the song itself"), std::string::npos) << printed;
        EXPECT_EQ(ReadFileBytes(song), module) << "the song is untouched";
    }

    const std::string wav = dir + "/old.wav";
    WriteFile(wav, "RIFF an earlier export");
    const std::string cut = Shell("cd " + dir + " && trap '' XFSZ && ulimit -f 400 && env -u DISPLAY " + Program() +
                                  " --export-wav " + song + " " + wav + " 2>&1; echo \"status $?\"");
    EXPECT_EQ(StatusOf(cut), 1) << cut;
    EXPECT_EQ(ReadFileBytes(wav), "RIFF an earlier export");
    EXPECT_EQ(Shell("ls " + dir + " | grep '~'"), "") << "no temporary file left";
}

TEST(CommandLine, AFileNamedAtStartUpIsOpenedOrRefusedWithItsReason) {
    struct Case { const char* why; std::string bytes; const char* status; bool plays; };
    std::string noise(5000, '\0');
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = char((i * 2654435761u) >> 13);
    const Case cases[] = {
        {"a four-channel module", FourChannelModule(), "ALL RIGHT", true},
        {"an old 15-sample module", OldModule(), "ALL RIGHT", true},
        {"random bytes", noise, "NOT A MODULE...", false},
        {"a six-channel module", SixChannelModule(), "OVER 4 CHANNELS", false},
        {"a missing file", "", "LOAD FAILED...", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TrackerProcess t("open");
        const std::string file = t.Scratch() + "/song.mod";
        if (!c.bytes.empty()) WriteFile(file, c.bytes);
        TrackerOptions options;
        options.args = {file};
        ASSERT_TRUE(t.Start(options)) << t.Error();
        ASSERT_TRUE(t.WaitForStatus(c.status)) << t.LastStatus();
        EXPECT_TRUE(t.Running()) << "the program goes on";
        if (c.plays) {
            t.Key("Control_R");  // Right Ctrl plays
            SleepMs(2000);
            Sound sound = t.SongSound();
            EXPECT_GT(sound.Rms(sound.Frames() > 44100 ? sound.Frames() - 44100 : 0, sound.Frames()), 0.01);
        }
        EXPECT_EQ(t.Close(), 0);
    }
}

// A run that did not end cleanly left a recovery copy; the next start names a song. The offer
// comes before the song is opened: Restore (the default) restores the copy and says the song
// was not opened, Discard opens the song. What killed saves left beside the song goes at start-up.
TEST(CommandLine, AFileNamedAtStartUpWaitsForTheRecoveryOfferAndTemporariesBesideItGo) {
    const std::string gonePid = [] {
        const pid_t child = fork();
        if (child == 0) _exit(0);
        waitpid(child, nullptr, 0);
        return std::to_string(child);
    }();
    struct Case { const char* keys; const char* status; const char* title; };
    const Case cases[] = {
        {"Return", "FILE NOT OPENED", "Quillharbour v" QH_VERSION " by Vedra/Brindlecot - untitled *"},
        {"alt+d", "ALL RIGHT", "Quillharbour v" QH_VERSION " by Vedra/Brindlecot - song.mod"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        TrackerProcess t("startup_recovery");
        const std::string state = t.Scratch() + "/state", song = t.Scratch() + "/song.mod";
        Shell("mkdir -p " + state + "/quillharbour");
        WriteFile(state + "/quillharbour/recovery-" + gonePid + ".mod", FourChannelModule(2));
        WriteFile(song, FourChannelModule());
        const std::string left = t.Scratch() + "/song.mod.~" + gonePid + ".0", other = t.Scratch() + "/notes.mod.~x.0";
        WriteFile(left, "half a song");
        WriteFile(other, "someone's");
        TrackerOptions options;
        options.env = {{"XDG_STATE_HOME", state}};
        options.args = {song};
        ASSERT_TRUE(t.Start(options)) << t.Error();
        ASSERT_TRUE(t.AnswerMessage("Recover Song!", c.keys)) << "no offer of the copy";
        EXPECT_TRUE(t.WaitForStatus(c.status)) << t.LastStatus();
        for (int waited = 0; waited < 3000 && t.WindowTitle() != c.title; waited += 100) SleepMs(100);
        EXPECT_EQ(t.WindowTitle(), c.title);
        EXPECT_EQ(ReadFileBytes(left), "") << "a killed save's leftover went";
        EXPECT_EQ(ReadFileBytes(other), "someone's");
        if (std::string(c.keys) == "Return") {
            EXPECT_NE(t.Output().find(song + " was not opened"), std::string::npos) << t.Output();
            t.RequestClose();
            ASSERT_TRUE(t.AnswerMessage("Unsaved Changes!", "alt+d"));
            EXPECT_EQ(t.WaitForExit(10000), 0);
        } else {
            EXPECT_EQ(t.Close(), 0);
        }
    }
}

TEST(PanelExport, F3WritesTheSongShowingProgressAndEscapeStopsItShiftF3TheChannels) {
    TrackerProcess t("panel_export");
    const std::string song = t.Scratch() + "/four.mod", out = t.Scratch() + "/panel.wav";
    WriteFile(song, FourChannelModule(8));  // 32 positions, 2.5 minutes: an export of a few seconds
    TrackerOptions options;
    options.args = {song};
    ASSERT_TRUE(t.Start(options)) << t.Error();
    ASSERT_TRUE(t.WaitForStatus("ALL RIGHT")) << t.LastStatus();

    t.Key("F3");
    ASSERT_TRUE(t.AnswerFileChooser("Export the Song!", out));
    ASSERT_TRUE(t.WaitForStatus("ALL RIGHT", 60000)) << t.LastStatus();
    bool progress = false;
    for (const std::string& line : t.StatusLines()) progress = progress || line.rfind("EXPORTING ", 0) == 0;
    EXPECT_TRUE(progress) << "the status line counts the percent";
    std::string wav = ReadFileBytes(out);
    const size_t frames = wav.size() > 44 ? (wav.size() - 44) / 4 : 0;
    EXPECT_LE(frames, 32u * 64 * 6 * 882);
    EXPECT_GT(frames, 32u * 64 * 6 * 882 - 256);

    // A second export into the same file, stopped at once: the first file stays.
    t.Key("F3");
    ASSERT_TRUE(t.AnswerFileChooser("Export the Song!", out));
    t.Key("Escape");
    ASSERT_TRUE(t.WaitForStatus("EXPORT STOPPED")) << t.LastStatus();
    EXPECT_EQ(ReadFileBytes(out), wav);

    // Shift+F3: the four channels as FLAC files, counted over all four.
    t.Key("shift+F3");
    ASSERT_TRUE(t.AnswerFileChooser("Export the Song's Channels!", t.Scratch() + "/part.flac"));
    ASSERT_TRUE(t.WaitForStatus("ALL RIGHT", 120000)) << t.LastStatus();
    bool channels = false;
    for (const std::string& line : t.StatusLines()) channels = channels || line.rfind("CHANNEL 4: ", 0) == 0;
    EXPECT_TRUE(channels) << "the status line counts the channels";
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(ReadFileBytes(t.Scratch() + "/part-" + std::to_string(c) + ".flac").substr(0, 4), "fLaC");
    EXPECT_EQ(t.Close(), 0);
}
