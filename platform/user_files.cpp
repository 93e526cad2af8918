// user_files.cpp: careful reads of files the user named.
#include "platform/user_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/files.h"

bool ReadNamedFile(const std::string& path, std::string* bytes) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    struct stat st;
    const bool file = fstat(fileno(f), &st) == 0 && !S_ISDIR(st.st_mode);
    const std::string read = file ? ReadAll(f) : std::string();
    const bool ok = file && !std::ferror(f);
    std::fclose(f);
    if (ok) *bytes = read;
    return ok;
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
