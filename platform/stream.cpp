// stream.cpp: file streams on C FILE handles, byte buffers, whole-file load and save.
#include "platform/stream.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/files.h"

Ref<c_DataBuffer> scratchBuffer;

namespace {
constexpr int kScratchBytes = 4096;

// Thrown as the class's own pointer type, so a caller can catch c_StreamWriteError*
// while the host's handler for ThrowableObject* still receives it.
[[noreturn]] void ThrowWriteError(c_Stream* stream) { throw new c_StreamWriteError(stream); }

// Made on first use and then shared: SaveBytes refills it a piece at a time, and WriteByte uses
// only its first byte.
c_DataBuffer* Scratch() {
    if (!scratchBuffer) scratchBuffer = new c_DataBuffer(kScratchBytes);
    return scratchBuffer;
}
}  // namespace

// >> BBDataBuffer

BBDataBuffer::~BBDataBuffer() { free(data); }

bool BBDataBuffer::_New(int n) {
    if (data || n < 0) return false;
    // A zero-length request still allocates one byte, so `data` is non-null and a second _New
    // fails; `length` stays 0.
    data = static_cast<uint8_t*>(calloc(n > 0 ? n : 1, 1));
    if (!data) return false;
    length = n;
    return true;
}

// >> BBFileStream

BBFileStream::~BBFileStream() {
    // An unclosed "w" stream never replaces its target.
    if (replace.file) AbandonReplace(&replace);
    else if (file) fclose(file);
}

bool BBFileStream::Open(const String& path, const String& mode) {
    if (file) return false;
    if (mode == "w") {
        String mapped = MapDataPath(path);
        // The stream writes into the pending replacement's temporary file; `file` borrows it, and
        // Close or the destructor settles it.
        if (mapped.Length() == 0 || !BeginReplace(mapped.ToFileName(), &replace)) return false;
        file = replace.file;
    } else if (mode == "r") {
        file = OpenFile(path, "rb");
    } else if (mode == "u") {
        file = OpenFile(path, "rb+");
        // "u" creates a missing file: "rb+" fails on it, and "wb+" makes it empty.
        if (!file) file = OpenFile(path, "wb+");
    } else {
        return false;
    }
    if (!file) return false;
    // The length is measured by seeking to the end and back, e.g. 10 for a 10-byte file, with the
    // position at 0.
    fseek(file, 0, SEEK_END);
    length = static_cast<int>(ftell(file));
    fseek(file, 0, SEEK_SET);
    position = 0;
    writeFailed = false;
    lastDirection = 0;
    return true;
}

int BBFileStream::Eof() {
    if (!file) return -1;
    // Compares the tracked position with the tracked length rather than asking the FILE.
    return position == length ? 1 : 0;
}

int BBFileStream::Close() {
    if (!file) return kCloseOk;
    int result = kCloseOk;
    // For a "w" stream, `file` is `replace.file`, so only the replace calls close it: a short
    // write abandons it, and otherwise the commit decides the result.
    if (replace.file) {
        if (writeFailed) {
            AbandonReplace(&replace);
            result = kCloseDiscarded;
        } else if (!CommitReplace(&replace)) {
            result = kCloseFailed;
        }
    } else {
        bool closed = fclose(file) == 0;
        // A short write outranks a failed fclose, since it was already reported.
        if (writeFailed) result = kCloseDiscarded;
        else if (!closed) result = kCloseFailed;
    }
    // Clearing `file` makes a second Close return kCloseOk.
    file = nullptr;
    position = 0;
    length = 0;
    return result;
}

void BBFileStream::Switch(int direction) {
    // C requires a positioning call between reading and writing an update stream.
    if (lastDirection != 0 && lastDirection != direction) fseek(file, 0, SEEK_CUR);
    lastDirection = direction;
}

