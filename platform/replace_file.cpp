// replace_file.cpp: temporary file beside the target, renamed over it when complete.
#include "platform/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <set>
#include <vector>

namespace {

// The temporary files this process has open, so tidying never takes one from a save under way
// (saves also run on the recovery copy's writer thread).
std::mutex openTempsMutex;
std::set<std::string> openTemps;

void ForgetTemp(const std::string& temp) {
    std::lock_guard<std::mutex> lock(openTempsMutex);
    openTemps.erase(temp);
}

// The process id in a name made by BeginReplace ("<target>.~<pid>.<count>"), 0 for any other.
pid_t TemporaryOwner(const std::string& name) {
    const size_t mark = name.rfind(".~");
    if (mark == 0 || mark == std::string::npos) return 0;
    const size_t dot = name.find('.', mark + 2);
    if (dot == std::string::npos || dot == mark + 2 || dot + 1 == name.size()) return 0;
    long pid = 0;
    for (size_t k = mark + 2; k < dot; ++k) {
        if (name[k] < '0' || name[k] > '9' || k - mark - 2 >= 9) return 0;
        pid = pid * 10 + (name[k] - '0');
    }
    for (size_t k = dot + 1; k < name.size(); ++k)
        if (name[k] < '0' || name[k] > '9' || k - dot > 10) return 0;
    return pid > 0 ? pid_t(pid) : 0;
}

// The path made absolute with every existing folder resolved: the file itself when it exists,
// else its folder, else the path as given against the current folder.
std::string Resolved(const std::string& path) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved)) return resolved;
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (realpath(FolderOf(path).c_str(), resolved)) return std::string(resolved) + "/" + name;
    if (!path.empty() && path[0] == '/') return path;
    char cwd[PATH_MAX];
    return getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + path : path;
}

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

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    if (stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return Resolved(a) == Resolved(b);
}

int RemoveLeftTemporaries(const std::string& folder) {
    DIR* d = opendir(folder.c_str());
    if (!d) return 0;
    std::vector<std::string> left;
    while (dirent* e = readdir(d)) {
        const pid_t pid = TemporaryOwner(e->d_name);
        if (pid <= 0) continue;
        // A process that exists (or that we may not ask about) may still be writing it.
        if (pid != getpid() && (kill(pid, 0) == 0 || errno != ESRCH)) continue;
        struct stat st;
        if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(st.st_mode) && st.st_uid == getuid()) left.push_back(e->d_name);
    }
    int removed = 0;
    for (const std::string& name : left) {
        const std::string path = (folder == "/" ? "" : folder) + "/" + name;
        std::lock_guard<std::mutex> lock(openTempsMutex);
        bool open = false;
        for (const std::string& t : openTemps) open = open || t == path || SameFile(t, path);
        if (!open && unlinkat(dirfd(d), name.c_str(), 0) == 0) ++removed;
    }
    closedir(d);
    return removed;
}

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
    // What earlier saves into this folder left when they were killed goes first.
    RemoveLeftTemporaries(FolderOf(real));
    static std::atomic<unsigned> counter{0};  // saves may run on a writer thread too
    for (int attempt = 0; attempt < 100; ++attempt) {
        // 0666 so the process's umask decides the permissions, as for a plain fopen.
        std::string temp = real + ".~" + std::to_string(getpid()) + "." + std::to_string(counter++);
        {
            std::lock_guard<std::mutex> lock(openTempsMutex);
            openTemps.insert(temp);  // before it exists, so no tidying can find it unclaimed
        }
        int fd = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            ForgetTemp(temp);
            if (errno == EEXIST) continue;
            return false;
        }
        if (stat(real.c_str(), &st) == 0 && S_ISREG(st.st_mode)) fchmod(fd, st.st_mode & 07777);
        FILE* f = fdopen(fd, "wb+");
        if (!f) {
            close(fd);
            unlink(temp.c_str());
            ForgetTemp(temp);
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
    ForgetTemp(r->temp);
    if (ok && durable) ok = SyncFolderOf(r->target);
    return ok;
}

void AbandonReplace(ReplaceFile* r) {
    if (!r->file) return;
    fclose(r->file);
    r->file = nullptr;
    if (r->temp.empty()) return;
    unlink(r->temp.c_str());
    ForgetTemp(r->temp);
}
