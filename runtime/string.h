// string.h: String, the program's immutable text and byte-buffer value.
//
// A String holds one pointer to a shared, reference-counted block of 16-bit
// code units. Files are carried one byte per unit (values 0..255), so module
// images, sample data and bitmaps are Strings too. Every representation of n
// units counts n*2 + 8 bytes toward the collector's trigger while it lives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

template <class T>
class Array;

struct StringRep;
extern StringRep emptyStringRep;  // the one static empty representation, never freed

// A slice bound of strings and arrays: negative counts from the end, then clamped into 0..length.
inline int ClampSliceIndex(int i, int length) {
    if (i < 0) {
        i += length;
        if (i < 0) i = 0;
    } else if (i > length) {
        i = length;
    }
    return i;
}

struct StringRep {
    int32_t refCount;
    int32_t length;
    uint16_t units[1];  // `length` units follow; no terminator
};

class String {
public:
    // Every holder of the empty representation counts too, so its count stays
    // balanced however many empty strings come and go.
    String() : rep_(EmptyRep()) { Retain(rep_); }
    String(const char* ascii);  // NOLINT: literals read naturally; same as FromNarrow
    String(const String& other) : rep_(other.rep_) { Retain(rep_); }
    String(String&& other) noexcept : rep_(other.rep_) {
        other.rep_ = EmptyRep();
        Retain(other.rep_);
    }
    ~String() { Release(rep_); }
    String& operator=(const String& other) {
        Retain(other.rep_);  // before the release, so self-assignment is safe
        Release(rep_);
        rep_ = other.rep_;
        return *this;
    }
    String& operator=(String&& other) noexcept {
        if (this != &other) {
            Release(rep_);
            rep_ = other.rep_;
            other.rep_ = EmptyRep();
            Retain(other.rep_);
        }
        return *this;
    }

    // The most units a string holds: its count, and the bytes the collector counts for it
    // (2 a unit and 8), stay within 32 bits. Asking for a longer one ends the program (a line
    // on standard error, then abort), never a wrapped count.
    static constexpr int kMaxLength = (INT32_MAX - 8) / 2;

    static String FromUnits(const uint16_t* units, int n);
    // Each byte becomes one unit as a signed char: 0x80..0xFF give 0xFF80..0xFFFF.
    static String FromNarrow(const char* chars);
    static String FromWide(const uint16_t* wchars);  // NUL-terminated
    static String FromChar(int c);
    static String FromInt(int i);
    // Raw bytes, one unit per byte with values 0..255 (binary files); more than kMaxLength
    // bytes ends the program.
    static String FromBytes(const void* bytes, std::size_t n);
    // A file's bytes as text: UTF-16 by byte-order mark, else UTF-8, else bytes.
    static String DecodeText(const uint8_t* bytes, int n);
    // A file name or path as the system gives it, any bytes. Valid UTF-8 (shortest forms, no
    // encoded surrogates, up to U+10FFFF) gives its code points, those above U+FFFF as
    // surrogate pairs; every other byte b gives the unit 0xDC00 + b (0xDC80..0xDCFF: lone low
    // surrogates, which valid UTF-8 never yields). ToFileName turns that back into exactly the
    // same bytes, so any name the system accepts is opened and written under its own name.
    static String FromFileName(const char* bytes, std::size_t n);
    static String FromFileName(const std::string& bytes) { return FromFileName(bytes.data(), bytes.size()); }

    int Length() const { return rep_->length; }
    bool IsEmpty() const { return rep_->length == 0; }
    int operator[](int i) const { return rep_->units[i]; }
    const uint16_t* Data() const { return rep_->units; }

    friend String operator+(const String& a, const String& b) { return Concat(a, b); }
    String& operator+=(const String& b) { return *this = Concat(*this, b); }
    static String Concat(const String& a, const String& b);
    String Slice(int from, int to) const;
    String Slice(int from) const { return Slice(from, Length()); }
    bool Equals(const String& other) const;
    friend bool operator==(const String& a, const String& b) { return a.Equals(b); }
    friend bool operator!=(const String& a, const String& b) { return !a.Equals(b); }
    bool StartsWith(const String& prefix) const;
    String Trim() const;
    String ToLower() const;
    // An empty search string finds nothing: the string itself is returned.
    String Replace(const String& find, const String& with) const;
    Array<String> Split(const String& separator) const;
    int ToInt() const;

    std::string EncodeUtf8() const;
    // The bytes for the system (see FromFileName): UTF-8 with surrogate pairs combined, and each
    // lone unit 0xDC80..0xDCFF as its low byte. Other lone surrogates, which no file name
    // decodes to, take their three-byte form as in EncodeUtf8.
    std::string ToFileName() const;
    std::string ToNarrow() const;  // low 8 bits of each unit
    std::string ToBytes() const { return ToNarrow(); }
    std::u16string ToWideCString() const;

    // True when both share one representation (tests of the sharing rules).
    bool SharesWith(const String& other) const { return rep_ == other.rep_; }

private:
    friend class StringBuilder;
    explicit String(StringRep* rep) : rep_(rep) {}  // adopts one reference
    static StringRep* EmptyRep() { return &emptyStringRep; }
    static StringRep* NewRep(int n);
    static void Retain(StringRep* rep) { ++rep->refCount; }
    static void Release(StringRep* rep);

    StringRep* rep_;
};

// Index of the first occurrence of `find` in `s` at or after `from`, or -1.
int IndexOf(const String& s, const String& find, int from);

// Builds a String one unit at a time in amortised O(1) per unit; the buffer
// becomes the String's representation without a copy.
class StringBuilder {
public:
    StringBuilder() = default;
    explicit StringBuilder(int capacity) { Reserve(capacity); }
    StringBuilder(const StringBuilder&) = delete;
    StringBuilder& operator=(const StringBuilder&) = delete;
    ~StringBuilder();

    void Append(int unit) {
        if (length_ == capacity_) Grow(length_ + 1);
        buffer_->units[length_++] = static_cast<uint16_t>(unit);
    }
    void Append(const String& s);
    void Reserve(long long capacity) {
        if (capacity > capacity_) Grow(capacity);
    }
    int Length() const { return length_; }
    // Takes over s's storage when s is its only holder and the builder is empty, so a large text
    // rebuilt at about its old size is written where the old one was, not into fresh memory.
    // s is left empty either way.
    void Recycle(String& s);
    // Hands the units over as a String and leaves the builder empty.
    String ToString();

private:
    void Grow(long long needed);  // past String::kMaxLength: ends the program
    StringRep* buffer_ = nullptr;
    int length_ = 0;
    int capacity_ = 0;
};
