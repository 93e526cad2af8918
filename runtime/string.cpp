// string.cpp: String construction, operations and the text codecs.
#include "runtime/string.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>

#include "runtime/gc.h"

// The one representation every empty String shares. Release checks its address before freeing, so
// it is never handed to free, whatever its count reaches.
StringRep emptyStringRep = {1, 0, {0}};

namespace {

// The bytes to allocate for n units: the header up to the units, then n units, with room for at
// least one. For example, n = 3 gives 8 + 6 = 14 bytes.
constexpr std::size_t RepBytes(int n) { return offsetof(StringRep, units) + sizeof(uint16_t) * (n > 0 ? n : 1); }

// Bytes the collector counts for a representation of n units (at most kMaxLength: no overflow).
inline int32_t AccountedBytes(int n) { return n * 2 + 8; }

// A length no representation can hold ends the program, as the collector's own faults do (a
// line on standard error, then abort): never a short block written past its end, never a
// wrapped count.
void CheckLength(long long n) {
    // The check takes a long long so that callers such as Concat and Grow can pass a sum of two
    // ints before it wraps.
    if (n >= 0 && n <= String::kMaxLength) return;
    std::fputs("String too long: more units than a string can hold\n", stderr);
    std::abort();
}

// realloc with a null old block acts as malloc, so one helper serves both new representations and
// a builder's growing buffer. On failure it aborts rather than returning null, so callers never
// test the result.
void* AllocateOrDie(std::size_t bytes, void* old = nullptr) {
    void* p = std::realloc(old, bytes);
    if (p) return p;
    std::fputs("Out of memory for a string\n", stderr);
    std::abort();
}

}  // namespace

// The units are left unset for the caller to fill. The count starts at 1, and String(rep) adopts
// that reference. The collector's count rises by AccountedBytes: 18 for n = 5.
StringRep* String::NewRep(int n) {
    CheckLength(n);
    StringRep* rep = static_cast<StringRep*>(AllocateOrDie(RepBytes(n)));
    rep->refCount = 1;
    rep->length = n;
    AddNewBytes(AccountedBytes(n));
    return rep;
}

// Subtracts the same AccountedBytes that NewRep or ToString added, computed from the stored
// length, so the collector's count balances once the block is freed.
void String::Release(StringRep* rep) {
    if (--rep->refCount == 0 && rep != &emptyStringRep) {
        AddNewBytes(-AccountedBytes(rep->length));
        std::free(rep);
    }
}

// Delegates to FromNarrow, so bytes 0x80..0xFF sign-extend here too.
String::String(const char* ascii) : String(FromNarrow(ascii)) {}

// A count of zero or below gives the shared empty representation with no allocation.
String String::FromUnits(const uint16_t* units, int n) {
    if (n <= 0) return String();
    StringRep* rep = NewRep(n);
    std::memcpy(rep->units, units, sizeof(uint16_t) * n);
    return String(rep);
}

String String::FromNarrow(const char* chars) {
    int n = static_cast<int>(std::strlen(chars));
    if (n == 0) return String();
    StringRep* rep = NewRep(n);
    // Through signed char: the byte 0xE9 becomes -23, stored as the unit 0xFFE9.
    for (int i = 0; i < n; ++i) rep->units[i] = static_cast<uint16_t>(static_cast<signed char>(chars[i]));
    return String(rep);
}

String String::FromWide(const uint16_t* wchars) {
    int n = 0;
    while (wchars[n]) ++n;
    // n stops before the terminating zero, so the terminator is not copied.
    return FromUnits(wchars, n);
}

String String::FromChar(int c) {
    StringRep* rep = NewRep(1);
    // Only the low 16 bits of c are kept.
    rep->units[0] = static_cast<uint16_t>(c);
    return String(rep);
}

String String::FromInt(int i) {
    char buf[16];
    // 16 bytes hold the longest int, "-2147483648", which is 11 characters, plus the NUL.
    std::snprintf(buf, sizeof buf, "%i", i);
    return FromNarrow(buf);
}

String String::FromBytes(const void* bytes, std::size_t n) {
    if (n == 0) return String();
    // Compared as size_t, because a count above INT_MAX would wrap when cast to int.
    // CheckLength(-1) always aborts.
    if (n > static_cast<std::size_t>(kMaxLength)) CheckLength(-1);  // before the count is narrowed
    const uint8_t* b = static_cast<const uint8_t*>(bytes);
    StringRep* rep = NewRep(static_cast<int>(n));
    // Through uint8_t, so units stay 0..255, unlike FromNarrow.
    for (std::size_t i = 0; i < n; ++i) rep->units[i] = b[i];
    return String(rep);
}

