// glfw_game.cpp: the desktop host on GLFW: window creation with its hints,
// the input and window callbacks, the render/sleep/poll/update loop, the
// clipboard, display modes and joysticks.
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "audio/audio_data.h"
#include "graphics/context_serial.h"
#include "graphics/graphics_context.h"
#include "graphics/gxtk_graphics.h"
#include "host/game.h"
#include "host/glfw_callbacks.h"
#include "host/host_clock.h"
#include "host/input.h"
#include "host/key_table.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "runtime/error.h"

namespace {

const char* const kWindowTitle = "Quillharbour v" QH_VERSION " by Vedra/Brindlecot";
// WM_CLASS: fixed, so a desktop finds the program's entry (its StartupWMClass) and icon whatever
// the title says; without them GLFW takes the title, which changes with the song.
const char* const kWindowClass = "Quillharbour";
const char* const kWindowInstance = "quillharbour";
constexpr int kMaxCatchUpUpdates = 4;

BBGlfwGame* GlfwHost() { return static_cast<BBGlfwGame*>(currentHost); }

// Each 16-bit unit cut to its low byte, as the window system's narrow strings expect.
std::string Narrow(const String& s) { return s.ToNarrow(); }

void AfterDialog() {
    if (BBGlfwGame* host = dynamic_cast<BBGlfwGame*>(currentHost)) host->AfterBlockingDialog();
}

// What a blocking dialog leaves waiting for the program's window that nobody meant for it.
struct StaleInput {
    Window window;
    Atom protocols, deleteWindow;  // a close request: WM_PROTOCOLS carrying WM_DELETE_WINDOW
};

// Key and button presses (wheel steps included), and close requests, sent to the window.
Bool IsStaleFor(Display*, XEvent* event, XPointer arg) {
    const StaleInput& s = *reinterpret_cast<StaleInput*>(arg);
    if (event->xany.window != s.window) return False;
    if (event->type == KeyPress || event->type == ButtonPress) return True;
    return event->type == ClientMessage && event->xclient.message_type == s.protocols &&
           Atom(event->xclient.data.l[0]) == s.deleteWindow;
}

// >> Callbacks: raw GLFW input becomes host events with program key codes.

// The character a key types without modifiers on the layout in use, letters as capitals; 0 when
// it types none or more than one.
int KeyName(int key, int scancode) {
    const char* name = glfwGetKeyName(key, scancode);
    if (!name || !name[0]) return 0;
    const unsigned char* u = reinterpret_cast<const unsigned char*>(name);
    int cp = 0, extra = 0;
    if (u[0] < 0x80) cp = u[0];
    else if ((u[0] & 0xE0) == 0xC0) cp = u[0] & 0x1F, extra = 1;
    else if ((u[0] & 0xF0) == 0xE0) cp = u[0] & 0x0F, extra = 2;
    else if ((u[0] & 0xF8) == 0xF0) cp = u[0] & 0x07, extra = 3;
    else return 0;
    for (int k = 1; k <= extra; ++k) {
        if ((u[k] & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (u[k] & 0x3F);
    }
    if (u[extra + 1] != 0) return 0;
    return cp >= 'a' && cp <= 'z' ? cp - 'a' + 'A' : cp;
}

}  // namespace

void OnKey(GLFWwindow*, int key, int scancode, int action, int) {
    int code = ProgramKeyCode(key);
    if (code == 0) return;
    if (action == GLFW_RELEASE) {
        currentHost->KeyEvent(kEventKeyUp, code);
        return;
    }
    if (action != GLFW_PRESS && action != GLFW_REPEAT) return;
    // Shortcuts go by the letter the user's layout prints on the key; notes go by where it sits.
    // A layout without Latin letters (Cyrillic, Greek) keeps the shortcuts where a US keyboard
    // has them, as desktop programs do.
    int name = KeyName(key, scancode);
    if ((name == 0 || name > 127) && key >= GLFW_KEY_A && key <= GLFW_KEY_Z) name = key;
    if (name != 0) currentHost->KeyEvent(kEventKeyName, name);
    currentHost->KeyEvent(kEventKeyDown, code);
    // Editing keys also arrive as characters, so text entry sees them on every repeat.
    int ch = ControlCharForKey(code);
    if (ch != 0) currentHost->KeyEvent(kEventChar, ch);
}

void OnChar(GLFWwindow*, unsigned int codePoint) {
    currentHost->KeyEvent(kEventChar, static_cast<int>(codePoint));
}

void OnMouseButton(GLFWwindow* window, int button, int action, int) {
    if (button > 2) return;
    double x = 0, y = 0;
    glfwGetCursorPos(window, &x, &y);
    if (action == GLFW_PRESS) {
        currentHost->MouseEvent(kEventMouseDown, button, static_cast<float>(x), static_cast<float>(y), 0);
    } else if (action == GLFW_RELEASE) {
        currentHost->MouseEvent(kEventMouseUp, button, static_cast<float>(x), static_cast<float>(y), 0);
    }
}

void OnScroll(GLFWwindow* window, double, double yOffset) {
    double x = 0, y = 0;
    glfwGetCursorPos(window, &x, &y);
    currentHost->MouseEvent(kEventMouseMove, -1, static_cast<float>(x), static_cast<float>(y),
                            static_cast<float>(yOffset));
}

void OnCursorPos(GLFWwindow*, double x, double y) {
    currentHost->MouseEvent(kEventMouseMove, -1, static_cast<float>(x), static_cast<float>(y), 0);
}

// The close button never ends the loop by itself: it becomes the close-request
// key, and the application layer ends the process on its key-down.
void OnWindowClose(GLFWwindow* window) {
    glfwSetWindowShouldClose(window, GLFW_FALSE);
    currentHost->KeyEvent(kEventKeyDown, kKeyCloseRequest);
    currentHost->KeyEvent(kEventKeyUp, kKeyCloseRequest);
}

void OnWindowSize(GLFWwindow*, int width, int height) {
    GlfwHost()->windowWidth = width;
    GlfwHost()->windowHeight = height;
    if (graphicsDevice) graphicsDevice->WindowResized();
}

// The window system lost the window's picture (uncovered, mapped again): draw the next frame
// even when it is the same as the last one.
void OnWindowRefresh(GLFWwindow*) {
    if (graphicsDevice) graphicsDevice->RedrawNextFrame();
}

BBGlfwGame::BBGlfwGame() { dialogClosedHook = AfterDialog; }

// A dialog blocked the loop. What was pressed on the window meanwhile (it stays visible beside
// the dialog) was meant for nobody: the presses waiting in the queue are dropped, releases and
// moves are kept so held keys and the pointer stay right. A close request made meanwhile went
// to the question on the screen (the one about unsaved changes, when that was it), which the
// user has answered: it is dropped too, so a Cancel is not followed by the same question. The
// updates that fell due are not replayed. Without a window manager, closing a dialog leaves the
// keyboard nowhere; with one, it may go to another program: the window asks for it back.
void BBGlfwGame::AfterBlockingDialog() {
    nextUpdate = 0;
    if (!window) return;
    Display* display = glfwGetX11Display();
    StaleInput stale{glfwGetX11Window(window), XInternAtom(display, "WM_PROTOCOLS", False),
                     XInternAtom(display, "WM_DELETE_WINDOW", False)};
    XSync(display, False);
    XEvent dropped;
    while (XCheckIfEvent(display, &dropped, IsStaleFor, reinterpret_cast<XPointer>(&stale))) {
    }
    glfwFocusWindow(window);
}

void BBGlfwGame::ReadDesktopMode() {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (!mode) return;
    desktopWidth = mode->width;
    desktopHeight = mode->height;
    desktopRedBits = mode->redBits;
    desktopGreenBits = mode->greenBits;
    desktopBlueBits = mode->blueBits;
    desktopRefreshRate = mode->refreshRate;
}

void BBGlfwGame::SetUpdateRate(int hz) {
    updateRate = hz;
    if (hz != 0) updatePeriod = 1.0 / hz;
    nextUpdate = 0;
}

int BBGlfwGame::Milliseconds() { return static_cast<int>(hostClock.now() * 1000); }

void BBGlfwGame::OpenUrl(const String& url) {
    std::string target = Narrow(url);
    // Detach through an intermediate child so the opener never lingers as a zombie.
    pid_t child = fork();
    if (child == 0) {
        pid_t opener = 0;
        char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(target.c_str()), nullptr};
        int rc = posix_spawnp(&opener, "xdg-open", nullptr, nullptr, argv, environ);
        _exit(rc == 0 ? 0 : 1);
    }
    if (child > 0) waitpid(child, nullptr, 0);
}

void BBGlfwGame::SetMouseVisible(bool visible) {
    if (!window) return;
    glfwSetInputMode(window, GLFW_CURSOR, visible ? GLFW_CURSOR_NORMAL : GLFW_CURSOR_HIDDEN);
    // GLFW drops the first position event after the cursor is hidden, and a pointer resting over
    // the window sends none: the drawn pointer would wait in the corner until the mouse moves.
    pointerToRead = true;
}

// Read at the next poll, not inside the application's call that hid the cursor.
void BBGlfwGame::ReadPointerOnce() {
    if (!pointerToRead || !window) return;
    pointerToRead = false;
    double x = 0, y = 0;
    glfwGetCursorPos(window, &x, &y);
    if (x >= 0 && y >= 0 && x < windowWidth && y < windowHeight)
        MouseEvent(kEventMouseMove, -1, static_cast<float>(x), static_cast<float>(y), 0);
}

void BBGlfwGame::SetMousePos(double x, double y) {
    if (window) glfwSetCursorPos(window, x, y);
}

void BBGlfwGame::SetClipboard(const String& text) {
    if (window) glfwSetClipboardString(window, Narrow(text).c_str());
}

String BBGlfwGame::GetClipboard() {
    const char* text = glfwGetClipboardString(window);
    return text ? String::FromNarrow(text) : String();
}

int BBGlfwGame::WindowWidth() { return windowWidth; }
int BBGlfwGame::WindowHeight() { return windowHeight; }

// Sends a key-up for every mapped key that is down in the old window, so no
// key stays down in the input device across the window change.
void BBGlfwGame::ReleaseHeldKeys() {
    for (int key = GLFW_KEY_SPACE; key <= GLFW_KEY_RIGHT_CONTROL; ++key) {
        int code = ProgramKeyCode(key);
        if (code != 0 && glfwGetKey(window, key) == GLFW_PRESS) KeyEvent(kEventKeyUp, code);
    }
}

void BBGlfwGame::OpenWindow(int width, int height, int flags) {
    if (window) {
        ReleaseHeldKeys();
        glfwDestroyWindow(window);
        window = nullptr;
    }
    glfwWindowHint(GLFW_RED_BITS, 8);
    glfwWindowHint(GLFW_GREEN_BITS, 8);
    glfwWindowHint(GLFW_BLUE_BITS, 8);
    glfwWindowHint(GLFW_ALPHA_BITS, 8);
    glfwWindowHint(GLFW_DEPTH_BITS, (flags & kWindowDepthBuffer) ? 32 : 0);
    glfwWindowHint(GLFW_STENCIL_BITS, (flags & kWindowStencilBuffer) ? 8 : 0);
    glfwWindowHint(GLFW_RESIZABLE, (flags & kWindowResizable) ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_DECORATED, (flags & kWindowDecorated) ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_FLOATING, (flags & kWindowFloating) ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_VISIBLE, (flags & kWindowFullscreen) ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_DOUBLEBUFFER, (flags & kWindowSingleBuffer) ? GLFW_FALSE : GLFW_TRUE);
    glfwWindowHint(GLFW_SAMPLES, 0);
    glfwWindowHint(GLFW_REFRESH_RATE, 60);
    glfwWindowHintString(GLFW_X11_CLASS_NAME, kWindowClass);
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, kWindowInstance);
    // A window opened again (a new scale) keeps what the application last called itself.
    const char* title = windowTitle.empty() ? kWindowTitle : windowTitle.c_str();

