// stream_test.cpp: file streams, whole-file load and save, and failed saves.
#include "platform/stream.h"
#include "platform/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "tests/platform/temp_folder.h"

namespace {

// Decodes the UTF-8 bytes of a std::string with String::DecodeText, so paths built by TempFolder's
// operator/ can go straight to the stream functions.
String S(const std::string& utf8) { return String::DecodeText(reinterpret_cast<const uint8_t*>(utf8.data()), int(utf8.size())); }

// Builds a String unit by unit, one Append per int, so a test can state exact code units,
// including ones above 0xFF such as 0x1FF.
String Units(std::initializer_list<int> units) {
    StringBuilder b;
    for (int u : units) b.Append(u);
    return b.ToString();
}

// Runs `save` and reports whether it threw c_StreamWriteError.
template <class F>
bool ThrowsWriteError(F save) {
    // Only a thrown c_StreamWriteError pointer counts as true; any other exception leaves this
    // function and reaches gtest as a test failure.
    try {
        save();
    } catch (c_StreamWriteError*) {
        return true;
    }
    return false;
}

// Each row opens file "f" in a fresh folder with one mode. For example, "a" on the 10-byte file
// opens with length 10 and position 10.
TEST(FileStream, ModeTable) {
    struct Case {
        const char* mode;
        bool exists;      // the file holds "0123456789" before opening
        bool opens;
        int length;       // after opening
        int position;
        const char* why;
    };
    const Case cases[] = {
        {"r", true, true, 10, 0, "read an existing file"},
        {"r", false, false, 0, 0, "read needs the file"},
        {"w", true, true, 0, 0, "write starts empty"},
        {"w", false, true, 0, 0, "write creates"},
        {"u", true, true, 10, 0, "update keeps the contents"},
        {"u", false, true, 0, 0, "update creates a missing file"},
        {"a", true, true, 10, 10, "append starts at the end"},
        {"x", true, false, 0, 0, "unknown mode"},
        {"rb", true, false, 0, 0, "C modes are not stream modes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TempFolder t;
        if (c.exists) WriteBytes(t / "f", "0123456789");
        c_FileStream* s = OpenFileStream(S(t / "f"), c.mode);
        // ASSERT_EQ ends the whole test at the first row whose open result differs, and
        // SCOPED_TRACE names that row.
        ASSERT_EQ(s != nullptr, c.opens);
        if (!s) continue;
        EXPECT_EQ(s->stream->Length(), c.length);
        EXPECT_EQ(s->stream->Position(), c.position);
        s->Close();
        // Close releases the inner stream, so the wrapper's stream member reads null afterwards.
        EXPECT_EQ(s->stream.get(), nullptr);
    }
}

TEST(FileStream, ReadSeekEofAndClosedState) {
    TempFolder t;
    WriteBytes(t / "f", "abcdef");
    BBFileStream* s = new BBFileStream();
    // Eof has three answers: -1 for a stream that is not open, 0 while bytes remain, and 1 at the
    // end.
    EXPECT_EQ(s->Eof(), -1);  // never opened
    ASSERT_TRUE(s->Open(S(t / "f"), "r"));
    EXPECT_FALSE(s->Open(S(t / "f"), "r"));  // already open
    c_DataBuffer* b = new c_DataBuffer(16);
    EXPECT_EQ(s->Seek(4), 4);
    // The data goes to buffer offset 1, and 10 bytes are asked for. From position 4 of "abcdef"
    // only "ef" remain, so Read returns 2 and data[1] holds 'e'.
    EXPECT_EQ(s->Read(b, 1, 10), 2);
    EXPECT_EQ(b->data[1], 'e');
    EXPECT_EQ(s->Eof(), 1);
    EXPECT_EQ(s->Seek(0), 0);
    EXPECT_EQ(s->Eof(), 0);
    s->Close();
    EXPECT_EQ(s->Eof(), -1);
    // Once closed, every query and transfer returns 0 and Seek moves nothing, yet Open works again
    // below.
    EXPECT_EQ(s->Length(), 0);
    EXPECT_EQ(s->Position(), 0);
    EXPECT_EQ(s->Read(b, 0, 1), 0);
    EXPECT_EQ(s->Write(b, 0, 1), 0);
    EXPECT_EQ(s->Seek(3), 0);
    ASSERT_TRUE(s->Open(S(t / "f"), "r"));  // reopens after Close
    EXPECT_EQ(s->Length(), 6);
    s->Close();
}

TEST(FileStream, AppendAndUpdateWrite) {
    TempFolder t;
    WriteBytes(t / "f", "0123456789");
    c_FileStream* s = OpenFileStream(S(t / "f"), "a");
    ASSERT_NE(s, nullptr);
    // Only the low byte of each value is written: 0x17A becomes 0x7A, 'z'. The three bytes take
    // the 10-byte file to 13.
    for (int v : {int('x'), int('y'), 0x17A}) WriteByte(s, v);
    EXPECT_EQ(s->stream->Length(), 13);
    EXPECT_EQ(s->stream->Position(), 13);
    s->Close();
    EXPECT_EQ(ReadBytes(t / "f"), "0123456789xyz");

    // Update: read, then write in place without an explicit seek between them.
    BBFileStream* u = new BBFileStream();
    ASSERT_TRUE(u->Open(S(t / "f"), "u"));
    c_DataBuffer* b = new c_DataBuffer(4);
    // After reading two bytes the position is 2, so the one-byte write replaces '2' with 'A'. The
    // length stays 13 because the write lands inside the file.
    EXPECT_EQ(u->Read(b, 0, 2), 2);
    b->data[0] = 'A';
    EXPECT_EQ(u->Write(b, 0, 1), 1);
    EXPECT_EQ(u->Length(), 13);
    EXPECT_EQ(u->Close(), kCloseOk);
    EXPECT_EQ(ReadBytes(t / "f"), "01A3456789xyz");
}

TEST(FileStream, WriteStreamReplacesTheTargetOnlyAtClose) {
    TempFolder t;
    WriteBytes(t / "f", "old");
    c_FileStream* s = OpenFileStream(S(t / "f"), "w");
    ASSERT_NE(s, nullptr);
    WriteByte(s, 'n');
    // The target keeps its old bytes until Close. The Entries check then shows that no other file
    // is left beside it.
    EXPECT_EQ(ReadBytes(t / "f"), "old");
    s->Close();
    EXPECT_EQ(ReadBytes(t / "f"), "n");
    EXPECT_EQ(t.Entries(), std::vector<std::string>{"f"});
}

TEST(WriteByte, ThrowsWithTheStreamWhenNothingIsOpen) {
    TempFolder t;
    c_FileStream* s = OpenFileStream(S(t / "f"), "w");
    ASSERT_NE(s, nullptr);
    s->Close();
    try {
        WriteByte(s, 1);
        FAIL() << "no exception";
    } catch (c_StreamWriteError* e) {
        // The error carries the same c_FileStream that was closed. A null stream below also
        // throws.
        EXPECT_EQ(e->stream.get(), s);
    }
    EXPECT_TRUE(ThrowsWriteError([] { WriteByte(nullptr, 1); }));
}

TEST(SaveBytes, WritesTheLowByteOfEachUnit) {
    TempFolder t;
    String data = Units({0x00, 0x41, 0x1FF, 0xFF80, 0x7F});
    // Only the first 3 units are saved: 0x00, 0x41, and 0x1FF cut to 0xFF. An empty String comes
    // back.
    EXPECT_EQ(SaveBytes(data, S(t / "f"), 3).Length(), 0);
    EXPECT_EQ(ReadBytes(t / "f"), std::string("\x00\x41\xFF", 3));
    // Larger than one scratch buffer, and a count past the end stops at the end.
    StringBuilder big;
    for (int i = 0; i < 10000; ++i) big.Append(i * 7);
    String b = big.ToString();
    // The units i*7 run up to 69993, and each is saved as its low byte. The count of 20000 is past
    // the 10000 units, so the file holds 10000 bytes; every 997th index is sampled.
    SaveBytes(b, S(t / "big"), 20000);
    std::string bytes = ReadBytes(t / "big");
    ASSERT_EQ(bytes.size(), 10000u);
    for (int i = 0; i < 10000; i += 997) EXPECT_EQ(uint8_t(bytes[i]), uint8_t(i * 7)) << i;
}

TEST(SaveBytes, UnwritablePlacesThrowAndCreateNothing) {
    TempFolder t;
    WriteBytes(t / "plain", "x");
    ASSERT_EQ(mkdir((t / "folder").c_str(), 0777), 0);
    // The three names are: a file under a regular file, a file under a missing folder, and a
    // folder's own name. Each makes SaveBytes throw and OpenFileStream "w" return null.
    const char* targets[] = {"plain/f", "missing/f", "folder"};
    for (const char* name : targets) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(ThrowsWriteError([&] { SaveBytes("abc", S(t / name), 3); }));
        EXPECT_EQ(OpenFileStream(S(t / name), "w"), nullptr);
    }
    EXPECT_TRUE(ThrowsWriteError([] { SaveBytes("abc", "zanthrop://nowhere/f", 3); }));
    // Only the two entries made here remain, so the failed saves left no partial file behind.
    EXPECT_EQ(t.Entries(), (std::vector<std::string>{"folder", "plain"}));
}

TEST(SaveBytes, DiskFullKeepsTheOldFile) {
    // A file-size limit makes writes fail like a full disk, for a regular file, as root.
    struct Case {
        int bytes;
        const char* why;
    };
    const Case cases[] = {
        {3000, "fails only when the C buffer is flushed at Close"},
        {100000, "fails while writing"},
    };
    // A 1000-byte RLIMIT_FSIZE makes writes past that size fail. With SIGXFSZ ignored, the process
    // sees a failed write instead of being ended by the signal.
    signal(SIGXFSZ, SIG_IGN);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TempFolder t;
        WriteBytes(t / "song.mod", "old song");
        StringBuilder b;
        for (int i = 0; i < c.bytes; ++i) b.Append('n');
        String data = b.ToString();
        rlimit old;
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit small = old;
        small.rlim_cur = 1000;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        bool threw = ThrowsWriteError([&] { SaveBytes(data, S(t / "song.mod"), c.bytes); });
        // The limit is restored before any check, so ReadBytes and later tests run without it. The
        // old contents and the lone entry show the failed save changed nothing.
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
        EXPECT_TRUE(threw);
        EXPECT_EQ(ReadBytes(t / "song.mod"), "old song");
        EXPECT_EQ(t.Entries(), std::vector<std::string>{"song.mod"});
    }
    signal(SIGXFSZ, SIG_DFL);
}