String String::DecodeText(const uint8_t* bytes, int n) {
    // The order of tests is a big-endian UTF-16 mark, then a little-endian mark, then UTF-8 (with
    // an optional mark), and finally raw bytes.
    if (n >= 2 && (bytes[0] == 0xFE && bytes[1] == 0xFF)) {
        StringBuilder out((n - 2) / 2);
        // i + 1 < n drops a trailing odd byte. For n = 7, bytes 2-3 and 4-5 become units and byte
        // 6 is dropped.
        for (int i = 2; i + 1 < n; i += 2) out.Append(bytes[i] * 256 + bytes[i + 1]);
        return out.ToString();
    }
    if (n >= 2 && (bytes[0] == 0xFF && bytes[1] == 0xFE)) {
        StringBuilder out((n - 2) / 2);
        for (int i = 2; i + 1 < n; i += 2) out.Append(bytes[i] + bytes[i + 1] * 256);
        return out.ToString();
    }
    // n > 2 makes all three mark bytes readable; a file of exactly those three bytes decodes to
    // the empty string.
    int start = (n > 2 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) ? 3 : 0;
    // UTF-8 never yields more units than bytes, so n - start units are always enough.
    StringBuilder out(n - start);
    bool valid = true;
    // valid stops the loop at the first bad sequence.
    for (int i = start; i < n && valid;) {
        int c = bytes[i];
        if (c < 0x80) {
            out.Append(c);
            i += 1;
        } else if ((c & 0xE0) == 0xC0) {
            if (i + 1 < n && (bytes[i + 1] & 0xC0) == 0x80) {
                // Two bytes to one unit: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
                out.Append(((c & 0x1F) << 6) | (bytes[i + 1] & 0x3F));
                i += 2;
            } else {
                valid = false;
            }
        } else if ((c & 0xF0) == 0xE0) {
            if (i + 2 < n && (bytes[i + 1] & 0xC0) == 0x80 && (bytes[i + 2] & 0xC0) == 0x80) {
                // The & 0xFFFF drops the lead's marker bits shifted past bit 15. E2 82 AC gives
                // 0xE20AC & 0xFFFF = 0x20AC.
                out.Append(((c << 12) | ((bytes[i + 1] & 0x3F) << 6) | (bytes[i + 2] & 0x3F)) & 0xFFFF);
                i += 3;
            } else {
                valid = false;
            }
        } else {
            // Any byte sequence beyond the BMP therefore sends the whole file to the byte
            // fallback.
            valid = false;  // stray continuation byte or a four-byte lead
        }
    }
    if (valid) return out.ToString();
    // Not UTF-8: every byte of the input (the mark included) as one unit.
    return FromBytes(bytes, static_cast<std::size_t>(n));
}

namespace {

// Length of the valid UTF-8 sequence at bytes[i] (1..4), or 0 when the byte there starts none.
int Utf8SequenceLength(const uint8_t* b, std::size_t i, std::size_t n) {
    // c is read as an int, so comparisons against 0x80..0xF4 work on the unsigned byte value.
    const int c = b[i];
    // cont tests the bound before reading, so a sequence cut off at n yields 0 and no byte past n
    // is read.
    auto cont = [&](std::size_t k, int lo, int hi) { return i + k < n && b[i + k] >= lo && b[i + k] <= hi; };
    if (c < 0x80) return 1;
    // C0 and C1 are excluded because they could only start overlong two-byte forms.
    if (c >= 0xC2 && c <= 0xDF) return cont(1, 0x80, 0xBF) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        const int lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;  // no overlong form, no surrogate
        return cont(1, lo, hi) && cont(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        const int lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;  // no overlong form, up to U+10FFFF
        return cont(1, lo, hi) && cont(2, 0x80, 0xBF) && cont(3, 0x80, 0xBF) ? 4 : 0;
    }
    // Bytes 0x80..0xC1 and 0xF5..0xFF start no sequence.
    return 0;
}

// A byte below 0x80 always forms a one-byte sequence, so only 0x80..0xFF are ever escaped.
const int kEscapedByte = 0xDC00;  // + byte: a byte of a file name that is not valid UTF-8

}  // namespace