    if (flags & kWindowFullscreen) {
        int count = 0;
        GLFWmonitor** monitors = glfwGetMonitors(&count);
        int wanted = (flags & kWindowSecondMonitor) ? 1 : 0;
        // Without any monitor there is nothing to go full screen on: open a window instead.
        GLFWmonitor* monitor = count > wanted ? monitors[wanted] : (count > 0 ? monitors[count - 1] : nullptr);
        window = glfwCreateWindow(width, height, title, monitor, nullptr);
        if (window) {
            ++contextSerial;
            windowWidth = width;
            windowHeight = height;
        }
    } else {
        // Created hidden and shown only once centred, so it never flashes at a default place.
        window = glfwCreateWindow(width, height, title, nullptr, nullptr);
        if (window) {
            ++contextSerial;
            windowWidth = width;
            windowHeight = height;
            glfwSetWindowPos(window, (desktopWidth - width) / 2, (desktopHeight - height) / 2);
            glfwShowWindow(window);
        }
    }
    if (!window) {
        Print(String("glfwCreateWindow FAILED!"));
        abort();
    }
    glfwMakeContextCurrent(window);
    if (swapInterval >= 0) glfwSwapInterval(swapInterval);

    glfwSetKeyCallback(window, OnKey);
    glfwSetCharCallback(window, OnChar);
    glfwSetMouseButtonCallback(window, OnMouseButton);
    glfwSetScrollCallback(window, OnScroll);
    glfwSetCursorPosCallback(window, OnCursorPos);
    glfwSetWindowCloseCallback(window, OnWindowClose);
    glfwSetWindowSizeCallback(window, OnWindowSize);
    glfwSetWindowRefreshCallback(window, OnWindowRefresh);
    dialogOwnerWindow = glfwGetX11Window(window);
    if (!windowIcon.IsEmpty()) SetWindowIcon(windowIcon);  // a window opened again keeps its icon
    if (graphicsDevice) graphicsDevice->RedrawNextFrame();
}

