// formatters.cpp: TextLine and the two named formatters built on it.
#include "tracker/view/formatters.h"

#include <cstring>

TextLine& TextLine::Add(int unit) {
    // Units past kCapacity are dropped without notice, so every Add and formatter built on this
    // one cuts its text off instead of overflowing.
    if (length < kCapacity) units[length++] = static_cast<uint16_t>(unit);
    return *this;
}

TextLine& TextLine::Add(const char* ascii) {
    for (; *ascii; ++ascii) Add(static_cast<unsigned char>(*ascii));
    return *this;
}

TextLine& TextLine::Add(const String& s) {
    int n = s.Length();
    for (int i = 0; i < n; ++i) Add(s[i]);
    return *this;
}

TextLine& TextLine::AddDecimal(int n) {
    char digits[16];
    int k = 0;
    // The magnitude is taken as unsigned so the most negative int negates without overflow; digits
    // come out lowest first and are added back in reverse, so -305 collects 5, 0, 3 and yields
    // "-305".
    unsigned magnitude = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
    do {
        digits[k++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (n < 0) Add('-');
    while (k) Add(digits[--k]);
    return *this;
}

TextLine& TextLine::AddHexDigit(int d) {
    if (d >= 0 && d <= 9) return Add('0' + d);
    if (d >= 10 && d <= 15) return Add('A' + d - 10);
    return *this;
}

TextLine& TextLine::AddHex2(float v) {
    // Kept as the float arithmetic it always was: for 0..255 it equals div and mod 16.
    float q = v / 16;
    int hi = static_cast<int>(q);
    // For v = 171: q = 10.6875, hi = 10, lo = 11, giving "AB".
    int lo = static_cast<int>((q - hi) * 16);
    return AddHexDigit(hi).AddHexDigit(lo);
}

TextLine& TextLine::AddHex(int v) {
    char digits[4];
    int k = 0;
    // Negative values, like 0, add nothing; 0x1F3 collects 3, F, 1 and yields "1F3".
    for (; v > 0 && k < 4; v >>= 4) digits[k++] = "0123456789ABCDEF"[v & 15];
    while (k) Add(digits[--k]);
    return *this;
}

TextLine& TextLine::AddFinetune(int f) {
    if (f == 0) return Add(" 0");
    if (f >= 1 && f <= 7) return Add('+').Add('0' + f);
    // 8..15 are read as negative four-bit values: 15 gives "-1", 8 gives "-8".
    if (f >= 8 && f <= 15) return Add('-').Add('0' + 16 - f);
    return *this;
}

TextLine& TextLine::AddNote(const Array<String>& noteNames, int note) {
    // Notes 13..48 read indices 35 down to 0 of the table.
    if (note >= 13 && note <= 48) return Add(noteNames[48 - note]);
    return Add("---");
}

TextLine& TextLine::PadLeft(int from, int width) {
    int have = length - from;
    int zeros = width - have;
    if (zeros <= 0) return *this;
    if (length + zeros > kCapacity) zeros = kCapacity - length;
    // memmove, because source and target overlap; "7" padded to width 4 becomes "0007", and the
    // clamp above keeps length within kCapacity.
    std::memmove(units + from + zeros, units + from, sizeof(uint16_t) * have);
    for (int i = 0; i < zeros; ++i) units[from + i] = '0';
    length += zeros;
    return *this;
}

String FormatDec4(int n) { return TextLine().AddDecimal(n).PadLeft(0, 4).ToString(); }
String NoteText(const Array<String>& noteNames, int note) { return TextLine().AddNote(noteNames, note).ToString(); }
