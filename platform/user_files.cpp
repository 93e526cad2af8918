// user_files.cpp: careful reads of files the user named.
#include "platform/user_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Looked at first, through any link, then opened without waiting and looked at again: a FIFO
// would otherwise wait in open() for a writer for ever, and a device such as /dev/zero never ends.
int OpenRegular(const std::string& name, int* fd, uint64_t* size) {
    struct stat st {};
    if (name.empty() || stat(name.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR || name.empty() ? kSmallFileMissing : kSmallFileUnreadable;
    if (!S_ISREG(st.st_mode)) return kSmallFileNotRegular;
    const int f = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (f < 0) return errno == ENOENT ? kSmallFileMissing : kSmallFileUnreadable;
    if (fstat(f, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(f);
        return kSmallFileNotRegular;
    }
    *fd = f;
    *size = st.st_size > 0 ? uint64_t(st.st_size) : 0;
    return kUserFileOpen;
}

}  // namespace

UserFile::~UserFile() {
    if (fd_ >= 0) close(fd_);
}

int UserFile::Open(const std::string& path) {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    size_ = 0;
    return OpenRegular(path, &fd_, &size_);
}

size_t UserFile::ReadAt(uint64_t offset, void* out, size_t n) {
    if (fd_ < 0 || offset >= size_) return 0;
    if (n > size_ - offset) n = size_t(size_ - offset);
    size_t done = 0;
    while (done < n) {
        const ssize_t got = pread(fd_, static_cast<char*>(out) + done, n - done, off_t(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // a read error or a file that shrank: what was read counts
        done += size_t(got);
    }
    return done;
}

int ReadUserFileStart(const std::string& path, size_t maxBytes, std::string* bytes) {
    UserFile file;
    const int result = file.Open(path);
    if (result != kUserFileOpen) return result;
    const size_t n = file.Size() < maxBytes ? size_t(file.Size()) : maxBytes;
    std::string read(n, '\0');
    // A file that shrank since it was opened gives what it still holds.
    if (n > 0) read.resize(file.ReadAt(0, &read[0], n));
    *bytes = std::move(read);
    return kUserFileOpen;
}

int ReadSmallRegularFile(const std::string& name, long long maxBytes, std::string* bytes) {
    struct stat st {};
    if (name.empty() || stat(name.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR || name.empty() ? kSmallFileMissing : kSmallFileUnreadable;
    if (!S_ISREG(st.st_mode)) return kSmallFileNotRegular;
    if (st.st_size > maxBytes) return kSmallFileTooLarge;
    const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? kSmallFileMissing : kSmallFileUnreadable;
    int result = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? kSmallFileRead : kSmallFileNotRegular;
    std::string read;
    char piece[4096];
    while (result == kSmallFileRead) {
        const ssize_t n = ::read(fd, piece, sizeof piece);
        if (n == 0) break;
        if (n < 0) {
            if (errno != EINTR) result = kSmallFileUnreadable;
            continue;
        }
        read.append(piece, size_t(n));
        if (read.size() > size_t(maxBytes)) result = kSmallFileTooLarge;  // it grew while read
    }
    close(fd);
    if (result == kSmallFileRead) *bytes = read;
    return result;
}

const char* UserFileProblem(int result) {
    switch (result) {
        case kSmallFileMissing: return "no such file";
        case kSmallFileNotRegular: return "not a regular file";
        case kSmallFileTooLarge: return "too large";
        case kSmallFileUnreadable: return "unreadable";
        default: return "";
    }
}
