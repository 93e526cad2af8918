// user_files.h: reading files whose names come from the user, which may name anything: a
// folder, a FIFO that would wait for a writer for ever, a device that never ends, a file of
// gigabytes. Only regular files are read (through any link), opened without waiting, and only
// as far as the reader needs. Paths are file-system paths, never data paths.
#pragma once

#include <cstdint>
#include <string>

#include "platform/byte_source.h"

// What a look at a named file found.
constexpr int kSmallFileRead = 0, kSmallFileMissing = 1, kSmallFileNotRegular = 2, kSmallFileTooLarge = 3,
              kSmallFileUnreadable = 4;
constexpr int kUserFileOpen = kSmallFileRead;

// A regular file the user named, open for reading by position; closed with the object. Its
// size is the one it had when opened, and nothing past it is read.
class UserFile : public ByteSource {
public:
    UserFile() = default;
    ~UserFile() override;
    UserFile(const UserFile&) = delete;
    UserFile& operator=(const UserFile&) = delete;
    // kUserFileOpen, or kSmallFileMissing (an empty name, a missing file or a dangling link),
    // kSmallFileNotRegular (a FIFO, a device, a folder: not opened, or closed at once when it was
    // swapped in between the look and the open) or kSmallFileUnreadable.
    int Open(const std::string& path);
    uint64_t Size() const override { return size_; }
    size_t ReadAt(uint64_t offset, void* out, size_t n) override;

private:
    int fd_ = -1;
    uint64_t size_ = 0;
};

// The first maxBytes bytes of a regular file (all of a shorter one; what a read error or a file
// shrunk since leaves of them): kUserFileOpen with *bytes filled, or why not, as UserFile::Open says.
int ReadUserFileStart(const std::string& path, size_t maxBytes, std::string* bytes);

// The bytes of a regular file of at most `maxBytes` (through any link). Looked at before it is
// opened, and opened without waiting as well, in case the file was swapped between the look and
// the open. An empty name or a missing file is kSmallFileMissing; *bytes is filled only on
// kSmallFileRead.
int ReadSmallRegularFile(const std::string& name, long long maxBytes, std::string* bytes);

// "not a regular file", "no such file" and so on, for a console line naming the file; "" for
// kUserFileOpen.
const char* UserFileProblem(int result);
