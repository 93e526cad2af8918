// byte_source.h: bytes read by position, from a file or from memory, so a reader of a format
// takes only the parts of a file it needs, whatever the file's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The bytes there are (a file's size when it was opened).
    virtual uint64_t Size() const = 0;
    // Up to n bytes from `offset` into out: fewer at the end, none past it or when reading fails.
    virtual size_t ReadAt(uint64_t offset, void* out, size_t n) = 0;
};

// Bytes already in memory; they must outlive the source.
class MemorySource : public ByteSource {
public:
    MemorySource(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}
    uint64_t Size() const override { return size_; }
    size_t ReadAt(uint64_t offset, void* out, size_t n) override {
        if (offset >= size_) return 0;
        const size_t left = size_t(size_ - offset);
        if (n > left) n = left;
        if (n > 0) std::memcpy(out, bytes_ + offset, n);
        return n;
    }

private:
    const uint8_t* bytes_;
    size_t size_;
};
