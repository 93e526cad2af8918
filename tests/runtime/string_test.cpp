// Strings, text codecs and arrays.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "runtime/array.h"
#include "runtime/gc.h"
#include "runtime/string.h"
#include "tests/runtime/child_process.h"

namespace {

using Units = std::vector<uint16_t>;

String S(const Units& u) { return String::FromUnits(u.data(), static_cast<int>(u.size())); }
Units U(const String& s) { return Units(s.Data(), s.Data() + s.Length()); }
std::vector<std::string> Parts(const Array<String>& a) {
    std::vector<std::string> out;
    for (int i = 0; i < a.Length(); ++i) out.push_back(a[i].EncodeUtf8());
    return out;
}

// Each case slices "abcdef" (length 6). A negative index counts from the end, so {-3, 6} starts at
// 3 and gives "def", and {2, -1} ends at 5 and gives "cde". Indices past either end are clamped,
// so {-100, 2} starts at 0. An end before the start, or a start at or past the length, gives an
// empty string.
TEST(String, SliceClampsAndSharesTheWholeString) {
    String s("abcdef");
    struct Case {
        int from, to;
        const char* expected;
    };
    const Case cases[] = {
        {-3, 6, "def"}, {4, 2, ""}, {0, 100, "abcdef"}, {-100, 2, "ab"},
        {2, -1, "cde"}, {6, 6, ""}, {7, 9, ""},       {1, 3, "bc"},
    };
    for (const Case& c : cases) EXPECT_EQ(s.Slice(c.from, c.to).EncodeUtf8(), c.expected) << c.from << "," << c.to;
    // The range clamps to the whole string, and a slice covering every unit shares the original's
    // storage instead of copying it.
    EXPECT_TRUE(s.Slice(0, 100).SharesWith(s));
    // With one argument the slice runs to the end, and -6 on a length of 6 is index 0, so this is
    // the whole string again.
    EXPECT_TRUE(s.Slice(-6).SharesWith(s));
    EXPECT_EQ(s.Slice(3).EncodeUtf8(), "def");
}

// Every operation here leaves the text unchanged, so each returns a string sharing its operand
// rather than a fresh copy.
TEST(String, UnchangedResultsShareTheirOperand) {
    String s("abc"), empty;
    EXPECT_TRUE((s + empty).SharesWith(s));
    EXPECT_TRUE((empty + s).SharesWith(s));
    EXPECT_TRUE(s.Trim().SharesWith(s));
    EXPECT_TRUE(s.ToLower().SharesWith(s));
    EXPECT_TRUE(s.Replace(String("x"), String("y")).SharesWith(s));
    // An empty search string has no occurrences: the string itself, and it terminates.
    EXPECT_TRUE(s.Replace(String(), String("y")).SharesWith(s));
    // Only a concatenation that adds units builds a new string; this checks that its text is
    // right.
    EXPECT_EQ((s + String("de")).EncodeUtf8(), "abcde");
}

TEST(String, Operations) {
    EXPECT_EQ(S({'\t', ' ', 'x', '\r', '\n'}).Trim().EncodeUtf8(), "x");
    // The 0x01 unit is trimmed along with the spaces, so Trim removes more than ordinary
    // whitespace.
    EXPECT_EQ(String(" \x01 ").Trim().Length(), 0);
    EXPECT_EQ(String("MiXeD 1").ToLower().EncodeUtf8(), "mixed 1");
    EXPECT_EQ(String("a.b.c").Replace(String("."), String("--")).EncodeUtf8(), "a--b--c");
    // Matches do not overlap: after "aa" matches at index 0, the search resumes at index 2,
    // leaving the last "a" as it is.
    EXPECT_EQ(String("aaa").Replace(String("aa"), String("b")).EncodeUtf8(), "ba");
    EXPECT_EQ(String("abab").Replace(String("ab"), String()).Length(), 0);
    EXPECT_TRUE(String("abc").StartsWith(String("ab")));
    EXPECT_TRUE(String("abc").StartsWith(String()));
    EXPECT_FALSE(String("ab").StartsWith(String("abc")));
    EXPECT_TRUE(String("ab") == S({'a', 'b'}));
    EXPECT_FALSE(String("ab") == String("abc"));
    // The minimum int is written as -2147483647 - 1 because the literal 2147483648 does not fit an
    // int. The result shows that the most negative value formats without overflowing.
    EXPECT_EQ(String::FromInt(-2147483647 - 1).EncodeUtf8(), "-2147483648");
    EXPECT_EQ(U(String::FromChar(0x20AC)), Units{0x20AC});
    // FromWide stops at the 0 terminator, so only 'h' and 0xE9 are taken.
    const uint16_t wide[] = {'h', 0xE9, 0};
    EXPECT_EQ(U(String::FromWide(wide)), (Units{'h', 0xE9}));
}

// ToInt skips leading spaces, reads an optional sign, then reads digits up to the first non-digit;
// no digits gives 0. Units are cut to their low byte, so 0x0131 and 0x0132 read as '1' and '2',
// giving 12. Only the first 63 units are read, so 62 spaces and "12" yield just the "1".
TEST(String, ToIntParsesLikeAtoiOnLowBytes) {
    struct Case {
        String text;
        int expected;
    };
    const Case cases[] = {
        {String(" -12abc"), -12},
        {String("abc"), 0},
        {String(), 0},
        {String("+7"), 7},
        {S({0x0131, 0x0132}), 12},                     // units cut to their low 8 bits
        {String(std::string(62, ' ').append("12").c_str()), 1},  // only the first 63 units count
    };
    for (const Case& c : cases) EXPECT_EQ(c.text.ToInt(), c.expected) << c.text.EncodeUtf8();
}

// Each separator ends a piece, so a trailing separator gives a trailing empty piece, and ";" alone
// gives two empty pieces. An empty separator splits into single units. For "aaa" split by "aa",
// the match at 0 leaves "a", giving {"", "a"}.
TEST(String, SplitTable) {
    struct Case {
        const char* text;
        const char* separator;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a;;b;", ";", {"a", "", "b", ""}},
        {"", ";", {""}},
        {"abc", "", {"a", "b", "c"}},
        {"", "", {}},
        {";", ";", {"", ""}},
        {"a::b", "::", {"a", "b"}},
        {"aaa", "aa", {"", "a"}},
        {"1,2,3", ",", {"1", "2", "3"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Parts(String(c.text).Split(String(c.separator))), c.expected) << c.text << " / " << c.separator;
    }
    String whole("abc");
    // When the separator never occurs, the single piece shares the whole string's storage.
    EXPECT_TRUE(whole.Split(String(";"))[0].SharesWith(whole));
    // An empty text split by an empty separator has no pieces, and the result is the shared static
    // empty array.
    EXPECT_TRUE(String().Split(String()).SameAs(Array<String>()));
}

TEST(String, FromNarrowSignExtendsAndFromBytesDoesNot) {
    // FromNarrow treats each char as signed, so 0xE9 becomes -23 and then the unit 0xFFE9.
    // FromBytes zero-extends instead and keeps the embedded 0.
    EXPECT_EQ(U(String::FromNarrow("\xE9" "a")), (Units{0xFFE9, 'a'}));
    const uint8_t bytes[] = {0xE9, 0x00, 0xFF};
    EXPECT_EQ(U(String::FromBytes(bytes, 3)), (Units{0xE9, 0x00, 0xFF}));
    EXPECT_EQ(String::FromBytes(bytes, 3).ToBytes(), std::string("\xE9\0\xFF", 3));
    // ToNarrow keeps each unit's low byte, so 0x1E9 becomes 0xE9.
    EXPECT_EQ(S({0x1E9, 'a'}).ToNarrow(), "\xE9" "a");
}

// The decoder looks for a byte-order mark. For UTF-16 it drops a trailing odd byte. Its UTF-8
// reading accepts overlong forms and encoded surrogates. Any other malformed sequence, including a
// four-byte lead, makes the whole input fall back to one unit per byte, and the mark is then kept
// as bytes.
TEST(String, DecodeText) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        Units expected;
    };
    const Case cases[] = {
        {"empty", {}, {}},
        {"ascii", {'h', 'i'}, {'h', 'i'}},
        {"lone latin-1 byte falls back", {0xE9}, {0xE9}},
        {"utf-8 mark skipped", {0xEF, 0xBB, 0xBF, 0x41}, {0x41}},
        {"utf-8 mark only", {0xEF, 0xBB, 0xBF}, {}},
        {"two-byte", {0xC3, 0xA9}, {0xE9}},
        {"three-byte", {0xE2, 0x82, 0xAC}, {0x20AC}},
        {"overlong accepted", {0xC0, 0x80}, {0x0000}},
        {"surrogate accepted", {0xED, 0xA0, 0x80}, {0xD800}},
        {"utf-16le, odd byte dropped", {0xFF, 0xFE, 0x41, 0x00, 0x42}, {0x41}},
        {"utf-16be", {0xFE, 0xFF, 0x20, 0xAC, 0x00, 0x41}, {0x20AC, 0x41}},
        {"utf-16be mark and one byte", {0xFE, 0xFF, 0x00}, {}},
        {"utf-16le mark only", {0xFF, 0xFE}, {}},
        // Invalid UTF-8: exactly the input's bytes, the mark included.
        {"mark then cut sequence", {0xEF, 0xBB, 0xBF, 0xC3}, {0xEF, 0xBB, 0xBF, 0xC3}},
        {"missing continuation", {0xC3, 0x41}, {0xC3, 0x41}},
        {"three-byte cut short", {'a', 0xE2, 0x82}, {'a', 0xE2, 0x82}},
        {"four-byte lead", {0xF0, 0x9F, 0x98, 0x80}, {0xF0, 0x9F, 0x98, 0x80}},
        {"stray continuation", {'a', 0x80}, {'a', 0x80}},
        {"half a mark", {0xEF, 0xBB}, {0xEF, 0xBB}},
        {"lone FF", {0xFF}, {0xFF}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(U(String::DecodeText(c.bytes.data(), static_cast<int>(c.bytes.size()))), c.expected) << c.what;
    }
}

// Each unit is encoded alone. 0x07FF is the last two-byte unit and 0x0800 the first three-byte
// one. For 0xE9, the bits 00011 and 101001 give C3 A9. A lone surrogate half gets the ordinary
// three-byte form.
TEST(String, EncodeUtf8) {
    struct Case {
        uint16_t unit;
        std::string bytes;
    };
    const Case cases[] = {
        {0x41, "A"},
        {0x00E9, "\xC3\xA9"},
        {0x07FF, "\xDF\xBF"},
        {0x0800, "\xE0\xA0\x80"},
        {0x20AC, "\xE2\x82\xAC"},
        {0xD83D, "\xED\xA0\xBD"},  // a surrogate half on its own
        {0xFFE9, "\xEF\xBF\xA9"},
    };
    for (const Case& c : cases) EXPECT_EQ(S({c.unit}).EncodeUtf8(), c.bytes) << c.unit;
    // Decoding the encoding gives the units back, surrogates included.
    Units all = {'x', 0xE9, 0x20AC, 0xD83D, 0xDE00, 0xFFFF};
    // The round trip covers a surrogate pair and 0xFFFF, which works because DecodeText accepts
    // the three-byte surrogate forms.
    std::string utf8 = S(all).EncodeUtf8();
    EXPECT_EQ(U(String::DecodeText(reinterpret_cast<const uint8_t*>(utf8.data()), static_cast<int>(utf8.size()))), all);
}

// File names: any bytes come back exactly; valid UTF-8 reads as its characters (four-byte ones
// as surrogate pairs), every other byte as 0xDC00 + byte.
TEST(String, FileNamesKeepTheirExactBytes) {
    // Each case is checked in both directions. In "caf\xE9", the byte E9 starts no valid sequence
    // and becomes 0xDC00 + 0xE9 = 0xDCE9. ED B3 A9 would decode to that same 0xDCE9, so it is
    // escaped byte by byte; otherwise ToFileName could not tell it from a real escaped byte. F4 90
    // 80 80 would be 0x110000, past the largest code point.
    struct Case {
        const char* why;
        std::string bytes;
        Units units;
    };
    const Case cases[] = {
        {"ASCII", "song.mod", {'s', 'o', 'n', 'g', '.', 'm', 'o', 'd'}},
        {"two and three bytes", "\xC3\xA9\xE2\x82\xAC", {0xE9, 0x20AC}},
        {"emoji, four bytes", "a\xF0\x9F\x98\x80", {'a', 0xD83D, 0xDE00}},
        {"largest code point", "\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},
        {"Latin-1 byte", "caf\xE9.mod", {'c', 'a', 'f', 0xDCE9, '.', 'm', 'o', 'd'}},
        {"lead byte cut short", "\xE2\x82", {0xDCE2, 0xDC82}},
        {"stray continuation", "\x80x", {0xDC80, 'x'}},
        {"overlong slash", "\xC0\xAF", {0xDCC0, 0xDCAF}},
        {"overlong three bytes", "\xE0\x80\xAF", {0xDCE0, 0xDC80, 0xDCAF}},
        {"encoded surrogate", "\xED\xA0\xBD", {0xDCED, 0xDCA0, 0xDCBD}},
        {"encoded escape unit", "\xED\xB3\xA9", {0xDCED, 0xDCB3, 0xDCA9}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {0xDCF4, 0xDC90, 0xDC80, 0xDC80}},
        {"five-byte lead", "\xF8\x88", {0xDCF8, 0xDC88}},
        {"emoji then a bad byte", "\xF0\x9F\x98\x80\xFF", {0xD83D, 0xDE00, 0xDCFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        String s = String::FromFileName(c.bytes);
        EXPECT_EQ(U(s), c.units);
        EXPECT_EQ(s.ToFileName(), c.bytes);
    }
    // Every byte value 1..255, alone and after each other one, survives.
    std::string all;
    // Byte 0 is left out. b takes 37 values (1, 8, … 253), so the string holds 255 × 37 triples,
    // or 28305 bytes.
    for (int a = 1; a < 256; ++a)
        for (int b = 1; b < 256; b += 7) all += {static_cast<char>(a), static_cast<char>(b), '/'};
    EXPECT_EQ(String::FromFileName(all).ToFileName(), all);
    // Text typed in the program (no escapes) is written as plain UTF-8.
    EXPECT_EQ(S({'x', 0xE9, 0xD83D, 0xDE00}).ToFileName(), "x\xC3\xA9\xF0\x9F\x98\x80");
}

// A representation costs 8 bytes plus 2 per unit, so 10 units add 28. A copy and a self-assignment
// share that representation and add nothing. Once both holders leave scope, the count drops back
// to where it started.
TEST(String, RepresentationsCountTowardTheCollectorWhileAlive) {
    int before = gcCounters.newBytes;
    {
        String s = S({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        EXPECT_EQ(gcCounters.newBytes - before, 28);
        String copy = s;
        s = s;  // self-assignment keeps the representation
        EXPECT_EQ(U(s).size(), 10u);
        EXPECT_EQ(gcCounters.newBytes - before, 28);
    }
    EXPECT_EQ(gcCounters.newBytes, before);
}

// Default strings, moved-from strings and an empty slice all refer to the shared emptyStringRep,
// so its refCount must end where it began.
TEST(String, EmptyStringsKeepTheSharedCountBalanced) {
    int before = emptyStringRep.refCount;
    {
        String a, b;
        String c = std::move(a);
        b = std::move(c);
        String d = String("x").Slice(1);
    }
    EXPECT_EQ(emptyStringRep.refCount, before);
}

// A count no string can hold (a file of 2 GiB or more read whole once wrapped to a negative
// length and wrote the file past a one-unit block; 1 to 2 GiB wrapped the collector's count)
// ends the program as the collector's faults do, a line and abort, before anything is allocated
// or written. Each runs in a child: a wrapped count would crash it, or write far past the small
// buffer.
TEST(String, LengthsNoStringCanHoldEndTheProgramNotAnOverflow) {
    // The 16-byte buffer is never read, because each request must abort before anything is copied.
    // RunInChild lets the test check the SIGABRT status and the exact error line without ending
    // the test process.
    static const uint8_t small[16] = {1, 2, 3};
    struct Case { const char* why; std::function<void()> body; };
    const Case cases[] = {
        {"2 GiB and more of bytes", [] { String::FromBytes(small, (size_t(1) << 31) + 5); }},
        {"3 GiB of bytes", [] { String::FromBytes(small, size_t(3) << 30); }},
        {"1.5 GiB of bytes: the collector's count would wrap", [] { String::FromBytes(small, size_t(1536) << 20); }},
        {"one past the longest", [] { String::FromBytes(small, size_t(String::kMaxLength) + 1); }},
        {"a builder asked for more", [] { StringBuilder b; b.Reserve(String::kMaxLength + 1LL); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ChildResult r = RunInChild(c.body);
        EXPECT_EQ(r.signal, SIGABRT);
        EXPECT_EQ(r.err, "String too long: more units than a string can hold\n");
    }
    // 1073741819 × 2 + 8 = 2147483646 fits in an int32. One more unit gives 2147483648, which does
    // not.
    EXPECT_EQ(String::kMaxLength, 1073741819) << "2 bytes a unit and 8 more still fit 32 bits";
}

TEST(StringBuilder, AppendsUnitsAndStrings) {
    StringBuilder b;
    // Units cycle through a to z, so indices 24 to 27 hold y, z, a and b, which is what Slice(24,
    // 28) reads later.
    for (int i = 0; i < 40; ++i) b.Append('a' + i % 26);
    b.Append(String("!"));
    b.Append(String());
    EXPECT_EQ(b.Length(), 41);
    int before = gcCounters.newBytes;
    String s = b.ToString();
    // ToString allocates 8 bytes plus 2 per unit and leaves the builder empty, so a second
    // ToString yields length 0.
    EXPECT_EQ(gcCounters.newBytes - before, 41 * 2 + 8);
    EXPECT_EQ(s.Length(), 41);
    EXPECT_EQ(s.Slice(24, 28).EncodeUtf8(), "yzab");
    EXPECT_EQ(s[40], '!');
    EXPECT_EQ(b.Length(), 0);
    EXPECT_EQ(b.ToString().Length(), 0);
}

// A recycled string's storage is taken over only when nobody else holds it; the collector's count
// of new bytes follows what is really held. The sanitizers' allocator moves every realloc, so
// the place is only checked without them.
TEST(StringBuilder, RecyclesOnlyAStringItHoldsAlone) {
    // The concatenation produces a fresh 16-unit representation held only by `alone`, so the
    // builder may take it over.
    String alone = String("0123456789").Slice(0, 10) + String("abcdef");
    const void* storage = alone.Data();
    int before = gcCounters.newBytes;
    StringBuilder b;
    b.Recycle(alone);
    EXPECT_EQ(alone.Length(), 0);
    for (int i = 0; i < 16; ++i) b.Append('A' + i);
    String rebuilt = b.ToString();
    EXPECT_EQ(rebuilt.EncodeUtf8(), "ABCDEFGHIJKLMNOP");
    // Recycle empties the string and the builder writes into the same block, so the collector's
    // new-byte count stays where it was.
    EXPECT_EQ(gcCounters.newBytes, before) << "the old text's bytes were taken over, not added to";
#ifndef __SANITIZE_ADDRESS__
    EXPECT_EQ(static_cast<const void*>(rebuilt.Data()), storage) << "written where the old text was";
#endif

    // Now two strings hold the representation. Recycle still empties `shared`, but the builder
    // must write elsewhere, leaving `rebuilt` intact.
    String shared = rebuilt;
    StringBuilder c;
    c.Recycle(shared);
    EXPECT_EQ(shared.Length(), 0);
    c.Append('z');
    EXPECT_EQ(c.ToString().EncodeUtf8(), "z");
    EXPECT_EQ(rebuilt.EncodeUtf8(), "ABCDEFGHIJKLMNOP") << "the other holder's text is untouched";
}

// Arrays of every element type start zero-filled: 0, false, 0.0f and the empty string.
TEST(Array, ZeroFilledResizeAndSlice) {
    Array<int> a(4);
    Array<String> names(2);
    Array<bool> flags(3);
    Array<float> floats(2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a[i], 0);
    EXPECT_FALSE(flags[2]);
    EXPECT_EQ(floats[1], 0.0f);
    EXPECT_EQ(names[1].Length(), 0);
    for (int i = 0; i < 4; ++i) a[i] = i + 1;

    // Resize returns a new array and leaves `a` at length 4. Growing zero-fills the added
    // elements, and shrinking keeps the leading ones.
    Array<int> bigger = a.Resize(6);
    Array<int> smaller = a.Resize(2);
    EXPECT_EQ(a.Length(), 4);
    EXPECT_EQ(bigger.Length(), 6);
    EXPECT_EQ(bigger[3], 4);
    EXPECT_EQ(bigger[5], 0);
    EXPECT_EQ(smaller.Length(), 2);
    EXPECT_EQ(smaller[1], 2);

    // End -1 means one before the end, so Slice(1, -1) on four elements keeps indices 1 and 2.
    Array<int> mid = a.Slice(1, -1);
    ASSERT_EQ(mid.Length(), 2);
    EXPECT_EQ(mid[0], 2);
    EXPECT_EQ(mid[1], 3);
    // An empty slice and a resize to 0 both return the shared static empty array.
    EXPECT_TRUE(a.Slice(3, 1).SameAs(Array<int>()));
    EXPECT_TRUE(a.Resize(0).SameAs(Array<int>()));

    Array<int> shared = a;  // arrays are shared, not copied
    shared[0] = 99;
    EXPECT_EQ(a[0], 99);
}

}  // namespace
