// error.cpp: runtime errors, the console print and the debugger line protocol.
#include "runtime/error.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

const char* debugLocation = nullptr;

namespace {

ConsoleSink consoleSink = WriteConsoleToStdout;

// Reused by every print so printing does not allocate once it has grown.
std::string& ConsoleBuffer() {
    static std::string buffer;
    return buffer;
}

std::vector<void (*)()>& CleanEndHooks() {
    static std::vector<void (*)()> hooks;
    return hooks;
}

// The scratch folder, kept as plain bytes for the signal handlers.
char scratchFolder[4096];
volatile sig_atomic_t scratchOwner = 0;  // pid of the process that set it; 0 = none

void OnFatalSignal(int signal) {
    RemoveScratchFolder();
    RuntimeError(FatalSignalMessage(signal));
}

// Ends the process as the signal's default action would, after removing the scratch folder.
void OnEndSignal(int signal) {
    RemoveScratchFolder();
    std::signal(signal, SIG_DFL);
    raise(signal);  // delivered when this handler returns
}

// The layout of the entries getdents64 fills in (the C library declares none for it).
struct DirEntry64 {
    uint64_t inode;
    int64_t offset;
    unsigned short length;
    unsigned char type;
    char name[1];
};

}  // namespace

void WriteConsoleToStdout(const char* line) {
    std::fputs(line, stdout);
    std::fflush(stdout);
}

void SetConsoleSink(ConsoleSink sink) { consoleSink = sink ? sink : WriteConsoleToStdout; }

void Print(const String& text) {
    std::string& buffer = ConsoleBuffer();
    buffer = text.EncodeUtf8();
    buffer.push_back('\n');
    consoleSink(buffer.c_str());
}

String StackTrace() {
    if (!debugLocation || !*debugLocation) return String();
    return String::FromNarrow(debugLocation) + String("\n");
}

void RuntimeError(const char* message) {
    for (;;) {
        Print(String("Zanthrop Runtime Error : ") + String::FromNarrow(message));
        Print(StackTrace());
        DebugStop();
    }
}

void AtCleanEnd(void (*hook)()) { CleanEndHooks().push_back(hook); }

void RunCleanEndHooks() {
    std::vector<void (*)()>& hooks = CleanEndHooks();
    while (!hooks.empty()) {
        void (*hook)() = hooks.back();
        hooks.pop_back();
        hook();
    }
}

void Error(const String& message) {
    if (message.IsEmpty()) {
        RunCleanEndHooks();
        std::exit(0);
    }
    RuntimeError(message.ToNarrow().c_str());
}

void EndApp() { Error(String()); }

void Throw(ThrowableObject* exception) { throw exception; }

void DebugStop() {
    // glibc prints a null %s as "(null)"; spelled out here to avoid passing null.
    std::fprintf(stderr, "{{~~%s~~}}\n", debugLocation ? debugLocation : "(null)");
    std::fputs("\n", stderr);  // the debug information, which this program leaves empty
    std::fflush(stderr);

    char line[256];
    for (;;) {
        if (!std::fgets(line, sizeof line, stdin)) std::exit(-1);
        char* end = std::strchr(line, '\n');
        if (!end) std::exit(-1);
        *end = 0;
        switch (line[0]) {
            case '?':
                break;
            case '@': {
                void* p = nullptr;
                if (std::sscanf(line + 1, "%p", &p) != 1) p = nullptr;
                std::string text;
                if (p) text = static_cast<Object*>(p)->DebugText().ToNarrow();
                text.push_back('\n');
                std::fwrite(text.data(), 1, text.size(), stderr);
                std::fflush(stderr);
                break;
            }
            case 'e':
            case 'l':
            case 'r':
            case 's':
                return;
            case 'q':
                std::exit(0);
            default:
                std::printf("????? %s ?????", line);
                std::fflush(stdout);
                std::exit(-1);
        }
    }
}

const char* FatalSignalMessage(int signal) {
    switch (signal) {
        case SIGSEGV: return "Memory access violation";
        case SIGILL: return "Illegal instruction";
        case SIGFPE: return "Floating point exception";
    }
    return "Unknown signal";
}

void InstallFatalSignalHandlers() {
    std::signal(SIGSEGV, OnFatalSignal);
    std::signal(SIGILL, OnFatalSignal);
    std::signal(SIGFPE, OnFatalSignal);
    for (int end : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT}) std::signal(end, OnEndSignal);
}

void SetScratchFolder(const char* path) {
    scratchOwner = 0;  // the handlers ignore the buffer while it changes
    if (!path || std::strlen(path) >= sizeof scratchFolder) return;
    std::memcpy(scratchFolder, path, std::strlen(path) + 1);
    scratchOwner = getpid();
}

void RemoveScratchFolder() {
    if (scratchOwner == 0 || scratchOwner != getpid()) return;
    RemoveFlatFolder(AT_FDCWD, scratchFolder);
}

bool RemoveFlatFolder(int parentFd, const char* name) {
    // Opened without following a link, so a folder swapped for a link empties nothing else.
    int fd = openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    alignas(8) char buffer[4096];
    // Entries removed while the folder is read may shift the rest: read it again until a
    // pass finds nothing left to remove.
    for (int pass = 0; pass < 16; ++pass) {
        int removed = 0;
        lseek(fd, 0, SEEK_SET);
        long n;
        while ((n = syscall(SYS_getdents64, fd, buffer, sizeof buffer)) > 0) {
            for (long at = 0; at < n;) {
                const DirEntry64* e = reinterpret_cast<const DirEntry64*>(buffer + at);
                at += e->length;
                const char* m = e->name;
                const bool dots = m[0] == '.' && (m[1] == 0 || (m[1] == '.' && m[2] == 0));
                if (!dots && unlinkat(fd, m, 0) == 0) ++removed;
            }
        }
        if (removed == 0) break;
    }
    close(fd);
    return unlinkat(parentFd, name, AT_REMOVEDIR) == 0;
}
