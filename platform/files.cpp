// files.cpp: data paths, file opening and copying, current directory, URL opener.
#include "platform/files.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/replace_file.h"

namespace {

int IndexOf(const String& s, int unit) {
    for (int i = 0; i < s.Length(); ++i)
        if (s[i] == unit) return i;
    return -1;
}

}  // namespace

String AppDirectory() {
    // Worked out once per process: "/usr/bin/quillharbour" gives "/usr/bin". readlink writes no
    // terminator, so the string is built from its count n; when it fails the empty String is
    // cached like any other result.
    static String appDirectory;
    static bool known = false;
    if (!known) {
        char buffer[PATH_MAX];
        ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        std::string exe = n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
        size_t slash = exe.rfind('/');
        appDirectory = String::FromFileName(slash == std::string::npos ? std::string() : exe.substr(0, slash));
        known = true;
    }
    return appDirectory;
}

String DataDirectoryIn(const String& appDirectory) {
    const String beside = appDirectory + "/data";
    struct stat st {};
    if (stat(beside.ToFileName().c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return beside;
    // The executable's folder is already free of links (/proc/self/exe), so its parent is
    // the folder name cut at the last "/".
    const std::string folder = appDirectory.ToFileName();
    const size_t slash = folder.rfind('/');
    if (slash == std::string::npos) return beside;
    // "/usr/bin" gives "/usr/share/quillharbour"; when neither folder exists, or there is no "/",
    // the path beside the executable is returned even though it is missing.
    const std::string shared = folder.substr(0, slash) + "/share/quillharbour";
    if (stat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return String::FromFileName(shared);
    return beside;
}

String MapDataPathIn(const String& appDirectory, const String& path) {
    if (!path.StartsWith("zanthrop:")) return path;
    if (path.StartsWith("zanthrop://data/")) return DataDirectoryIn(appDirectory) + "/" + path.Slice(16);
    if (path.StartsWith("zanthrop://internal/")) return appDirectory + "/internal/" + path.Slice(20);
    if (path.StartsWith("zanthrop://external/")) return appDirectory + "/external/" + path.Slice(20);
    return String();
}

String MapDataPath(const String& path) {
    if (!path.StartsWith("zanthrop:")) return path;
    return MapDataPathIn(AppDirectory(), path);
}

String ResolveDataPath(const String& path) {
    int colonSlash = -1;
    for (int i = 0; i + 1 < path.Length(); ++i)
        if (path[i] == ':' && path[i + 1] == '/') {
            colonSlash = i;
            break;
        }
    // A scheme or drive prefix: the first "/" is the one right after the first ":".
    if (colonSlash >= 0 && IndexOf(path, '/') == colonSlash + 1) return path;
    if (path.StartsWith("./") || path.StartsWith("/")) return path;
    return String("zanthrop://data/") + path;
}

FILE* OpenFile(const String& path, const char* mode) {
    String mapped = MapDataPath(path);
    if (mapped.Length() == 0) return nullptr;
    return fopen(mapped.ToFileName().c_str(), mode);
}

String CurrentDir() {
    char buffer[PATH_MAX];
    if (!getcwd(buffer, sizeof buffer)) return String();
    return String::FromFileName(buffer, std::strlen(buffer));
}

bool CopyFile(const String& source, const String& destination) {
    // The source is opened by its own file name, without the zanthrop: mapping that OpenFile
    // applies.
    FILE* in = fopen(source.ToFileName().c_str(), "rb");
    if (!in) return false;
    ReplaceFile out;
    if (!BeginReplace(destination.ToFileName(), &out)) {
        fclose(in);
        return false;
    }
    char buffer[4096];
    bool ok = true;
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, in)) > 0)
        if (fwrite(buffer, 1, n, out.file) != n) {
            ok = false;
            break;
        }
    // The loop above ends on end of file and on a read error alike; ferror tells the two apart.
    if (ferror(in)) ok = false;
    fclose(in);
    if (!ok) {
        AbandonReplace(&out);
        return false;
    }
    return CommitReplace(&out);
}

std::string ReadAll(FILE* file) {
    std::string bytes;
    char piece[4096];
    size_t n;
    // Stops at the first short read: 10000 bytes come as 4096, 4096 and 1808, and the 1808 ends
    // the loop. A read error also ends it, keeping the bytes read so far.
    do {
        n = fread(piece, 1, sizeof piece, file);
        bytes.append(piece, n);
    } while (n == sizeof piece);
    return bytes;
}

bool ReadWholeFile(const String& path, std::string* bytes) {
    FILE* f = OpenFile(path, "rb");
    if (!f) return false;
    *bytes = ReadAll(f);
    fclose(f);
    return true;
}

int WriteWholeFile(const String& path, const std::string& bytes) {
    String mapped = MapDataPath(path);
    ReplaceFile r;
    // Returns -1 when the path maps to nothing or the replacement cannot begin, -2 when writing or
    // committing fails, 0 on success.
    if (mapped.Length() == 0 || !BeginReplace(mapped.ToFileName(), &r)) return -1;
    if (fwrite(bytes.data(), 1, bytes.size(), r.file) != bytes.size()) {
        AbandonReplace(&r);
        return -2;
    }
    return CommitReplace(&r) ? 0 : -2;
}

bool OpenUrlWith(const char* opener, const std::string& url) {
    // Fork twice so the opener is re-parented at once: no zombie, no waiting for a browser.
    // A close-on-exec pipe tells whether the exec itself succeeded.
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    pid_t child = fork();
    if (child < 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return false;
    }
    if (child == 0) {
        close(pipeFds[0]);
        pid_t grandchild = fork();
        // The first child exits at once, with 0 when the second fork worked and 1 when it failed,
        // so the waitpid below never waits on the opener.
        if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
        setsid();
        char* argv[] = {const_cast<char*>(opener), const_cast<char*>(url.c_str()), nullptr};
        execvp(opener, argv);
        int error = errno;
        // Reached only when execvp failed, and its errno goes into the pipe; a successful exec
        // closes the write end through O_CLOEXEC, and the parent then reads end of file.
        ssize_t ignored = write(pipeFds[1], &error, sizeof error);
        (void)ignored;
        _exit(127);
    }
    // The parent's own write end has to be closed, or the read below would never see end of file.
    close(pipeFds[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t n;
    while ((n = read(pipeFds[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(pipeFds[0]);
    // Success needs exit status 0 from the first child and a read of 0 bytes, meaning no errno was
    // sent back by a failed exec.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
}

bool OpenUrl(const String& url) { return OpenUrlWith("xdg-open", url.ToNarrow()); }