String String::FromFileName(const char* chars, std::size_t n) {
    const uint8_t* b = reinterpret_cast<const uint8_t*>(chars);
    // Each byte yields at most one unit, since four bytes give two surrogates, so n units is
    // enough capacity.
    StringBuilder out(static_cast<int>(n));
    for (std::size_t i = 0; i < n;) {
        const int length = Utf8SequenceLength(b, i, n);
        unsigned c = b[i];
        switch (length) {
            // continue skips the shared advance below. For example, a lone 0xFF becomes 0xDCFF.
            case 0: out.Append(kEscapedByte + c); i += 1; continue;
            case 1: break;
            case 2: c = (c & 0x1F) << 6 | (b[i + 1] & 0x3F); break;
            case 3: c = (c & 0x0F) << 12 | (b[i + 1] & 0x3F) << 6 | (b[i + 2] & 0x3F); break;
            default: c = (c & 0x07) << 18 | (b[i + 1] & 0x3F) << 12 | (b[i + 2] & 0x3F) << 6 | (b[i + 3] & 0x3F); break;
        }
        // U+1F600 becomes 0xD800 + (0xF600 >> 10) = 0xD83D, then 0xDC00 + 0x200 = 0xDE00.
        if (c > 0xFFFF) {
            out.Append(0xD800 + ((c - 0x10000) >> 10));
            out.Append(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out.Append(static_cast<int>(c));
        }
        i += static_cast<std::size_t>(length);
    }
    return out.ToString();
}

String String::Concat(const String& a, const String& b) {
    // Returning the other operand shares its representation with no copy.
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    int na = a.Length(), nb = b.Length();
    // The sum is checked as a long long before NewRep's int, so two near-maximal strings abort
    // instead of wrapping.
    CheckLength(static_cast<long long>(na) + nb);
    StringRep* rep = NewRep(na + nb);
    std::memcpy(rep->units, a.Data(), sizeof(uint16_t) * na);
    std::memcpy(rep->units + na, b.Data(), sizeof(uint16_t) * nb);
    return String(rep);
}

String String::Slice(int from, int to) const {
    int length = Length();
    from = ClampSliceIndex(from, length);
    to = ClampSliceIndex(to, length);
    if (to <= from) return String();
    // The whole range shares this representation. For example, "hello".Slice(-3, 10) clamps to
    // 2..5 and gives "llo".
    if (from == 0 && to == length) return *this;
    return FromUnits(Data() + from, to - from);
}

bool String::Equals(const String& other) const {
    // The same representation means equal with no scan; otherwise lengths are compared first, so
    // memcmp never reads past the shorter string.
    if (rep_ == other.rep_) return true;
    return Length() == other.Length() && std::memcmp(Data(), other.Data(), sizeof(uint16_t) * Length()) == 0;
}

bool String::StartsWith(const String& prefix) const {
    // An empty prefix compares zero bytes and is always found.
    return Length() >= prefix.Length() &&
           std::memcmp(Data(), prefix.Data(), sizeof(uint16_t) * prefix.Length()) == 0;
}

String String::Trim() const {
    int from = 0, to = Length();
    while (from < to && Data()[from] <= 32) ++from;
    while (to > from && Data()[to - 1] <= 32) --to;
    return Slice(from, to);
}

String String::ToLower() const {
    int n = Length();
    // Allocates only when some unit changes; otherwise the result shares this representation.
    for (int i = 0; i < n; ++i) {
        if (static_cast<uint16_t>(std::towlower(Data()[i])) != Data()[i]) {
            StringRep* rep = NewRep(n);
            for (int k = 0; k < n; ++k) rep->units[k] = static_cast<uint16_t>(std::towlower(Data()[k]));
            return String(rep);
        }
    }
    return *this;
}

int IndexOf(const String& s, const String& find, int from) {
    int n = s.Length(), m = find.Length();
    // A brute-force scan costing O(n·m). An empty find matches at from whenever from ≤ n.
    for (int i = from; i + m <= n; ++i)
        if (std::memcmp(s.Data() + i, find.Data(), sizeof(uint16_t) * m) == 0) return i;
    return -1;
}

String String::Replace(const String& find, const String& with) const {
    // With no match, or an empty find, the result shares this representation.
    if (find.IsEmpty()) return *this;
    int at = IndexOf(*this, find, 0);
    if (at < 0) return *this;
    StringBuilder out(Length());
    int from = 0;
    while (at >= 0) {
        for (int i = from; i < at; ++i) out.Append(Data()[i]);
        out.Append(with);
        from = at + find.Length();
        // The search resumes past the whole match, so matches never overlap: "aaa" with "aa"
        // replaced by "b" gives "ba".
        at = IndexOf(*this, find, from);
    }
    for (int i = from; i < Length(); ++i) out.Append(Data()[i]);
    return out.ToString();
}

int String::ToInt() const {
    char buf[64];
    int n = Length() < 63 ? Length() : 63;
    // Only the first 63 units are used, each cut to its low byte. atoi then skips leading blanks,
    // reads an optional sign and digits, stops at the first other character, and gives 0 when no
    // digits are found.
    for (int i = 0; i < n; ++i) buf[i] = static_cast<char>(Data()[i] & 0xFF);
    buf[n] = 0;
    return std::atoi(buf);
}

namespace {
// One unit on its own: one, two or three bytes (a surrogate half too).
void AppendUtf8Unit(std::string& out, unsigned u) {
    // Each unit is encoded alone, so a surrogate pair becomes two three-byte sequences here,
    // unlike in ToFileName. For example, 0xE9 gives C3 A9.
    if (u < 0x80) {
        out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (u >> 6)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (u >> 12)));
        out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
}
}  // namespace