int BBFileStream::Seek(int offset) {
    if (!file) return 0;
    fseek(file, offset, SEEK_SET);
    // The position comes from ftell, so a failed fseek leaves it where the FILE really is; the
    // seek also counts as C's positioning call, hence `lastDirection` 0.
    position = static_cast<int>(ftell(file));
    lastDirection = 0;
    return position;
}

int BBFileStream::Read(BBDataBuffer* buffer, int offset, int count) {
    if (!file) return 0;
    Switch(1);
    int n = static_cast<int>(fread(buffer->data + offset, 1, count, file));
    position += n;
    return n;
}

int BBFileStream::Write(BBDataBuffer* buffer, int offset, int count) {
    if (!file) return 0;
    Switch(2);
    int n = static_cast<int>(fwrite(buffer->data + offset, 1, count, file));
    if (n < count) writeFailed = true;
    position += n;
    // Writing past the end raises the length, e.g. position 8 in a 10-byte file plus 5 bytes gives
    // 13 and 13.
    length = std::max(length, position);
    return n;
}

// >> c_FileStream and the errors

void c_FileStream::Mark() { MarkObject(stream); }

int c_FileStream::Write(c_DataBuffer* buffer, int offset, int count) {
    // After Close, `stream` is null and every write returns 0.
    return stream ? stream->Write(buffer, offset, count) : 0;
}

void c_FileStream::Close() {
    if (!stream) return;
    int result = stream->Close();
    // Cleared before any throw, so the stream is closed either way; kCloseDiscarded throws
    // nothing.
    stream = nullptr;
    // A short write was reported when it happened; a failed flush or rename is new.
    if (result == kCloseFailed) ThrowWriteError(this);
}

void c_StreamError::Mark() { MarkObject(stream); }

// >> Script-level functions

c_FileStream* OpenFileStream(const String& path, const String& mode) {
    bool append = mode == "a";
    BBFileStream* native = new BBFileStream();
    // "a" opens as "u", so a missing file is created, then seeks to the end.
    if (!native->Open(path, append ? String("u") : mode)) return nullptr;
    if (append) native->Seek(native->Length());
    c_FileStream* stream = new c_FileStream();
    stream->stream = native;
    return stream;
}

void WriteByte(c_Stream* stream, int value) {
    c_DataBuffer* scratch = Scratch();
    scratch->data[0] = static_cast<uint8_t>(value & 0xFF);
    // Only the low 8 bits are kept: 0x1FF writes 0xFF. A null stream and a write of 0 bytes both
    // throw.
    if (!stream || stream->Write(scratch, 0, 1) <= 0) ThrowWriteError(stream);
}

String LoadString(const String& path) {
    std::string bytes;
    if (!ReadWholeFile(ResolveDataPath(path), &bytes)) return String();
    return String::DecodeText(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
}

String LoadBytes(const String& path) {
    std::string bytes;
    if (!ReadWholeFile(ResolveDataPath(path), &bytes)) return String();
    return String::FromBytes(bytes.data(), bytes.size());
}

String SaveBytes(const String& data, const String& path, int count) {
    c_FileStream* stream = OpenFileStream(path, "w");
    if (!stream) ThrowWriteError(nullptr);
    c_DataBuffer* scratch = Scratch();
    // Clamped to [0, length]: -5 gives 0, and 100 with 10 units gives 10.
    count = std::min(std::max(count, 0), data.Length());
    const uint16_t* units = data.Data();
    // Pieces are at most 4096 bytes: 10000 units go as 4096, 4096 and 1808.
    for (int at = 0; at < count; at += kScratchBytes) {
        int n = std::min(kScratchBytes, count - at);
        for (int i = 0; i < n; ++i) scratch->data[i] = static_cast<uint8_t>(units[at + i]);
        if (stream->Write(scratch, 0, n) < n) {
            stream->Close();  // discards the temporary file; the target is untouched
            ThrowWriteError(stream);
        }
    }
    // This Close throws when the replacement cannot be committed.
    stream->Close();
    return String();
}