void BBGlfwGame::SetWindowIcon(const String& path) {
    windowIcon = path;
    if (!window) return;
    int w = 0, h = 0, depth = 0;
    unsigned char* pixels = LoadImageData(path, &w, &h, &depth);
    if (!pixels) return;
    // GLFW takes RGBA only: widen grey, grey+alpha and RGB pixels.
    unsigned char* rgba = static_cast<unsigned char*>(malloc(static_cast<size_t>(w) * h * 4));
    if (rgba) {
        for (int i = 0; i < w * h; ++i) {
            const unsigned char* s = pixels + static_cast<size_t>(i) * depth;
            unsigned char* d = rgba + static_cast<size_t>(i) * 4;
            bool grey = depth <= 2;
            d[0] = s[0];
            d[1] = grey ? s[0] : s[1];
            d[2] = grey ? s[0] : s[2];
            d[3] = depth == 2 ? s[1] : depth == 4 ? s[3] : 255;
        }
        GLFWimage image{w, h, rgba};
        glfwSetWindowIcon(window, 1, &image);
        free(rgba);
    }
    free(pixels);
}

void BBGlfwGame::SetWindowPosition(int x, int y) {
    if (window) glfwSetWindowPos(window, x, y);
}

void BBGlfwGame::SetWindowSize(int width, int height) {
    if (window) glfwSetWindowSize(window, width, height);
}

