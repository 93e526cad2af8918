// run_lock.cpp: run locks as flocks on open descriptors.
#include "platform/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

int ThisProcessId() { return static_cast<int>(getpid()); }

int TakeOwnRunLock(const std::string& lock) {
    const std::string fresh = lock + ".new";
    int fd = open(fresh.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    const bool ok = flock(fd, LOCK_EX | LOCK_NB) == 0 && link(fresh.c_str(), lock.c_str()) == 0;
    const int error = errno;  // EEXIST or EWOULDBLOCK: the name is taken; else the folder refuses
    unlink(fresh.c_str());
    if (ok) return fd;
    close(fd);
    errno = error;
    return -1;
}

int TakeLeftRunLock(const std::string& lock) {
    int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    if (fd >= 0) close(fd);
    return -1;
}

void ReleaseRunLock(int lock) { close(lock); }
