// WAV conversion, the WAV writer, the private temporary folder and the preview without a sound device.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "audio/audio_data.h"
#include "platform/scratch_folder.h"
#include "platform/stream.h"
#include "tests/support/console_capture.h"
#include "tracker/app/my_app.h"
#include "tests/tracker/song/kept_song.h"
#include "tracker/song/song.h"

namespace {

// Wraps raw bytes in a String using the explicit size, so embedded zero bytes in WAV headers and
// sample data are kept rather than ending the text.
String Bytes(const std::string& s) { return String::FromBytes(s.data(), s.size()); }

// 8-bit mono PCM up to the "data" tag, at a rate other than the built-in header's 8400.
const std::string kTemplate("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x22\x56\0\0\x22\x56\0\0\x01\0\x08\0data", 40);

// Gives a fresh app with empty samples and patterns and the 22050 Hz template, so output from it
// can be told apart from the built-in 8400 Hz header.
c_MyApp& NewApp() {
    c_MyApp& app = *new c_MyApp();
    app.ClearSamples();
    app.ClearPatterns();
    app.wavHeaderTemplate = Bytes(kTemplate);
    return app;
}

// KeptSong is shared across tests, so the template is set again on each call; the template test
// below overwrites it.
Song& NewSong() {
    Song& song = KeptSong();
    song.wavHeaderTemplate = Bytes(kTemplate);
    return song;
}

// Uses EXPECT rather than ASSERT for the verdict, so a mismatch is reported and the caller still
// receives whatever layout was filled in.
WavLayout Parse(const std::string& wav, WavVerdict expected = WavVerdict::kPcm) {
    WavLayout w;
    EXPECT_EQ(ParseWav(reinterpret_cast<const uint8_t*>(wav.data()), wav.size(), &w), expected);
    return w;
}

TEST(WavConversion, TopBitFlipsBothWays) {
    c_MyApp& app = NewApp();
    String data = Bytes(std::string("\x00\x7F\x80\xFF", 4));
    String path = TempPath("conversion.wav");
    // The 44-byte header plus 4 data bytes gives 48; each byte has its top bit flipped (0x00
    // becomes 0x80, 0xFF becomes 0x7F), and reading back flips it again.
    app.WriteWavFile(app.WavHeader(4), data, path, 0, 4);
    std::string wav = LoadBytes(path).ToBytes();
    ASSERT_EQ(wav.size(), 48u);
    EXPECT_EQ(wav.substr(44), std::string("\x80\xFF\x00\x7F", 4));
    String back;
    EXPECT_EQ(c_MyApp::WavToSampleData(LoadBytes(path), &back), WavVerdict::kPcm);
    EXPECT_TRUE(back == data);
}

TEST(WavConversion, HeaderAnnouncesTheDataSizeLittleEndian) {
    Song& app = NewSong();
    // 70000 is 0x011170, so the data size at offset 40 is 70 11 01 00, and the RIFF size 70036
    // (0x011194) at offset 4 is 94 11 01 00; bytes 8 to 39 come unchanged from the template.
    std::string h = app.WavHeader(70000).ToBytes();
    ASSERT_EQ(h.size(), 44u);
    const std::string t = app.wavHeaderTemplate.ToBytes();
    EXPECT_EQ(h.substr(0, 4), t.substr(0, 4));
    EXPECT_EQ(h.substr(4, 4), std::string("\x94\x11\x01\x00", 4)) << "RIFF size: 70000 + 36";
    EXPECT_EQ(h.substr(8, 32), t.substr(8, 32));
    EXPECT_EQ(h.substr(40), std::string("\x70\x11\x01\x00", 4));
}

TEST(WavConversion, ShortWavGivesNoDataAndRangesPastTheDataAreSilent) {
    c_MyApp& app = NewApp();
    String data;
    // Forty-four bytes of 'x' have a header's length but no RIFF tag, so the verdict is kNotWav; a
    // header announcing 0 bytes is valid PCM with empty data.
    EXPECT_EQ(c_MyApp::WavToSampleData(Bytes(std::string(44, 'x')), &data), WavVerdict::kNotWav);
    EXPECT_EQ(c_MyApp::WavToSampleData(app.WavHeader(0), &data), WavVerdict::kPcm);
    EXPECT_EQ(data.Length(), 0);
    String path = TempPath("loop.wav");
    // Range 1 to 5 of 2-byte data: byte 1 (0x20) flips to 0xA0, and bytes 2 to 4 lie past the
    // data, read as 0 and flip to 0x80.
    app.WriteWavFile(app.WavHeader(4), Bytes("\x10\x20"), path, 1, 5);  // a loop kept from a longer sample
    EXPECT_EQ(LoadBytes(path).ToBytes().substr(44), std::string("\xA0\x80\x80\x80", 4));
}

// A missing, short or foreign wavheader.dat must not make saved samples and previews files that
// no reader takes: the built-in 8-bit mono header stands in, and start-up says so once.
TEST(WavHeaderTemplate, AnUnusableTemplateIsReportedAndTheBuiltInHeaderStandsIn) {
    std::string stereo16 = kTemplate;
    // Offset 22 holds the channel count, 32 the block align and 34 the bits per sample, making the
    // template 16-bit stereo.
    stereo16[22] = 2, stereo16[32] = 4, stereo16[34] = 16;
    std::string noDataTag = kTemplate;
    // Offset 36 is where the "data" tag sits, so this template ends in another chunk's tag.
    noDataTag.replace(36, 4, "LIST");
    struct Case { const char* why; std::string bytes; };
    const Case cases[] = {
        {"missing", ""},
        {"short", kTemplate.substr(0, 30)},
        {"16-bit stereo", stereo16},
        {"no data tag at its end", noDataTag},
        {"not a WAV header", std::string(40, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Song& app = NewSong();
        app.wavHeaderTemplate = Bytes(c.bytes);
        {
            ConsoleCapture capture;
            EXPECT_FALSE(app.CheckWavHeaderTemplate());
            ASSERT_EQ(ConsoleCapture::Lines().size(), 1u);
            EXPECT_NE(ConsoleCapture::Lines()[0].find("wavheader.dat"), std::string::npos);
        }
        // Whatever the bad template, the written file uses the built-in header: mono, 1 byte a
        // sample, 8400 Hz, with data bytes 01 02 03 flipped to 81 82 83.
        const std::string wav = Song::WavBytes(app.WavHeader(3), Bytes("\x01\x02\x03"), 0, 3).ToBytes();
        const WavLayout w = Parse(wav);
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.bytesPerSample, 1);
        EXPECT_EQ(w.rate, 8400);
        EXPECT_EQ(w.frames, 3u);
        EXPECT_EQ(wav.substr(44), "\x81\x82\x83");
    }
    Song& app = NewSong();
    ConsoleCapture capture;
    // The unchanged 22050 Hz template passes with no console output and is used as it is.
    EXPECT_TRUE(app.CheckWavHeaderTemplate());
    EXPECT_TRUE(ConsoleCapture::Lines().empty());
    EXPECT_EQ(Parse(app.WavHeader(0).ToBytes()).rate, 22050) << "a usable template is used as it is";
}

TEST(WavWriter, UnwritablePathThrowsTheStreamWriteError) {
    c_MyApp& app = NewApp();
    // The writer throws the error as a pointer, so the expected type is c_StreamWriteError*.
    EXPECT_THROW(app.WriteWavFile(app.WavHeader(0), String(), "/nonexistent-folder/x.wav", 0, 0), c_StreamWriteError*);
}

TEST(TempFolder, OnePrivateFolderUnderTmpdir) {
    String a = TempPath("a.tmp"), b = TempPath("BG000.DAT");
    std::string folder = TempFolder().ToBytes();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(a.ToBytes(), folder + "/a.tmp");
    EXPECT_EQ(b.ToBytes(), folder + "/BG000.DAT");
    const char* tmpdir = std::getenv("TMPDIR");
    // rfind from position 0 checks a prefix: the folder must start with TMPDIR, or /tmp when
    // TMPDIR is unset or empty.
    EXPECT_EQ(folder.rfind(std::string(tmpdir && *tmpdir ? tmpdir : "/tmp") + "/quillharbour-", 0), 0u);
    struct stat st;
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // Only the owner may read, write or enter the folder.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// A child forked after the folder exists (a desktop helper, a test's child) must not remove it.
TEST(TempFolder, SurvivesTheExitOfAForkedChild) {
    std::string folder = TempFolder().ToBytes();
    pid_t pid = fork();
    // std::exit in the child runs its exit handlers; the parent then checks that the folder still
    // exists.
    if (pid == 0) std::exit(0);  // runs the exit handlers
    int status = 0;
    waitpid(pid, &status, 0);
    struct stat st;
    EXPECT_EQ(stat(folder.c_str(), &st), 0);
}

// Without a sound device every slot simply has no sounds and the preview only keeps its state.
TEST(PreviewWithoutDevice, SlotsGetNoSoundsAndStateStillFollowsTheKey) {
    ASSERT_EQ(audioDevice.get(), nullptr);
    c_MyApp& app = NewApp();
    app.sampleLength[1] = 100;
    app.sampleData[1] = Bytes(std::string(100, 'a'));
    app.Sounds().MakeSampleSounds(1);
    EXPECT_EQ(app.previewSounds[1].get(), nullptr);
    EXPECT_EQ(app.loopSounds[1].get(), nullptr);

    app.samplePlayPos = 50;
    app.PreviewNote(17);  // E-1
    EXPECT_EQ(app.previewPending, 1);
    // The preview note is kept relative to C-2 (note 25), so E-1 (17) is stored as -8.
    EXPECT_EQ(app.previewNote, 17 - 25) << "counted from C-2";
    // When the song is not playing, a preview moves the marker back to the sample's start.
    EXPECT_EQ(app.samplePlayPos, 0);
    app.FollowPreview();
    EXPECT_EQ(app.previewPending, 0);

    app.playing = 1;
    app.samplePlayPos = 50;
    app.PreviewNote(48);
    EXPECT_EQ(app.samplePlayPos, 50);  // while playing the marker follows the song
}

}  // namespace