void BBGlfwGame::SetWindowSizeLimits(int minWidth, int minHeight, int maxWidth, int maxHeight) {
    if (window) glfwSetWindowSizeLimits(window, minWidth, minHeight, maxWidth, maxHeight);
}

void BBGlfwGame::SetWindowTitle(const String& title) {
    windowTitle = Narrow(title);
    if (window) glfwSetWindowTitle(window, windowTitle.c_str());
}

Array<BBDisplayMode*> BBGlfwGame::GetDisplayModes() {
    int count = 0;
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* modes = monitor ? glfwGetVideoModes(monitor, &count) : nullptr;
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        if (modes[i].refreshRate == 0 || modes[i].refreshRate == 60) ++kept;
    }
    Array<BBDisplayMode*> result(kept);
    int k = 0;
    for (int i = 0; i < count; ++i) {
        if (modes[i].refreshRate == 0 || modes[i].refreshRate == 60) {
            result[k++] = new BBDisplayMode(modes[i].width, modes[i].height);
        }
    }
    return result;
}

Array<BBDisplayMode*> BBGlfwGame::GetMonitorModes() {
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    Array<BBDisplayMode*> result(count);  // null where a monitor tells no mode
    for (int m = 0; m < count; ++m)
        if (const GLFWvidmode* mode = glfwGetVideoMode(monitors[m])) result[m] = new BBDisplayMode(mode->width, mode->height);
    return result;
}

