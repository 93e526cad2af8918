// string_split.cpp: String::Split, kept apart from string.cpp because it makes an array:
// arrays know strings (array.h), so strings themselves stay below arrays.
#include "runtime/array.h"
#include "runtime/string.h"

Array<String> String::Split(const String& separator) const {
    if (separator.IsEmpty()) {
        if (IsEmpty()) return Array<String>();
        Array<String> parts(Length());
        for (int i = 0; i < Length(); ++i) parts[i] = FromChar(Data()[i]);
        return parts;
    }
    int count = 0;
    for (int at = IndexOf(*this, separator, 0); at >= 0; at = IndexOf(*this, separator, at + separator.Length()))
        ++count;
    Array<String> parts(count + 1);
    if (count == 0) {
        parts[0] = *this;
        return parts;
    }
    int from = 0, k = 0;
    for (int at = IndexOf(*this, separator, 0); at >= 0; at = IndexOf(*this, separator, from)) {
        parts[k++] = Slice(from, at);
        from = at + separator.Length();
    }
    parts[k] = Slice(from, Length());
    return parts;
}
