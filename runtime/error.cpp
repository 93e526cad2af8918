// error.cpp: runtime errors, the console print and the debugger line protocol.
#include "runtime/error.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

const char* debugLocation = nullptr;

namespace {

ConsoleSink consoleSink = WriteConsoleToStdout;

// Reused by every print so printing does not allocate once it has grown.
std::string& ConsoleBuffer() {
    static std::string buffer;
    return buffer;
}

void OnFatalSignal(int signal) { RuntimeError(FatalSignalMessage(signal)); }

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

void Error(const String& message) {
    if (message.IsEmpty()) std::exit(0);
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
}
