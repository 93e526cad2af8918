// stream.h: file streams, byte buffers and the whole-file helpers.
//
// Binary data travels as Strings of one byte per unit (0..255). LoadBytes and
// SaveBytes move such Strings from and to files unchanged; LoadString decodes text.
//
// Failed writes are reported by throwing c_StreamWriteError* (catchable as that type,
// as c_StreamError* or as ThrowableObject*), and callers that save catch it: WriteByte on a stream that is null or not open, SaveBytes when the file
// cannot be created, and c_FileStream::Close when written bytes did not reach the
// disk. A stream opened with "w" writes a temporary file beside its target and
// replaces the target only when Close finds every byte written: a failed save keeps
// the old file.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/replace_file.h"
#include "runtime/error.h"
#include "runtime/object.h"
#include "runtime/ref.h"
#include "runtime/string.h"

// >> Native layer

class BBDataBuffer : public Object {
public:
    BBDataBuffer() = default;
    ~BBDataBuffer() override;
    // Allocates `length` zeroed bytes; false when already allocated or out of memory.
    bool _New(int length);

    uint8_t* data = nullptr;  // malloc'ed, owned
    int length = 0;           // bytes
};

class BBStream : public Object {
public:
    virtual int Eof() { return 0; }
    virtual int Close() { return 0; }
    virtual int Length() { return 0; }
    virtual int Position() { return 0; }
    virtual int Seek(int /*offset*/) { return 0; }
    virtual int Read(BBDataBuffer* /*buffer*/, int /*offset*/, int /*count*/) { return 0; }
    virtual int Write(BBDataBuffer* /*buffer*/, int /*offset*/, int /*count*/) { return 0; }
};

// What BBFileStream::Close reports.
constexpr int kCloseOk = 0;
constexpr int kCloseDiscarded = -1;  // an earlier write was short (already reported); nothing replaced
constexpr int kCloseFailed = -2;     // every write succeeded, but the bytes did not reach the file

class BBFileStream : public BBStream {
public:
    ~BBFileStream() override;
    // mode "r" read, "w" write a new file (replacing the target when closed),
    // "u" read and write an existing file, created when missing. False when already
    // open, for any other mode, or when the file cannot be opened.
    bool Open(const String& path, const String& mode);

    // 1 at the end, 0 before it, -1 without an open file.
    int Eof() override;
    // Closes the file; a "w" stream replaces its target now. Nothing when not open.
    int Close() override;
    int Length() override { return length; }
    int Position() override { return position; }
    int Seek(int offset) override;
    int Read(BBDataBuffer* buffer, int offset, int count) override;
    int Write(BBDataBuffer* buffer, int offset, int count) override;

    FILE* file = nullptr;
    int position = 0;  // bytes from the start, kept in step with every read, write and seek
    int length = 0;    // bytes: measured at open, raised by writes past the end

private:
    void Switch(int direction);
    ReplaceFile replace;  // the pending replacement of a "w" stream (file == replace.file)
    bool writeFailed = false;
    int lastDirection = 0;  // 1 read, 2 write: C streams need a seek between the two
};

// >> Application layer

class c_DataBuffer : public BBDataBuffer {
public:
    c_DataBuffer() = default;
    explicit c_DataBuffer(int length) { _New(length); }
};

class c_Stream : public Object {
public:
    virtual int Write(c_DataBuffer* /*buffer*/, int /*offset*/, int /*count*/) { return 0; }
    virtual void Close() {}
};

class c_FileStream : public c_Stream {
public:
    void Mark() override;
    int Write(c_DataBuffer* buffer, int offset, int count) override;
    // Closes and forgets the native stream. Throws c_StreamWriteError when the written
    // bytes did not all reach the file (the target then keeps its old contents).
    void Close() override;

    Ref<BBFileStream> stream;  // null after Close
};

class c_StreamError : public ThrowableObject {
public:
    explicit c_StreamError(c_Stream* s) : stream(s) {}
    void Mark() override;

    Ref<c_Stream> stream;  // the stream that failed; null when the file never opened
};

class c_StreamWriteError : public c_StreamError {
public:
    explicit c_StreamWriteError(c_Stream* s) : c_StreamError(s) {}
};

// The 4096-byte buffer of the byte-wise writes. The host creates it with its globals
// and marks it as a root; WriteByte creates it when it is still null.
extern Ref<c_DataBuffer> scratchBuffer;

// Mode "r", "w", "u" as for BBFileStream::Open; "a" opens as "u" positioned at the end.
// Null when the file cannot be opened.
c_FileStream* OpenFileStream(const String& path, const String& mode);
// Writes the low 8 bits of `value`; throws c_StreamWriteError when that fails.
void WriteByte(c_Stream* stream, int value);

// The file's text (UTF-16 by byte-order mark, else UTF-8, else one unit per byte);
// "" when missing. A plain relative name means the data folder.
String LoadString(const String& path);
// The file's bytes, one unit per byte, never decoded; "" when missing. For modules,
// samples and bitmaps. A plain relative name means the data folder.
String LoadBytes(const String& path);
// Replaces the file at `path` with the low 8 bits of the first `count` units of `data`.
// Returns "". Throws c_StreamWriteError when the file cannot be created or written;
// the old file is then unchanged.
String SaveBytes(const String& data, const String& path, int count);