TEST(LoadString, DecodesTextAndLoadBytesDoesNot) {
    struct Case {
        std::string bytes;
        String text;   // LoadString
        const char* why;
    };
    // LoadString decodes UTF-8 and a UTF-16 little-endian mark. Invalid UTF-8 gives one unit per
    // byte: C3 41 becomes 0xC3, 0x41.
    const Case cases[] = {
        {"AB", Units({0x41, 0x42}), "ASCII"},
        {"\xC3\xA9", Units({0xE9}), "valid UTF-8 is decoded"},
        {"\xC3\x41", Units({0xC3, 0x41}), "invalid UTF-8 arrives byte for byte"},
        {std::string("\xFF\xFE\x41\x00", 4), Units({0x41}), "UTF-16 little-endian mark"},
        {"", String(), "empty file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TempFolder t;
        WriteBytes(t / "f", c.bytes);
        EXPECT_EQ(LoadString(S(t / "f")), c.text);
        String raw = LoadBytes(S(t / "f"));
        ASSERT_EQ(raw.Length(), int(c.bytes.size()));
        // LoadBytes always gives one unit per byte, whatever the text encoding.
        for (size_t i = 0; i < c.bytes.size(); ++i) EXPECT_EQ(raw[int(i)], uint8_t(c.bytes[i]));
    }
    // A file that cannot be read loads as an empty String for both functions.
    EXPECT_EQ(LoadString("/no/such/file").Length(), 0);
    EXPECT_EQ(LoadBytes("/no/such/file").Length(), 0);
}

TEST(LoadBytes, BinaryRoundTripThroughSaveBytes) {
    // Bytes that are valid UTF-8 with a mark would be decoded by LoadString.
    TempFolder t;
    // The data starts with the UTF-8 mark EF BB BF. LoadBytes returns all 7 units, while
    // LoadString drops the mark and decodes C3 A9 to 0xE9, leaving 3 units.
    String data = Units({0xEF, 0xBB, 0xBF, 0xC3, 0xA9, 0x00, 0x41});
    SaveBytes(data, S(t / "f"), data.Length());
    EXPECT_EQ(LoadBytes(S(t / "f")), data);
    EXPECT_EQ(LoadString(S(t / "f")), Units({0xE9, 0x00, 0x41}));
}

TEST(LoadString, PlainNamesComeFromTheDataFolder) {
    // The data folder beside the test executable, as beside the program.
    std::string folder = MapDataPath("zanthrop://data/").EncodeUtf8();
    // A failing mkdir, for instance when the folder already exists, is ignored. The file is
    // unlinked at the end so each run starts the same.
    mkdir(folder.c_str(), 0777);
    WriteBytes(folder + "qh_platform_test.txt", "hi");
    EXPECT_EQ(LoadString("qh_platform_test.txt"), "hi");
    EXPECT_EQ(LoadBytes("qh_platform_test.txt"), "hi");
    unlink((folder + "qh_platform_test.txt").c_str());
}

}  // namespace