std::string String::EncodeUtf8() const {
    std::string out;
    // Each unit takes at least one byte, so Length() is a lower bound on the size.
    out.reserve(Length());
    for (int i = 0; i < Length(); ++i) AppendUtf8Unit(out, Data()[i]);
    return out;
}

std::string String::ToFileName() const {
    std::string out;
    out.reserve(Length());
    const int n = Length();
    for (int i = 0; i < n; ++i) {
        unsigned u = Data()[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && Data()[i + 1] >= 0xDC00 && Data()[i + 1] <= 0xDFFF) {
            // D83D DE00 combines to 0x1F600, written as F0 9F 98 80. The ++i consumes the low
            // half.
            unsigned c = 0x10000 + ((u - 0xD800) << 10) + (Data()[i + 1] - 0xDC00u);
            ++i;
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (u >= kEscapedByte + 0x80 && u <= kEscapedByte + 0xFF) {
            // An escaped unit is written back as its raw byte: 0xDCFF gives 0xFF, the inverse of
            // FromFileName.
            out.push_back(static_cast<char>(u & 0xFF));
        } else {
            AppendUtf8Unit(out, u);
        }
    }
    return out;
}

std::string String::ToNarrow() const {
    std::string out(static_cast<std::size_t>(Length()), '\0');
    // The inverse of FromBytes: units 0..255 come back as the same bytes.
    for (int i = 0; i < Length(); ++i) out[i] = static_cast<char>(Data()[i] & 0xFF);
    return out;
}

std::u16string String::ToWideCString() const {
    // Copies exactly Length() units; the std::u16string adds its own terminator.
    return std::u16string(reinterpret_cast<const char16_t*>(Data()), static_cast<std::size_t>(Length()));
}

// ---- StringBuilder ----------------------------------------------------------

StringBuilder::~StringBuilder() { std::free(buffer_); }

// Growth doubles from at least 16, is capped at kMaxLength, then is raised to what is needed: 16
// with 17 needed gives 32. The collector does not count the buffer until ToString, and the header
// fields stay unset until then.
void StringBuilder::Grow(long long needed) {
    CheckLength(needed);
    long long capacity = capacity_ < 16 ? 16 : capacity_ * 2LL;
    if (capacity > String::kMaxLength) capacity = String::kMaxLength;
    if (capacity < needed) capacity = needed;
    buffer_ = static_cast<StringRep*>(AllocateOrDie(RepBytes(static_cast<int>(capacity)), buffer_));
    capacity_ = capacity;
}

void StringBuilder::Append(const String& s) {
    // The sum is taken as a long long so an overflow reaches CheckLength. The memcpy is skipped
    // for an empty s, since buffer_ may still be null.
    Reserve(static_cast<long long>(length_) + s.Length());
    if (s.Length()) std::memcpy(buffer_->units + length_, s.Data(), sizeof(uint16_t) * s.Length());
    length_ += s.Length();
}

void StringBuilder::Recycle(String& s) {
    StringRep* rep = s.rep_;
    if (buffer_ != nullptr || rep == &emptyStringRep || rep->refCount != 1) {
        s = String();
        return;
    }
    // The block stops being a String, so its count leaves the collector until ToString adds the
    // new length.
    AddNewBytes(-AccountedBytes(rep->length));
    buffer_ = rep;
    capacity_ = rep->length;
    length_ = 0;
    // The old representation is not released, because its block now belongs to the builder; s
    // instead takes a counted reference to the empty one.
    s.rep_ = String::EmptyRep();
    String::Retain(s.rep_);
}

String StringBuilder::ToString() {
    // An empty builder keeps any buffer it has for later appends; the destructor frees it.
    if (length_ == 0) return String();
    // Shrinks the block to exactly length_ units before it becomes a representation.
    StringRep* rep = static_cast<StringRep*>(std::realloc(buffer_, RepBytes(length_)));
    rep->refCount = 1;
    rep->length = length_;
    AddNewBytes(AccountedBytes(length_));
    // Ownership passes to the String, so the next Append allocates afresh.
    buffer_ = nullptr;
    length_ = capacity_ = 0;
    return String(rep);
}
