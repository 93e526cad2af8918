// game.cpp: the platform-neutral host: the event dispatch into the delegate
// (one collector step after every event) and the file-based host services
// (local date, the state file, whole-file text loading).
#include "host/game.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/files.h"
#include "runtime/error.h"
#include "runtime/gc.h"

// Set by the entry point; RegisterApp and the delegate dereference it without a check.
BBGame* currentHost = nullptr;

namespace {

// The state file lives in the current directory, where the program is started.
const char* const kStateFile = "./.zanthropstate";

}  // namespace

BBGame::BBGame() {}
BBGame::~BBGame() {}

void BBGame::AttachDelegate(BBGameDelegate* d) { delegate = d; }
BBGameDelegate* BBGame::GetDelegate() { return delegate; }
void BBGame::SetHostFlag(int flag) { hostFlag = flag; }
int BBGame::HostFlag() { return hostFlag; }
void BBGame::SetUpdateRate(int hz) { updateRate = hz; }
int BBGame::UpdateRate() { return updateRate; }
bool BBGame::IsStarted() { return started; }
bool BBGame::IsSuspended() { return suspended; }
// The base host has no clock and always answers 0; BBGlfwGame overrides it.
int BBGame::Milliseconds() { return 0; }

// Fills at most seven entries: year, month 1 to 12, day, hour, minute, second, then 0; an array of
// length 3 gets year, month and day only, and an empty one nothing.
void BBGame::GetDate(Array<int> date) {
    int n = date.Length();
    if (n == 0) return;
    time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    const int fields[7] = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                           local.tm_min, local.tm_sec, 0};
    for (int i = 0; i < n && i < 7; ++i) date[i] = fields[i];
}

// Returns 0 on success, -1 when the file cannot be opened and -2 when the write or the close falls
// short; "wb" replaces the whole file with the UTF-8 text.
int BBGame::SaveState(const String& text) {
    FILE* f = OpenFile(String(kStateFile), "wb");
    if (!f) return -1;
    std::string bytes = text.EncodeUtf8();
    size_t written = fwrite(bytes.data(), 1, bytes.size(), f);
    // The buffered tail is written by fclose; a failure there loses data too.
    int closed = fclose(f);
    return written == bytes.size() && closed == 0 ? 0 : -2;
}

// A missing or empty state file gives an empty String.
String BBGame::LoadState() { return ReadWholeFile(String(kStateFile)); }

String BBGame::LoadString(const String& path) { return ReadWholeFile(path); }