BBDisplayMode* BBGlfwGame::GetDesktopMode() { return new BBDisplayMode(desktopWidth, desktopHeight); }

void BBGlfwGame::SetSwapInterval(int interval) {
    swapInterval = interval;
    if (interval >= 0 && window) glfwSwapInterval(interval);
}

// The executable's folder is found and kept by the platform's path mapping.
String BBGlfwGame::MapDataPath(const String& path) { return ::MapDataPath(path); }

FILE* BBGlfwGame::OpenFile(const String& path, const char* mode) { return ::OpenFile(path, mode); }

unsigned char* BBGlfwGame::LoadImageData(const String& path, int* width, int* height, int* depth) {
    return ::LoadImageData(path, width, height, depth);
}

unsigned char* BBGlfwGame::LoadAudioData(const String& path, int* length, int* channels,
                                         int* bytesPerSample, int* hertz) {
    AudioData audio;
    if (!::LoadAudioData(path, &audio)) return nullptr;
    *length = audio.length;
    *channels = audio.channels;
    *bytesPerSample = audio.bytesPerSample;
    *hertz = audio.rate;
    return static_cast<unsigned char*>(audio.data);
}

// >> Joysticks

void BBGlfwGame::ListJoysticks() {
    joysticksListed = true;
    joystickCount = 0;
    for (int id = GLFW_JOYSTICK_1; id <= GLFW_JOYSTICK_LAST && joystickCount < 4; ++id) {
        if (glfwJoystickPresent(id)) joystickIds[joystickCount++] = id;
    }
}

int BBGlfwGame::CountJoysticks(bool refresh) {
    if (refresh || !joysticksListed) ListJoysticks();
    return joystickCount;
}

bool BBGlfwGame::PollJoystick(int port, Array<float> joyX, Array<float> joyY, Array<float> joyZ,
                              Array<bool> buttons) {
    // Listed once: joysticks plugged in later are not seen.
    if (!joysticksListed) ListJoysticks();
    if (port < 0 || port >= joystickCount) return false;
    int axisCount = 0, buttonCount = 0;
    const float* axes = glfwGetJoystickAxes(joystickIds[port], &axisCount);
    const unsigned char* pressed = glfwGetJoystickButtons(joystickIds[port], &buttonCount);
    if (!axes || !pressed) return false;
    MapJoystick(axes, axisCount, pressed, buttonCount, joyX, joyY, joyZ, buttons);
    return true;
}

// >> The main loop

void BBGlfwGame::Run() {
    OpenWindow(680, 552, kWindowDecorated);
    StartApp();
    while (!glfwWindowShouldClose(window)) RunPass();
}

