// scratch_folder.cpp: the private scratch folder behind TempPath.
#include "platform/scratch_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/error.h"

namespace {

const char kPrefix[] = "quillharbour-";  // then the maker's process id, "-" and mkdtemp's six characters

std::string folder;  // "" until made
pid_t owner = 0;     // the process that made it; a forked child leaves it alone

// At a normal exit; the signal handlers and runtime errors remove it through the same call.
void RemoveFolder() {
    if (folder.empty() || getpid() != owner) return;
    RemoveScratchFolder();
    SetScratchFolder(nullptr);
    folder.clear();
}

// $TMPDIR (or /tmp) as an absolute path: a relative one is taken against the current folder
// now, since later paths are resolved against other folders.
std::string BaseFolder() {
    const char* env = std::getenv("TMPDIR");
    std::string base = env && *env ? env : "/tmp";
    if (base[0] != '/') {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd)) base = std::string(cwd) + "/" + base;
    }
    return base;
}

}  // namespace

int ScratchFolderOwner(const char* name) {
    const size_t prefix = sizeof kPrefix - 1;
    if (std::strncmp(name, kPrefix, prefix) != 0) return 0;
    const char* p = name + prefix;
    long pid = 0;
    int digits = 0;
    for (; *p >= '0' && *p <= '9' && digits < 10; ++p, ++digits) pid = pid * 10 + (*p - '0');
    if (digits == 0 || *p != '-' || std::strlen(p + 1) != 6 || pid <= 0 || pid > INT_MAX) return 0;
    for (const char* c = p + 1; *c; ++c)
        if (!((*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z'))) return 0;
    return static_cast<int>(pid);
}

int RemoveStaleTempFolders(const std::string& base) {
    DIR* d = opendir(base.c_str());
    if (!d) return 0;
    std::vector<std::string> stale;
    while (dirent* e = readdir(d)) {
        pid_t pid = ScratchFolderOwner(e->d_name);
        if (pid <= 0 || pid == getpid()) continue;
        // A process that exists (or that we may not even ask about) keeps its folder.
        if (kill(pid, 0) == 0 || errno != ESRCH) continue;
        struct stat st;
        if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode) && st.st_uid == getuid()) stale.push_back(e->d_name);
    }
    int removed = 0;
    for (const std::string& name : stale) removed += RemoveFlatFolder(dirfd(d), name.c_str());
    closedir(d);
    return removed;
}

String TempFolder() {
    if (!folder.empty()) return String::FromFileName(folder);
    const std::string base = BaseFolder();
    RemoveStaleTempFolders(base);
    std::string pattern = base + "/" + kPrefix + std::to_string(getpid()) + "-XXXXXX";
    if (!mkdtemp(&pattern[0])) {  // mkdtemp makes it with mode 0700
        // Said once: every later call would fail the same way.
        static bool said = false;
        if (!said)
            Print(String("Cannot make a scratch folder in the temporary folder ") + String::FromFileName(base) +
                  String(" (") + String(std::strerror(errno)) + String("); set TMPDIR to a writable folder"));
        said = true;
        return String();
    }
    folder = pattern;
    owner = getpid();
    SetScratchFolder(folder.c_str());
    std::atexit(RemoveFolder);
    return String::FromFileName(folder);
}

String TempPath(const String& name) {
    String dir = TempFolder();
    if (dir.IsEmpty()) return String();
    return dir + String("/") + name;
}
