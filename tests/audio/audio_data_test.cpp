// Reading sample files: the WAV chunk reader over bytes, and the loader that picks a reader
// by extension.
#include <gtest/gtest.h>

#include <cstdlib>

#include "audio/audio_data.h"
#include "runtime/gc.h"
#include "runtime/string.h"
#include "tests/audio/sound_capture.h"

namespace {

// Adapts a std::string fixture to ReadWav's pointer-and-size form.
bool Read(const std::string& bytes, AudioData* d) {
    return ReadWav(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), d);
}

TEST(ReadWav, AcceptsPcmAndSkipsForeignChunks) {
    struct Case { std::string bytes; int length, channels, bytesPerSample, rate; const char* why; };
    // Each case checks the format fields and that the data equals the bytes after the last "data"
    // tag. length counts frames: 40000 bytes / (2 channels × 2 bytes) = 10000.
    const std::string data40000(40000, '\x11');
    const Case cases[] = {
        {Riff(Chunk("fmt ", FmtBody(2, 16, 44100)) + Chunk("data", data40000)), 10000, 2, 2, 44100,
         "16-bit stereo: 4 bytes a frame"},
        {Riff(Chunk("fmt ", FmtBody(1, 8, 8000)) + Chunk("LIST", "INFOISFT\x04\0\0\0abcd") +
              Chunk("data", "\x80\x90\xA0")), 3, 1, 1, 8000, "LIST chunk before the data"},
        {Riff(Chunk("fmt ", FmtBody(1, 8, 11025) + Le16(0)) + Chunk("data", "\x80\x81")), 2, 1, 1, 11025,
         "18-byte format chunk: the extra bytes are skipped"},
        {Riff(Chunk("fmt ", FmtBody(1, 16, 22050)) + Chunk("data", "\1\2\3")), 1, 1, 2, 22050,
         "odd data size: the partial frame is not counted"},
        {Riff(Chunk("LIST", "abcd") + Chunk("fmt ", FmtBody(1, 8, 8000)) + Chunk("data", "\x80")), 1, 1, 1, 8000,
         "a chunk before the format"},
        {Riff(Chunk("fmt ", FmtBody(1, 8, 8000)) + Chunk("JUNK", "abc") + std::string(1, '\0') + Chunk("data", "\x80\x81")),
         2, 1, 1, 8000, "odd chunk and its pad byte"},
        {Riff(Chunk("fmt ", FmtBody(1, 8, 8000)) + Chunk("JUNK", "abc") + Chunk("data", "\x80\x81")), 2, 1, 1, 8000,
         "odd chunk whose writer left out the pad byte"},
        {Riff(Chunk("fmt ", FmtBody(1, 8, 8000)) + Chunk("data", "\x80\x80\x80\x80")).substr(0, 46), 2, 1, 1, 8000,
         "data chunk longer than the file: what is there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        AudioData d;
        // ASSERT rather than EXPECT, because the checks below read d.data.
        ASSERT_TRUE(Read(c.bytes, &d));
        EXPECT_EQ(d.length, c.length);
        EXPECT_EQ(d.channels, c.channels);
        EXPECT_EQ(d.bytesPerSample, c.bytesPerSample);
        EXPECT_EQ(d.rate, c.rate);
        // The frames reach OpenAL exactly as stored: 8-bit unsigned, 16-bit signed.
        const std::string data = c.bytes.substr(c.bytes.rfind("data") + 8, size_t(c.length * c.channels * c.bytesPerSample));
        EXPECT_EQ(std::string(static_cast<char*>(d.data), data.size()), data);
        // The reader's buffer is released with free.
        std::free(d.data);
    }
}

// Every case must return false and leave d.data null.
TEST(ReadWav, RefusesMalformedFilesWithoutReadingPastThem) {
    const std::string fmt = Chunk("fmt ", FmtBody(1, 8, 8000));
    const std::string good = Riff(fmt + Chunk("data", "\x80\x80\x80\x80"));
    std::string hugeSkip = Riff(fmt + Chunk("LIST", "") + Chunk("data", "\x80"));
    // Overwrites the LIST chunk's size field, the four bytes after its tag, with 0xFFFFFFF0, so
    // following it would run far past the end.
    hugeSkip.replace(hugeSkip.find("LIST") + 4, 4, Le32(0xFFFFFFF0u));
    struct Case { std::string bytes; const char* why; };
    const Case cases[] = {
        {"", "empty"},
        {good.substr(0, 11), "cut inside the RIFF header"},
        {good.substr(0, 30), "cut inside the format chunk"},
        {good.substr(0, good.size() - 6), "cut inside the data chunk header"},
        {Riff(fmt), "no data chunk"},
        {Riff(fmt + Chunk("LIST", "abcd")), "only foreign chunks after the format"},
        {hugeSkip, "foreign chunk size beyond the end"},
        {Riff(Chunk("fmt ", FmtBody(1, 32, 8000, 3)) + Chunk("data", "\0\0\0\0")), "float: OpenAL takes integers"},
        {Riff(Chunk("fmt ", FmtBody(1, 24, 8000)) + Chunk("data", "\0\0\0")), "24-bit: OpenAL takes 8 and 16"},
        {Riff(Chunk("fmt ", FmtBody(1, 8, 8000, 0xFFFE)) + Chunk("data", "\x80")), "extensible tag without its extension"},
        {Riff(Chunk("fmt ", FmtBody(1, 8, 8000, 2)) + Chunk("data", "\x80")), "ADPCM"},
        {Riff(Chunk("fmt ", FmtBody(1, 4, 8000)) + Chunk("data", "\x80")), "4 bits per sample"},
        {Riff(Chunk("fmt ", FmtBody(1, 0, 8000)) + Chunk("data", "\x80")), "0 bits per sample"},
        {Riff(Chunk("fmt ", FmtBody(0, 8, 8000)) + Chunk("data", "\x80")), "no channels"},
        {"RIFX" + good.substr(4), "big-endian RIFF"},
        {good.substr(0, 8) + "AVI " + good.substr(12), "not WAVE"},
        {Riff(Chunk("fmt ", FmtBody(1, 8, 8000) + std::string(8, '\0'))), "format chunk size past the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A private copy: AddressSanitizer then catches any read past its end.
        std::vector<uint8_t> bytes(c.bytes.begin(), c.bytes.end());
        AudioData d;
        // Each case reads from its own vector, so reading stays within bytes.size().
        EXPECT_FALSE(ReadWav(bytes.data(), bytes.size(), &d));
        EXPECT_EQ(d.data, nullptr);
    }
}

// Each test gets its own temporary directory. Path goes through FromNarrow, which is enough for
// these ASCII names.
class LoadAudioDataTest : public ::testing::Test {
protected:
    std::string dir = MakeTempDir();
    String Path(const std::string& name) { return String::FromNarrow((dir + "/" + name).c_str()); }
};

TEST_F(LoadAudioDataTest, ChoosesTheReaderByExtensionInAnyCase) {
    const std::string wav = Riff(Chunk("fmt ", FmtBody(1, 8, 8000)) + Chunk("data", std::string(100, '\x80')));
    // The same WAV bytes appear under three names, so only the name decides the outcome.
    WriteFile(dir + "/UPPER.WAV", wav);
    WriteFile(dir + "/sample.raw", wav);
    WriteFile(dir + "/fake.ogg", wav);

    // Loading is expected to raise the collector's external byte count by exactly the 100 sample
    // bytes.
    const int external = gcCounters.externalBytes.load();
    AudioData d;
    ASSERT_TRUE(LoadAudioData(Path("UPPER.WAV"), &d));
    EXPECT_EQ(d.length, 100);
    EXPECT_EQ(gcCounters.externalBytes.load() - external, 100);
    std::free(d.data);

    AudioData none;
    EXPECT_FALSE(LoadAudioData(Path("sample.raw"), &none)) << "unknown extension";
    // Ogg is chosen by name alone; the reader does not fall back to WAV by content.
    EXPECT_FALSE(LoadAudioData(Path("fake.ogg"), &none)) << "WAV bytes are not an Ogg stream";
    EXPECT_FALSE(LoadAudioData(Path("missing.wav"), &none));
    EXPECT_EQ(none.data, nullptr);
}

TEST_F(LoadAudioDataTest, DecodesOggVorbisAndRefusesOtherOggStreams) {
    // sox encodes the fixture: a half-second stereo Vorbis tone.
    const std::string cmd = "sox -q -n -r 22050 -c 2 '" + dir + "/tone.ogg' synth 0.5 sine 440";
    // Needs sox on the path; ASSERT stops the test if the command fails.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    AudioData d;
    ASSERT_TRUE(LoadAudioData(Path("tone.ogg"), &d));
    EXPECT_EQ(d.channels, 2);
    EXPECT_EQ(d.bytesPerSample, 2);
    EXPECT_EQ(d.rate, 22050);
    // Half a second at 22050 Hz is 11025 frames, within 64 either way.
    EXPECT_NEAR(d.length, 11025, 64);
    long energy = 0;
    for (int i = 0; i < d.length * 2; ++i) energy += std::abs(static_cast<int16_t*>(d.data)[i]);
    // The mean absolute sample must exceed 1000.
    EXPECT_GT(energy / (d.length * 2), 1000) << "a sine at half scale, not silence";
    std::free(d.data);

    // A well-formed first Ogg page whose stream is Opus, not Vorbis.
    const std::string head = std::string("OpusHead\x01\x02\x38\x01\x80\xBB\0\0\0\0\0", 19);
    // A single page that carries head as its only segment, whose size byte is head.size().
    const std::string page = std::string("OggS\0\x02", 6) + std::string(8, '\0') + Le32(1) + Le32(0) +
                             Le32(0) + std::string(1, '\x01') + std::string(1, char(head.size())) + head;
    WriteFile(dir + "/opus.ogg", page);
    AudioData none;
    // The Opus stream must be refused, and the output must be left null.
    EXPECT_FALSE(LoadAudioData(Path("opus.ogg"), &none));
    EXPECT_EQ(none.data, nullptr);
}

}  // namespace
