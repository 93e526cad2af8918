// Panel formatters: one table per formatter, with the values the panel really shows.
#include <gtest/gtest.h>

#include "tracker/view/formatters.h"
#include "tracker/app/my_app.h"

namespace {

// One input and the exact text the formatter must give for it.
struct IntCase { int in; const char* out; };

// Each case is formatted, narrowed and compared as a whole string; a failure names its input so
// one table can hold many cases.
void ExpectAll(String (*format)(int), const std::vector<IntCase>& cases) {
    for (const IntCase& c : cases) EXPECT_EQ(format(c.in).ToNarrow(), c.out) << "input " << c.in;
}

// The panel composes most of its texts in a TextLine: one of its additions, on an empty line.
void ExpectAll(TextLine& (TextLine::*add)(int), const std::vector<IntCase>& cases) {
    // A fresh TextLine per case, so nothing added for one case shows up in the next.
    for (const IntCase& c : cases) {
        TextLine line;
        EXPECT_EQ((line.*add)(c.in).ToString().ToNarrow(), c.out) << "input " << c.in;
    }
}

std::string Narrow(const TextLine& line) { return line.ToString().ToNarrow(); }

TEST(Formatters, Decimal4PadsShortNumbersOnly) {
    ExpectAll(FormatDec4, {{0, "0000"}, {7, "0007"}, {100, "0100"}, {1234, "1234"}, {12345, "12345"}});
}

TEST(Formatters, PadLeftAddsZerosUpToTheWidthAndNeverCuts) {
    struct Case { const char* in; const char* two; const char* four; };
    const Case cases[] = {{"", "00", "0000"}, {"5", "05", "0005"}, {"1F", "1F", "001F"}, {"100", "100", "0100"},
                          {"12345", "12345", "12345"}};
    for (const Case& c : cases) {
        // PadLeft(0, width) pads from the line's start: "5" becomes "05" and "0005", while "100"
        // at width 2 stays "100", as nothing is cut.
        EXPECT_EQ(Narrow(TextLine().Add(c.in).PadLeft(0, 2)), c.two) << c.in;
        EXPECT_EQ(Narrow(TextLine().Add(c.in).PadLeft(0, 4)), c.four) << c.in;
    }
}

TEST(Formatters, HexDigitIsEmptyOutsideZeroToFifteen) {
    // 16 and -1 lie outside one hex digit and add no text at all.
    ExpectAll(&TextLine::AddHexDigit, {{0, "0"}, {9, "9"}, {10, "A"}, {15, "F"}, {16, ""}, {-1, ""}});
}

TEST(Formatters, Hex2CoversTheByteRange) {
    struct Case { float in; const char* out; };
    const Case cases[] = {{0, "00"}, {10, "0A"}, {31, "1F"}, {64, "40"}, {255, "FF"}, {63, "3F"}};
    for (const Case& c : cases) EXPECT_EQ(Narrow(TextLine().AddHex2(c.in)), c.out) << c.in;
}

TEST(Formatters, HexKeepsTheLowestFourDigitsWithoutLeadingZeros) {
    // The panel pads to four digits: 0 shows 0000, 65536 shows 0000 as well.
    ExpectAll(&TextLine::AddHex, {{0, ""}, {0x1F, "1F"}, {0xFFFF, "FFFF"}, {0x10000, "0000"}, {0x12345, "2345"}});
    // Padding is what turns the empty text for 0 into the panel's "0000".
    EXPECT_EQ(Narrow(TextLine().AddHex(0).PadLeft(0, 4)), "0000");
}

TEST(Formatters, FinetuneShowsTheSignedNibble) {
    // 8..15 read as negatives, value minus 16: 9 gives -7 and 15 gives -1, while 0 gets a space
    // where the sign goes.
    ExpectAll(&TextLine::AddFinetune, {{0, " 0"}, {1, "+1"}, {7, "+7"}, {8, "-8"}, {9, "-7"}, {15, "-1"}, {16, ""}, {-1, ""}});
}

TEST(Formatters, NoteTextNamesThreeOctavesAndDashesTheRest) {
    c_MyApp& app = *new c_MyApp();
    // The names count up from 13 as C-1, so 25 is C-2, 37 is C-3 and 48 is B-3; 12 and 49 fall
    // outside and show dashes.
    const IntCase cases[] = {{13, "C-1"}, {25, "C-2"}, {37, "C-3"}, {48, "B-3"}, {14, "C#1"},
                             {0, "---"}, {12, "---"}, {49, "---"}, {-5, "---"}};
    for (const IntCase& c : cases) EXPECT_EQ(NoteText(app.noteNames, c.in).ToNarrow(), c.out) << c.in;
}

TEST(Formatters, TextLineCutsAtItsCapacityInsteadOfOverrunning) {
    TextLine line;
    // 100 characters and then padding to 80 both go past the capacity, so the length must stop at
    // kCapacity.
    for (int i = 0; i < 100; ++i) line.Add('x');
    line.PadLeft(0, 80);
    EXPECT_EQ(line.Length(), TextLine::kCapacity);
    EXPECT_EQ(line.ToString().Length(), TextLine::kCapacity);
}

}  // namespace
