// replace_file.cpp: temporary file beside the target, renamed over it when complete.
#include "platform/replace_file.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A target given as a symbolic link keeps the link: the file it points at is replaced.
std::string RealTarget(const std::string& target) {
    struct stat st;
    if (lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(target.c_str(), resolved)) return resolved;
    }
    return target;
}

// The folder entry of a rename reaches the disk only when the folder itself is synced.
bool SyncFolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

}  // namespace

bool IsSpecialFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

bool BeginReplace(const std::string& target, ReplaceFile* out) {
    if (IsSpecialFile(target)) {
        // A device or pipe cannot be replaced by renaming; write to it directly.
        out->file = fopen(target.c_str(), "wb");
        out->target = target;
        out->temp.clear();
        return out->file != nullptr;
    }
    std::string real = RealTarget(target);
    struct stat st;
    if (stat(real.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return false;  // as fopen "wb" refuses it
    static std::atomic<unsigned> counter{0};  // saves may run on a writer thread too
    for (int attempt = 0; attempt < 100; ++attempt) {
        // 0666 so the process's umask decides the permissions, as for a plain fopen.
        std::string temp = real + ".~" + std::to_string(getpid()) + "." + std::to_string(counter++);
        int fd = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        if (stat(real.c_str(), &st) == 0 && S_ISREG(st.st_mode)) fchmod(fd, st.st_mode & 07777);
        FILE* f = fdopen(fd, "wb+");
        if (!f) {
            close(fd);
            unlink(temp.c_str());
            return false;
        }
        out->file = f;
        out->target = real;
        out->temp = temp;
        return true;
    }
    return false;
}

bool CommitReplace(ReplaceFile* r, bool durable) {
    if (!r->file) return false;
    bool ok = fflush(r->file) == 0 && !ferror(r->file);
    if (ok && durable) ok = fsync(fileno(r->file)) == 0;
    ok = (fclose(r->file) == 0) && ok;
    r->file = nullptr;
    if (r->temp.empty()) return ok;
    if (ok) ok = rename(r->temp.c_str(), r->target.c_str()) == 0;
    if (!ok) unlink(r->temp.c_str());
    if (ok && durable) ok = SyncFolderOf(r->target);
    return ok;
}

void AbandonReplace(ReplaceFile* r) {
    if (!r->file) return;
    fclose(r->file);
    r->file = nullptr;
    if (!r->temp.empty()) unlink(r->temp.c_str());
}