// Read to the end, then decode as text
// (byte-order marks, UTF-8, or one unit per byte when the UTF-8 is invalid).
String BBGame::ReadWholeFile(const String& path) {
    // Opened through OpenFile, so the path first passes through MapDataPath.
    FILE* f = OpenFile(path, "rb");
    if (!f) return String();
    std::string bytes = ReadAll(f);
    fclose(f);
    // An empty file and one that cannot be opened look the same to the caller.
    if (bytes.empty()) return String();
    return String::DecodeText(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
}

// The base host has no joysticks, window, clipboard or monitors: these report nothing and do
// nothing, and BBGlfwGame overrides every one through MapDataPath.
int BBGame::CountJoysticks(bool) { return 0; }
bool BBGame::PollJoystick(int, Array<float>, Array<float>, Array<float>, Array<bool>) { return false; }
void BBGame::OpenUrl(const String&) {}
void BBGame::SetMouseVisible(bool) {}
void BBGame::SetMousePos(double, double) {}
void BBGame::SetClipboard(const String&) {}
String BBGame::GetClipboard() { return String(); }
int BBGame::WindowWidth() { return 0; }
int BBGame::WindowHeight() { return 0; }
void BBGame::OpenWindow(int, int, int) {}
void BBGame::SetWindowIcon(const String&) {}
void BBGame::SetWindowPosition(int, int) {}
void BBGame::SetWindowSize(int, int) {}
void BBGame::SetWindowSizeLimits(int, int, int, int) {}
void BBGame::SetWindowTitle(const String&) {}
Array<BBDisplayMode*> BBGame::GetDisplayModes() { return Array<BBDisplayMode*>(); }
BBDisplayMode* BBGame::GetDesktopMode() { return nullptr; }
Array<BBDisplayMode*> BBGame::GetMonitorModes() { return Array<BBDisplayMode*>(); }
void BBGame::SetSwapInterval(int) {}
// Identity mapping: the base host opens paths as given.
String BBGame::MapDataPath(const String& path) { return path; }

FILE* BBGame::OpenFile(const String& path, const char* mode) {
    String mapped = MapDataPath(path);
    // An empty mapped path is refused before fopen is reached.
    if (mapped.Length() == 0) return nullptr;
    return fopen(mapped.ToFileName().c_str(), mode);
}

// The buffer is the caller's, from malloc, and its size counts toward the collector's external
// bytes; outSize is written only on success.
unsigned char* BBGame::LoadData(const String& path, int* outSize) {
    FILE* f = OpenFile(path, "rb");
    if (!f) return nullptr;
    std::string bytes = ReadAll(f);
    fclose(f);
    // malloc(0) may give null, which would read as "cannot open": keep one byte.
    unsigned char* data = static_cast<unsigned char*>(malloc(bytes.empty() ? 1 : bytes.size()));
    if (!data) return nullptr;
    if (!bytes.empty()) memcpy(data, bytes.data(), bytes.size());
    *outSize = static_cast<int>(bytes.size());
    AddExternalBytes(static_cast<int32_t>(bytes.size()));
    return data;
}

// The base host decodes nothing; BBGlfwGame overrides both loaders.
unsigned char* BBGame::LoadImageData(const String&, int*, int*, int*) { return nullptr; }
unsigned char* BBGame::LoadAudioData(const String&, int*, int*, int*, int*) { return nullptr; }

// Prints a fixed message and exits with -1 (status 255 on POSIX) without inspecting the exception.
void BBGame::ReportUncaughtException(ThrowableObject*) {
    Print(String("Zanthrop Runtime Error : Uncaught Zanthrop Exception"));
    exit(-1);
}

// One step per dispatched event, with the delegate handed to it.
void BBGame::CollectGarbage() { ::CollectGarbage(delegate); }

// >> Event dispatch: guard, one delegate call under the exception handler, one collector step.

template <class Call>
void BBGame::Dispatch(Call call) {
    // Only ThrowableObject pointers are caught; any other exception leaves Dispatch before the
    // collector step.
    try {
        call(delegate.get());
    } catch (ThrowableObject* ex) {
        ReportUncaughtException(ex);
    }
    // The base ReportUncaughtException exits, so a step after a throw happens only in a host that
    // overrides it.
    CollectGarbage();
}

// started is set before Start runs, so a second StartApp is ignored even if Start throws.
void BBGame::StartApp() {
    if (started) return;
    started = true;
    Dispatch([](BBGameDelegate* d) { d->Start(); });
}

// Suspend and Resume only alternate: a repeated call is ignored, and neither runs before StartApp.
void BBGame::SuspendApp() {
    if (!started || suspended) return;
    suspended = true;
    Dispatch([](BBGameDelegate* d) { d->Suspend(); });
}

void BBGame::ResumeApp() {
    if (!started || !suspended) return;
    suspended = false;
    Dispatch([](BBGameDelegate* d) { d->Resume(); });
}

void BBGame::UpdateApp() {
    if (!started || suspended) return;
    Dispatch([](BBGameDelegate* d) { d->Update(); });
}

// Rendering goes on while suspended; only UpdateApp and InputArriving stop then, and key, mouse,
// touch and motion events still pass.
void BBGame::RenderApp() {
    if (!started) return;
    Dispatch([](BBGameDelegate* d) { d->Render(); });
}

void BBGame::KeyEvent(int kind, int code) {
    if (!started) return;
    // The event's arguments are captured by value into the dispatched call.
    Dispatch([=](BBGameDelegate* d) { d->KeyEvent(kind, code); });
}

void BBGame::MouseEvent(int kind, int button, float x, float y, float wheel) {
    if (!started) return;
    Dispatch([=](BBGameDelegate* d) { d->MouseEvent(kind, button, x, y, wheel); });
}

void BBGame::TouchEvent(int kind, int finger, float x, float y) {
    if (!started) return;
    Dispatch([=](BBGameDelegate* d) { d->TouchEvent(kind, finger, x, y); });
}

void BBGame::MotionEvent(int kind, int data, float x, float y, float z) {
    if (!started) return;
    Dispatch([=](BBGameDelegate* d) { d->MotionEvent(kind, data, x, y, z); });
}

void BBGame::InputArriving() {
    if (!started || suspended) return;
    Dispatch([](BBGameDelegate* d) { d->InputArriving(); });
}

// Reaches the delegate even while suspended; the application's DiscardGraphics does nothing.
void BBGame::DiscardGraphics() {
    if (!started) return;
    Dispatch([](BBGameDelegate* d) { d->DiscardGraphics(); });
}