void BBGlfwGame::RunPass() {
    RenderApp();
    // A frame equal to the one on screen was not drawn; swapping would show a stale buffer. A frame
    // whose changed parts the device copied to the window is on the screen already.
    if (!graphicsDevice || (graphicsDevice->frameShown && !graphicsDevice->presented)) glfwSwapBuffers(window);
    WaitForNextUpdate();
    if (suspended) {
        glfwWaitEvents();
        requestAtPoll = XNextRequest(glfwGetX11Display());
    } else if (EventsMayWait()) {
        glfwPollEvents();
        requestAtPoll = XNextRequest(glfwGetX11Display());
    }
    ReadPointerOnce();
    // Asking for the focus is a round trip to the server: only while suspended.
    if (suspended && glfwGetWindowAttrib(window, GLFW_FOCUSED)) {
        ResumeApp();
        nextUpdate = 0;
    }
    if (suspended) return;
    RunDueUpdates();
}

// GLFW's poll costs several system calls even when nothing happened, most passes of an idle
// panel. Events can only wait in Xlib's queue or, unread, on the connection, unless the
// connection was read while waiting for a reply: a frame drawn (OpenGL talks to the server) or
// a request sent since the last poll.
bool BBGlfwGame::EventsMayWait() {
    Display* display = glfwGetX11Display();
    if (XQLength(display) > 0 || XNextRequest(display) != requestAtPoll) return true;
    if (!graphicsDevice || graphicsDevice->frameShown) return true;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    return poll(&connection, 1, 0) != 0;
}

// The buffer swap does not wait for a retrace on every display (not under a
// virtual X server, for one), so the loop paces itself here.
void BBGlfwGame::WaitForNextUpdate() {
    if (nextUpdate == 0) return;
    double delay = nextUpdate - hostClock.now();
    if (delay > 0 && InputArrivesWithin(delay)) {
        InputArriving();
        delay = nextUpdate - hostClock.now();
    }
    if (delay > 0) hostClock.sleepMs(static_cast<int64_t>(delay * 1000));
}

namespace {

// XCheckIfEvent's test: notes a key, button or pointer event and takes none, so the whole queue
// is looked at and left as it was for GLFW's poll.
Bool NoteInput(Display*, XEvent* event, XPointer found) {
    if (event->type == KeyPress || event->type == ButtonPress || event->type == MotionNotify)
        *reinterpret_cast<bool*>(found) = true;
    return False;
}

}  // namespace

// Waits on the X connection instead of sleeping: true as soon as user input is queued, false
// when `seconds` passed without any (other events are read and left for the poll). Without a
// window there is nothing to wait on, and the caller sleeps.
bool BBGlfwGame::InputArrivesWithin(double seconds) {
    Display* display = window ? glfwGetX11Display() : nullptr;
    if (!display) return false;
    const double end = hostClock.now() + seconds;
    for (;;) {
        bool found = false;
        XEvent event;
        XCheckIfEvent(display, &event, NoteInput, reinterpret_cast<XPointer>(&found));
        if (found) return true;
        const double left = end - hostClock.now();
        if (left <= 0) return false;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        const timespec wait{static_cast<time_t>(left), static_cast<long>((left - static_cast<time_t>(left)) * 1e9)};
        if (ppoll(&connection, 1, &wait, nullptr) <= 0) return false;
    }
}

void BBGlfwGame::RunDueUpdates() {
    if (updateRate == 0) {
        UpdateApp();
        return;
    }
    if (nextUpdate == 0) nextUpdate = hostClock.now();
    for (int i = 0; i < kMaxCatchUpUpdates; ++i) {
        UpdateApp();
        // The application changed the rate: the next pass schedules afresh.
        if (nextUpdate == 0) return;
        nextUpdate += updatePeriod;
        if (nextUpdate > hostClock.now()) return;
    }
    // Still behind after four updates (a stall): drop the backlog instead of replaying it.
    nextUpdate = 0;
}
