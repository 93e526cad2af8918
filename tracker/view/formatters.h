// formatters.h: the number-to-text formatters of the panel and the pattern view.
// Texts are rebuilt every frame, so lines are composed in TextLine, a fixed buffer on the
// stack, and become one String each; the two named formatters are thin wrappers over it.
#pragma once
#include <cstdint>

#include "runtime/array.h"
#include "runtime/string.h"

class TextLine {
public:
    static constexpr int kCapacity = 64;  // units; more is cut off (panel lines hold at most 40)

    TextLine& Add(int unit);
    TextLine& Add(const char* ascii);
    TextLine& Add(const String& s);
    TextLine& AddDecimal(int n);
    TextLine& AddHexDigit(int d);      // "0".."9", "A".."F"; nothing outside 0..15
    TextLine& AddHex2(float v);        // two digits from v / 16, computed in floating point
    TextLine& AddHex(int v);           // lowest four hex digits, no leading zeros; nothing for 0
    TextLine& AddFinetune(int f);      // " 0", "+1".."+7", "-8".."-1"; nothing outside 0..15
    // "C-1".."B-3" from the tracker's name table (index 48 - note); "---" for any other value.
    TextLine& AddNote(const Array<String>& noteNames, int note);
    // Zeros in front of everything added since `from`, until that part is `width` long.
    TextLine& PadLeft(int from, int width);

    int Length() const { return length; }
    int operator[](int i) const { return units[i]; }
    String ToString() const { return String::FromUnits(units, length); }

private:
    uint16_t units[kCapacity];
    int length = 0;
};

String FormatDec4(int n);        // decimal, zeros in front up to 4 characters
String NoteText(const Array<String>& noteNames, int note);
